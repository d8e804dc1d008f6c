#pragma once
// The tables of the due-item scan and how a row's due value is tested: each table's row
// condition, vehicle, person and name columns and its date and odometer tests, with the
// readers of the stored values they meet.
#include "modules/dashboard/store/DueItemScan.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace dueScan {

enum class TestKind { Date, Odometer };

struct DueTest {
    const char* column;
    TestKind kind;
    const char* nameId; // the hit's fixed name, or nullptr for the row's name column
};

enum class RowCondition { Active, NotClosed, InUse, None };

// One table of the scan. Table and column names are fixed texts of DueSources.cpp.
struct DueSource {
    const char* table;
    RowCondition condition;
    const char* moduleId;
    const char* vehicleColumn; // nullptr: no vehicle
    const char* personColumn;  // nullptr: no person
    const char* nameColumn;    // nullptr: every test names its hit
    std::vector<DueTest> tests;
};

// The tables in the order of the scan.
const std::vector<DueSource>& sources();
// The consumptions' own reminders, scanned after the stock.
const DueSource& consumptionsSource();

// A stored Boolean as SQL: non-zero numbers and the texts "1"/"true" are true, NULL is false.
QString truthy(const QString& column);
QString conditionSql(RowCondition condition);
QString column(const char* name);
std::optional<double> number(const QVariant& v);
// A stored date: "yyyy-MM-dd" read digit by digit (a scan meets thousands of them), any
// other text as StoredFormat reads it.
std::optional<QDate> dueDate(const QString& text);
// A cell as the list shows it: numbers as plain number texts.
QString text(const QVariant& v);
QString plain(double v);

// One test on a row's value: a date within the reminder days (or past), an odometer within the
// reminder distance of the vehicle's current odometer (or past it); current is asked only for
// an odometer test of a row that has a due value. The hit carries its due value, overdue flag
// and where it comes from.
template <class Current>
std::optional<DueItem> evaluate(const DueSource& source, const DueTest& test, const QVariant& value,
                                Current current, const DueScanSettings& s)
{
    DueItem item;
    if (test.kind == TestKind::Date) {
        const auto due = dueDate(value.toString());
        if (!due || *due > s.today.addDays(s.reminderDays))
            return std::nullopt;
        item.dueDate = *due;
        item.overdue = *due <= s.today;
    } else {
        const auto due = number(value);
        const std::optional<double> odometer = due ? current() : std::nullopt;
        if (!due || !odometer || *odometer == 0 || *due - s.reminderOdometer > *odometer)
            return std::nullopt;
        item.dueOdometer = *due;
        item.overdue = *due <= *odometer;
    }
    item.table = QLatin1String(source.table);
    item.column = QLatin1String(test.column);
    return item;
}

} // namespace dueScan
