/*
 * Declares the Service page and assembles it. The page holds the service record, with field groups
 * spread over two tabs, and four detail pages. Two of these list the part and labour lines. The
 * other two are the "Available" tabs, each given the list it appends to. Two CostSumCheck objects
 * compare the line sums with the service's part and labour cost. The same helpers build the
 * members for the list declarations and for the checks, so both sides name the same columns and
 * buttons. The checks run after a new record, a row click and pageExtras. The "=" reads five
 * amounts, each with its taxable box and company rate, into ServiceTotals and writes the tax and
 * total into the edits.
 */
#include "modules/service/ServicePage.h"

#include "modules/service/ServiceBatchTab.h"
#include "modules/service/ServiceLabourTab.h"
#include "modules/service/ServiceLinePages.h"

#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "pages/record/CalculatorInput.h"
#include "rules/ExpenseTax.h"
#include "rules/ServiceTotals.h"
#include "shell/ErrorLog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Indices of the two tabs listed in d.tabs, in the same order; detailFields moves its fields to
// Others.
enum Tab { Basic, Others };

const QString TotalCost = QStringLiteral("TOTALCOST");
const QString InWarranty = QStringLiteral("INWARRANTY");
// Caption of the buttons beside the part and labour cost, whose names the checks use as their
// marks.
const QString Mark = QStringLiteral("\u25CF");

// Stored TYPE values 1 to 5, each with its radio name and caption.
QList<RadioOption> serviceTypes()
{
    return {{1, QStringLiteral("dbservicetype1"), QStringLiteral("srv_type_1")},
            {2, QStringLiteral("dbservicetype2"), QStringLiteral("srv_type_2")},
            {3, QStringLiteral("dbservicetype3"), QStringLiteral("srv_type_3")},
            {4, QStringLiteral("dbservicetype4"), QStringLiteral("srv_type_4")},
            {5, QStringLiteral("dbservicetype5"), QStringLiteral("srv_type_5")}};
}

// The service's part lines (fill-ups' used parts are no service's) and labour lines.
CostSumMember lineMember(const QString& costColumn, const QString& table, const QString& amountColumn,
                         const QString& number)
{
    // The service's costColumn is compared with the sum of amountColumn over the rows of
    // linkedTable.
    CostSumMember m;
    m.recordTable = QStringLiteral("SERVICE");
    m.costColumn = costColumn;
    m.linkedTable = table;
    m.amountColumn = amountColumn;
    m.captionId = QStringLiteral("msg_77");
    // The number picks the sum label: "4" gives totalcost4 and "6" gives totalcost6.
    m.sumLabel = QStringLiteral("totalcost") + number;
    return m;
}

CostSumMember partMember()
{
    CostSumMember m = lineMember(QStringLiteral("PARTCOST"), QStringLiteral("PARTUSED"), QStringLiteral("TOTALPRICE"),
                                 QStringLiteral("4"));
    // Only PARTUSED rows with FUEL equal to 0 enter the part sum; labourMember sets no such
    // filter.
    m.linkValues = {{QStringLiteral("FUEL"), 0}};
    // These names match the button beside PARTCOST in costFields and the part list's "Update with
    // SUM" button.
    m.mark = QStringLiteral("costproblem4");
    m.update = QStringLiteral("btnCostUpdate4");
    return m;
}

CostSumMember labourMember()
{
    CostSumMember m = lineMember(QStringLiteral("LABORCOST"), QStringLiteral("LABORUSED"),
                                 QStringLiteral("TOTALLABPRICE"), QStringLiteral("6"));
    m.mark = QStringLiteral("costproblem5");
    m.update = QStringLiteral("btnCostUpdate5");
    return m;
}

RecordPageDecl partLinesDecl()
{
    // The member ties the list to the check's columns. qryServicePart hangs under the master
    // tblService, and the pairs are grid column and caption id.
    return CostSumCheck::listDecl(
        partMember(), {QStringLiteral("qryServicePart"), QStringLiteral("tblService"), QStringLiteral("DBGrid37"), {}, {}},
        {{"ID", "title_37_0"},        {"SID", "title_37_1"},         {"PID", "title_37_2"},
         {"PARTNUMBER", "title_37_3"}, {"SUPPLIERID", "title_37_4"}, {"NAME", "title_37_5"},
         {"QUANTITY", "title_37_6"},  {"UNITPRICE", "title_37_7"},   {"TOTALPRICE", "title_37_8"},
         {"WARRANTYDAY", "title_37_9"}, {"WARRANTYODO", "title_37_10"}, {"PARTKIT", "title_37_11"}});
}

