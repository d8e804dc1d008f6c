/*
 * Builds the Settings tool page from the declarations in SettingsPageDecl and handles its actions.
 * The constructor adds one configuration form per group in tab order, binds each declared tool
 * button to a handler by object name, and subscribes to change notices for the decimals, the
 * date-format switch and the database name. Every form is collected in m_forms so that, once all
 * are built, each writes back its loaded values. prepare() reads the database-wide HIDEDBPATH
 * setting into m_hideDatabasePath, which both showDatabasePath and btnSetDatabaseClick consult.
 * Compaction and the test e-mail share the one job slot m_job, and neither starts while the
 * previous job is still running.
 */
#include "settings/SettingsPage.h"

#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/JobContext.h"
#include "data/JobHandle.h"
#include "data/JobRunner.h"
#include "data/MailTransport.h"
#include "data/OneStatement.h"
#include "data/UserAccounts.h"
#include "pages/record/ConfigForm.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/DesktopFile.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/Language.h"
#include "shell/MailJob.h"
#include "shell/Session.h"
#include "settings/NewPasswordPrompt.h"
#include "settings/OdometerOffsetCalculator.h"
#include "settings/SettingsPageDecl.h"
#include "strings/Catalogue.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

namespace {

// The test subject is this prefix followed by the current date and time in the display formats;
// see btnTestEmailClick.
const QString TestSubject = QStringLiteral("Trovadex - Test Email - ");
const QString TestBody = QStringLiteral("This is an automatic email sent by Trovadex\n");

} // namespace

// The time-outs start as a default-constructed MailServer's values, so the test e-mail uses the
// transport's defaults until setMailTimeouts replaces them.
SettingsPage::SettingsPage(DataModule& dataModule, JobRunner& jobs, QString programFolder, QWidget* parent)
    : ToolPage(SettingsPageDecl::page(), parent), m_dataModule(dataModule), m_jobs(jobs),
      m_programFolder(std::move(programFolder)), m_connectTimeoutMs(MailServer().connectTimeoutMs),
      m_transferTimeoutMs(MailServer().transferTimeoutMs)
{
    // The groups in the order of their tabs; a group of preferences only is its form.
    buildCompany();
    // buildApplication adds its form first and then the language list, so in the Application group
    // the list comes below the preferences.
    buildApplication();
    addForm(SettingsPageDecl::Appearance, new ConfigForm(SettingsPageDecl::appearanceFields()));
    buildDatabase();
    addForm(SettingsPageDecl::Variables, new ConfigForm(SettingsPageDecl::variablesFields()));
    addForm(SettingsPageDecl::Numbering, new ConfigForm(SettingsPageDecl::numberingFields()));
    buildOdometerAccuracy();
    addForm(SettingsPageDecl::Reliability, new ConfigForm(SettingsPageDecl::reliabilityFields()));
    addForm(SettingsPageDecl::Email, new ConfigForm(SettingsPageDecl::emailFields()));
    // The Modules form is built from moduleFields, which leaves out the table entry that has no
    // key, so it holds one box fewer than there are positions.
    addForm(SettingsPageDecl::Modules, new ConfigForm(SettingsPageDecl::moduleFields(), 12));

    // Each name must match a tool declared in SettingsPageDecl::page(); a name with no such tool
    // gets no handler.
    onTool(QStringLiteral("btnSetAttachmentFolder"), [this] { btnSetAttachmentFolderClick(); });
    onTool(QStringLiteral("btnSetDatabase"), [this] { btnSetDatabaseClick(); });
    onTool(QStringLiteral("btnVacuum"), [this] { btnVacuumClick(); });
    onTool(QStringLiteral("btnChangeUserPassword"), [this] { btnChangeUserPasswordClick(); });
    // Calculate and Apply act on the calculator made in buildOdometerAccuracy, which the
    // constructor runs above, so m_odometer is set before either button can be pressed.
    onTool(QStringLiteral("btnCalcOffset"), [this] { m_odometer->calculate(); });
    onTool(QStringLiteral("btnApplyOffset"), [this] { m_odometer->apply(); });
    // Both guide buttons go through openGuide, which resolves the picture under the program's doc
    // folder and warns when it is absent.
    onTool(QStringLiteral("btnOdoAccuracy"), [this] { openGuide(QStringLiteral("odometeraccuracy.png")); });
    onTool(QStringLiteral("btnFuelCalculation"), [this] { openGuide(QStringLiteral("fuelcalculation.png")); });
    onTool(QStringLiteral("btnTestEmail"), [this] { btnTestEmailClick(); });

    // The decimals typed give the mask of computed numbers; other text leaves it.
    ConfigNotice::follow(ConfigKeys::DefaultDecimalValue, this, [] {
        // The lambda reads the value back from Config rather than from the widget, so it works on
        // what the field actually wrote.
        Config& config = Config::instance();
        const QString mask = DecimalMask::maskOfDecimals(config.read(ConfigKeys::DefaultDecimalValue).trimmed());
        if (!mask.isEmpty())
            config.write(ConfigKeys::DefaultDecimal, mask);
    });
    ConfigNotice::follow(ConfigKeys::UseDefaultDateFormat, this, [this] { followDateFormatSwitch(); });
    ConfigNotice::follow(ConfigKeys::DatabaseName, this, [this] { showDatabasePath(); });
    // Both handlers are also called once here, so the date pickers and the path box match the
    // loaded file before any change notice arrives.
    followDateFormatSwitch();
    showDatabasePath();

    // Loaded at start: what differs from a control's first state is written back.
    for (ConfigForm* form : std::as_const(m_forms))
        form->writeLoaded();
}

