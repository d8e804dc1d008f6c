/*
 * Recomputes the stored reminder states in one transaction. It first splits one reminder that has
 * both a start date and a start odometer. It then reads every reminder with its vehicle's highest
 * ODOREADING and compares the stored MAXIMUM, DUE, STATUS and RUN with what ReminderStatus
 * computes. The differences are written only after the read loop ends, through one prepared UPDATE
 * that is reset for each row, and the transaction is committed last.
 */
#include "modules/dashboard/store/UpdateReminder.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "rules/ReminderStatus.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <optional>

namespace {

// Blank text counts as empty, so a column holding only spaces is treated like NULL.
bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

std::optional<double> reminderNumber(const QVariant& v)
{
    if (isEmpty(v))
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// IFNULL(..., '') <> '' counts NULL and empty text alike as missing; the lowest such ID is split,
// and the return value tells whether any row was.
bool splitFirstCombined(Connection& connection)
{
    QSqlQuery q = connection.exec(QStringLiteral(
        "SELECT ID, VEHICLEID, NAME, STARTODO, ENDODO, ACTIVE FROM REMINDER "
        "WHERE IFNULL(STARTDATE, '') <> '' AND IFNULL(STARTODO, '') <> '' ORDER BY ID LIMIT 1"));
    if (!q.next())
        return false;
    const QVariantList kept{q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    const QVariant id = q.value(0);
    // The values are copied out before finish() ends the SELECT, which comes before the writes to
    // the same table.
    q.finish();
    connection.exec(QStringLiteral("UPDATE REMINDER SET STARTODO = NULL, ENDODO = NULL WHERE ID = ?"), {id});
    // The new row gets no dates, so afterwards the original is a date reminder and the copy an
    // odometer reminder.
    connection.exec(QStringLiteral("INSERT INTO REMINDER (VEHICLEID, NAME, STARTODO, ENDODO, ACTIVE) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    kept);
    return true;
}

} // namespace

UpdateReminder::Result UpdateReminder::run(Connection& connection, const QDate& today)
{
    Transaction tx(connection);
    Result result;
    result.split = splitFirstCombined(connection);

    // The vehicle's highest reading comes from one seek in the (VEHICLEID, ODOMETER) index.
    SqliteStatement read(connection.handle(),
                         QStringLiteral("SELECT r.ID, r.ACTIVE, r.STARTDATE, r.ENDDATE, r.STARTODO, r.ENDODO, "
                                        "r.MAXIMUM, r.DUE, r.STATUS, r.RUN, "
                                        "(SELECT MAX(o.ODOMETER) FROM ODOREADING o WHERE o.VEHICLEID = r.VEHICLEID) "
                                        "FROM REMINDER r ORDER BY r.ID"));
    struct Change {
        qint64 id;
        ReminderState state;
    };
    std::vector<Change> changes;
    while (read.step()) {
        if (!StoredFormat::toBool(read.value(1)))
            continue;
        const std::optional<double> storedMaximum = reminderNumber(read.value(6));
        const std::optional<double> storedDue = reminderNumber(read.value(7));
        const std::optional<double> storedStatus = reminderNumber(read.value(8));
        // The stored state counts only when all four columns hold values; if any is blank, a
        // computed state is written even when it would be equal.
        const bool hadState = storedMaximum && storedDue && storedStatus && !isEmpty(read.value(9));
        ReminderState state;
        if (hadState) {
            // Stored numbers are truncated to integers before the comparison, so 12.7 becomes 12.
            state.maximum = qint64(*storedMaximum);
            state.due = qint64(*storedDue);
            state.status = qint64(*storedStatus);
            state.run = StoredFormat::toBool(read.value(9));
        }
        std::optional<ReminderState> computed;
        const auto start = StoredFormat::parseDate(read.value(2).toString());
        const auto end = StoredFormat::parseDate(read.value(3).toString());
        if (start && end)
            computed = ReminderStatus::forDates(*start, *end, today);
        const auto startOdo = reminderNumber(read.value(4));
        const auto endOdo = reminderNumber(read.value(5));
        const auto current = reminderNumber(read.value(10));
        // When both the dates and the odometer values are usable, the odometer result replaces the
        // date result; a highest reading of 0 counts as none.
        if (startOdo && endOdo && current && *current != 0)
            computed = ReminderStatus::compute(*startOdo, *endOdo, *current);
        if (computed && (!hadState || !(*computed == state)))
            changes.push_back({read.value(0).toLongLong(), *computed});
    }

    SqliteStatement write(connection.handle(),
                          QStringLiteral("UPDATE REMINDER SET MAXIMUM = ?, DUE = ?, STATUS = ?, RUN = ? WHERE ID = ?"));
    for (const Change& c : changes) {
        // The reset lets the same prepared UPDATE be bound and run again for the next row.
        sqlite3_reset(write.get());
        write.bind({c.state.maximum, c.state.due, c.state.status, StoredFormat::boolValue(c.state.run), c.id});
        write.run();
    }
    result.rowsUpdated = int(changes.size());
    tx.commit();
    return result;
}
