/*
 * Names files in a dialog's list by their names alone: folders and drives keep Qt's usual icon and
 * name, and files take those of the MIME type their extension matches.
 */
#include "shell/FileNameIconProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

QMimeType typeByName(const QFileInfo& info)
{
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon FileNameIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    const QMimeType mime = typeByName(info);
    // The type's own icon, else its generic icon from the theme, else the plain file icon.
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
}

QString FileNameIconProvider::type(const QFileInfo& info) const
{
    // A folder or a drive Qt's provider names from the file system's entry alone.
    if (info.isRoot() || info.isDir())
        return QFileIconProvider::type(info);
    const QMimeType mime = typeByName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}
