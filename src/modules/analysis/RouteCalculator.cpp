/*
 * Builds the route tab by placing its edits into six groups through the Place callback, and runs
 * the calculation when the Calculate tool is used. The click gathers the edits into a
 * RouteCalculation::Input through two tables that pair each edit with its caption id and target
 * field, reads them with CalculatorInput, and passes the input and a display-rounding callback to
 * RouteCalculation::calculate. A refusal names a field; it is mapped back to its widget, marked
 * yellow unless the fault is OutOfRange, and refused. On success, blank edits are filled with "0"
 * and the total is written, plus the plan's figures when a plan comes back. At each calculation
 * the yellow marks on the four refusable widgets are cleared first.
 */
#include "modules/analysis/RouteCalculator.h"

#include "modules/analysis/CalculatorTab.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/NumberDisplay.h"
#include "rules/RouteCalculation.h"
#include "strings/Catalogue.h"

#include <QLineEdit>
#include <QSpinBox>

namespace {

using NumberDisplay::numberEdit;

// Group ids, in the order tab() lists them.
const QString Journey_ = QStringLiteral("route_journey");
const QString OffHighway_ = QStringLiteral("route_offhighway");
const QString Highway_ = QStringLiteral("route_highway");
const QString Rests_ = QStringLiteral("route_rests");
const QString Fuel_ = QStringLiteral("route_fuel");
const QString Results_ = QStringLiteral("route_results");

// A refused input is yellow until it passes again.
void markRefused(QWidget* input, bool refused)
{
    // Only the Base role changes, the background of an edit or of a spin box's text field;
    // clearing writes white back rather than the palette the widget had before.
    QPalette palette = input->palette();
    palette.setColor(QPalette::Base, refused ? QColor(Qt::yellow) : QColor(Qt::white));
    input->setPalette(palette);
}

} // namespace

PageTabDecl RouteCalculator::tab()
{
    return PageTabDecl{QStringLiteral("calc7"), QStringLiteral("calc_tab_route"),
                       {Journey_, OffHighway_, Highway_, Rests_, Fuel_, Results_}, 3};
}

QList<PageToolDecl> RouteCalculator::tools()
{
    return {PageTool::button(QStringLiteral("btnCalcRoute"), QStringLiteral("calc_calculate")).inGroup(Results_).atFoot()};
}

