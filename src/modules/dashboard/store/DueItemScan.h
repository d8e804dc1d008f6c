#pragma once
// The due-item scan of the Reminder page: everything in the database that falls due soon or
// is overdue, by date (within DefaultReminderDay days of today, or past) or by odometer
// (within DefaultReminderOdometer of the vehicle's highest reading, or past it), plus the
// stock of tracked parts outside their limits and the current vehicle's service cost above
// its limit. The same list goes into the reminder e-mail.
//
// The scan reads the tables directly with one statement per table; a vehicle's current
// odometer is one index seek per row that needs it. The list comes out newest hit first:
// the reverse of the scan order (tables in their fixed order, rows by ID, a row's tests in
// order).
#include "data/CommitNotice.h"
#include "data/Connection.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

struct DueItem {
    qint64 recordId = 0;
    QString module;
    QString vehicle;
    QString person;
    QString name;
    std::optional<QDate> dueDate;
    std::optional<double> dueOdometer;
    std::optional<double> cost;
    QString quantity;
    // Past due: the due date is today or earlier, the due odometer is at or below the row's
    // own vehicle's current odometer, or a cost is over its limit. Drawn as the overdue icon.
    bool overdue = false;
    // Whether the hit shows the toolbar's "Due item" alarm (stock and cost rows do not).
    bool raisesAlarm = true;
    // Where the hit comes from: the table and its tested column (a stock row names PART, the
    // cost row VEHICLE, both without a column).
    QString table;
    QString column;

    bool operator==(const DueItem&) const = default;
};

struct DueScanSettings {
    QDate today;
    int reminderDays = 15;         // DefaultReminderDay
    double reminderOdometer = 500; // DefaultReminderOdometer
    // The current vehicle and the Main page's service total, for the service cost limit.
    QString currentVehicle;
    std::optional<double> serviceTotal;

    static DueScanSettings fromConfig(const QDate& today, const QString& currentVehicle,
                                      std::optional<double> serviceTotal);
};

class DueItemScan {
public:
    // The tables the scan reads: a commit that wrote one of them may change the list.
    static const QSet<QString>& tables();
    static std::vector<DueItem> run(const Connection& connection, const DueScanSettings& settings);
    // Whether the toolbar alarm shows after a scan that found these items.
    static bool alarm(const std::vector<DueItem>& items);

    // The hits that raise the alarm (run(...) without the rows that raise none), in one
    // statement. With a notice, only those that its commits may have changed: the tests of the
    // tables it wrote and, after new odometer readings, the odometer tests, each for the
    // vehicles the notice names (every row where it names none).
    static std::vector<DueItem> alarmHits(const Connection& connection, const DueScanSettings& settings,
                                          const CommitNotice* notice = nullptr);
    // Whether a hit lies within what alarmHits(..., notice) looks at again.
    static bool withinNotice(const DueItem& hit, const CommitNotice& notice);
};
