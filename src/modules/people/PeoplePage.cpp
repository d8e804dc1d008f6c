/*
 * Declares three record pages as data, one for people, one for their trainings and one for their
 * penalties, and builds the People page from them. people() lists the grid columns and the
 * editors, each placed on a tab and most inside framed groups. ofPerson() sets up what both detail
 * pages share: the owner link to tblPeople, the expiry colouring and the required NAME. training()
 * and penalty() build on it with their own dataset, table, grid and fields. The PeoplePage
 * constructor builds the person page from people(), then creates a child RecordPage for training()
 * and one for penalty() and adds both as detail pages.
 */
#include "modules/people/PeoplePage.h"

#include "data/export/SpreadsheetExporter.h"

namespace PeopleDecls {

namespace {

// The values follow the order of the three tab names in people(): general, documents,
// availability.
enum Tab { General, Documents, Availability };

// Fields that sit together in one framed box of their tab.
QList<FieldDecl> group(const char* captionId, Tab tab, QList<FieldDecl> fields)
{
    // The list is taken by value, so each field is changed on this copy before it is returned.
    // Every field in the list gets the same tab and the same caption id.
    for (FieldDecl& f : fields)
        f.onTab(tab).inGroup(QLatin1String(captionId));
    return fields;
}

// A person's trainings or penalties: the lines of the person selected on the People page,
// with the expiry colours. Their CLOSED only colours the row: it locks nothing.
RecordPageDecl ofPerson()
{
    RecordPageDecl d;
    // Both training() and penalty() start from this declaration, so they share this owner dataset
    // and link column unless they overwrite them.
    d.owner = OwnerDecl{QStringLiteral("tblPeople"), QStringLiteral("FULLNAME"), QStringLiteral("PERSON")};
    // CLOSED and EXPIRATION are fields in both training() and penalty(), so the values entered in
    // those editors drive the row colours.
    d.colours.state = QStringLiteral("CLOSED");
    d.colours.dueDate = QStringLiteral("EXPIRATION");
    d.owner.ownClosedLocks = false;
    // NAME is the first field in both detail declarations, and it is their only required field.
    d.required = {QStringLiteral("NAME")};
    return d;
}

} // namespace

RecordPageDecl people()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPeople");
    d.table = QStringLiteral("PEOPLE");
    d.buttons = ButtonNames::standard(QStringLiteral("People"), 9, 5, 4);
    d.grid = QStringLiteral("DBGrid12");
    // Thirteen columns; the second item of each pair is a title text id in the title_12_n series.
    d.gridColumns = {{"FULLNAME", "title_12_1"},  {"USERID", "title_12_2"},   {"DEPARTMENT", "title_12_3"},
                     {"DRIVER", "title_12_4"},    {"TECHNICIAN", "title_12_5"}, {"CONTACT", "title_12_6"},
                     {"EMPLOYEE", "title_12_7"},  {"RETAILER", "title_12_8"}, {"CUSTOMER", "title_12_9"},
                     {"PURCHASER", "title_12_10"}, {"PARTNER", "title_12_11"}, {"SITE", "title_12_12"},
                     {"ACTIVE", "title_12_13"}};
    // The General tab is put together from four framed groups joined with +. The Documents and
    // Availability fields are appended after them without a group, each with its tab set one by
    // one, so the list order is the field order across all of these.
    d.fields = group("ppl_grp_general", General,
                     {
                         Field::text("FULLNAME", "dbfullname", "ppl_fullname"),
                         Field::text("FIRSTNAME", "dbfirstname", "ppl_firstname"),
                         Field::text("LASTNAME", "dblastname", "ppl_lastname"),
                         Field::text("USERID", "dbuserid", "ppl_userid"),
                         Field::date("BIRTHDATE", "dbbirthdate", "ppl_birthdate"),
                         Field::check("ACTIVE", "dbactive", "ppl_active"),
                         Field::role("PARTNER", "dbpeoplepartner", "ppl_partner", RoleSource::partners())
                             .withAdd("btnadd62"),
                     })
               + group("ppl_grp_roles", General,
                       {
                           Field::check("DRIVER", "dbdriver", "ppl_driver"),
                           Field::check("TECHNICIAN", "dbtechnician", "ppl_technician"),
                           Field::check("CONTACT", "dbpeoplecontact", "ppl_contact"),
                           Field::check("EMPLOYEE", "dbemployee", "ppl_employee"),
                           Field::check("RETAILER", "dbretailer", "ppl_retailer"),
                           Field::check("CUSTOMER", "dbcustomer", "ppl_customer"),
                           Field::check("PURCHASER", "dbretailer1", "ppl_purchaser"),
                       })
               + group("ppl_grp_company", General,
                       {
                           Field::pick("DEPARTMENT", "dbpeopledepartment", "ppl_department", 5).withAdd("btnadd14"),
                           Field::text("COSTCENTER", "dbcostcenter", "ppl_costcenter"),
                           Field::date("HIRESTART", "dbhiredate", "ppl_hirestart"),
                           Field::date("HIREFINISH", "dbhiredateend", "ppl_hirefinish"),
                           Field::text("FINISHREASON", "dbfinishreason", "ppl_finishreason"),
                           Field::pick("GROUP", "dbpeoplegroup", "ppl_group", 13).withAdd("btnadd15"),
                           Field::number("LABORRATE", "dblaborrate", "ppl_laborrate"),
                           Field::pick("ACCOUNT", "dbpeopleaccount", "ppl_account", 44).withAdd("btnadd87"),
                       })
               + group("ppl_grp_site", General,
                       {Field::role("SITE", "dbpeoplesite", "ppl_site", RoleSource::sites())})
               + QList<FieldDecl>{
                   Field::text("LICENCEID", "dblicenceid", "ppl_licenceid").onTab(Documents),
                   Field::text("HEALTHEXAMID", "dbhealthexamid", "ppl_healthexamid").onTab(Documents),
                   Field::memo("QUALIFICATIONS", "dbpeoplecertifications", "ppl_qualifications")
                       .onTab(Documents)
                       .withHeight(70),
                   Field::memo("NOTE", "dbpeoplenote", "ppl_note").onTab(Documents).withHeight(70),
                   Field::picture("PICTURE", "picpeople",
                                  {"lblchangepeoplepic", "ppl_pic_change", "lblclearpeoplepic", "ppl_pic_clear"})
                       .onTab(Documents)
                       .withHeight(160),
                   Field::text("PHONE", "dbphone", "ppl_phone").onTab(Availability),
                   Field::text("MOBILE", "dbmoblile", "ppl_mobile").onTab(Availability),
                   Field::text("EMAIL", "dbemail", "ppl_email").onTab(Availability),
                   Field::text("COUNTRY", "dbcountry", "ppl_country").onTab(Availability),
                   Field::text("CITY", "dbcity", "ppl_city").onTab(Availability),
                   Field::text("STATE", "dbstate", "ppl_state").onTab(Availability),
                   Field::text("POSTALCODE", "dbpostalcode", "ppl_postalcode").onTab(Availability),
                   Field::text("ADDRESS", "dbaddress", "ppl_address").onTab(Availability),
               };
    // FULLNAME is the only required field; it is also the owner column that trainings and
    // penalties link to through ofPerson.
    d.required = {"FULLNAME"};
    d.radios = FilterRadios::activeInactive(2);
    // SITE is both a grid column and the only editor of the ppl_grp_site group.
    d.siteColumn = QStringLiteral("SITE");
    d.listLoader = QStringLiteral("LoadPeopleLists");
    d.changeHandler = QStringLiteral("dbfullnameChange");
    d.pageControl = QStringLiteral("PageControl6");
    d.tabs = {QStringLiteral("ppl_tab_general"), QStringLiteral("ppl_tab_documents"),
              QStringLiteral("ppl_tab_availability")};
    d.details.tabControl = QStringLiteral("pgpeopledetails");
    d.exporter = &FPSExport3();
    // Main and Refresh ask once for the person, the trainings and the penalties.
    d.details.unsavedQuestion = UnsavedQuestion::Once;
    return d;
}

