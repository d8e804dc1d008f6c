#include "modules/vehicles/VehicleReminderPage.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/Odometer.h"
#include "data/StoredFormat.h"
#include "pages/record/ReminderRowColour.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "pages/record/DateEdit.h"
#include "pages/record/Refusal.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "pages/record/RowColouring.h"
#include "strings/Catalogue.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace {

struct LimitEdit {
    const char* objectName;
    const char* captionId;
    FloatKey key;
};

const LimitEdit limitEdits[4] = {
    {"limit1", "reminder_limit_1", ConfigKeys::LimitGreen},
    {"limit2", "reminder_limit_2", ConfigKeys::LimitYellow},
    {"limit3", "reminder_limit_3", ConfigKeys::LimitRed},
    {"limit4", "reminder_limit_4", ConfigKeys::LimitGrey},
};

} // namespace

VehicleReminderPage::VehicleReminderPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, VehicleSubPageDecls::reminder(), parent)
{
    auto* group = new QGroupBox(this);
    CaptionRegistry::instance().addProperty(group, "title", QStringLiteral("reminder_limits"));
    auto* form = new QFormLayout(group);
    const Config& config = Config::instance();
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QLatin1String(limitEdits[i].objectName));
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
        // The stored limits, shown without writing them back.
        edit->setText(StoredFormat::formatNumber(config.read(limitEdits[i].key), 4,
                                                 DisplayFormats::current().decimalSeparator));
        connect(edit, &QLineEdit::textChanged, this, [this, i] { limitChange(i); });
        connect(edit, &QLineEdit::editingFinished, this, [this, i] { limitLeft(i); });
        auto* label = new QLabel(group);
        CaptionRegistry::instance().addProperty(label, "text", QLatin1String(limitEdits[i].captionId));
        form->addRow(label, edit);
        m_limits[i] = edit;
    }
    addPanelRow(0, QString(), group);
}

QLineEdit* VehicleReminderPage::limitEdit(int number) const
{
    return number >= 1 && number <= 4 ? m_limits[number - 1] : nullptr;
}

void VehicleReminderPage::limitChange(int index)
{
    const LimitEdit& limit = limitEdits[index];
    guarded(QByteArray(limit.objectName).append("Change").constData(), [&] {
        const QString text = m_limits[index]->text();
        const auto value = StoredFormat::parseNumber(text, DisplayFormats::current().decimalSeparator);
        if (!value)
            return; // a text on its way to a number; leaving the edit tells what is wrong
        if (*value <= 100)
            Config::instance().write(limit.key, *value);
    });
}

void VehicleReminderPage::limitLeft(int index)
{
    QLineEdit* edit = m_limits[index];
    const QString text = edit->text().trimmed();
    if (StoredFormat::parseNumber(text, DisplayFormats::current().decimalSeparator))
        return;
    Refusal::refuse(edit, Refusal::notANumber(Refusal::fieldName(QLatin1String(limitEdits[index].captionId),
                                                                 QLatin1String(limitEdits[index].objectName)),
                                              text));
}

std::optional<QDate> VehicleReminderPage::dateOf(const QString& column) const
{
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
    m_state.reset();
    const auto startDate = dateOf(QStringLiteral("STARTDATE"));
    const auto endDate = dateOf(QStringLiteral("ENDDATE"));
    const auto startOdo = numberOf(QStringLiteral("STARTODO"));
    const auto endOdo = numberOf(QStringLiteral("ENDODO"));

    if (!startDate && !startOdo) {
        refuse("msg_39");
        return false;
    }
    if ((startDate || endDate) && (startOdo || endOdo)) {
        refuse("msg_239");
        return false;
    }
    // A start without its end is refused before anything is written.
    if ((startDate && !endDate) || (startOdo && !endOdo)) {
        refuse("msg_39");
        return false;
    }
    if ((startDate && *endDate <= *startDate) || (startOdo && *endOdo <= *startOdo)) {
        refuse("msg_238");
        return false;
    }
    if (startDate) {
        m_state = ReminderStatus::forDates(*startDate, *endDate, Clock::today());
        return true;
    }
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
    RecordPage::writeBeforeRow(connection, row);
    if (!m_state)
        return;
    Dataset& ds = dataset();
    ds.setValue(row, QStringLiteral("MAXIMUM"), m_state->maximum);
    ds.setValue(row, QStringLiteral("DUE"), m_state->due);
    ds.setValue(row, QStringLiteral("STATUS"), m_state->status);
    ds.setValue(row, QStringLiteral("RUN"), StoredFormat::boolValue(m_state->run));
}

quint32 VehicleReminderPage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    if (!StoredFormat::toBool(ds.value(row, QStringLiteral("ACTIVE"))))
        return RowColouring::ReminderGrey;
    return ReminderRowColour::of(ds, row, ReminderRowColour::configuredLimits());
}
