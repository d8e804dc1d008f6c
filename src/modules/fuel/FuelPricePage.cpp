/*
 * Builds the Fuel Price page as a tool page: a date picker and an only-current-vehicle check
 * beside a run button, above a grid over the qryFuelPrice dataset. Opening sets today's date in
 * the configured format and closes the dataset so the grid starts empty; Run builds a statement
 * from the date and, when the check is on, the session's current vehicle, and reopens the dataset
 * with it through the data module.
 */
#include "modules/fuel/FuelPricePage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "modules/fuel/store/FuelPrices.h"
#include "pages/record/DateEdit.h"
#include "pages/record/RecordGrid.h"
#include "shell/Clock.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"

#include <QCheckBox>
#include <QDateEdit>

namespace {

// The check, the run button and the date row share this group name, so they are laid out together.
const QString Filter_ = QStringLiteral("fuelprice_group");

ToolPageDecl fuelPriceDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome39");
    d.tools = {PageTool::check(QStringLiteral("cbFuelPrice"), QStringLiteral("fuelprice_onlycurrent")).inGroup(Filter_),
               PageTool::button(QStringLiteral("btnCalculateFuelPrice"), QStringLiteral("fuelprice_run"))
                   .inGroup(Filter_)
                   .atFoot()};
    return d;
}

// The picker's display format: with the configured date format in force, its order (by the
// first letter: day, month or year first) with the configured separator; otherwise the
// program's date format.
QString pickerFormat()
{
    const Config& config = Config::instance();
    if (config.read(ConfigKeys::UseDefaultDateFormat))
        return DisplayFormats::current().shortDateFormat;
    // Only the first letter of the trimmed, upper-cased setting counts: "yyyy.mm.dd" with
    // separator "-" gives "yyyy-MM-dd"; any letter other than M or Y, or an empty setting, puts
    // the day first.
    const QString order = config.read(ConfigKeys::DefaultDateFormat).trimmed().left(1).toUpper();
    // Only the first character is used; an empty setting joins the parts with nothing, as
    // "ddMMyyyy".
    const QString separator = config.read(ConfigKeys::DefaultDateSeparatorFormat).left(1);
    QStringList parts;
    if (order == QLatin1String("M"))
        parts = {QStringLiteral("MM"), QStringLiteral("dd"), QStringLiteral("yyyy")};
    else if (order == QLatin1String("Y"))
        parts = {QStringLiteral("yyyy"), QStringLiteral("MM"), QStringLiteral("dd")};
    else
        parts = {QStringLiteral("dd"), QStringLiteral("MM"), QStringLiteral("yyyy")};
    return parts.join(separator);
}

} // namespace

FuelPricePage::FuelPricePage(DataModule& dataModule, QWidget* parent)
    : ToolPage(fuelPriceDecl(), parent), m_dataModule(dataModule), m_prices(dataModule.dataset(QStringLiteral("qryFuelPrice")))
{
    setObjectName(QStringLiteral("tab37"));
    m_date = DateEdit::withCalendar(QStringLiteral("dpFuelPrice"));
    addRow(Filter_, QStringLiteral("fuelprice_date"), m_date);
    m_onlyCurrent = qobject_cast<QCheckBox*>(tool(QStringLiteral("cbFuelPrice")));

    m_grid = new RecordGrid(m_prices);
    m_grid->setObjectName(QStringLiteral("DBGrid53"));
    addBody(m_grid, 1);

    onTool(QStringLiteral("btnCalculateFuelPrice"), [this] { btnCalculateFuelPriceClick(); });
}

bool FuelPricePage::prepare()
{
    m_date->setDisplayFormat(pickerFormat());
    m_date->setDate(Clock::today());
    // Closed on every opening, so earlier results are not shown until Run is pressed.
    m_prices.close();
    return true;
}

void FuelPricePage::btnCalculateFuelPriceClick()
{
    WaitCursor wait;
    std::optional<QString> vehicle;
    // Left unset when unchecked, so the statement is built for all vehicles.
    if (m_onlyCurrent->isChecked())
        vehicle = Session::instance().currentVehicle();
    const BoundStatement statement = FuelPrices::latestAfter(m_date->date(), vehicle);
    m_prices.close();
    m_dataModule.reopen(m_prices.name(), statement.sql, statement.params);
}
