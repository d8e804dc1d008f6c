/*
 * Builds the estimation tab: a shared base of average distance per day, last fill-up date and its
 * odometer, and two estimates from it. One gives the odometer on a chosen date, the other the date
 * a target odometer is reached. Both handlers read the base through readEstimateBase, call
 * Calculators and write their result only on success, showing any refusal on the average or the
 * target edit.
 */
#include "modules/analysis/EstimationTab.h"

#include "data/StoredFormat.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/DateEdit.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/NumberFormat.h"
#include "rules/Calculators.h"
#include "shell/Clock.h"

#include <QLineEdit>

namespace {

using CalculatorTab::isEmpty;
using NumberDisplay::numberEdit;

const QString EstimateBase_ = QStringLiteral("calc_estimate_base");
const QString EstimateOdometer_ = QStringLiteral("calc_estimate_odometer");
const QString EstimateDate_ = QStringLiteral("calc_estimate_date");
const QString Estimates_ = QStringLiteral("calc_estimates");

const QString AverageDay_ = QStringLiteral("calc_averageday");
const QString LastFill_ = QStringLiteral("calc_lastfill");
const QString ActualOdo_ = QStringLiteral("calc_actualodo");
const QString OnDate_ = QStringLiteral("calc_ondate");
const QString TargetOdo_ = QStringLiteral("calc_targetodo");

// Shaped as a date field, like the other calculator inputs of its kind.
DateEdit* dateEdit(const QString& name)
{
    auto* edit = new DateEdit;
    edit->setObjectName(name);
    NumberDisplay::shapeEditor(FieldKind::Date, edit);
    return edit;
}

// What both estimates start from: the average a day, the last fill-up and its odometer.
struct EstimateBase {
    double average = 0;
    QDate lastFill;
    double actual = 0;
};

// Reads average, date and odometer in that order. It gives nullopt at the first failure and does
// not read the later inputs.
std::optional<EstimateBase> readEstimateBase(QLineEdit* average, DateEdit* lastFill, QLineEdit* actual)
{
    EstimateBase base;
    const std::optional<double> perDay = CalculatorInput::number(average, AverageDay_);
    if (!perDay)
        return std::nullopt;
    base.average = *perDay;
    const std::optional<QDate> day = CalculatorInput::date(lastFill, LastFill_);
    if (!day)
        return std::nullopt;
    base.lastFill = *day;
    const std::optional<double> odometer = CalculatorInput::number(actual, ActualOdo_);
    if (!odometer)
        return std::nullopt;
    base.actual = *odometer;
    return base;
}

} // namespace

PageTabDecl EstimationTab::tab()
{
    return PageTabDecl{QStringLiteral("calcestimation"), QStringLiteral("calc_tab_estimation"),
                       {EstimateBase_, EstimateOdometer_, EstimateDate_, Estimates_}, 2};
}

QList<PageToolDecl> EstimationTab::tools()
{
    return {
        PageTool::button(QStringLiteral("btnCalcOdometer"), QStringLiteral("calc_odometer_will_be"))
            .inGroup(EstimateOdometer_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcDate"), QStringLiteral("calc_date_reached")).inGroup(EstimateDate_).atFoot(),
    };
}

EstimationTab::EstimationTab(const CalculatorTab::Place& place)
{
    place(EstimateBase_, AverageDay_, m_averageedt4 = numberEdit(QStringLiteral("averageedt4")));
    place(EstimateBase_, LastFill_, m_lastfilledt4 = dateEdit(QStringLiteral("lastfilledt4")));
    place(EstimateBase_, ActualOdo_, m_lastodo4 = numberEdit(QStringLiteral("lastodo4")));
    place(EstimateOdometer_, OnDate_, m_date14 = dateEdit(QStringLiteral("date14")));
    place(Estimates_, QStringLiteral("calc_odometer"), m_odo14 = numberEdit(QStringLiteral("odo14"), true));
    place(EstimateDate_, TargetOdo_, m_odo24 = numberEdit(QStringLiteral("odo24")));
    place(Estimates_, QStringLiteral("calc_date"), m_date24 = dateEdit(QStringLiteral("date24")));
    // Today is set once, when the tab is built.
    const QVariant today = StoredFormat::dateValue(Clock::today());
    for (DateEdit* date : {m_lastfilledt4, m_date14, m_date24})
        date->setStoredValue(today);
}

void EstimationTab::btnCalcOdometerClick()
{
    const std::optional<EstimateBase> base = readEstimateBase(m_averageedt4, m_lastfilledt4, m_lastodo4);
    if (!base)
        return;
    const std::optional<QDate> day = CalculatorInput::date(m_date14, OnDate_);
    if (!day)
        return;
    const auto odometer = Calculators::odometerOn(base->average, base->lastFill, *day, base->actual);
    // Any refusal here is shown on the average edit.
    if (!odometer) {
        CalculatorInput::refuse(m_averageedt4, AverageDay_, odometer.refused().fault);
        return;
    }
    m_odo14->setText(NumberFormat::defaultDecimal().text(*odometer));
}

void EstimationTab::btnCalcDateClick()
{
    // Returns without a message when no target odometer is typed.
    if (isEmpty(m_odo24))
        return;
    const std::optional<EstimateBase> base = readEstimateBase(m_averageedt4, m_lastfilledt4, m_lastodo4);
    if (!base)
        return;
    const std::optional<double> target = CalculatorInput::number(m_odo24, TargetOdo_);
    if (!target)
        return;
    const auto reached = Calculators::dateReached(base->average, base->lastFill, base->actual, *target);
    if (!reached) {
        // An Average fault goes to the average edit. Any other fault goes to the target edit.
        if (reached.refused().field == Calculators::EstimateField::Average)
            CalculatorInput::refuse(m_averageedt4, AverageDay_, reached.refused().fault);
        else
            CalculatorInput::refuse(m_odo24, TargetOdo_, reached.refused().fault);
        return;
    }
    m_date24->setStoredValue(StoredFormat::dateValue(*reached));
}
