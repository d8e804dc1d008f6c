#include "shell/DesktopFile.h"

#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace DesktopFile {

bool open(const QString& path)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    tellNotOpened(path);
    return false;
}

void tellNotOpened(const QString& path)
{
    Dialogs::instance().warning(tr_("msg_122"), tr_("app_docnotopened").arg(QDir::toNativeSeparators(path)));
}

} // namespace DesktopFile
