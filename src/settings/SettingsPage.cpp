#include "settings/SettingsPage.h"

#include "data/AppError.h"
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
#include "pages/record/CalculatorInput.h"
#include "pages/record/ConfigForm.h"
#include "pages/record/NumberFormat.h"
#include "rules/Calculators.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/ConfigWrite.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/Language.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <optional>

namespace {

// The groups of the page, one on each tab.
const QString Company = QStringLiteral("set_grp_company");
const QString Application = QStringLiteral("set_grp_application");
const QString Appearance = QStringLiteral("set_grp_appearance");
const QString Database = QStringLiteral("set_grp_database");
const QString Variables = QStringLiteral("set_grp_variables");
const QString Numbering = QStringLiteral("set_grp_numbering");
const QString Special = QStringLiteral("set_grp_special");
const QString OdometerAccuracy = QStringLiteral("set_grp_odometer");
const QString Reliability = QStringLiteral("set_grp_reliability");
const QString Email = QStringLiteral("set_grp_email");
const QString Modules = QStringLiteral("set_grp_modules");

// The captions of the calculator's inputs, which also name them in a refusal.
const QString ActualCaption = QStringLiteral("set_aval");
const QString ShownCaption = QStringLiteral("set_tval");

const QString TestSubject = QStringLiteral("Trovadex - Test Email - ");
const QString TestBody = QStringLiteral("This is an automatic email sent by Trovadex\n");

// A field's caption is "set_" and its object name.
QString caption(const char* objectName)
{
    return QStringLiteral("set_") + QLatin1String(objectName);
}
ConfigFieldDecl text(TextKey key, const char* objectName)
{
    return ConfigField::text(key, QLatin1String(objectName), caption(objectName));
}
ConfigFieldDecl check(BoolKey key, const char* objectName)
{
    return ConfigField::check(key, QLatin1String(objectName), caption(objectName));
}
template <class Key>
ConfigFieldDecl number(Key key, const char* objectName)
{
    return ConfigField::number(key, QLatin1String(objectName), caption(objectName));
}

ToolPageDecl settingsDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome4");
    d.tabsName = QStringLiteral("settingspage");
    d.tabs = {
        {QStringLiteral("tabcompany"), QStringLiteral("set_tab_company"), {Company}},
        {QStringLiteral("tabapplication"), QStringLiteral("set_tab_application"), {Application}},
        {QStringLiteral("tabappearance"), QStringLiteral("set_tab_appearance"), {Appearance}},
        {QStringLiteral("tabdatabase"), QStringLiteral("set_tab_database"), {Database}},
        {QStringLiteral("tabvariables"), QStringLiteral("set_tab_variables"), {Variables}},
        {QStringLiteral("tabnumbering"), QStringLiteral("set_tab_numbering"), {Numbering}},
        {QStringLiteral("tabspecial"), QStringLiteral("set_tab_special"), {Special}},
        {QStringLiteral("tabodometer"), QStringLiteral("set_tab_odometer"), {OdometerAccuracy}},
        {QStringLiteral("tabreliability"), QStringLiteral("set_tab_reliability"), {Reliability}},
        {QStringLiteral("tabemail"), QStringLiteral("set_tab_email"), {Email}},
        {QStringLiteral("tabmodules"), QStringLiteral("set_tab_modules"), {Modules}},
    };
    d.tools = {
        PageTool::button(QStringLiteral("btnSetAttachmentFolder"), QStringLiteral("set_btnSetAttachmentFolder"))
            .inGroup(Application)
            .atFoot(),
        PageTool::button(QStringLiteral("btnSetDatabase"), QStringLiteral("set_btnSetDatabase")).inGroup(Database).atFoot(),
        PageTool::button(QStringLiteral("btnVacuum"), QStringLiteral("set_btnVacuum")).inGroup(Database).atFoot(),
        PageTool::button(QStringLiteral("btnChangeUserPassword"), QStringLiteral("set_btnChangeUserPassword"))
            .inGroup(Special),
        PageTool::button(QStringLiteral("btnCalcOffset"), QStringLiteral("set_btnCalcOffset"))
            .inGroup(OdometerAccuracy)
            .atFoot(),
        PageTool::button(QStringLiteral("btnApplyOffset"), QStringLiteral("set_btnApplyOffset"))
            .inGroup(OdometerAccuracy)
            .atFoot(),
        PageTool::button(QStringLiteral("btnOdoAccuracy"), QStringLiteral("set_btnOdoAccuracy"))
            .inGroup(OdometerAccuracy)
            .atFoot(),
        PageTool::button(QStringLiteral("btnFuelCalculation"), QStringLiteral("set_btnFuelCalculation"))
            .inGroup(OdometerAccuracy)
            .atFoot(),
        PageTool::button(QStringLiteral("btnTestEmail"), QStringLiteral("set_btnTestEmail")).inGroup(Email).atFoot(),
    };
    d.labels = {PageLabel::caption(QStringLiteral("lbriexplanation"), QStringLiteral("set_riexplanation"))
                    .inGroup(Reliability)};
    return d;
}