RouteCalculator::RouteCalculator(const CalculatorTab::Place& place)
{
    place(Journey_, QStringLiteral("route_total"), m_total = numberEdit(QStringLiteral("total"), true));
    // Index 0 is per hundred and index 1 per unit; the click maps 1 to DistancePerUnit and any
    // other index, including none, to PerHundred.
    m_method = new RadioGroup(QStringLiteral("method"), QStringLiteral("route_method"),
                              {QStringLiteral("calc_method_perhundred"), QStringLiteral("calc_method_perunit")});
    m_method->setIndex(0);
    place(Journey_, QString(), m_method);

    place(OffHighway_, QStringLiteral("route_distance"), m_nohw = numberEdit(QStringLiteral("nohw")));
    place(OffHighway_, QStringLiteral("route_speed"), m_nohwsp = numberEdit(QStringLiteral("nohwsp")));
    place(OffHighway_, QStringLiteral("route_consumption"), m_nohwco = numberEdit(QStringLiteral("nohwco")));
    place(Highway_, QStringLiteral("route_distance"), m_hw = numberEdit(QStringLiteral("hw")));
    place(Highway_, QStringLiteral("route_speed"), m_hwsp = numberEdit(QStringLiteral("hwsp")));
    place(Highway_, QStringLiteral("route_consumption"), m_hwco = numberEdit(QStringLiteral("hwco")));

    // Two kinds of rest, each a count followed by its minutes; both minute rows share the
    // "route_minutes" caption.
    place(Rests_, QStringLiteral("route_rest1"), m_t1q = numberEdit(QStringLiteral("t1q")));
    place(Rests_, QStringLiteral("route_minutes"), m_t1t = numberEdit(QStringLiteral("t1t")));
    place(Rests_, QStringLiteral("route_rest2"), m_t2q = numberEdit(QStringLiteral("t2q")));
    place(Rests_, QStringLiteral("route_minutes"), m_t2t = numberEdit(QStringLiteral("t2t")));

    place(Fuel_, QStringLiteral("route_price"), m_price = numberEdit(QStringLiteral("price")));
    place(Fuel_, QStringLiteral("route_capacity"), m_capacity = numberEdit(QStringLiteral("capacity")));
    place(Fuel_, QStringLiteral("route_load"), m_load = numberEdit(QStringLiteral("load")));
    m_limit = new QSpinBox;
    m_limit->setObjectName(QStringLiteral("limit"));
    // Any whole percentage can be typed; the calculation refuses 100 and more.
    m_limit->setRange(0, 999);
    // The limit starts at 10.
    m_limit->setValue(10);
    place(Fuel_, QStringLiteral("route_limit"), m_limit);
    place(Fuel_, QStringLiteral("route_ecost"), m_ecost = numberEdit(QStringLiteral("ecost")));

    place(Results_, QStringLiteral("route_fillup"), m_fillup = numberEdit(QStringLiteral("fillup"), true));
    place(Results_, QStringLiteral("route_rfuel"), m_rfuel = numberEdit(QStringLiteral("rfuel"), true));
    place(Results_, QStringLiteral("route_qfuel"), m_qfuel = numberEdit(QStringLiteral("qfuel"), true));
    place(Results_, QStringLiteral("route_term"), m_term = numberEdit(QStringLiteral("term"), true));
    place(Results_, QStringLiteral("route_cost"), m_cost = numberEdit(QStringLiteral("cost"), true));
}

