/*
 * Supplies the Main page's reminder list in two forms that must agree. A statement reads every
 * reminder of an active vehicle, and a row filter narrows it in memory. A COUNT applies the same
 * narrowing in SQL, so the page learns the list's size without filling it.
 */
#include "modules/dashboard/store/MainReminderList.h"
#include "data/StoredFormat.h"

const QSet<QString>& MainReminderList::tables()
{
    static const QSet<QString> read{QStringLiteral("REMINDER"), QStringLiteral("VEHICLE")};
    return read;
}

QString MainReminderList::statement()
{
    return QStringLiteral(
        "SELECT REMINDER.ID, REMINDER.VEHICLEID, REMINDER.NAME, REMINDER.STARTDATE, REMINDER.ENDDATE, "
        "REMINDER.STARTODO, REMINDER.ENDODO, REMINDER.DUE, REMINDER.STATUS, REMINDER.MAXIMUM, REMINDER.ACTIVE "
        "FROM REMINDER INNER JOIN VEHICLE ON REMINDER.VEHICLEID = VEHICLE.IDNAME WHERE VEHICLE.ACTIVE = 1");
}

// With showAll only the reminder's ACTIVE flag counts; otherwise the row must also belong to the
// vehicle and have a STATUS at or below the limit, so with a limit of 10 a status of 7 is kept and
// a NULL status is dropped.
Dataset::Filter MainReminderList::filter(const QString& vehicle, bool showAll, double statusLimit)
{
    if (showAll)
        return [](const Dataset::RowView& row) { return StoredFormat::toBool(row.value(QStringLiteral("ACTIVE"))); };
    return [vehicle, statusLimit](const Dataset::RowView& row) {
        if (!StoredFormat::toBool(row.value(QStringLiteral("ACTIVE"))))
            return false;
        if (row.value(QStringLiteral("VEHICLEID")).toString() != vehicle)
            return false;
        const QVariant status = row.value(QStringLiteral("STATUS"));
        return !status.isNull() && status.toDouble() <= statusLimit;
    };
}

int MainReminderList::count(const Connection& connection, const QString& vehicle, bool showAll, double statusLimit)
{
    // Counts the rows the list shows, so that a list of nothing is never put on screen.
    const QString base = QStringLiteral("SELECT COUNT(*) FROM REMINDER INNER JOIN VEHICLE "
                                        "ON REMINDER.VEHICLEID = VEHICLE.IDNAME "
                                        "WHERE VEHICLE.ACTIVE = 1 AND REMINDER.ACTIVE <> 0");
    if (showAll)
        return connection.scalar(base).toInt();
    // A NULL STATUS fails the <= comparison in SQL, just as the filter drops a NULL status.
    return connection
        .scalar(base + QStringLiteral(" AND REMINDER.VEHICLEID = ? AND REMINDER.STATUS <= ?"), {vehicle, statusLimit})
        .toInt();
}