RecordPageDecl labourLinesDecl()
{
    // Same shape as the part list, for qryServiceLabor over LABORUSED with grid DBGrid68.
    return CostSumCheck::listDecl(
        labourMember(),
        {QStringLiteral("qryServiceLabor"), QStringLiteral("tblService"), QStringLiteral("DBGrid68"), {}, {}},
        {{"ID", "title_68_0"},     {"CODE", "title_68_1"},   {"CATEGORY", "title_68_2"},
         {"NAME", "title_68_3"},   {"SUBJECT", "title_68_4"}, {"STDHOUR", "title_68_5"},
         {"STDLABRPRICE", "title_68_6"}, {"TOTALLABPRICE", "title_68_7"}});
}

// The amounts, each with its taxable box, the tax and the total with "=".
QList<FieldDecl> costFields()
{
    // Each amount is followed by its own box, TAXABLE1 for part through TAXABLE5 for discount;
    // btncalcservicecostClick reads them in these pairs.
    return {
        Field::number("PARTCOST", "dbservicepartcost", "srv_partcost").withButton(QStringLiteral("costproblem4"), Mark),
        Field::check("TAXABLE1", "dbservicetaxable1", "srv_taxable"),
        Field::number("MATERIALCOST", "dbservicematerialcost", "srv_materialcost"),
        Field::check("TAXABLE2", "dbservicetaxable2", "srv_taxable"),
        Field::number("LABORCOST", "dbservicelaborcost", "srv_laborcost").withButton(QStringLiteral("costproblem5"), Mark),
        Field::check("TAXABLE3", "dbservicetaxable3", "srv_taxable"),
        Field::number("OTHERCOST", "dbserviceothercost", "srv_othercost"),
        Field::check("TAXABLE4", "dbservicetaxable4", "srv_taxable"),
        Field::number("DISCOUNT", "dbservicediscount", "srv_discount"),
        Field::check("TAXABLE5", "dbservicetaxable5", "srv_taxable"),
        Field::number("TAX", "dbservicetax", "srv_tax"),
        // A service in warranty costs nothing: its total is not typed.
        Field::number(TotalCost, "dbservicetotalcost", "srv_totalcost")
            .withButton(QStringLiteral("btncalcservicecost"), QStringLiteral("="))
            .enabledIf([](const RowValues& row) { return !row.flag(InWarranty); }),
    };
}

QList<FieldDecl> detailFields()
{
    QList<FieldDecl> fields{
        Field::text("REFERENCE", "dbservicereference", "srv_reference"),
        Field::date("DUEDATE", "dbserviceduedate", "srv_duedate"),
        Field::number("DUEODOMETER", "dbservicedueodometer", "srv_dueodometer"),
        Field::text("TRIPID", "dbservicetripid", "srv_tripid"),
        Field::date("CLOSEDATE", "dbserviceclosedate", "srv_closedate"),
        Field::role("TECHNICIAN", "dbservicetechnician", "srv_technician", RoleSource::people({"TECHNICIAN"}))
            .withAdd("btnadd57"),
        Field::role("GARAGE", "dbservicegarage", "srv_garage", RoleSource::partners({"GARAGE"})).withAdd("btnadd58"),
        Field::pick("ACCOUNT", "dbserviceaccount", "srv_account", 44).withAdd("btnadd95"),
        Field::pick("SYMPTOM", "dbservicesymptom", "srv_symptom", 46).withAdd("btnadd106"),
        Field::pick("CAUSE", "dbservicecause", "srv_cause", 47).withAdd("btnadd107"),
        Field::memo("NOTE", "dbservicenote", "srv_note").withHeight(70),
    };
    // Every detail field is placed on the Others tab.
    for (FieldDecl& f : fields)
        f.onTab(Others);
    return fields;
}

