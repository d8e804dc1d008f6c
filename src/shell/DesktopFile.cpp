/*
 * Every file and link goes through hand(), which uses the installed opener when one is set and the
 * desktop's services otherwise. A refusal becomes a warning dialog and is never logged.
 */
#include "shell/DesktopFile.h"

#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QDesktopServices>
#include <QDir>

namespace DesktopFile {

namespace {

Opener& installedOpener()
{
    static Opener opener;
    return opener;
}

bool hand(const QUrl& url)
{
    const Opener& opener = installedOpener();
    // An empty std::function tests false, which is how setOpener with an empty opener brings back
    // QDesktopServices.
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace

Opener setOpener(Opener opener)
{
    // Moved out before the new one goes in, so the caller gets back exactly the opener it
    // displaced.
    Opener previous = std::move(installedOpener());
    installedOpener() = std::move(opener);
    return previous;
}

bool open(const QString& path)
{
    if (hand(QUrl::fromLocalFile(path)))
        return true;
    tellNotOpened(path);
    return false;
}

void tellNotOpened(const QString& path)
{
    Dialogs::instance().warning(tr_("msg_122"), tr_("app_docnotopened").arg(QDir::toNativeSeparators(path)));
}

bool openLink(const QUrl& url)
{
    if (hand(url))
        return true;
    Dialogs::instance().warning(
        tr_("msg_122"), tr_("app_linknotopened").arg(url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
    return false;
}

} // namespace DesktopFile