void RouteCalculator::btnCalcRouteClick()
{
    // Pairs an edit with its caption and a pointer into `in`, so reading writes straight into the
    // matching Input field.
    struct Input {
        QLineEdit* edit;
        QString captionId;
        double* value;
    };
    // Blank edits are skipped when reading, so their fields keep the values a default
    // RouteCalculation::Input starts with.
    RouteCalculation::Input in;
    in.method = m_method->index() == 1 ? RouteCalculation::Method::DistancePerUnit
                                       : RouteCalculation::Method::PerHundred;
    // An empty edit counts as 0 and shows "0" once the calculation is done; without a tank
    // capacity only the journey's own edits get their "0".
    const Input journey[] = {
        {m_nohw, QStringLiteral("route_distance"), &in.offHighway.distance},
        {m_nohwsp, QStringLiteral("route_speed"), &in.offHighway.speed},
        {m_nohwco, QStringLiteral("route_consumption"), &in.offHighway.consumption},
        {m_hw, QStringLiteral("route_distance"), &in.highway.distance},
        {m_hwsp, QStringLiteral("route_speed"), &in.highway.speed},
        {m_hwco, QStringLiteral("route_consumption"), &in.highway.consumption},
        {m_price, QStringLiteral("route_price"), &in.price},
    };
    // The tank table is read only when a capacity is given, and is filled with "0" only after a
    // successful calculation.
    const Input tank[] = {
        {m_load, QStringLiteral("route_load"), &in.load},
        {m_t1q, QStringLiteral("route_rest1"), &in.rest1Count},
        {m_t1t, QStringLiteral("route_minutes"), &in.rest1Minutes},
        {m_t2q, QStringLiteral("route_rest2"), &in.rest2Count},
        {m_t2t, QStringLiteral("route_minutes"), &in.rest2Minutes},
        {m_ecost, QStringLiteral("route_ecost"), &in.extraCost},
    };
    // Writes "0" into each blank edit; text that is already there, valid or not, is left as is.
    const auto fillEmpty = [](const auto& inputs) {
        for (const Input& i : inputs)
            if (i.edit->text().trimmed().isEmpty())
                i.edit->setText(QStringLiteral("0"));
    };
    // Stops at the first edit CalculatorInput does not accept and returns false, leaving later
    // edits unread; fields written before the stop stay in `in`, but the click then returns
    // without using it.
    const auto read = [](const auto& inputs) {
        for (const Input& i : inputs) {
            if (i.edit->text().trimmed().isEmpty())
                continue;
            const std::optional<double> value = CalculatorInput::number(i.edit, i.captionId);
            if (!value)
                return false;
            *i.value = *value;
        }
        return true;
    };

    // Without a capacity nothing is calculated: the capacity's mark is cleared, the journey edits
    // get their "0", and the total and results keep their previous text.
    if (m_capacity->text().trimmed().isEmpty()) {
        markRefused(m_capacity, false);
        fillEmpty(journey);
        return;
    }
    // Capacity is read first, then the journey, then the tank; the && chain stops at the first
    // refusal.
    const std::optional<double> capacity = CalculatorInput::number(m_capacity, QStringLiteral("route_capacity"));
    if (!capacity || !read(journey) || !read(tank))
        return;
    in.capacity = *capacity;
    // The spin box's value goes in as is, 0 to 999; the calculation decides what it refuses.
    in.limit = m_limit->value();

    const NumberFormat shown = NumberFormat::valueDecimals();
    // The callback gives RouteCalculation each value as NumberFormat shows it, so the results are
    // worked out from the figures the user sees.
    const auto result = RouteCalculation::calculate(in, [&](double v) { return shown.shown(v); });
    // Exactly the four widgets the switch below can point to; clearing them all first leaves only
    // the newly refused one yellow.
    QWidget* const checked[] = {m_capacity, m_limit, m_nohwco, m_hwco};
    for (QWidget* w : checked)
        markRefused(w, false);
    if (!result) {
        // Capacity is the default target, so its case in the switch only breaks.
        QWidget* input = m_capacity;
        QString captionId = QStringLiteral("route_capacity");
        QString typed = m_capacity->text();
        switch (result.refused().field) {
        case RouteCalculation::Field::Capacity:
            break;
        case RouteCalculation::Field::Limit:
            input = m_limit;
            captionId = QStringLiteral("route_limit");
            // A spin box has no typed text, so its value is turned into text for the refusal.
            typed = QString::number(m_limit->value());
            break;
        case RouteCalculation::Field::OffHighwayConsumption:
            input = m_nohwco;
            captionId = QStringLiteral("route_consumption");
            typed = m_nohwco->text();
            break;
        case RouteCalculation::Field::HighwayConsumption:
            input = m_hwco;
            captionId = QStringLiteral("route_consumption");
            typed = m_hwco->text();
            break;
        }
        // OutOfRange is refused without the yellow mark; every other fault also marks the widget.
        if (result.refused().fault != Calc::Fault::OutOfRange)
            markRefused(input, true);
        CalculatorInput::refuse(input, captionId, typed, result.refused().fault);
        return;
    }

    // Zeros are written only after success. Example: with capacity 50 and load left blank, the
    // load edit now shows "0".
    fillEmpty(journey);
    fillEmpty(tank);
    m_total->setText(NumberFormat::plain().text(result->total));
    // Without a plan only the total is updated, and the other result edits keep their previous
    // text.
    if (!result->plan)
        return;
    const RouteCalculation::Plan& plan = *result->plan;
    // The duration caption takes hours first, then minutes.
    m_term->setText(tr_("route_duration").arg(plan.hours).arg(plan.restMinutes));
    m_rfuel->setText(shown.text(plan.fuel));
    m_cost->setText(shown.text(plan.cost));
    // When there is nothing to fill, "0" is shown rather than leaving the edit empty.
    m_qfuel->setText(plan.toFill ? shown.text(*plan.toFill) : QStringLiteral("0"));
    m_fillup->setText(QString::number(plan.fillUpCount));
}
