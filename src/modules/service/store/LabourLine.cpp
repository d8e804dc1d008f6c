/*
 * Gives the SQL that labour lines need: the statement listing active labour-type catalogue tasks,
 * the values a line copies from one task, and the labour rate of a partner or person. taskValues
 * and rateOf each run a single-row query through the given Connection.
 */
#include "modules/service/store/LabourLine.h"

#include "data/AppError.h"
#include "data/Connection.h"

#include <QSqlQuery>

namespace LabourLine {

QString tasksStatement()
{
    return QStringLiteral("SELECT * FROM SERVICEITEM WHERE TASKTYPE = 3 AND ACTIVE = 1 ORDER BY ID");
}

QVariantMap taskValues(const Connection& connection, qint64 taskId)
{
    // COALESCE turns a null code or name into an empty string; the other columns can still come
    // back null.
    QSqlQuery task = connection.exec(QStringLiteral("SELECT ID, COALESCE(CODE, ''), COALESCE(NAME, ''), SUBJECT, "
                                                    "CATEGORY, STDHOUR, STDLABRPRICE, TOTALLABPRICE "
                                                    "FROM SERVICEITEM WHERE ID = ?"),
                                     {taskId});
    if (!task.next())
        throw databaseError(QStringLiteral("No task %1").arg(taskId));
    QVariantMap values;
    int i = 0;
    // The keys follow the SELECT column order, with ID stored under PIID, so reordering either
    // list mislabels the values.
    for (const char* column : {"PIID", "CODE", "NAME", "SUBJECT", "CATEGORY", "STDHOUR", "STDLABRPRICE", "TOTALLABPRICE"})
        values.insert(QLatin1String(column), task.value(i++));
    return values;
}

std::optional<double> rateOf(Connection& connection, DoneBy doneBy, const QString& name)
{
    // With LIMIT 1, one row is taken when several share the name.
    QSqlQuery q = connection.exec(doneBy == DoneBy::Partner
                                      ? QStringLiteral("SELECT LABORRATE FROM PARTNER WHERE NAME = ? LIMIT 1")
                                      : QStringLiteral("SELECT LABORRATE FROM PEOPLE WHERE FULLNAME = ? LIMIT 1"),
                                  {name});
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    bool ok = false;
    const double rate = q.value(0).toDouble(&ok);
    // A value that does not convert to a number gives no rate, the same as a null.
    return ok ? std::optional<double>(rate) : std::nullopt;
}

} // namespace LabourLine
