/*
 * Joins the names of the program-owned SETTINGS rows into one comma-separated text for messages.
 */
#include "data/ProgramOwnedRows.h"

#include <QStringList>

namespace ProgramOwnedRows {

QString named()
{
    QStringList names;
    for (const char* parameter : parameters)
        names << QString::fromLatin1(parameter);
    return names.join(QStringLiteral(", "));
}

} // namespace ProgramOwnedRows