// The Modules keys in the order of their check boxes cbModule1 to cbModule23. The program has
// no donation pane, so the box of its key (cbModule15) is not shown; the key stays readable
// in the configuration file.
const std::optional<BoolKey> moduleKeys[] = {
    ConfigKeys::ModuleSQL,         ConfigKeys::ModuleSites,        ConfigKeys::ModuleDocuments,
    ConfigKeys::ModuleDatabaseImport, ConfigKeys::ModuleComparison, ConfigKeys::ModuleMessage,
    ConfigKeys::ModuleOdometer,    ConfigKeys::ModuleTire,         ConfigKeys::ModuleTrip,
    ConfigKeys::ModuleAccident,    ConfigKeys::ModuleBreakdown,    ConfigKeys::ModuleNote,
    ConfigKeys::ModuleReliability, ConfigKeys::ModuleOnlineData,   std::nullopt,
    ConfigKeys::ModuleTravelOrder, ConfigKeys::ModuleFuelPrice,    ConfigKeys::ModuleIncome,
    ConfigKeys::ModulePurchaseOrder, ConfigKeys::ModuleWorkOrder,  ConfigKeys::ModuleDepreciation,
    ConfigKeys::ModuleLoan,        ConfigKeys::ModuleConsumptions,
};

} // namespace

SettingsPage::SettingsPage(DataModule& dataModule, JobRunner& jobs, QString programFolder, QWidget* parent)
    : ToolPage(settingsDecl(), parent), m_dataModule(dataModule), m_jobs(jobs),
      m_programFolder(std::move(programFolder)), m_connectTimeoutMs(MailServer().connectTimeoutMs),
      m_transferTimeoutMs(MailServer().transferTimeoutMs)
{
    buildCompany();
    buildApplication();
    buildAppearance();
    buildDatabase();
    buildVariables();
    buildNumbering();
    buildOdometerAccuracy();
    buildReliability();
    buildEmail();
    buildModules();

    onTool(QStringLiteral("btnSetAttachmentFolder"), [this] { btnSetAttachmentFolderClick(); });
    onTool(QStringLiteral("btnSetDatabase"), [this] { btnSetDatabaseClick(); });
    onTool(QStringLiteral("btnVacuum"), [this] { btnVacuumClick(); });
    onTool(QStringLiteral("btnChangeUserPassword"), [this] { btnChangeUserPasswordClick(); });
    onTool(QStringLiteral("btnCalcOffset"), [this] { btnCalcOffsetClick(); });
    onTool(QStringLiteral("btnApplyOffset"), [this] { btnApplyOffsetClick(); });
    onTool(QStringLiteral("btnOdoAccuracy"), [this] { openGuide(QStringLiteral("doc/odometeraccuracy.png")); });
    onTool(QStringLiteral("btnFuelCalculation"), [this] { openGuide(QStringLiteral("doc/fuelcalculation.png")); });
    onTool(QStringLiteral("btnTestEmail"), [this] { btnTestEmailClick(); });

    // The decimals typed give the mask of computed numbers; other text leaves it.
    ConfigNotice::follow(ConfigKeys::DefaultDecimalValue, this, [] {
        Config& config = Config::instance();
        const QString mask = DecimalMask::maskOfDecimals(config.read(ConfigKeys::DefaultDecimalValue).trimmed());
        if (!mask.isEmpty())
            config.write(ConfigKeys::DefaultDecimal, mask);
    });
    ConfigNotice::follow(ConfigKeys::UseDefaultDateFormat, this, [this] { followDateFormatSwitch(); });
    ConfigNotice::follow(ConfigKeys::DatabaseName, this, [this] { showDatabasePath(); });
    followDateFormatSwitch();
    showDatabasePath();

    // Loaded at start: what differs from a control's first state is written back.
    for (ConfigForm* form : std::as_const(m_forms))
        form->writeLoaded();
}

