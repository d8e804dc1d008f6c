/*
 * Declares the travel order record page of the current vehicle, its TRAVELORDER fields spread over
 * four tabs, and wires its two "=" buttons. The cost button adds the four typed costs into
 * TOTALCOST, and the distance button writes the difference of the typed odometers into DISTANCE;
 * both use TypedNumbers to change editor text only, which the record page's Save then stores.
 * Printing uses the report objects listed by clearedObjects and the texts printTexts builds from
 * the current row and the company data read from Config when the print runs.
 */
#include "modules/trips/TravelOrderPage.h"

#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "modules/trips/TypedNumbers.h"
#include "pages/record/NumberFormat.h"
#include "shell/ErrorLog.h"

#include <QPushButton>

namespace {

// The values are the tab indices onTab takes, in the order of the captions in d.tabs.
enum Tab { Details, Driver, Trip, Costs };

// The three arrays run in the same order, so index i names one cost in each; both the field loop
// and the sum rely on this.
const char* const CostColumns[] = {"FUELCOST", "SERVICECOST", "FOODCOST", "ACCOMMODATIONCOST"};
const char* const CostCaptions[] = {"to_fuelcost", "to_servicecost", "to_foodcost", "to_accommodationcost"};
const char* const CostEditors[] = {"dbtravelorderfuelcost", "dbtravelorderservicecost", "dbtravelorderfoodcost",
                                   "dbtravelorderaccomodationcost"};

TravelOrderPage::Company configuredCompany()
{
    // Called from the print lambda, so a change to the company settings shows on the next print
    // without rebuilding the page.
    const Config& config = Config::instance();
    return {config.read(ConfigKeys::CompanyName), config.read(ConfigKeys::CompanyAddress),
            config.read(ConfigKeys::CompanyTaxID)};
}

RecordPageDecl travelOrderDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTravelOrder");
    d.table = QStringLiteral("TRAVELORDER");
    d.buttons = ButtonNames::standard(QStringLiteral("TravelOrder"), 47, 26, 20);
    d.grid = QStringLiteral("DBGrid73");
    d.gridColumns = {{"ID", "to_col_id"},           {"TOID", "to_col_toid"},         {"DRIVERNAME", "to_col_drivername"},
                     {"FROM", "to_col_from"},       {"TO", "to_col_to"},             {"DISTANCE", "to_col_distance"},
                     {"ODOMETERFROM", "to_col_odofrom"}, {"ODOMETERTO", "to_col_odoto"},
                     {"TOTALCOST", "to_col_totalcost"}, {"SIGNEDBY", "to_col_signedby"}, {"CLOSED", "to_col_closed"}};
    d.fields = {
        Field::text("TOID", "dbtravelorderID", "to_id").atNew(AtNew::recordCode(ConfigKeys::TravelOrderPrefix)),
        Field::role("FROM", "dbtravelorderfrom", "to_from", RoleSource::partners({"TRIP"})).withAdd("btnadd100"),
        Field::role("TO", "dbtravelorderto", "to_to", RoleSource::partners({"TRIP"})).withAdd("btnadd101"),
        Field::pick("VEHICLETYPE", "dbtravelordervtype", "to_vehicletype", 1).withAdd("btnadd102"),
        Field::pick("FUELTYPE", "dbtravelorderftype", "to_fueltype", 4).withAdd("btnadd103"),
        Field::number("CONSUMPTION", "dbtravelorderconsumption", "to_consumption"),
        Field::check("CLOSED", "dbtravelorderclosed", "to_closed"),
        Field::role("SIGNEDBY", "dbtravelordersigned", "to_signedby", RoleSource::people()).withAdd("btnadd104"),
        Field::date("DATE", "dbbirthdate1", "to_date"),
        Field::memo("NOTE", "dbtravelordernote", "to_note").withHeight(70),
        Field::role("DRIVERNAME", "dbtravelorderdrivername", "to_drivername", RoleSource::people({"DRIVER"}))
            .withAdd("btnadd105")
            .onTab(Driver),
        Field::text("DRIVERADDRESS", "dbtravelorderdriveraddress", "to_driveraddress").onTab(Driver),
        Field::text("DRIVERTAXNO", "dbtravelorderdrivertax", "to_drivertaxno").onTab(Driver),
        Field::text("DISTANCE", "dbtravelorderdistance", "to_distance")
            .withButton("btncalctravelordercost1", "=")
            .onTab(Trip),
        Field::number("ODOMETERFROM", "dbtravelorderodofrom", "to_odofrom").onTab(Trip),
        Field::number("ODOMETERTO", "dbtravelorderodoto", "to_odoto").onTab(Trip),
    };
    // The four cost fields are appended after the list, followed by TOTALCOST, which starts at
    // zero on a new order.
    for (int i = 0; i < 4; ++i)
        d.fields.append(Field::number(QLatin1String(CostColumns[i]), QLatin1String(CostEditors[i]),
                                      QLatin1String(CostCaptions[i]))
                            .onTab(Costs));
    d.fields.append(Field::number("TOTALCOST", "dbtravelordercost", "to_totalcost")
                        .zeroAtNew()
                        .withButton("btncalctravelordercost", "=")
                        .onTab(Costs));
    d.required = {"TOID"};
    d.notNegative = {"ODOMETERFROM", "ODOMETERTO"};
    // An order whose trip ends at a lower odometer than it started at ("=" then gives a
    // negative distance) is stored only when the user confirms it, as on the Trip page.
    d.save.questions = {SaveQuestion::below(QStringLiteral("ODOMETERTO"), QStringLiteral("ODOMETERFROM"),
                                            QStringLiteral("trip_backwards"))};
    d.owner = OwnerDecl::currentVehicle();
    d.colours.state = QStringLiteral("CLOSED");
    d.listLoader = QStringLiteral("LoadTravelOrderLists");
    d.changeHandler = QStringLiteral("dbtravelorderIDChange");
    d.pageControl = QStringLiteral("pgTravelOrder");
    d.tabs = {QStringLiteral("to_tab_details"), QStringLiteral("to_tab_driver"), QStringLiteral("to_tab_trip"),
              QStringLiteral("to_tab_costs")};
    // The print entry: button, caption, report file, the objects it clears, and the function
    // giving each object's text for the row.
    d.print = {QStringLiteral("btnPrintTravelOrder"), QStringLiteral("to_print"), QStringLiteral("travelorder.lrf"),
               TravelOrderPage::clearedObjects(),
               [](const RowValues& row) { return TravelOrderPage::printTexts(row, configuredCompany()); }};
    return d;
}

} // namespace