RecordPageDecl training()
{
    // Starts from ofPerson(), so the owner link, the colour columns, ownClosedLocks and the
    // required NAME stay as set there. This function changes only the dataset, table, buttons,
    // grid, fields, handlers and arrangement.
    RecordPageDecl d = ofPerson();
    d.dataset = QStringLiteral("tblTraining");
    d.table = QStringLiteral("TRAINING");
    d.buttons = ButtonNames::standard(QStringLiteral("Training"), 0, 0, 0);
    d.grid = QStringLiteral("DBGrid49");
    d.gridColumns = {{"ID", "title_49_1"},     {"TRAININGID", "title_49_2"},   {"NAME", "title_49_3"},
                     {"STATUS", "title_49_4"}, {"RESULT", "title_49_5"},       {"TRAININGTYPE", "title_49_6"},
                     {"TRAINER", "title_49_7"}, {"EXPIRATION", "title_49_8"}};
    // EXPIRATION here is the dueDate column, and the CLOSED check here is the state column that
    // ofPerson set for the colours.
    d.fields = {
        Field::text("NAME", "dbtrainingname", "trn_name"),
        Field::pick("TRAININGTYPE", "dbtrainingtype", "trn_type", 32).withAdd("btnadd38"),
        Field::date("DATE", "dbtrainingdate", "trn_date"),
        Field::date("EXPIRATION", "dbtrainingexpdate", "trn_expiration"),
        Field::pick("STATUS", "dbtrainingstatus", "trn_status", 33).withAdd("btnadd39"),
        Field::pick("RESULT", "dbtrainingresult", "trn_result", 34).withAdd("btnadd40"),
        Field::pick("VEHICLEGROUP", "dbtrainingvehgroup", "trn_vehiclegroup", 13).withAdd("btnadd41"),
        Field::text("TRAININGID", "dbtrainingid", "trn_trainingid"),
        Field::text("TRAINER", "dbtrainingtranee", "trn_trainer"),
        Field::memo("NOTE", "dbtrainingnote", "trn_note").withHeight(60),
        Field::check("CLOSED", "dbtrainingclosed", "trn_closed"),
    };
    d.listLoader = QStringLiteral("LoadTrainingLists");
    d.changeHandler = QStringLiteral("dbtrainingnameChange");
    // Both detail pages use GridBesideForm, while people() leaves the arrangement at the
    // declaration's default.
    d.arrangement = Arrangement::GridBesideForm;
    return d;
}

