#pragma once
// The vehicle page's "Reminders" tab: the page vehicle's reminders, each running over a period
// of dates or over a span of odometer values. Save checks that a reminder is of one kind with
// its end after its start and stores its computed state (ReminderStatus) with today or the
// vehicle's highest reading, then brings the Main page's reminder list up to date. The group
// "Limits" holds the four band limits of the reminder colours (limit1 to limit4).
#include "rules/ReminderBand.h"
#include "rules/ReminderStatus.h"
#include "pages/record/RecordPage.h"

#include <optional>

class ConfigForm;
class QLineEdit;

class VehicleReminderPage : public RecordPage {
    Q_OBJECT
public:
    explicit VehicleReminderPage(DataModule& dataModule, QWidget* parent = nullptr);

    // The limit edits limit1 to limit4.
    QLineEdit* limitEdit(int number) const;

protected:
    bool checkSave(int row) override;
    void writeBeforeRow(Connection& connection, int row) override;
    quint32 rowColour(int row) const override;
    void readPaintSettings() override;

private:
    std::optional<QDate> dateOf(const QString& column) const;
    std::optional<double> numberOf(const QString& column) const;
    void refuse(const char* textId) const;

    ConfigForm* m_limits = nullptr; // limit1 to limit4
    ReminderBand::Limits m_paintLimits; // as read for the rows painted now
    std::optional<ReminderState> m_state; // computed by the checks of the Save under way
};
