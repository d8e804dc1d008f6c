/*
 * Builds two calculator tabs through the Place callback: one converts a volume between the units
 * chosen in two lists, the other turns one consumption into all five units. Both lists start with
 * no unit chosen, so a click returns silently until a value and its units are chosen. Each list's
 * position is cast straight to Calculators::VolumeUnit or Calculators::EconomyUnit, so the caption
 * lists must keep the order of those enums. The economy result edits use the same order.
 */
#include "modules/analysis/UnitConversionTabs.h"

#include "pages/record/CalculatorInput.h"
#include "pages/record/CaptionedItems.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/NumberDisplay.h"
#include "rules/Calculators.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace {

using CalculatorTab::isEmpty;
using NumberDisplay::numberEdit;

const QString Volume_ = QStringLiteral("calc_volume_group");
const QString EconomyData_ = QStringLiteral("calc_economy_data");
const QString EconomyResult_ = QStringLiteral("calc_economy_result");

const QString VolumeValue_ = QStringLiteral("calc_volume_value");
const QString EconomyInput_ = QStringLiteral("calc_economy_input");

// Makes a list of captioned unit items. The Maximum horizontal policy keeps the box from growing
// wider than its contents need.
QComboBox* captionedList(const QString& name, const QStringList& captionIds)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    CaptionedItems::add(combo, captionIds);
    combo->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // No unit is chosen until the user chooses one.
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace

QList<PageTabDecl> UnitConversionTabs::tabs()
{
    return {
        {QStringLiteral("calcvolume"), QStringLiteral("calc_tab_volume"), {Volume_}, 1},
        {QStringLiteral("calceconomy"), QStringLiteral("calc_tab_economy"), {EconomyData_, EconomyResult_}, 2},
    };
}

QList<PageToolDecl> UnitConversionTabs::tools()
{
    const QString calculate = QStringLiteral("calc_calculate");
    return {
        PageTool::button(QStringLiteral("btnCalcVolume"), calculate).inGroup(Volume_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcConsumption"), calculate).inGroup(EconomyData_).atFoot(),
    };
}

UnitConversionTabs::UnitConversionTabs(const CalculatorTab::Place& place)
{
    // The order is the VolumeUnit order: position 0 is cast to the first unit, and so on.
    const QStringList volumeUnits = {QStringLiteral("calc_usgallon"), QStringLiteral("calc_ukgallon"),
                                     QStringLiteral("calc_litre")};
    place(Volume_, VolumeValue_, m_from5 = numberEdit(QStringLiteral("from5")));
    place(Volume_, QStringLiteral("calc_from"), m_mesfrom5 = captionedList(QStringLiteral("mesfrom5"), volumeUnits));
    place(Volume_, QStringLiteral("calc_to"), m_mesto5 = captionedList(QStringLiteral("mesto5"), volumeUnits));
    place(Volume_, QStringLiteral("calc_result"), m_to5 = numberEdit(QStringLiteral("to5"), true));

    // Used both as the choices of the source list and as the captions of the result rows, so
    // result row i is labelled with unit i.
    const QStringList economyUnits = {QStringLiteral("calc_kpl"), QStringLiteral("calc_l100km"),
                                      QStringLiteral("calc_mpguk"), QStringLiteral("calc_mpgus"),
                                      QStringLiteral("calc_mpl")};
    place(EconomyData_, EconomyInput_, m_input2 = numberEdit(QStringLiteral("input2")));
    place(EconomyData_, QStringLiteral("calc_from"),
          m_measures2 = captionedList(QStringLiteral("measures2"), economyUnits));
    // Object names in the same unit order; the loop bound Calculators::economyUnits indexes this
    // array and the five captions.
    const char* economyEdits[] = {"kpledt2", "l100edt2", "mpgukedt2", "mpgusedt2", "mpledt2"};
    for (int i = 0; i < Calculators::economyUnits; ++i) {
        QLineEdit* edit = numberEdit(QString::fromLatin1(economyEdits[i]), true);
        m_economy << edit;
        place(EconomyResult_, economyUnits.at(i), edit);
    }
}

void UnitConversionTabs::btnCalcVolumeClick()
{
    // A blank value or an unchosen unit ends the click without any message.
    if (isEmpty(m_from5) || m_mesfrom5->currentIndex() < 0 || m_mesto5->currentIndex() < 0)
        return;
    // With the same unit on both sides the text is copied unparsed, so even text that would not
    // parse is copied as it stands.
    if (m_mesfrom5->currentIndex() == m_mesto5->currentIndex()) {
        m_to5->setText(m_from5->text());
        return;
    }
    const std::optional<double> value = CalculatorInput::number(m_from5, VolumeValue_);
    if (!value)
        return;
    const double factor = Calculators::volumeFactor(Calculators::VolumeUnit(m_mesfrom5->currentIndex()),
                                                    Calculators::VolumeUnit(m_mesto5->currentIndex()));
    // The value is multiplied by the factor for the pair of units; the factor's size comes from
    // Calculators.
    const double converted = *value * factor;
    // A product that overflows to infinity, or comes out as NaN, is refused as out of range
    // instead of being shown.
    if (!std::isfinite(converted)) {
        CalculatorInput::refuse(m_from5, VolumeValue_, Calc::Fault::OutOfRange);
        return;
    }
    m_to5->setText(NumberFormat::defaultDecimal().text(converted));
}

void UnitConversionTabs::btnCalcConsumptionClick()
{
    // "0" exactly is ignored like an empty input; "0.0" is a number and refused as a divisor.
    if (isEmpty(m_input2) || m_input2->text() == QLatin1String("0") || m_measures2->currentIndex() < 0)
        return;
    const std::optional<double> value = CalculatorInput::number(m_input2, EconomyInput_);
    if (!value)
        return;
    // The result is either a refusal or an array of economyUnits values in enum order.
    const auto converted =
        Calculators::convertEconomy(Calculators::EconomyUnit(m_measures2->currentIndex()), *value);
    if (!converted) {
        CalculatorInput::refuse(m_input2, EconomyInput_, converted.refused().fault);
        return;
    }
    const NumberFormat masked = NumberFormat::defaultDecimal();
    // Every edit is rewritten, including the one for the input's own unit, which shows the value
    // in its default decimal form.
    for (int i = 0; i < Calculators::economyUnits; ++i)
        m_economy.at(i)->setText(masked.text((*converted)[std::size_t(i)]));
}