RecordPageDecl serviceDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblService");
    d.table = QStringLiteral("SERVICE");
    d.buttons = ButtonNames::standard(QStringLiteral("Service"), 6, 0, 0);
    d.buttons.exportButton = QStringLiteral("btnExport");
    d.buttons.first = QStringLiteral("btnFirst");
    d.buttons.last = QStringLiteral("btnLast");
    d.grid = QStringLiteral("DBGrid9");
    d.gridColumns = {{"ID", "title_9_0"},        {"SICODE", "title_9_1"},      {"SINAME", "title_9_2"},
                     {"DATE", "title_9_3"},      {"ODOMETER", "title_9_4"},    {"NAME", "title_9_5"},
                     {"TECHNICIAN", "title_9_6"}, {"GARAGE", "title_9_7"},     {"TOTALCOST", "title_9_8"},
                     {"DUEDATE", "title_9_9"},   {"DUEODOMETER", "title_9_10"}, {"PMCODE", "title_9_11"},
                     {"PMNAME", "title_9_12"},   {"WOID", "title_9_13"},       {"WONAME", "title_9_14"},
                     {"CLOSED", "title_9_15"},   {"GROUP", "srv_group"}};
    // Groups follow in this order: service, costs, details, origin. The origin fields are
    // read-only and also on Others.
    d.fields = Field::inGroup(QStringLiteral("srv_grp_service"),
                              {
                                  Field::date("DATE", "dbservicedate", "srv_date"),
                                  Field::number("ODOMETER", "dbserviceodometer", "srv_odometer"),
                                  Field::text("NAME", "dbservicename", "srv_name").atNew(AtNew::value(QStringLiteral(""))),
                                  Field::radios("TYPE", "gbservicetype", "srv_type", serviceTypes()),
                                  Field::check("CLOSED", "dbserviceclosed", "srv_closed"),
                                  Field::check(InWarranty, "dbserviceinwarranty", "srv_inwarranty"),
                              })
               + Field::inGroup(QStringLiteral("srv_grp_costs"), costFields())
               + Field::inGroup(QStringLiteral("srv_grp_details"), detailFields())
               // Where the service came from: written by the pages that created it.
               + Field::inGroup(QStringLiteral("srv_grp_origin"),
                                {
                                    Field::readOnly("SICODE", "dbservicesicode", "title_9_1").onTab(Others),
                                    Field::readOnly("SINAME", "dbservicesiname", "title_9_2").onTab(Others),
                                    Field::readOnly("PMCODE", "dbservicepmcode", "title_9_11").onTab(Others),
                                    Field::readOnly("PMNAME", "dbservicepmname", "title_9_12").onTab(Others),
                                    Field::readOnly("WOID", "dbservicewoid", "title_9_13").onTab(Others),
                                    Field::readOnly("WONAME", "dbservicewoname", "title_9_14").onTab(Others),
                                    Field::readOnly("GROUP", "dbservicegroup", "srv_group").onTab(Others),
                                });
    // Save refuses a row without NAME, DATE and ODOMETER, and a negative ODOMETER.
    d.required = {"NAME", "DATE", "ODOMETER"};
    d.notNegative = {"ODOMETER"};
    // The owner is the current vehicle, so only its services are listed.
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(13);
    d.colours.dueDate = QStringLiteral("DUEDATE");
    d.colours.dueOdometer = QStringLiteral("DUEODOMETER");
    d.save.odometer.source = QStringLiteral("msg_61");
    d.listLoader = QStringLiteral("LoadServiceLists");
    d.changeHandler = QStringLiteral("dbservicedateChange");
    d.pageControl = QStringLiteral("PageControl6");
    d.tabs = {QStringLiteral("srv_tab_basic"), QStringLiteral("srv_tab_others")};
    d.details.tabControl = QStringLiteral("PageControl7");
    // Whether the detail control is shown follows the ServiceSubModule setting.
    d.details.shownBy.key = ConfigKeys::ServiceSubModule;
    return d;
}

} // namespace

