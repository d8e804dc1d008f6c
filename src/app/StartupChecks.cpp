/*
 * Separate start-up steps, each reading the configuration or the options it is given on its own;
 * none of them calls another or shares state with another.
 */
#include "app/StartupChecks.h"

#include "app/ShellOptions.h"
#include "app/SupportDialog.h"
#include "data/Config.h"
#include "exchange/UpdateCheck.h"
#include "shell/Clock.h"
#include "shell/ConfigWrite.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace StartupChecks {

void checkForUpdate(const ShellOptions& options, QWidget* parent)
{
    UpdateSettings settings;
    settings.programFolder = options.programFolder;
    settings.ownVersion = QStringLiteral(TROVADEX_VERSION);
    settings.http.extraCaFile = options.updateCaFile;
    settings.parent = parent;
    // The description arrives while the window goes on; the check goes with the window.
    auto* check = new UpdateCheck(std::move(settings), parent);
    // The check is parented to the window and deletes itself with deleteLater because ended comes
    // from the check itself; only a Failed outcome turns CheckUpdate off.
    QObject::connect(check, &UpdateCheck::ended, check, [check](UpdateCheck::Outcome outcome) {
        if (outcome == UpdateCheck::Outcome::Failed)
            writeConfiguration("CheckUpdates", [] { Config::instance().write(ConfigKeys::CheckUpdate, false); });
        check->deleteLater();
    });
    check->CheckUpdates();
}

void backupReminder()
{
    Config& config = Config::instance();
    if (!config.read(ConfigKeys::BackupReminder))
        return;
    const QDate today = Clock::today();
    // On the first run with the reminder on, 30 days and today as the last backup are stored, so
    // that day never warns.
    if (!config.exists(ConfigKeys::BackupDay.info()))
        config.write(ConfigKeys::BackupDay, 30);
    if (!config.exists(ConfigKeys::LastBackup.info()))
        config.write(ConfigKeys::LastBackup, today);
    const QDate last = config.read(ConfigKeys::LastBackup, today);
    // Example: a last backup on 1 March with 30 days gives 31 March, so the message first shows on
    // 1 April.
    if (last.addDays(config.read(ConfigKeys::BackupDay)) < today)
        Dialogs::instance().information(tr_("msg_132"), tr_("msg_131"));
}

void screenCheck(const QSize& screen)
{
    // An invalid size, which screenSize gives when there is no primary screen, skips the warning.
    // A 1366 x 768 screen passes; 1280 x 720 warns.
    if (screen.isValid() && (screen.height() < 768 || screen.width() < 1280))
        Dialogs::instance().warning(tr_("msg_122"), tr_("msg_137"));
}

void supportPrompt(QWidget* parent)
{
    const Config& config = Config::instance();
    // More than 75 means the dialog first comes on the 76th start.
    if (config.read(ConfigKeys::Starts) > 75 && !config.read(ConfigKeys::HideSupportPage))
        SupportDialog::ask(parent);
}

QPixmap brandingPicture(const QString& programFolder)
{
    const QDir folder(programFolder);
    // logo.png is tried first; logo.jpg is used only when the png is missing or does not load.
    for (const char* name : {"logo.png", "logo.jpg"}) {
        const QString path = folder.filePath(QLatin1String(name));
        if (!QFileInfo(path).isFile())
            continue;
        QPixmap picture(path);
        if (!picture.isNull())
            return picture;
    }
    return {};
}

} // namespace StartupChecks