ConfigForm* SettingsPage::addForm(const QString& group, ConfigForm* form)
{
    m_forms.append(form);
    addRow(group, QString(), form);
    return form;
}

void SettingsPage::setMailTimeouts(int connectMs, int transferMs)
{
    m_connectTimeoutMs = connectMs;
    m_transferTimeoutMs = transferMs;
}

void SettingsPage::buildCompany()
{
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("companypage"));
    const auto sub = [&](const char* objectName, const char* captionId, QList<ConfigFieldDecl> fields) {
        auto* form = new ConfigForm(std::move(fields), 12);
        form->setObjectName(QLatin1String(objectName));
        m_forms.append(form);
        const int index = tabs->addTab(form, QString());
        CaptionRegistry::instance().add(form, QLatin1String(captionId),
                                        [tabs, index](const QString& t) { tabs->setTabText(index, t); });
    };
    sub("tabidentity", "set_sub_identity",
        {text(ConfigKeys::CompanyName, "edtcompanyname"), text(ConfigKeys::CompanyTaxID, "edtcompanytaxid"),
         text(ConfigKeys::CompanyAddress, "edtcompanyaddress"), text(ConfigKeys::CompanyCity, "edtcompanycity"),
         text(ConfigKeys::CompanyState, "edtcompanystate"), text(ConfigKeys::CompanyZip, "edtcompanyzip"),
         text(ConfigKeys::CompanyPhone1, "edtcompanyphone1"), text(ConfigKeys::CompanyPhone2, "edtcompanyphone2"),
         text(ConfigKeys::CompanyFax, "edtcompanyfax"), text(ConfigKeys::CompanyWebSite, "edtcompanywebsite"),
         text(ConfigKeys::CompanyContactName, "edtcompanycontactname"),
         text(ConfigKeys::CompanyContactEmail, "edtcompanycontactemail"),
         text(ConfigKeys::CompanySalesEmail, "edtcompanysalesemail"),
         text(ConfigKeys::CompanySupportEmail, "edtcompanysupportemail")});
    sub("tabinsurance", "set_sub_insurance",
        {text(ConfigKeys::CompanyInsurancePolicy, "edtcompanyinspolicy"),
         text(ConfigKeys::CompanyInsuranceCompany, "edtcompanyinscompany"),
         text(ConfigKeys::CompanyInsuranceAddress, "edtcompanyinsaddress"),
         text(ConfigKeys::CompanyInsuranceCity, "edtcompanyinscity"),
         text(ConfigKeys::CompanyInsuranceAgent, "edtcompanyinsagent"),
         text(ConfigKeys::CompanyInsurancePhone, "edtcompanyinsphone"),
         text(ConfigKeys::CompanyInsuranceEmail, "edtcompanyinsemail"),
         text(ConfigKeys::CompanyInsuranceLimit, "edtcompanyinslimit")});
    sub("tabtaxes", "set_sub_taxes",
        {number(ConfigKeys::CompanyPartTax, "edtcompanyparttax"),
         number(ConfigKeys::CompanyMaterialTax, "edtcompanymaterialtax"),
         number(ConfigKeys::CompanyLaborTax, "edtcompanylabortax"),
         number(ConfigKeys::CompanyOtherTax, "edtcompanyothertax"),
         number(ConfigKeys::CompanyDiscountTax, "edtcompanydiscounttax"),
         number(ConfigKeys::CompanyExpenseTax, "edtcompanyexpensetax"),
         number(ConfigKeys::CompanyFreightTax, "edtcompanyfreighttax")});
    addRow(Company, QString(), tabs);
}

