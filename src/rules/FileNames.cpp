/*
 * Keeps a name that already ends with an accepted extension and otherwise appends the first one;
 * an empty extension list leaves the name unchanged.
 */
#include "rules/FileNames.h"

namespace FileNames {

QString withExtension(const QString& chosen, const QStringList& extensions)
{
    for (const QString& extension : extensions)
        if (chosen.endsWith(extension, Qt::CaseSensitive))
            return chosen;
    return extensions.isEmpty() ? chosen : chosen + extensions.first();
}

} // namespace FileNames
