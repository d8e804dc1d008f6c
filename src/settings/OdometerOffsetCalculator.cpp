/*
 * Runs the Settings page's odometer offset calculator. Three line edits are created as children of
 * the page and filled from the configuration. calculate reads the actual and shown readings, asks
 * Calculators for the offset and shows it with two decimals. apply writes the three texts, exactly
 * as they stand, through writeConfiguration.
 */
#include "settings/OdometerOffsetCalculator.h"

#include "data/Config.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/NumberFormat.h"
#include "rules/Calculators.h"
#include "shell/ConfigWrite.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QLineEdit>
#include <QWidget>

#include <optional>

const QString OdometerOffsetCalculator::ActualCaption = QStringLiteral("set_aval");
const QString OdometerOffsetCalculator::ShownCaption = QStringLiteral("set_tval");
const QString OdometerOffsetCalculator::OffsetCaption = QStringLiteral("set_res");

OdometerOffsetCalculator::OdometerOffsetCalculator(QWidget* page) : QObject(page)
{
    const Config& config = Config::instance();
    const auto edit = [page](const char* objectName, const QString& shown) {
        auto* e = new QLineEdit(shown, page);
        e->setObjectName(QLatin1String(objectName));
        // The width allows ten zeros in the edit's font plus 12 pixels.
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
        return e;
    };
    m_actual = edit("aval", config.read(ConfigKeys::A_Offset));
    m_shown = edit("tval", config.read(ConfigKeys::T_Offset));
    // The stored offset is shown through the same two-decimal format that calculate uses.
    m_offset = edit("res", NumberFormat::decimals(2).text(config.read(ConfigKeys::O_Offset)));
    m_offset->setReadOnly(true);
}

void OdometerOffsetCalculator::calculate()
{
    // The calculation stops at the first input that gives no number, checking the actual reading
    // before the shown one.
    const std::optional<double> actual = CalculatorInput::number(m_actual, ActualCaption);
    if (!actual)
        return;
    const std::optional<double> shown = CalculatorInput::number(m_shown, ShownCaption);
    if (!shown)
        return;
    const auto offset = Calculators::odometerOffset(*actual, *shown);
    if (!offset) {
        // A refused offset is reported against the shown reading's edit, with the fault
        // Calculators gave.
        CalculatorInput::refuse(m_shown, ShownCaption, offset.refused().fault);
        return;
    }
    // The offset edit changes only here; after a refusal it keeps its previous text.
    m_offset->setText(NumberFormat::decimals(2).text(*offset));
}

void OdometerOffsetCalculator::apply()
{
    Config& config = Config::instance();
    // The offset written is whatever the read-only edit holds, that is, the last calculated value
    // or the one read at construction.
    const bool saved = writeConfiguration("btnApplyOffsetClick", [&] {
        config.writeText(ConfigKeys::A_Offset.info(), m_actual->text());
        config.writeText(ConfigKeys::T_Offset.info(), m_shown->text());
        config.writeText(ConfigKeys::O_Offset.info(), m_offset->text());
    });
    // A refused write has been told already. The stored figures change only when a save or
    // delete of a vehicle's fill-ups recomputes them (all of them, as the offset changed).
    if (saved)
        Dialogs::instance().information(tr_("set_tab_odometer"), tr_("set_offsetapplied").arg(m_offset->text()));
}
