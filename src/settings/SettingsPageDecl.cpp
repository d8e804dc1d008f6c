/*
 * Declares what the Settings page is built from: the page's tabs, its tool buttons and its one
 * label, and, for each group, the list of configuration fields its form shows. Each field ties a
 * configuration key to a control object name, and the helpers in the anonymous namespace derive
 * the caption id from that name. Every function builds and returns a new list by value, so
 * SettingsPage may move from what it receives. Number fields can carry bounds through atLeast and
 * atMost, and pick fields carry their item list. The Modules list is generated by position from a
 * key table, one position of which has no key.
 */
#include "settings/SettingsPageDecl.h"

#include <optional>

namespace SettingsPageDecl {

namespace {

// A field's caption is "set_" and its object name.
QString caption(const char* objectName)
{
    // For example, caption("cbdateformat") gives "set_cbdateformat", so a control's object name
    // and its caption id stay in step.
    return QStringLiteral("set_") + QLatin1String(objectName);
}
// Wraps ConfigField::text with the naming rule above, so a declaration needs only the key and the
// object name.
ConfigFieldDecl text(TextKey key, const char* objectName)
{
    return ConfigField::text(key, QLatin1String(objectName), caption(objectName));
}
// The same wrapping for check boxes over a boolean key.
ConfigFieldDecl check(BoolKey key, const char* objectName)
{
    return ConfigField::check(key, QLatin1String(objectName), caption(objectName));
}
// A template, so that a number field can be declared over any key type ConfigField::number
// accepts; bounds are chained on the returned declaration.
template <class Key>
ConfigFieldDecl number(Key key, const char* objectName)
{
    return ConfigField::number(key, QLatin1String(objectName), caption(objectName));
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

// Each tab entry gives the tab's object name, its caption id and the groups it holds. Here every
// tab holds exactly one group, in the order in which SettingsPage's constructor adds the groups'
// content.
ToolPageDecl page()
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
    // Tools are placed by group, and those marked atFoot go at the foot of their group. The object
    // names must match the ones SettingsPage binds with onTool; a mismatch leaves a button without
    // an action.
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
    // The single label is an explanatory caption placed in the Reliability group.
    d.labels = {PageLabel::caption(QStringLiteral("lbriexplanation"), QStringLiteral("set_riexplanation"))
                    .inGroup(Reliability)};
    return d;
}

// Three company tabs: identity and insurance hold text fields only, and taxes holds number fields
// with no bounds declared.
QList<CompanyTab> companyTabs()
{
    // The object names here become the forms' field names, and the tab object names are set on
    // each form by SettingsPage::buildCompany.
    return {
        {QStringLiteral("tabidentity"), QStringLiteral("set_sub_identity"),
         {text(ConfigKeys::CompanyName, "edtcompanyname"), text(ConfigKeys::CompanyTaxID, "edtcompanytaxid"),
          text(ConfigKeys::CompanyAddress, "edtcompanyaddress"), text(ConfigKeys::CompanyCity, "edtcompanycity"),
          text(ConfigKeys::CompanyState, "edtcompanystate"), text(ConfigKeys::CompanyZip, "edtcompanyzip"),
          text(ConfigKeys::CompanyPhone1, "edtcompanyphone1"), text(ConfigKeys::CompanyPhone2, "edtcompanyphone2"),
          text(ConfigKeys::CompanyFax, "edtcompanyfax"), text(ConfigKeys::CompanyWebSite, "edtcompanywebsite"),
          text(ConfigKeys::CompanyContactName, "edtcompanycontactname"),
          text(ConfigKeys::CompanyContactEmail, "edtcompanycontactemail"),
          text(ConfigKeys::CompanySalesEmail, "edtcompanysalesemail"),
          text(ConfigKeys::CompanySupportEmail, "edtcompanysupportemail")}},
        {QStringLiteral("tabinsurance"), QStringLiteral("set_sub_insurance"),
         {text(ConfigKeys::CompanyInsurancePolicy, "edtcompanyinspolicy"),
          text(ConfigKeys::CompanyInsuranceCompany, "edtcompanyinscompany"),
          text(ConfigKeys::CompanyInsuranceAddress, "edtcompanyinsaddress"),
          text(ConfigKeys::CompanyInsuranceCity, "edtcompanyinscity"),
          text(ConfigKeys::CompanyInsuranceAgent, "edtcompanyinsagent"),
          text(ConfigKeys::CompanyInsurancePhone, "edtcompanyinsphone"),
          text(ConfigKeys::CompanyInsuranceEmail, "edtcompanyinsemail"),
          text(ConfigKeys::CompanyInsuranceLimit, "edtcompanyinslimit")}},
        {QStringLiteral("tabtaxes"), QStringLiteral("set_sub_taxes"),
         {number(ConfigKeys::CompanyPartTax, "edtcompanyparttax"),
          number(ConfigKeys::CompanyMaterialTax, "edtcompanymaterialtax"),
          number(ConfigKeys::CompanyLaborTax, "edtcompanylabortax"),
          number(ConfigKeys::CompanyOtherTax, "edtcompanyothertax"),
          number(ConfigKeys::CompanyDiscountTax, "edtcompanydiscounttax"),
          number(ConfigKeys::CompanyExpenseTax, "edtcompanyexpensetax"),
          number(ConfigKeys::CompanyFreightTax, "edtcompanyfreighttax")}},
    };
}

// The Application group's preferences; several object names here are also looked up by name
// elsewhere on the page.
QList<ConfigFieldDecl> applicationFields()
{
    // The names cbdateformat and cbdateseparator must match the ones followDateFormatSwitch
    // enables, and cbFleetManagement the one buildApplication disables. The field
    // edtDefaultAttachmentFolder shows what btnSetAttachmentFolderClick writes to the same key.
    return {check(ConfigKeys::VersionControl, "cbCheckNewVersion"), check(ConfigKeys::CheckUpdate, "cbCheckUpdate"),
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
            check(ConfigKeys::FleetManagement, "cbFleetManagement")};
}

// The Appearance group's check boxes and the toolbar style picker.
QList<ConfigFieldDecl> appearanceFields()
{
    // itemCaptions marks the style items as caption ids rather than shown text, so the picker
    // follows the language while the stored value stays the index.
    return {check(ConfigKeys::ColouredGrid, "cbColorGrid"), check(ConfigKeys::FullScreen, "cbFullScreen"),
            check(ConfigKeys::TripSubModule, "cbTripSubModule"), check(ConfigKeys::TireSubModule, "cbTireSubModule"),
            check(ConfigKeys::AccidentSubModule, "cbaccidentSubModule"),
            check(ConfigKeys::BreakdownSubModule, "cbBreakdownSubModule"),
            check(ConfigKeys::ServiceSubModule, "cbServiceSubModule"),
            // The ribbon's styles by their plain names; the index is what is kept.
            ConfigField::pick(ConfigKeys::ToolbarStyle, QStringLiteral("toolbarstyle"), caption("toolbarstyle"),
                              {"set_style_blue", "set_style_silver", "set_style_silverturquoise", "set_style_dark",
                               "set_style_light"})
                .itemCaptions(),
            check(ConfigKeys::ShowActiveVehicle, "cbShowActiveVehicle")};
}

// Backup reminder switch and its number of days.
QList<ConfigFieldDecl> databaseFields()
{
    // The day count is bounded from 0 to 5000, so typing 6000, or -1, is refused and not written.
    return {check(ConfigKeys::BackupReminder, "backupreminder"),
            number(ConfigKeys::BackupDay, "backupday").atLeast(0).atMost(5000)};
}

// Defaults used when new records are made.
QList<ConfigFieldDecl> variablesFields()
{
    // defdecimal has only a lower bound of 0. Its value feeds the DefaultDecimal mask through the
    // notice SettingsPage follows.
    return {text(ConfigKeys::DefaultCurrency, "defcurrency"), number(ConfigKeys::DefaultReminderDay, "defreminderday"),
            number(ConfigKeys::DefaultReminderOdometer, "defreminderodo"),
            number(ConfigKeys::DefaultDecimalValue, "defdecimal").atLeast(0)};
}

// Record numbering: identifier length, automatic identifiers and the prefix of each record kind.
QList<ConfigFieldDecl> numberingFields()
{
    // The length is bounded from 0 to 20, so 25 is refused and the stored length stays as it was.
    return {number(ConfigKeys::AutoIDLength, "defidlength").atLeast(0).atMost(20),
            check(ConfigKeys::AutoRecID, "autorecid"),
            text(ConfigKeys::TripPrefix, "deftripprefix"),
            text(ConfigKeys::TirePrefix, "deftireprefix"),
            text(ConfigKeys::POPrefix, "defpoprefix"),
            text(ConfigKeys::WOPrefix, "defwoprefix"),
            text(ConfigKeys::SIPrefix, "defsiprefix"),
            text(ConfigKeys::PartPrefix, "defpartprefix"),
            text(ConfigKeys::TravelOrderPrefix, "deftoprefix")};
}

// Reliability switch and its two limits.
QList<ConfigFieldDecl> reliabilityFields()
{
    // Neither limit has a bound, and nothing here requires the yellow limit to lie below the red
    // one.
    return {check(ConfigKeys::ReliabilityEnabled, "rienabled"), number(ConfigKeys::RIYellowLimit, "riyellow"),
            number(ConfigKeys::RIRedLimit, "rired")};
}

// The e-mail preferences; btnTestEmailClick reads the sender and receiver keys from here.
QList<ConfigFieldDecl> emailFields()
{
    // The port is declared as a text field, not a number, so no range check applies to it here.
    return {text(ConfigKeys::EmailSenderName, "esendername"),
            text(ConfigKeys::EmailSenderEmail, "esenderemail"),
            text(ConfigKeys::EmailReceiverEmail, "ereceiveremail"),
            text(ConfigKeys::EmailSMTPUserName, "esmtpusername"),
            text(ConfigKeys::EmailSMTPPassword, "esmtppassword"),
            text(ConfigKeys::EmailHost, "ehost"),
            text(ConfigKeys::EmailPort, "eport"),
            check(ConfigKeys::EmailFullSSL, "efullssl"),
            check(ConfigKeys::EmailTLS, "etls"),
            check(ConfigKeys::EmailSendStart, "cbReminderEmailStart"),
            check(ConfigKeys::EmailSendClose, "cbReminderEmailClose")};
}

// Builds the Modules check boxes from moduleKeys; the object name and caption follow the table
// position, not the key.
QList<ConfigFieldDecl> moduleFields()
{
    // Collects only the positions that have a key.
    QList<ConfigFieldDecl> boxes;
    // Positions count from 1, matching cbModule1 as the first box.
    int position = 1;
    // The table has 23 entries, so positions run from 1 to 23.
    for (const std::optional<BoolKey>& key : moduleKeys) {
        // The position increases for every entry, including the one without a key, so the
        // numbering keeps a gap. Entry 15 has no key and gets no box, and ModuleTravelOrder, at
        // entry 16, becomes cbModule16.
        const QString name = QStringLiteral("cbModule%1").arg(position++);
        // Only entries with a key become boxes, so the list ends with 22 boxes for 23 positions.
        if (key)
            boxes.append(ConfigField::check(*key, name, QStringLiteral("set_") + name));
    }
    // Returned by value; the caller's form takes it over.
    return boxes;
}

} // namespace SettingsPageDecl
