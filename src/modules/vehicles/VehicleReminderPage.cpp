/*
 * Runs the vehicle's Reminders sub-page. checkSave reads the date and odometer inputs, refuses
 * inconsistent reminders and computes a ReminderState, and writeBeforeRow then copies that state
 * into the row's MAXIMUM, DUE, STATUS and RUN columns, so the two must run in that order within
 * one save. Row colours grey out inactive reminders and otherwise use band limits that
 * readPaintSettings reads once. The limits themselves are edited in a ConfigForm panel, and
 * changes to three of those keys repaint the rows.
 */
#include "modules/vehicles/VehicleReminderPage.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/Odometer.h"
#include "data/StoredFormat.h"
#include "pages/record/ReminderRowColour.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "shell/Clock.h"
#include "pages/record/ConfigForm.h"
#include "pages/record/DateEdit.h"
#include "pages/record/RecordGrid.h"
#include "shell/Dialogs.h"
#include "pages/record/RowColouring.h"
#include "strings/Catalogue.h"

#include <QLineEdit>

VehicleReminderPage::VehicleReminderPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, VehicleSubPageDecls::reminder(), parent)
{
    // The limits of the colour bands; a limit above 100 is not taken.
    const QString group = QStringLiteral("reminder_limits");
    // Four numeric settings, each capped at 100, shown together in the "reminder_limits" box.
    m_limits = new ConfigForm({
        ConfigField::number(ConfigKeys::LimitGreen, "limit1", "reminder_limit_1").atMost(100).inGroup(group),
        ConfigField::number(ConfigKeys::LimitYellow, "limit2", "reminder_limit_2").atMost(100).inGroup(group),
        ConfigField::number(ConfigKeys::LimitRed, "limit3", "reminder_limit_3").atMost(100).inGroup(group),
        ConfigField::number(ConfigKeys::LimitGrey, "limit4", "reminder_limit_4").atMost(100).inGroup(group),
    });
    addPanelRow(0, QString(), m_limits);
    // The row colours follow the limits at once.
    for (const FloatKey key : {ConfigKeys::LimitYellow, ConfigKeys::LimitRed, ConfigKeys::LimitGrey})
        ConfigNotice::follow(key, this, [this] { repaintRows(); });
}

QLineEdit* VehicleReminderPage::limitEdit(int number) const
{
    return m_limits->control<QLineEdit>(QStringLiteral("limit%1").arg(number));
}

std::optional<QDate> VehicleReminderPage::dateOf(const QString& column) const
{
    // An unreadable date raises a ConvertError; an empty editor (null stored value) gives nullopt,
    // which means "not given".
    const auto* edit = editor<DateEdit>(column);
    const auto stored = edit->storedValue();
    if (!stored)
        throw AppError(ErrorClass::ConvertError, QStringLiteral("\"%1\" is not a valid date").arg(edit->text()));
    if (stored->isNull())
        return std::nullopt;
    return StoredFormat::parseDate(stored->toString());
}

std::optional<double> VehicleReminderPage::numberOf(const QString& column) const
{
    const QString text = editorText(column).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The number is read with the current display's decimal separator, so "1,5" is 1.5 where the
    // comma is the separator. Empty text means "not given"; unreadable text throws.
    const auto value = StoredFormat::parseNumber(text, DisplayFormats::current().decimalSeparator);
    if (!value)
        throw AppError(ErrorClass::ConvertError, QStringLiteral("\"%1\" is an invalid float").arg(text));
    return value;
}

void VehicleReminderPage::refuse(const char* textId) const
{
    Dialogs::instance().warning(tr_("msg_1"), tr_(textId));
}

bool VehicleReminderPage::checkSave(int row)
{
    (void)row;
    // Cleared first, so a refused save leaves no state from an earlier check for writeBeforeRow to
    // store.
    m_state.reset();
    const auto startDate = dateOf(QStringLiteral("STARTDATE"));
    const auto endDate = dateOf(QStringLiteral("ENDDATE"));
    const auto startOdo = numberOf(QStringLiteral("STARTODO"));
    const auto endOdo = numberOf(QStringLiteral("ENDODO"));

    if (!startDate && !startOdo) {
        refuse("msg_39");
        return false;
    }
    // A reminder uses dates or odometer values, never both: a start date together with an end
    // odometer is refused here.
    if ((startDate || endDate) && (startOdo || endOdo)) {
        refuse("msg_239");
        return false;
    }
    // A start without its end is refused before anything is written.
    if ((startDate && !endDate) || (startOdo && !endOdo)) {
        refuse("msg_39");
        return false;
    }
    // The end must be strictly after the start: a span from 1000 to 1000 is refused, and so is a
    // span from 1000 to 900.
    if ((startDate && *endDate <= *startDate) || (startOdo && *endOdo <= *startOdo)) {
        refuse("msg_238");
        return false;
    }
    if (startDate) {
        m_state = ReminderStatus::forDates(*startDate, *endDate, Clock::today());
        return true;
    }
    // An odometer reminder needs the vehicle's highest reading. With none, or a highest reading of
    // 0, the user is warned and the edit is abandoned, not just refused.
    const std::optional<double> highest = Odometer::highestReading(dataModule().connection(), ownerKey());
    if (!highest || *highest == 0) {
        Dialogs::instance().warning(tr_("msg_117"), tr_("msg_196"));
        cancelRecord();
        return false;
    }
    m_state = ReminderStatus::compute(*startOdo, *endOdo, *highest);
    return true;
}

void VehicleReminderPage::writeBeforeRow(Connection& connection, int row)
{
    // The base step runs first. When checkSave left no state, the four computed columns are left
    // as they are.
    RecordPage::writeBeforeRow(connection, row);
    if (!m_state)
        return;
    Dataset& ds = dataset();
    ds.setValue(row, QStringLiteral("MAXIMUM"), m_state->maximum);
    ds.setValue(row, QStringLiteral("DUE"), m_state->due);
    ds.setValue(row, QStringLiteral("STATUS"), m_state->status);
    // RUN is stored in the stored boolean form, not as a raw bool.
    ds.setValue(row, QStringLiteral("RUN"), StoredFormat::boolValue(m_state->run));
}

quint32 VehicleReminderPage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    // An inactive reminder is grey whatever its dates or limits.
    if (!StoredFormat::toBool(ds.value(row, QStringLiteral("ACTIVE"))))
        return RowColouring::ReminderGrey;
    return ReminderRowColour::of(ds, row, m_paintLimits);
}

void VehicleReminderPage::readPaintSettings()
{
    RecordPage::readPaintSettings();
    // The limits are read once here, so rowColour does not read the settings again for each row.
    m_paintLimits = ReminderRowColour::configuredLimits();
}