void SettingsPage::buildApplication()
{
    addForm(Application,
            new ConfigForm(
                {check(ConfigKeys::VersionControl, "cbCheckNewVersion"), check(ConfigKeys::CheckUpdate, "cbCheckUpdate"),
                 check(ConfigKeys::ConfirmExit, "cbConfirmExit"), check(ConfigKeys::AutoFirstRecord, "cbAutoFirstRecord"),
                 number(ConfigKeys::ReminderStatusLimit, "reminderstatuslimit"),
                 text(ConfigKeys::CurrencyUnit, "currencyunit"),
                 check(ConfigKeys::CalculateFuelMileage, "cbCalculateFuelMileage"),
                 check(ConfigKeys::ConfirmNoSave, "cbUnsavedData"),
                 check(ConfigKeys::UseDefaultDateFormat, "cbdefaultdateformat"),
                 ConfigField::pick(ConfigKeys::DefaultDateFormat, QStringLiteral("cbdateformat"), caption("cbdateformat"),
                                   {"D/M/YY", "D/M/YYYY", "D/MM/YYYY", "DD/MM/YY", "DD/MM/YYYY", "MM/DD/YY", "M/D/YYYY",
                                    "MM/DD/YYYY", "YY/MM/DD", "YYYY/MM/DD", "YYYY/M/D", ""}),
                 ConfigField::pick(ConfigKeys::DefaultDateSeparatorFormat, QStringLiteral("cbdateseparator"),
                                   caption("cbdateseparator"), {"/", ".", "-"}),
                 check(ConfigKeys::SavePartMovements, "cbPartMovement"), check(ConfigKeys::TotalCostControl, "cbTotalCost"),
                 text(ConfigKeys::AttachmentFolderName, "edtDefaultAttachmentFolder"),
                 check(ConfigKeys::OdometerReadAll, "cbRecordAllOdometer"),
                 check(ConfigKeys::FleetManagement, "cbFleetManagement")},
                12));
    // Changed only in the file.
    findChild<QWidget*>(QStringLiteral("cbFleetManagement"))->setEnabled(false);

    m_languages = new QListWidget(this);
    m_languages->setObjectName(QStringLiteral("langlst"));
    m_languages->setMaximumHeight(120);
    const QString current = Config::instance().read(ConfigKeys::Language);
    for (const QString& code : Language::available(QDir(m_programFolder).filePath(QStringLiteral("languages")))) {
        auto* item = new QListWidgetItem(code, m_languages);
        if (code == current)
            m_languages->setCurrentItem(item);
    }
    connect(m_languages, &QListWidget::itemClicked, this, &SettingsPage::langlstClick);
    addRow(Application, QStringLiteral("set_langlst"), m_languages);
}

void SettingsPage::buildAppearance()
{
    addForm(Appearance,
            new ConfigForm({check(ConfigKeys::ColouredGrid, "cbColorGrid"), check(ConfigKeys::FullScreen, "cbFullScreen"),
                            check(ConfigKeys::TripSubModule, "cbTripSubModule"),
                            check(ConfigKeys::TireSubModule, "cbTireSubModule"),
                            check(ConfigKeys::AccidentSubModule, "cbaccidentSubModule"),
                            check(ConfigKeys::BreakdownSubModule, "cbBreakdownSubModule"),
                            check(ConfigKeys::ServiceSubModule, "cbServiceSubModule"),
                            // The ribbon's styles by their plain names; the index is what is kept.
                            ConfigField::pick(ConfigKeys::ToolbarStyle, QStringLiteral("toolbarstyle"),
                                              caption("toolbarstyle"),
                                              {"set_style_blue", "set_style_silver", "set_style_silverturquoise",
                                               "set_style_dark", "set_style_light"})
                                .itemCaptions(),
                            check(ConfigKeys::ShowActiveVehicle, "cbShowActiveVehicle")}));
}