// Keeps the form in m_forms, so the constructor's write-back reaches it, and places it in the
// group without a caption of its own; the form is returned for callers that adjust it further.
ConfigForm* SettingsPage::addForm(const QString& group, ConfigForm* form)
{
    m_forms.append(form);
    addRow(group, QString(), form);
    return form;
}

// Takes effect only from the next test e-mail, because btnTestEmailClick copies these values into
// a fresh server each time it runs.
void SettingsPage::setMailTimeouts(int connectMs, int transferMs)
{
    m_connectTimeoutMs = connectMs;
    m_transferTimeoutMs = transferMs;
}

void SettingsPage::buildCompany()
{
    // The Company group holds a tab widget of its own, and each CompanyTab becomes one ConfigForm
    // page inside it.
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("companypage"));
    for (SettingsPageDecl::CompanyTab& tab : SettingsPageDecl::companyTabs()) {
        // The tab is taken by non-const reference so that its field list can be moved into the
        // form; companyTabs() returns a new list by value, so nothing else sees the moved-from
        // tab.
        auto* form = new ConfigForm(std::move(tab.fields), 12);
        form->setObjectName(tab.objectName);
        m_forms.append(form);
        // The tab starts without text; the registry call below sets it at once and again on every
        // language switch, through the index captured here.
        const int index = tabs->addTab(form, QString());
        // The form is registered as the owner, so its caption entry is dropped when the form is
        // destroyed.
        CaptionRegistry::instance().add(form, tab.captionId,
                                        [tabs, index](const QString& t) { tabs->setTabText(index, t); });
    }
    addRow(SettingsPageDecl::Company, QString(), tabs);
}

void SettingsPage::buildApplication()
{
    addForm(SettingsPageDecl::Application, new ConfigForm(SettingsPageDecl::applicationFields(), 12));
    // Changed only in the file.
    findChild<QWidget*>(QStringLiteral("cbFleetManagement"))->setEnabled(false);

    // The language list is a plain widget and not a configuration field, so it is not in m_forms
    // and only langlstClick writes the Language key.
    m_languages = new QListWidget(this);
    m_languages->setObjectName(QStringLiteral("langlst"));
    m_languages->setMaximumHeight(120);
    const QString current = Config::instance().read(ConfigKeys::Language);
    // Every code that Language::available finds under the program's "languages" folder becomes an
    // item. The one equal to the configured Language is selected, and when none matches, nothing
    // is selected.
    for (const QString& code : Language::available(QDir(m_programFolder).filePath(QStringLiteral("languages")))) {
        auto* item = new QListWidgetItem(code, m_languages);
        if (code == current)
            m_languages->setCurrentItem(item);
    }
    // The handler is tied to itemClicked, so the selection made above while loading writes nothing
    // back.
    connect(m_languages, &QListWidget::itemClicked, this, &SettingsPage::langlstClick);
    addRow(SettingsPageDecl::Application, QStringLiteral("set_langlst"), m_languages);
}

