#pragma once
// The Administration page: the users of the database (DBGrid4 on tblUsers, never showing
// their passwords), the four database-wide switches of SETTINGS, and the database backup.
//
// - Every write here needs an administrator: users, their rights and ADMINISTRATOR, other
//   users' passwords and the switches. The one exception is a user setting his own password.
// - The reserved "admin" and "auto-admin" are neither changed nor deleted: their panel stays
//   disabled, Save and Delete refuse them. "auto-admin" gets no password (it never logs in
//   through the login panel).
// - "Access module" and "Access level" are pickers of modules and operations that read and
//   write the stored codes (ModuleAccessPicker, LevelAccessPicker).
// - New asks for the name and a password typed twice (masked) and writes the user at once; a
//   taken name, an empty password, two different typings or the name as password are refused
//   and nothing is written. Every password is stored as the salted hash.
// - A user still named by other records (their audit columns) is not deleted; the message
//   says which records use him.
// - The switches are written in one transaction; "Closed Records Frozen" holds at once.
//
// The main window registers it as the page of the module "administration" and follows its
// backup (backup()).
#include "pages/record/RecordPage.h"
#include "shell/Rights.h"

class BackupRun;
class BackupStatus;
class CommitWatch;
class JobRunner;
class QCheckBox;

class AdministrationPage : public RecordPage {
    Q_OBJECT
public:
    // The object names of the page's own tools.
    static inline const QString NewUser = QStringLiteral("btnNewUser");
    static inline const QString ChangePassword = QStringLiteral("btnChangePassword");
    static inline const QString Backup = QStringLiteral("btnBackup");

    // The backup's save dialog starts in `backupFolder`.
    AdministrationPage(DataModule& dataModule, JobRunner& jobs, const QString& backupFolder,
                       QWidget* parent = nullptr);

    BackupRun& backup() const { return *m_backup; }
    // The modules the "Access module" picker offers: those of the ribbon, by their captions.
    void setModuleChoices(const QList<Rights::ModuleChoice>& choices);

    // ModulePage
    bool prepare() override;

public slots:
    void btnNewUserClick();
    void btnChangePasswordClick();
    void btnSaveSpecialSettingsClick();
    void btnBackupClick();

protected:
    bool checkSave(int row) override;
    bool checkDelete(int row) override;
    bool checkOutsideWrite(const OutsideWrite& write) override;
    void onRowClick(int row) override;
    void pageExtras() override;
    quint32 rowColour(int row) const override;

private:
    // The stored name of a row ("" for none).
    QString storedName(int row) const;
    // The administrator's right of this page: true, or false after the refusal.
    bool adminAllowed() const;
    void showSwitches();

    BackupRun* m_backup = nullptr;
    CommitWatch* m_settingsWatch = nullptr;
    QCheckBox* m_autoLogin = nullptr;
    QCheckBox* m_hideDbPath = nullptr;
    QCheckBox* m_userLog = nullptr;
    QCheckBox* m_closedFrozen = nullptr;
    BackupStatus* m_backupStatus = nullptr;
};
