/*
 * Reads and creates depreciation models in DEPRECIATION through the Connection: the distinct model
 * names, one model's yearly rates folded into a fixed-size array, and a new model written as a
 * LIST value plus one zero-rate row per year. create makes its three refusal checks with plain
 * queries before it opens a Transaction, so a refused name writes nothing.
 */
#include "modules/depreciation/store/DepreciationModels.h"

#include "data/Connection.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace DepreciationModels {

QStringList names(Connection& connection)
{
    QStringList result;
    QSqlQuery q = connection.query(QStringLiteral("SELECT DISTINCT MODELID FROM DEPRECIATION"));
    while (q.next())
        result << q.value(0).toString();
    return result;
}

Depreciation::Rates rates(Connection& connection, const QString& model)
{
    Depreciation::Rates r{};
    // `seen` marks years already filled, so with rows read in ID order the first row of a year
    // wins and later duplicates are skipped.
    std::array<bool, Depreciation::modelYears> seen{};
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT \"YEAR\", DEPRATE FROM DEPRECIATION WHERE MODELID = ? AND \"YEAR\" BETWEEN 1 AND ? "
                       "ORDER BY ID"),
        {model, Depreciation::modelYears});
    while (q.next()) {
        bool yearOk = false;
        const int year = q.value(0).toInt(&yearOk);
        // The query already limits YEAR to 1..modelYears; this also drops a year the conversion to
        // int rejects.
        if (!yearOk || year < 1 || year > Depreciation::modelYears)
            continue;
        // Year 1 goes to index 0; year 3, for example, fills r[2].
        const auto at = static_cast<std::size_t>(year - 1);
        if (seen[at])
            continue;
        seen[at] = true;
        bool rateOk = false;
        const double rate = q.value(1).toDouble(&rateOk);
        // A rate that does not convert still takes its year, and that year then holds 0.
        r[at] = rateOk ? rate : 0;
    }
    return r;
}

Created create(Connection& connection, const QString& name, const QString& user, const QDateTime& now)
{
    if (name.isEmpty())
        return Created::Empty;
    // The refusals come before the transaction: a caller's operation stays whole.
    if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = ?"), {name}).toInt() > 0)
        return Created::Exists;
    if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM LIST WHERE VALUE = ?"), {name}).toInt() > 0)
        return Created::InOtherList;
    Transaction tx(connection);
    connection.exec(QStringLiteral("INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES (?, ?, 1)"),
                    {QString::number(modelList), name});
    // An empty user name is stored as NULL in both CREATEDBY and MODIFIEDBY.
    const QVariant who = user.isEmpty() ? QVariant() : QVariant(user);
    const QVariant when = StoredFormat::dateTimeValue(now);
    // Each year from 1 to modelYears gets one row with rate 0, and the created and modified stamps
    // get the same user and moment.
    for (int year = 1; year <= Depreciation::modelYears; ++year)
        connection.exec(QStringLiteral("INSERT INTO DEPRECIATION (MODELID, \"YEAR\", DEPRATE, CREATEDBY, CREATEDON, "
                                       "MODIFIEDBY, MODIFIEDON) VALUES (?, ?, 0, ?, ?, ?, ?)"),
                        {name, year, who, when, who, when});
    // The list value and all rate rows are committed together here.
    tx.commit();
    return Created::Done;
}

} // namespace DepreciationModels