void SettingsPage::buildDatabase()
{
    // The path box is read-only and is changed only by showDatabasePath and btnSetDatabaseClick.
    m_databasePath = new QLineEdit(this);
    m_databasePath->setObjectName(QStringLiteral("edtDatabase"));
    m_databasePath->setReadOnly(true);
    addRow(SettingsPageDecl::Database, QStringLiteral("set_edtDatabase"), m_databasePath);
    // The path row is added before the form, so it comes first in the Database group.
    addForm(SettingsPageDecl::Database, new ConfigForm(SettingsPageDecl::databaseFields()));
}

void SettingsPage::buildOdometerAccuracy()
{
    // The calculator's own edits: Apply writes them, typing does not.
    m_odometer = new OdometerOffsetCalculator(this);
    // The calculator's three edits become rows of the group, each under the calculator's own
    // caption id.
    addRow(SettingsPageDecl::OdometerAccuracy, OdometerOffsetCalculator::ActualCaption, m_odometer->actual());
    addRow(SettingsPageDecl::OdometerAccuracy, OdometerOffsetCalculator::ShownCaption, m_odometer->shown());
    addRow(SettingsPageDecl::OdometerAccuracy, OdometerOffsetCalculator::OffsetCaption, m_odometer->offset());
}

bool SettingsPage::prepare()
{
    // The database path stays hidden, and the database unchangeable here, while the
    // database-wide switch says so.
    guarded("FormShow", [&] {
        // Without a connection the path is shown. With one, it is hidden only when the database
        // setting is exactly "1".
        m_hideDatabasePath = m_dataModule.isConnected() && m_dataModule.setting(QStringLiteral("HIDEDBPATH")) == QLatin1String("1");
        showDatabasePath();
    });
    // Always true: the page opens whatever the setting read produced.
    return true;
}

void SettingsPage::showDatabasePath()
{
    // While hidden, the box is emptied as well as disabled, so the path cannot be read from it.
    // Otherwise it shows the configured name with the platform's separators.
    m_databasePath->setText(m_hideDatabasePath ? QString()
                                               : QDir::toNativeSeparators(Config::instance().read(ConfigKeys::DatabaseName)));
    m_databasePath->setEnabled(!m_hideDatabasePath);
    // If the button is not found, only the box is updated.
    if (QPushButton* choose = button(QStringLiteral("btnSetDatabase")))
        choose->setEnabled(!m_hideDatabasePath);
}

void SettingsPage::followDateFormatSwitch()
{
    // While the default format is on, both pickers are disabled; they are enabled only when it is
    // off.
    const bool own = !Config::instance().read(ConfigKeys::UseDefaultDateFormat);
    // A picker that is not found is skipped.
    for (const char* name : {"cbdateformat", "cbdateseparator"})
        if (auto* combo = findChild<QComboBox*>(QLatin1String(name)))
            combo->setEnabled(own);
}

void SettingsPage::langlstClick(QListWidgetItem* item)
{
    guarded("langlstClick", [&] {
        // A null item writes nothing.
        if (item)
            Config::instance().write(ConfigKeys::Language, item->text());
    });
}

void SettingsPage::btnSetDatabaseClick()
{
    // Repeats the disabled button as a guard, so a call while the path is hidden does nothing.
    if (m_hideDatabasePath)
        return;
    Dialogs& dialogs = Dialogs::instance();
    const QString path = dialogs.openFile(tr_("msg_7"), DialogFolder::start(), tr_("dbfile_filter"));
    // A cancelled dialog gives an empty path, and nothing changes.
    if (path.isEmpty())
        return;
    m_databasePath->setText(QDir::toNativeSeparators(path));
    // The configuration keeps the path as the dialog returned it; only the box shows native
    // separators. The write also fires the DatabaseName notice, which refreshes the box again.
    Config::instance().write(ConfigKeys::DatabaseName, path);
    dialogs.information(tr_("msg_7"), tr_("msg_28"));
    // The restart is requested only after the information message has been shown.
    emit restartRequested();
}

