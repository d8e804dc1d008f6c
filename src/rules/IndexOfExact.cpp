/*
 * A linear search from the front, so with duplicates the first match wins; an empty list gives -1.
 */
#include "rules/IndexOfExact.h"

qsizetype indexOfExact(const QStringList& list, const QString& text)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseSensitive) == 0)
            return i;
    return -1;
}