void SettingsPage::buildDatabase()
{
    m_databasePath = new QLineEdit(this);
    m_databasePath->setObjectName(QStringLiteral("edtDatabase"));
    m_databasePath->setReadOnly(true);
    addRow(Database, QStringLiteral("set_edtDatabase"), m_databasePath);
    addForm(Database, new ConfigForm({check(ConfigKeys::BackupReminder, "backupreminder"),
                                      number(ConfigKeys::BackupDay, "backupday").atLeast(0).atMost(5000)}));
}

void SettingsPage::buildVariables()
{
    addForm(Variables,
            new ConfigForm({text(ConfigKeys::DefaultCurrency, "defcurrency"),
                            number(ConfigKeys::DefaultReminderDay, "defreminderday"),
                            number(ConfigKeys::DefaultReminderOdometer, "defreminderodo"),
                            number(ConfigKeys::DefaultDecimalValue, "defdecimal").atLeast(0)}));
}

void SettingsPage::buildNumbering()
{
    addForm(Numbering,
            new ConfigForm({number(ConfigKeys::AutoIDLength, "defidlength").atLeast(0).atMost(20),
                            check(ConfigKeys::AutoRecID, "autorecid"), text(ConfigKeys::TripPrefix, "deftripprefix"),
                            text(ConfigKeys::TirePrefix, "deftireprefix"), text(ConfigKeys::POPrefix, "defpoprefix"),
                            text(ConfigKeys::WOPrefix, "defwoprefix"), text(ConfigKeys::SIPrefix, "defsiprefix"),
                            text(ConfigKeys::PartPrefix, "defpartprefix"),
                            text(ConfigKeys::TravelOrderPrefix, "deftoprefix")}));
}

void SettingsPage::buildOdometerAccuracy()
{
    // The calculator's own edits: Apply writes them, typing does not.
    const Config& config = Config::instance();
    const auto edit = [this](const char* objectName, const QString& shown) {
        auto* e = new QLineEdit(shown, this);
        e->setObjectName(QLatin1String(objectName));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
        return e;
    };
    m_actual = edit("aval", config.read(ConfigKeys::A_Offset));
    m_shown = edit("tval", config.read(ConfigKeys::T_Offset));
    m_offset = edit("res", NumberFormat::decimals(2).text(config.read(ConfigKeys::O_Offset)));
    m_offset->setReadOnly(true);
    addRow(OdometerAccuracy, ActualCaption, m_actual);
    addRow(OdometerAccuracy, ShownCaption, m_shown);
    addRow(OdometerAccuracy, QStringLiteral("set_res"), m_offset);
}

void SettingsPage::buildReliability()
{
    addForm(Reliability, new ConfigForm({check(ConfigKeys::ReliabilityEnabled, "rienabled"),
                                         number(ConfigKeys::RIYellowLimit, "riyellow"),
                                         number(ConfigKeys::RIRedLimit, "rired")}));
}

void SettingsPage::buildEmail()
{
    addForm(Email, new ConfigForm({text(ConfigKeys::EmailSenderName, "esendername"),
                                   text(ConfigKeys::EmailSenderEmail, "esenderemail"),
                                   text(ConfigKeys::EmailReceiverEmail, "ereceiveremail"),
                                   text(ConfigKeys::EmailSMTPUserName, "esmtpusername"),
                                   text(ConfigKeys::EmailSMTPPassword, "esmtppassword"),
                                   text(ConfigKeys::EmailHost, "ehost"), text(ConfigKeys::EmailPort, "eport"),
                                   check(ConfigKeys::EmailFullSSL, "efullssl"), check(ConfigKeys::EmailTLS, "etls"),
                                   check(ConfigKeys::EmailSendStart, "cbReminderEmailStart"),
                                   check(ConfigKeys::EmailSendClose, "cbReminderEmailClose")}));
}