void SettingsPage::btnSetAttachmentFolderClick()
{
    const QString folder = Dialogs::instance().folder(tr_("set_edtDefaultAttachmentFolder"), DialogFolder::start());
    // A cancelled folder dialog gives an empty string, and nothing is written.
    if (folder.isEmpty())
        return;
    // Written through its field, which shows it.
    Config::instance().write(ConfigKeys::AttachmentFolderName, folder);
}

void SettingsPage::btnVacuumClick()
{
    // Shares the job slot with the test e-mail: a press while either job is running is ignored.
    if (m_job && !m_job->hasEnded())
        return;
    // On a connection of its own, the job's; it writes no row, so the commit notice hears
    // nothing and the data-version dot turns red, as for any other writer.
    m_job = m_jobs.start({QStringLiteral("btnVacuumClick"), Job::Access::Writes,
                          [progressText = tr_("set_vacuumrunning")](JobContext& context) -> QVariant {
                              // The progress text is translated before the job starts and captured
                              // by value, so the job body holds its own copy.
                              context.progress(0, 0, progressText);
                              OneStatement::exec(context.connection(), QStringLiteral("VACUUM;"));
                              return QVariant();
                          }});
    // The progress dialog is parented to the top-level window and follows the job handle.
    new JobProgressDialog(*m_job, tr_("set_btnVacuum"), window());
}

void SettingsPage::btnTestEmailClick()
{
    // The same single-job rule as compaction applies.
    if (m_job && !m_job->hasEnded())
        return;
    const Config& config = Config::instance();
    MailMessage message;
    message.senderName = config.read(ConfigKeys::EmailSenderName);
    message.senderAddress = config.read(ConfigKeys::EmailSenderEmail);
    message.receiver = config.read(ConfigKeys::EmailReceiverEmail);
    // One clock reading feeds both the message date and the subject, so the two agree.
    const QDateTime now = Clock::now();
    message.date = now;
    const DisplayFormats& formats = DisplayFormats::current();
    // The subject is the fixed prefix, the date in the short date format, a space and the time in
    // the long time format.
    message.subject = TestSubject + now.date().toString(formats.shortDateFormat) + QLatin1Char(' ')
                      + now.time().toString(formats.longTimeFormat);
    message.body = TestBody;
    // The server settings come from the configuration; only the two time-outs are replaced by the
    // page's own values.
    MailServer server = MailServer::fromConfig();
    server.connectTimeoutMs = m_connectTimeoutMs;
    server.transferTimeoutMs = m_transferTimeoutMs;
    // "Done!" only once the server has taken the mail.
    m_job = MailJob::start(m_jobs, QStringLiteral("btnTestEmailClick"), server, message, tr_("set_btnTestEmail"),
                           tr_("set_testemailrunning"), "set_testemailnotsent", window(),
                           [] { Dialogs::instance().information(QString(), tr_("msg_237")); })
                .job;
}

void SettingsPage::btnChangeUserPasswordClick()
{
    guarded("btnChangeUserPasswordClick", [&] {
        const QString user = Session::instance().currentUser();
        // With no signed-in user, or with the automatic admin account, nothing happens and no
        // message is shown.
        if (user.isEmpty() || user == UserAccounts::AutoAdmin)
            return;
        Dialogs& dialogs = Dialogs::instance();
        NewPasswordPrompt password(NewPasswordPrompt::Purpose::Change);
        // When the prompt is cancelled, nothing is written.
        if (!password.ask(dialogs))
            return;
        // On failure a warning is shown, and the data version is not remembered.
        if (!UserAccounts::setPassword(m_dataModule.connection(), user, password.password(), user, Clock::now())) {
            dialogs.warning(tr_("msg_20"), tr_("msg_23"));
            return;
        }
        // The users' list follows the commit.
        m_dataModule.rememberDataVersion();
        dialogs.information(tr_("msg_20"), tr_("msg_22"));
    });
}

void SettingsPage::openGuide(const QString& fileName)
{
    const QString path = Language::file(QDir(m_programFolder).filePath(QStringLiteral("doc")), fileName);
    const QString shown = QDir::toNativeSeparators(path);
    // A missing file gives a warning naming the path with native separators; an existing one is
    // opened with the desktop's handler.
    if (!QFileInfo(path).isFile())
        Dialogs::instance().warning(tr_("msg_122"), tr_("set_guidemissing").arg(shown));
    else
        DesktopFile::open(path);
}