TravelOrderPage::TravelOrderPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, travelOrderDecl(), parent)
{
    connect(button(QStringLiteral("btncalctravelordercost")), &QPushButton::clicked, this,
            &TravelOrderPage::btncalctravelordercostClick);
    connect(button(QStringLiteral("btncalctravelordercost1")), &QPushButton::clicked, this,
            &TravelOrderPage::btncalctravelordercost1Click);
}

void TravelOrderPage::btncalctravelordercostClick()
{
    guarded("btncalctravelordercostClick", [&] {
        // Without a current row there is nothing to total.
        if (dataset().currentRow() < 0)
            return;
        QList<TypedNumbers::Typed> costs;
        for (int i = 0; i < 4; ++i)
            costs.append({QLatin1String(CostColumns[i]), QLatin1String(CostCaptions[i])});
        // TOTALCOST is written only when read gives values; costs 40, 15.5, 0 and 60 give 115.5 in
        // the editor.
        if (const auto typed = TypedNumbers::read(*this, costs))
            setEditorText(QStringLiteral("TOTALCOST"), TypedNumbers::sum(*typed));
    });
}

void TravelOrderPage::btncalctravelordercost1Click()
{
    guarded("btncalctravelordercost1Click", [&] {
        // DISTANCE receives ODOMETERTO minus ODOMETERFROM; 15000 to 15320 gives 320.
        TypedNumbers::writeDifference(*this, {QStringLiteral("ODOMETERFROM"), QStringLiteral("to_odofrom")},
                                      {QStringLiteral("ODOMETERTO"), QStringLiteral("to_odoto")},
                                      QStringLiteral("DISTANCE"));
    });
}

