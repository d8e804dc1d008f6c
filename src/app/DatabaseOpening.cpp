#include "app/DatabaseOpening.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/SchemaUpgrade.h"
#include "shell/ConfigWrite.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFileInfo>

DatabaseOpening::DatabaseOpening(DataModule& data, FileLocations files) : m_data(data), m_files(std::move(files)) {}

DatabaseOpening::Result DatabaseOpening::run()
{
    prepareDefault();
    m_path = Config::instance().read(ConfigKeys::DatabaseName);
    return open();
}

void DatabaseOpening::prepareDefault()
{
    // The working database is made from the template when it is missing.
    Config& config = Config::instance();
    const bool named = config.exists(ConfigKeys::DatabaseName.info());
    if (!named || config.read(ConfigKeys::DatabaseName) == m_files.databaseFile()) {
        try {
            m_files.createDatabaseFromTemplate();
        } catch (const AppError& e) {
            m_refusal = e.message();
        }
    }
    if (!named && QFileInfo(m_files.databaseFile()).isFile())
        writeConfiguration("FormShow", [&] { config.write(ConfigKeys::DatabaseName, m_files.databaseFile()); });
}

bool DatabaseOpening::chooseAnother()
{
    m_path = Dialogs::instance().openFile(tr_("msg_7"), m_files.dialogFolder(m_files.databaseFile()),
                                         tr_("dbfile_filter"));
    m_chosen = true;
    return !m_path.isEmpty();
}

// A file that cannot be used is an expected situation: its reason in a plain message, kept for
// the closing message, then the choice of another file.
bool DatabaseOpening::refuse(const QString& reason)
{
    m_refusal = reason;
    Dialogs::instance().error(tr_("msg_7"), reason);
    return chooseAnother();
}

// Another installation holds the file (it upgrades or repairs it, or saves): this one waits with
// the busy message until the file is free, then looks at it again. Stopping the wait refuses the
// file for this run.
bool DatabaseOpening::waitWhileBusy()
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const QString path = m_path;
    if (Dialogs::instance().waitUntil(tr_("msg_7"), tr_("app_dbwaiting").arg(shown),
                                      [&] { return !databaseFileBusy(path); }))
        return true;
    return refuse(tr_("app_dbwaitstopped").arg(shown));
}

DatabaseOpening::Result DatabaseOpening::open()
{
    Dialogs& dialogs = Dialogs::instance();
    for (;;) {
        if (!QFileInfo(m_path).isFile()) {
            // A working database that could not be made from the template says why.
            dialogs.error(tr_("msg_1"), m_refusal.isEmpty() ? tr_("msg_9") : m_refusal);
            if (!chooseAnother())
                return Result::NotConnected;
            continue;
        }
        // Nothing is written to a file before it is known to be ours.
        const DatabaseFileCheck check = checkDatabaseFile(m_path);
        if (check.busy) {
            if (!waitWhileBusy())
                return Result::NotConnected;
            continue;
        }
        if (!check.accepted) {
            if (!refuse(check.message))
                return Result::NotConnected;
            continue;
        }
        const int version = check.version.number;
        if (onChecked)
            onChecked(version, m_path);
        if (m_chosen)
            writeConfiguration("FormShow", [&] { Config::instance().write(ConfigKeys::DatabaseName, m_path); });
        if (version < SchemaUpgrade::currentVersion || check.needsRepair) {
            // A file of an older schema version is brought up to date, then the program starts
            // again on it; a file of this version that an earlier release wrote is repaired in
            // place. Both keep the file's journal until they have succeeded: a failed step leaves
            // the file at its last good version, unopened, as it was.
            UpgradeResult result;
            try {
                result = upgradeDatabaseFile(m_path);
            } catch (const AppError& e) {
                if (e.className() == ErrorClass::DatabaseBusy) {
                    if (!waitWhileBusy())
                        return Result::NotConnected;
                    continue;
                }
                if (!refuse(e.message()))
                    return Result::NotConnected;
                continue;
            }
            const bool worthTelling = !result.renames.isEmpty() || !result.closedAccounts.isEmpty() || !result.backupExact;
            if (version < SchemaUpgrade::currentVersion) {
                dialogs.information(tr_("msg_7"), worthTelling ? tr_("msg_128") + QStringLiteral("\n\n") + result.message
                                                               : tr_("msg_128"));
                return Result::Restarting;
            }
            if (!result.backupPath.isEmpty())
                dialogs.information(tr_("msg_7"), result.message);
        }
        try {
            m_data.open(m_path);
        } catch (const AppError& e) {
            if (e.className() == ErrorClass::DatabaseBusy) {
                if (!waitWhileBusy())
                    return Result::NotConnected;
                continue;
            }
            const QString reason = e.className() == ErrorClass::DiskFull
                ? tr_("app_dbdiskfull").arg(QDir::toNativeSeparators(m_path))
                : tr_("app_dbnotopened").arg(QDir::toNativeSeparators(m_path), e.message());
            if (!refuse(reason))
                return Result::NotConnected;
            continue;
        }
        m_refusal.clear();
        m_data.openDatasets();
        return Result::Connected;
    }
}