ServicePage::ServicePage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, serviceDecl(), parent)
{
    // Both line pages must exist first: the "Available" tabs take them by reference and the checks
    // take them by pointer.
    m_partLines = new ServicePartLines(dataModule, partLinesDecl(), this);
    addDetailPage(m_partLines, QStringLiteral("srv_tab_parts"));
    m_labourLines = new ServiceLabourLines(dataModule, labourLinesDecl(), this);
    addDetailPage(m_labourLines, QStringLiteral("srv_tab_labor"));
    // The batch tab appends to the part lines and the labour tab to the labour lines.
    addDetailPage(new ServiceBatchTab(dataModule, *m_partLines, this), QStringLiteral("srv_tab_available"));
    addDetailPage(new ServiceLabourTab(dataModule, *m_labourLines, this), QStringLiteral("srv_tab_availablelabor"));
    // Each check gets a member built by the same helper as its list's declaration, so the two
    // agree on columns and buttons.
    m_partCheck = new CostSumCheck(*this, partMember(), m_partLines);
    m_labourCheck = new CostSumCheck(*this, labourMember(), m_labourLines);
    connect(button(QStringLiteral("btncalcservicecost")), &QPushButton::clicked, this,
            &ServicePage::btncalcservicecostClick);
    // Connected to clicked, so only a user's click zeroes the total, not a row being shown.
    connect(editor<QCheckBox>(InWarranty), &QCheckBox::clicked, this, &ServicePage::dbserviceinwarrantyChange);
}

void ServicePage::runChecks()
{
    // Part first, then labour; each check is independent of the other.
    m_partCheck->run();
    m_labourCheck->run();
}

void ServicePage::onNew(int row)
{
    // The base handler runs before the checks, so they compare against the row it has just set up.
    RecordPage::onNew(row);
    runChecks();
}

void ServicePage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    runChecks();
}

void ServicePage::pageExtras()
{
    RecordPage::pageExtras();
    runChecks();
}

void ServicePage::btncalcservicecostClick()
{
    guarded("btncalcservicecostClick", [&] {
        // Without a current service the button does nothing.
        if (dataset().currentRow() < 0)
            return;
        const Config& config = Config::instance();
        // An empty amount is absent; one that is no number stops the calculator at its field.
        const auto amount = [&](const char* column, const char* captionId, const char* taxable, FloatKey rate,
                                ServiceTotals::Amount& into) {
            // The taxable flag and company rate are set before the value is validated; a refused
            // value still ends the whole calculator.
            into.taxable = editor<QCheckBox>(QLatin1String(taxable))->isChecked();
            into.rate = config.read(rate);
            return CalculatorInput::optionalNumber(editor<QLineEdit>(QLatin1String(column)),
                                                   QLatin1String(captionId), into.value);
        };
        ServiceTotals::Input input;
        // The warranty flag is read from the edit, not from the stored row.
        input.inWarranty = editor<QCheckBox>(InWarranty)->isChecked();
        // Amounts are read in the order part, material, labour, other, discount. The first that is
        // not a number ends the calculator, leaving TAX and TOTALCOST unchanged.
        if (!amount("PARTCOST", "srv_partcost", "TAXABLE1", ConfigKeys::CompanyPartTax, input.part)
            || !amount("MATERIALCOST", "srv_materialcost", "TAXABLE2", ConfigKeys::CompanyMaterialTax, input.material)
            || !amount("LABORCOST", "srv_laborcost", "TAXABLE3", ConfigKeys::CompanyLaborTax, input.labour)
            || !amount("OTHERCOST", "srv_othercost", "TAXABLE4", ConfigKeys::CompanyOtherTax, input.other)
            || !amount("DISCOUNT", "srv_discount", "TAXABLE5", ConfigKeys::CompanyDiscountTax, input.discount))
            return;
        const std::optional<ServiceTotals::Figures> figures = ServiceTotals::compute(input);
        // No figures returned means neither edit changes.
        if (!figures)
            return;
        const QChar separator = DisplayFormats::current().decimalSeparator;
        // TAX is written only when compute returns a tax; the total is written whenever figures
        // exist.
        if (figures->tax)
            setEditorText(QStringLiteral("TAX"), ExpenseTax::plainNumber(*figures->tax, separator));
        setEditorText(TotalCost, ExpenseTax::plainNumber(figures->total, separator));
    });
}

void ServicePage::dbserviceinwarrantyChange(bool checked)
{
    guarded("dbserviceinwarrantyChange", [&] {
        // Checking the box writes "0" when a row is current. Unchecking leaves the total as it is
        // until "=" is pressed again.
        if (checked && dataset().currentRow() >= 0)
            setEditorText(TotalCost, QStringLiteral("0"));
    });
}
