/*
 * Builds the users page on the shared record page: the USERS grid and form, a group of
 * database-wide switches with their own save button, the backup run's status and three tools for
 * new user, change password and backup. The check hooks refuse writes on reserved users and
 * deletion of the logged-in user. They also refuse non-administrators every write but a change of
 * their own password, warning each time. The switches are read when the page is prepared and on
 * each commit touching SETTINGS, and are written only by their save button.
 */
#include "settings/AdministrationPage.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "data/UserAccounts.h"
#include "pages/record/RowColouring.h"
#include "settings/BackupRun.h"
#include "settings/BackupStatus.h"
#include "settings/LevelAccessPicker.h"
#include "settings/ModuleAccessPicker.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

namespace {

const QString UserName = QStringLiteral("USERNAME");
const QString AccessModule = QStringLiteral("ACCESSMODULE");
const QString Administrator = QStringLiteral("ADMINISTRATOR");

// The colours of the users' rows ($BBGGRR).
constexpr quint32 UserColour = 0x8EE69B;
constexpr quint32 AdministratorColour = 0x93FFFF;
constexpr quint32 ReservedColour = 0x6262FF;

// The panel of a reserved user stays as it is.
bool notReserved(const RowValues& row)
{
    return !UserAccounts::isReserved(row.stored(UserName).toString());
}

RecordPageDecl usersDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblUsers");
    d.table = QStringLiteral("USERS");
    d.buttons = ButtonNames::standard(QStringLiteral("User"), 3, 0, 0);
    // New writes the user at once: it is a tool of the page's own.
    d.buttons.newButton.clear();
    d.grid = QStringLiteral("DBGrid4");
    // Never the password.
    d.gridColumns = {{"ID", "title_4_1"},           {"USERNAME", "title_4_2"},   {"FULLNAME", "title_4_3"},
                     {"DEPARTMENT", "title_4_4"},   {"ADMINISTRATOR", "title_4_5"}, {"EMAIL", "title_4_6"},
                     {"LANGUAGE", "title_4_7"},     {"ACCESSMODULE", "title_4_8"}, {"ACCESSLEVEL", "title_4_9"}};
    d.fields = {
        Field::text(UserName, QStringLiteral("dbUserName"), QStringLiteral("adm_username")),
        Field::text(QStringLiteral("FULLNAME"), QStringLiteral("dbUserFullName"), QStringLiteral("adm_fullname")),
        Field::text(QStringLiteral("DEPARTMENT"), QStringLiteral("dbUserDepartment"), QStringLiteral("adm_department")),
        Field::text(QStringLiteral("EMAIL"), QStringLiteral("dbUserEmail"), QStringLiteral("adm_email")),
        Field::text(QStringLiteral("LANGUAGE"), QStringLiteral("dbUserLanguage"), QStringLiteral("adm_language")),
        Field::check(Administrator, QStringLiteral("dbUserAdministrator"), QStringLiteral("adm_administrator")),
        // The stored codes (",30,31,", ",N,S,") as the modules and operations they grant.
        Field::bound(AccessModule, QStringLiteral("dbUserModules"), QStringLiteral("adm_modules"),
                     [](QWidget* parent) { return new ModuleAccessPicker(parent); }, "code"),
        Field::bound(QStringLiteral("ACCESSLEVEL"), QStringLiteral("dbUserLevel"), QStringLiteral("adm_level"),
                     [](QWidget* parent) { return new LevelAccessPicker(parent); }, "code"),
        Field::picture(QStringLiteral("PICTURE"), QStringLiteral("DBImage3"),
                       {QStringLiteral("btnAttachUserPicture"), QStringLiteral("adm_addpicture"),
                        QStringLiteral("btnDeleteUserPicture"), QStringLiteral("adm_deletepicture")})
            .withHeight(160),
    };
    // Every field takes notReserved as its enable condition, so the form cannot edit a reserved
    // user's row.
    for (FieldDecl& field : d.fields)
        field.enabledIf(notReserved);
    // USERNAME is the one required field.
    d.required = {UserName};
    d.arrangement = Arrangement::GridBesideForm;
    // The three tools sit after the refresh button; their ids are the ones the constructor wires
    // and checkOutsideWrite tells apart.
    d.tools = {{AdministrationPage::NewUser, QStringLiteral("adm_new"), ToolPlace::AfterRefresh},
               {AdministrationPage::ChangePassword, QStringLiteral("adm_changepassword"), ToolPlace::AfterRefresh},
               {AdministrationPage::Backup, QStringLiteral("adm_backup"), ToolPlace::AfterRefresh}};
    d.deleteCaptionId = QStringLiteral("msg_2");
    d.deleteTextId = QStringLiteral("msg_13");
    d.changeHandler = QStringLiteral("dbUserChange");
    return d;
}