void SettingsPage::buildModules()
{
    QList<ConfigFieldDecl> boxes;
    int number = 1;
    for (const std::optional<BoolKey>& key : moduleKeys) {
        const QString name = QStringLiteral("cbModule%1").arg(number++);
        if (key)
            boxes.append(ConfigField::check(*key, name, QStringLiteral("set_") + name));
    }
    addForm(Modules, new ConfigForm(boxes, 12));
}

bool SettingsPage::prepare()
{
    // The database path stays hidden, and the database unchangeable here, while the
    // database-wide switch says so.
    guarded("FormShow", [&] {
        m_hideDatabasePath = m_dataModule.isConnected() && m_dataModule.setting(QStringLiteral("HIDEDBPATH")) == QLatin1String("1");
        showDatabasePath();
    });
    return true;
}

void SettingsPage::showDatabasePath()
{
    m_databasePath->setText(m_hideDatabasePath ? QString()
                                               : QDir::toNativeSeparators(Config::instance().read(ConfigKeys::DatabaseName)));
    m_databasePath->setEnabled(!m_hideDatabasePath);
    if (QPushButton* choose = button(QStringLiteral("btnSetDatabase")))
        choose->setEnabled(!m_hideDatabasePath);
}

void SettingsPage::followDateFormatSwitch()
{
    const bool own = !Config::instance().read(ConfigKeys::UseDefaultDateFormat);
    for (const char* name : {"cbdateformat", "cbdateseparator"})
        if (auto* combo = findChild<QComboBox*>(QLatin1String(name)))
            combo->setEnabled(own);
}

void SettingsPage::langlstClick(QListWidgetItem* item)
{
    guarded("langlstClick", [&] {
        if (item)
            Config::instance().write(ConfigKeys::Language, item->text());
    });
}

void SettingsPage::btnSetDatabaseClick()
{
    if (m_hideDatabasePath)
        return;
    Dialogs& dialogs = Dialogs::instance();
    const QString path = dialogs.openFile(tr_("msg_7"), m_programFolder, QStringLiteral("Database (*.db3)"));
    if (path.isEmpty())
        return;
    m_databasePath->setText(QDir::toNativeSeparators(path));
    Config::instance().write(ConfigKeys::DatabaseName, path);
    dialogs.information(tr_("msg_7"), tr_("msg_28"));
    emit restartRequested();
}

void SettingsPage::btnSetAttachmentFolderClick()
{
    const QString folder = Dialogs::instance().folder(tr_("set_edtDefaultAttachmentFolder"), m_programFolder);
    if (folder.isEmpty())
        return;
    // Written through its field, which shows it.
    Config::instance().write(ConfigKeys::AttachmentFolderName, folder);
}

void SettingsPage::btnVacuumClick()
{
    if (m_job && !m_job->hasEnded())
        return;
    // On a connection of its own, the job's; it writes no row, so the commit notice hears
    // nothing and the data-version dot turns red, as for any other writer.
    m_job = m_jobs.start({QStringLiteral("btnVacuumClick"), Job::Access::Writes,
                          [progressText = tr_("set_vacuumrunning")](JobContext& context) -> QVariant {
                              context.progress(0, 0, progressText);
                              OneStatement::exec(context.connection(), QStringLiteral("VACUUM;"));
                              return QVariant();
                          }});
    new JobProgressDialog(*m_job, tr_("set_btnVacuum"), window());
}

