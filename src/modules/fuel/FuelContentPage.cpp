/*
 * Builds a tool page with one Run button, a hidden no-tank caption and a pie chart; on Run it
 * replays the current vehicle's fill-ups through FuelContentMixer into brand shares drawn as pie
 * slices.
 */
#include "modules/fuel/FuelContentPage.h"

#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "modules/fuel/store/FuelContentRows.h"
#include "pages/record/ChartView.h"
#include "rules/FuelContentMixer.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"

#include <QLabel>

namespace {

const QString NoTankData_ = QStringLiteral("notankdata");
const QString Pie_ = QStringLiteral("PieSeries1");

ToolPageDecl fuelContentDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome48");
    d.tools = {PageTool::button(QStringLiteral("btnRunFuelContent"), QStringLiteral("fuelcontent_run"))};
    d.labels = {PageLabel::caption(NoTankData_, QStringLiteral("fuelcontent_notank"))};
    return d;
}

ChartDecl pieDecl()
{
    ChartDecl d;
    d.objectName = QStringLiteral("Chart5");
    d.series = {ChartSeriesDecl::pie(Pie_).marks(MarkFormat::decimals(2).withLabel())};
    return d;
}

} // namespace

FuelContentPage::FuelContentPage(DataModule& dataModule, QWidget* parent)
    : ToolPage(fuelContentDecl(), parent), m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("tab46"));
    // The caption appears only after a run finds no usable tank capacity.
    label(NoTankData_)->hide();
    m_chart = new ChartView(pieDecl());
    m_chart->setMinimumHeight(300);
    addBody(m_chart, 1);
    onTool(QStringLiteral("btnRunFuelContent"), [this] { btnRunFuelContentClick(); });
}

void FuelContentPage::btnRunFuelContentClick()
{
    // The wait cursor lasts until the function returns or throws.
    WaitCursor wait;
    const Connection& connection = m_dataModule.connection();
    const QString vehicle = Session::instance().currentVehicle();
    const std::optional<double> capacity = FuelContentMixer::capacity(FuelContentRows::tankCapacity(connection, vehicle),
                                                                         DisplayFormats::current().decimalSeparator);
    // Without a capacity the pie is emptied and the caption shown; a later run with a capacity
    // hides it again.
    if (!capacity) {
        m_chart->clearPoints();
        label(NoTankData_)->show();
        return;
    }
    label(NoTankData_)->hide();
    const std::optional<QList<BrandShare>> shares = FuelContentMixer::mix(*capacity, FuelContentRows::fills(connection, vehicle));
    // The run stops there and the pie keeps what it showed.
    if (!shares)
        throw AppError(ErrorClass::ConvertError, QStringLiteral("A fill-up of %1 has no quantity").arg(vehicle));
    // Slices are numbered from 1 in the mixer's order and labelled with the brand: three brands
    // give x values 1, 2 and 3.
    QList<ChartPoint> points;
    for (const BrandShare& share : *shares)
        points.append({double(points.size() + 1), share.percent, share.brand});
    m_chart->setPoints(Pie_, points);
}
