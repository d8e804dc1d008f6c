/*
 * Holds two process-wide folders in function-local statics: the chosen start folder and the last
 * export folder. set() clears the second, so a new start folder also forgets the last export.
 */
#include "shell/DialogFolder.h"

#include "data/DatabaseFile.h"

#include <QCoreApplication>

namespace {

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

QString& lastExportFolder()
{
    static QString folder;
    return folder;
}

} // namespace

namespace DialogFolder {

QString start()
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    // With no folder chosen, the standard locations built from the executable's directory decide.
    const FileLocations standard = FileLocations::standard(QCoreApplication::applicationDirPath());
    return standard.dialogFolder(standard.databaseFile());
}

void set(const QString& folder)
{
    chosenFolder() = folder;
    lastExportFolder().clear();
}

QString lastExport()
{
    return lastExportFolder();
}

void exportedTo(const QString& folder)
{
    lastExportFolder() = folder;
}

} // namespace DialogFolder