void SettingsPage::btnTestEmailClick()
{
    if (m_job && !m_job->hasEnded())
        return;
    const Config& config = Config::instance();
    MailMessage message;
    message.senderName = config.read(ConfigKeys::EmailSenderName);
    message.senderAddress = config.read(ConfigKeys::EmailSenderEmail);
    message.receiver = config.read(ConfigKeys::EmailReceiverEmail);
    const QDateTime now = Clock::now();
    message.date = now;
    const DisplayFormats& formats = DisplayFormats::current();
    message.subject = TestSubject + now.date().toString(formats.shortDateFormat) + QLatin1Char(' ')
                      + now.time().toString(formats.longTimeFormat);
    message.body = TestBody;
    MailServer server = MailServer::fromConfig();
    server.extraCaFile = m_extraCaFile;
    server.connectTimeoutMs = m_connectTimeoutMs;
    server.transferTimeoutMs = m_transferTimeoutMs;
    m_job = m_jobs.start({QStringLiteral("btnTestEmailClick"), Job::Access::Reads,
                          [server, message, progressText = tr_("set_testemailrunning")](JobContext& context) -> QVariant {
                              context.progress(0, 0, progressText);
                              const MailResult result = MailTransport::send(
                                  server, message, [&context] { return context.isCancelled(); });
                              if (result.cancelled)
                                  throw JobCancelled{};
                              if (!result.done())
                                  throw AppError(ErrorClass::InOutError, result.error);
                              return QVariant();
                          }});
    // "Done!" only once the server has taken the mail; a failure is logged by the progress
    // window under the job's name.
    connect(m_job, &JobHandle::finished, this, [] { Dialogs::instance().information(QString(), tr_("msg_237")); });
    new JobProgressDialog(*m_job, tr_("set_btnTestEmail"), window());
}

void SettingsPage::btnChangeUserPasswordClick()
{
    guarded("btnChangeUserPasswordClick", [&] {
        const QString user = Session::instance().currentUser();
        if (user.isEmpty() || user == UserAccounts::AutoAdmin)
            return;
        Dialogs& dialogs = Dialogs::instance();
        const std::optional<QString> typed = dialogs.maskedInput(tr_("msg_20"), tr_("msg_21"));
        if (!typed || typed->isEmpty()) {
            dialogs.warning(tr_("msg_20"), tr_("msg_23"));
            return;
        }
        const ErrorLog::ScopedSecret secret(*typed);
        if (!UserAccounts::setPassword(m_dataModule.connection(), user, *typed, user, Clock::now())) {
            dialogs.warning(tr_("msg_20"), tr_("msg_23"));
            return;
        }
        // The users' list follows the commit.
        m_dataModule.rememberDataVersion();
        dialogs.information(tr_("msg_20"), tr_("msg_22"));
    });
}

void SettingsPage::btnCalcOffsetClick()
{
    const std::optional<double> actual = CalculatorInput::number(m_actual, ActualCaption);
    if (!actual)
        return;
    const std::optional<double> shown = CalculatorInput::number(m_shown, ShownCaption);
    if (!shown)
        return;
    const auto offset = Calculators::odometerOffset(*actual, *shown);
    if (!offset) {
        CalculatorInput::refuse(m_shown, ShownCaption, offset.refused().fault);
        return;
    }
    m_offset->setText(NumberFormat::decimals(2).text(*offset));
}

void SettingsPage::btnApplyOffsetClick()
{
    Config& config = Config::instance();
    writeConfiguration("btnApplyOffsetClick", [&] {
        config.writeText(ConfigKeys::A_Offset.info(), m_actual->text());
        config.writeText(ConfigKeys::T_Offset.info(), m_shown->text());
        config.writeText(ConfigKeys::O_Offset.info(), m_offset->text());
    });
}

void SettingsPage::openGuide(const QString& relativePath)
{
    const QString path = QDir(m_programFolder).filePath(relativePath);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        Dialogs::instance().warning(tr_("msg_122"), tr_("set_guidemissing").arg(shown));
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Dialogs::instance().warning(tr_("msg_122"), tr_("app_docnotopened").arg(shown));
}