QStringList TravelOrderPage::clearedObjects()
{
    // Memo2, 13, 15, 17, 33 to 51 and 55: twenty-three names. The company objects Memo3 to Memo5
    // and Memo52 and Memo53 are not among them.
    QStringList names{QStringLiteral("Memo2"), QStringLiteral("Memo13"), QStringLiteral("Memo15"),
                      QStringLiteral("Memo17")};
    for (int i = 33; i <= 51; ++i)
        names << QStringLiteral("Memo%1").arg(i);
    names << QStringLiteral("Memo55");
    return names;
}

QList<std::pair<QString, QString>> TravelOrderPage::printTexts(const RowValues& row, const Company& company)
{
    // A number as plain number text, a date in the program's date format, a text as it is.
    const auto text = [&row](const char* column) {
        const QVariant value = row.value(QLatin1String(column));
        // A null value prints as empty text.
        if (value.isNull())
            return QString();
        // Double, Int and LongLong values are formatted as plain numbers; any other type, a stored
        // number text included, is printed as it is.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
            || value.typeId() == QMetaType::LongLong)
            return NumberFormat::plain().text(value.toDouble());
        return value.toString();
    };
    const auto date = [&row](const char* column) {
        const QString stored = row.value(QLatin1String(column)).toString();
        const std::optional<QDate> day = StoredFormat::parseDate(stored);
        // A stored value that does not parse as a date is printed unchanged.
        return day ? day->toString(DisplayFormats::current().shortDateFormat) : stored;
    };
    // Some columns fill two objects: CONSUMPTION in Memo36 and Memo46, DISTANCE in Memo43 and
    // Memo45, DRIVERNAME in Memo37 and Memo53. CLOSED prints as the fixed words "CLOSED" or
    // "OPEN".
    return {
        {QStringLiteral("Memo3"), company.name},
        {QStringLiteral("Memo4"), company.address},
        {QStringLiteral("Memo5"), company.taxId},
        {QStringLiteral("Memo2"), text("TOID")},
        {QStringLiteral("Memo15"), text("ODOMETERFROM")},
        {QStringLiteral("Memo13"), text("ODOMETERTO")},
        {QStringLiteral("Memo17"), row.flag(QStringLiteral("CLOSED")) ? QStringLiteral("CLOSED") : QStringLiteral("OPEN")},
        {QStringLiteral("Memo33"), text("VEHICLEID")},
        {QStringLiteral("Memo34"), text("VEHICLETYPE")},
        {QStringLiteral("Memo35"), text("FUELTYPE")},
        {QStringLiteral("Memo36"), text("CONSUMPTION")},
        {QStringLiteral("Memo37"), text("DRIVERNAME")},
        {QStringLiteral("Memo38"), text("DRIVERADDRESS")},
        {QStringLiteral("Memo39"), text("DRIVERTAXNO")},
        {QStringLiteral("Memo40"), date("DATE")},
        {QStringLiteral("Memo41"), text("FROM")},
        {QStringLiteral("Memo42"), text("TO")},
        {QStringLiteral("Memo43"), text("DISTANCE")},
        {QStringLiteral("Memo46"), text("CONSUMPTION")},
        {QStringLiteral("Memo45"), text("DISTANCE")},
        {QStringLiteral("Memo47"), text("FUELCOST")},
        {QStringLiteral("Memo55"), text("SERVICECOST")},
        {QStringLiteral("Memo49"), text("FOODCOST")},
        {QStringLiteral("Memo50"), text("ACCOMMODATIONCOST")},
        {QStringLiteral("Memo51"), text("TOTALCOST")},
        {QStringLiteral("Memo52"), text("SIGNEDBY")},
        {QStringLiteral("Memo53"), text("DRIVERNAME")},
    };
}