// The box is registered under its caption id for its text property, so its text comes from the
// catalogue rather than from here.
QCheckBox* captionedBox(const char* objectName, const char* captionId, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(objectName));
    CaptionRegistry::instance().addProperty(box, "text", QLatin1String(captionId));
    return box;
}

} // namespace

AdministrationPage::AdministrationPage(DataModule& dataModule, JobRunner& jobs, const QString& backupFolder,
                                       QWidget* parent)
    : RecordPage(dataModule, usersDecl(), parent),
      m_backup(new BackupRun(dataModule, jobs, backupFolder, this))
{
    // The database-wide switches.
    auto* special = new QGroupBox(this);
    special->setObjectName(QStringLiteral("grpSpecialSettings"));
    CaptionRegistry::instance().addProperty(special, "title", QStringLiteral("adm_special"));
    auto* switches = new QGridLayout(special);
    m_autoLogin = captionedBox("cbAutoLogin", "adm_autologin", special);
    m_hideDbPath = captionedBox("cbhidedbpath", "adm_hidedbpath", special);
    m_userLog = captionedBox("cbuserlog", "adm_userlog", special);
    m_closedFrozen = captionedBox("cbclosedfrozen", "adm_closedfrozen", special);
    auto* saveSwitches = new QPushButton(special);
    saveSwitches->setObjectName(QStringLiteral("btnSaveSpecialSettings"));
    CaptionRegistry::instance().addProperty(saveSwitches, "text", QStringLiteral("adm_savespecial"));
    switches->addWidget(m_autoLogin, 0, 0);
    switches->addWidget(m_hideDbPath, 0, 1);
    switches->addWidget(m_userLog, 1, 0);
    switches->addWidget(m_closedFrozen, 1, 1);
    switches->addWidget(saveSwitches, 2, 0, 1, 1, Qt::AlignLeft);
    // Both the switches group and the backup status are added at panel row 0 without a caption.
    addPanelRow(0, QString(), special);
    // Saving the switches is separate from the record page's save of the user row.
    connect(saveSwitches, &QPushButton::clicked, this, &AdministrationPage::btnSaveSpecialSettingsClick);
    // Another installation's (or the SQL page's) change of the switches shows here.
    m_settingsWatch = new CommitWatch(
        dataModule, {QStringLiteral("SETTINGS")}, [this](const CommitNotice&) { showSwitches(); }, this);

    // The backup's progress, shown while a copy runs.
    m_backupStatus = new BackupStatus(*m_backup, this);
    addPanelRow(0, QString(), m_backupStatus);
    // While a copy runs the backup button is disabled, so a second copy cannot be started from it.
    connect(m_backup, &BackupRun::runningChanged, this, [this](bool running) {
        if (QPushButton* b = button(Backup))
            b->setEnabled(!running);
    });

    // These buttons are the tools declared in usersDecl.
    connect(button(NewUser), &QPushButton::clicked, this, &AdministrationPage::btnNewUserClick);
    connect(button(ChangePassword), &QPushButton::clicked, this, &AdministrationPage::btnChangePasswordClick);
    connect(button(Backup), &QPushButton::clicked, this, &AdministrationPage::btnBackupClick);
    // Change password starts disabled. A row click enables it for any user but the automatic
    // start's account, and pageExtras disables it again.
    button(ChangePassword)->setEnabled(false);
}

void AdministrationPage::setModuleChoices(const QList<Rights::ModuleChoice>& choices)
{
    // The picker is the editor bound to ACCESSMODULE; the module choices come from the caller.
    editor<ModuleAccessPicker>(AccessModule)->setChoices(choices);
}

bool AdministrationPage::prepare()
{
    // The switches are read before the base prepares, so they show the stored values each time the
    // page is prepared.
    showSwitches();
    return RecordPage::prepare();
}

QString AdministrationPage::storedName(int row) const
{
    // A negative row means there is no row and gives an empty name.
    if (row < 0)
        return QString();
    const Dataset& ds = dataset();
    // The name is read with originalValue, so the checks judge the row by its name before the
    // current edit.
    return ds.originalValue(row, ds.column(UserName)).toString();
}

bool AdministrationPage::adminAllowed() const
{
    if (Session::instance().isAdmin())
        return true;
    // The warning is shown here, so each caller only returns false as its refusal.
    Dialogs::instance().warning(tr_("msg_12"), tr_("adm_onlyadmin"));
    return false;
}