RecordPageDecl penalty()
{
    // Same base as training(), so the owner link and colour columns are shared by the two detail
    // pages.
    RecordPageDecl d = ofPerson();
    d.dataset = QStringLiteral("tblPenalty");
    d.table = QStringLiteral("PENALTY");
    d.buttons = ButtonNames::standard(QStringLiteral("Penalty"), 0, 0, 0);
    d.grid = QStringLiteral("DBGrid50");
    d.gridColumns = {{"ID", "title_50_1"},       {"DATE", "title_50_2"},     {"NAME", "title_50_3"},
                     {"VEHICLEID", "title_50_4"}, {"LOCATION", "title_50_5"}, {"TYPE", "title_50_6"},
                     {"FINE", "title_50_7"},      {"PENALTY", "title_50_8"},  {"REPEATED", "title_50_9"},
                     {"CLOSED", "title_50_10"},   {"EXPIRATION", "title_50_11"}};
    // The vehicle picker offers only vehicles of the chosen site, through
    // RoleSource::vehicles().ofChosenSite().
    d.fields = {
        Field::text("NAME", "dbpenaltyname", "pen_name"),
        Field::role("VEHICLEID", "dbpenaltyvehicle", "pen_vehicle", RoleSource::vehicles().ofChosenSite()),
        Field::date("DATE", "dbpenaltydate", "pen_date"),
        Field::text("DOCID", "dbpenaltydocid", "pen_docid"),
        Field::pick("TYPE", "dbpenaltytype", "pen_type", 35).withAdd("btnadd43"),
        Field::text("LOCATION", "dbpenaltylocation", "pen_location"),
        Field::check("REPEATED", "dbpenaltyrepeated", "pen_repeated"),
        Field::number("FINE", "dbpenaltyfine", "pen_fine"),
        Field::text("PENALTY", "dbpenaltypenalty", "pen_penalty"),
        Field::date("EXPIRATION", "dbpenaltyexpiration", "pen_expiration"),
        Field::memo("ACTION", "dbpenaltyaction", "pen_action").withHeight(50),
        Field::memo("NOTE", "dbpenaltynote", "pen_note").withHeight(50),
        Field::check("CLOSED", "dbpenaltyclosed", "pen_closed"),
    };
    d.listLoader = QStringLiteral("LoadPenaltyLists");
    d.changeHandler = QStringLiteral("dbpenaltynameChange");
    d.arrangement = Arrangement::GridBesideForm;
    return d;
}

} // namespace PeopleDecls

// The base class is built from people() first, so the person page is set up before either detail
// page is created.
PeoplePage::PeoplePage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, PeopleDecls::people(), parent)
{
    // Both detail pages have this page as their Qt parent, so they are destroyed with it;
    // trainings() and penalties() hand out these pointers.
    m_trainings = new RecordPage(dataModule, PeopleDecls::training(), this);
    m_penalties = new RecordPage(dataModule, PeopleDecls::penalty(), this);
    addDetailPage(m_trainings, QStringLiteral("ppl_trainings"));
    addDetailPage(m_penalties, QStringLiteral("ppl_penalties"));
}