bool AdministrationPage::checkSave(int row)
{
    // Reserved users are refused before the administrator check, so not even an administrator can
    // save them.
    if (UserAccounts::isReserved(storedName(row))) {
        Dialogs::instance().warning(tr_("msg_2"), tr_("msg_38"));
        return false;
    }
    if (!adminAllowed())
        return false;
    // A name is one user's: a rename onto another user's name is told, not left to the index.
    const Dataset& ds = dataset();
    const QString name = ds.value(row, ds.column(UserName)).toString();
    // Only a changed name is looked up, so saving an unchanged user never finds itself.
    if (name != storedName(row) && UserAccounts::exists(dataModule().connection(), name)) {
        Dialogs::instance().warning(tr_("msg_2"), tr_("adm_nametaken").arg(name));
        return false;
    }
    return true;
}

bool AdministrationPage::checkDelete(int row)
{
    // The logged-in user stays: the records he writes next name him.
    const QString name = storedName(row);
    // Both cases are refused for anyone, administrators included.
    if (UserAccounts::isReserved(name) || name == Session::instance().currentUser()) {
        Dialogs::instance().warning(tr_("msg_2"), tr_("msg_14"));
        return false;
    }
    return adminAllowed();
}

bool AdministrationPage::checkOutsideWrite(const OutsideWrite& write)
{
    // The outside write acts on the current row, so the name is that row's name before editing, or
    // empty with no row.
    const int row = dataset().currentRow();
    const QString name = storedName(row);
    if (write.button == ChangePassword) {
        // No password opens the automatic start's account.
        if (name == UserAccounts::AutoAdmin) {
            Dialogs::instance().warning(tr_("msg_2"), tr_("msg_38"));
            return false;
        }
        // A user's own password is his to change.
        if (!name.isEmpty() && name == Session::instance().currentUser())
            return true;
        // Any other user's password needs an administrator.
        return adminAllowed();
    }
    // New user is not judged by the current row, so a selected reserved row does not block it.
    if (write.button != NewUser && UserAccounts::isReserved(name)) {
        Dialogs::instance().warning(tr_("msg_2"), tr_("msg_38"));
        return false;
    }
    return adminAllowed();
}

void AdministrationPage::onRowClick(int row)
{
    // checkOutsideWrite refuses the automatic start's account again if the button is pressed
    // anyway.
    if (QPushButton* b = button(ChangePassword))
        b->setEnabled(storedName(row) != UserAccounts::AutoAdmin);
}

void AdministrationPage::pageExtras()
{
    // The button stays disabled until a row is clicked.
    if (QPushButton* b = button(ChangePassword))
        b->setEnabled(false);
}

quint32 AdministrationPage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    // Reserved takes precedence over administrator. Here the name is the row's current value,
    // unlike the name the checks use.
    if (UserAccounts::isReserved(ds.value(row, ds.column(UserName)).toString()))
        return ReservedColour;
    return StoredFormat::toBool(ds.value(row, ds.column(Administrator))) ? AdministratorColour : UserColour;
}

void AdministrationPage::btnSaveSpecialSettingsClick()
{
    guarded("btnSaveSpecialSettingsClick", [&] {
        if (!adminAllowed()) {
            // A refused non-administrator sees the stored switches again, so the boxes show no
            // unsaved state.
            showSwitches();
            return;
        }
        UserAccounts::Switches switches;
        switches.autoLogin = m_autoLogin->isChecked();
        switches.hideDatabasePath = m_hideDbPath->isChecked();
        switches.userLog = m_userLog->isChecked();
        switches.closedFrozen = m_closedFrozen->isChecked();
        UserAccounts::writeSwitches(dataModule().connection(), switches);
        dataModule().rememberDataVersion();
        // The closed-record lock follows at once; the others hold from the next start.
        Session::instance().setClosedFrozen(switches.closedFrozen);
    });
}

void AdministrationPage::btnBackupClick()
{
    // While this copy runs, runningChanged keeps the button disabled.
    guarded("btnBackupClick", [&] { m_backup->start(); });
}

void AdministrationPage::showSwitches()
{
    // The label is the same whether this is called from prepare or from the SETTINGS watch.
    guarded("FormShow", [&] {
        // Without a connection the boxes keep whatever they show, since reading needs the
        // connection.
        if (!dataModule().isConnected())
            return;
        const UserAccounts::Switches switches = UserAccounts::readSwitches(dataModule().connection());
        m_autoLogin->setChecked(switches.autoLogin);
        m_hideDbPath->setChecked(switches.hideDatabasePath);
        m_userLog->setChecked(switches.userLog);
        m_closedFrozen->setChecked(switches.closedFrozen);
    });
}
