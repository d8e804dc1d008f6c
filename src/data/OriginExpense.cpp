/*
 * Builds one INSERT into EXPENSE: fixed columns (origin code, origin record, vehicle, audit stamp)
 * first, then the caller's named values, each name looked up case-insensitively against the
 * table's schema and written as the schema spells it, every value bound. The insert runs under a
 * Transaction and is committed only after the new ID is read. sourceText reads the MODULEID row of
 * an origin code; shownSource turns a stored word into the catalogue's word for it.
 */
#include "data/OriginExpense.h"

#include "data/AppError.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace {

const QString Table = QStringLiteral("EXPENSE");

// What the writer fills itself.
bool filledByWriter(const QString& column)
{
    // Compared without case, so a caller's "mid" or "CreatedBy" is refused as well.
    static const QStringList own = {"ID",        "MID",       "SID",        "VEHICLEID",
                                    "CREATEDBY", "CREATEDON", "MODIFIEDBY", "MODIFIEDON"};
    return own.contains(column, Qt::CaseInsensitive);
}

// The pickers of an expense: an empty one is NULL, never an empty text that would name no row.
bool isPicker(const QString& column)
{
    static const QStringList pickers = {"PAIDTO", "DRIVER", "TYPE", "ACCOUNT"};
    return pickers.contains(column, Qt::CaseInsensitive);
}

// The table's columns as the schema spells them, by their upper-case names.
QHash<QString, QString> tableColumns(const Connection& connection)
{
    // Upper-case keys let insert find "paidTo" under "PAIDTO" and still write the schema's own
    // spelling.
    QHash<QString, QString> columns;
    // The table name is bound; a table that does not exist gives no rows, so every value's column
    // is then refused as unknown.
    QSqlQuery q = connection.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {Table});
    while (q.next()) {
        const QString name = q.value(0).toString();
        columns.insert(name.toUpper(), name);
    }
    return columns;
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

qint64 OriginExpense::insert(Connection& connection, const OriginExpense& expense, const QString& user,
                             const QDateTime& now)
{
    const QHash<QString, QString> known = tableColumns(connection);
    const QVariant who = textOrNull(user);
    const QVariant when = StoredFormat::dateTimeValue(now);
    // These names and the values on the next line go in the same order and must stay in step.
    QStringList columns = {"MID", "SID", "VEHICLEID", "CREATEDBY", "CREATEDON", "MODIFIEDBY", "MODIFIEDON"};
    QVariantList values = {expense.mid, expense.sid, textOrNull(expense.vehicle), who, when, who, when};
    for (auto it = expense.values.cbegin(); it != expense.values.cend(); ++it) {
        // An empty result means the schema has no such column.
        const QString stored = known.value(it.key().toUpper());
        if (stored.isEmpty())
            throw AppError(ErrorClass::InvalidArgument, QStringLiteral("There is no column \"%1\" in \"%2\"").arg(it.key(), Table));
        if (filledByWriter(stored))
            throw AppError(ErrorClass::InvalidArgument,
                           QStringLiteral("%1 of an origin-linked expense is filled by its writer").arg(stored));
        columns << stored;
        const QVariant& value = it.value();
        // An empty picker is stored NULL: PAIDTO "" binds NULL, while PAIDTO "Garage" is bound as
        // it is.
        values << (isPicker(stored) && value.toString().isEmpty() ? QVariant() : value);
    }
    QStringList quoted;
    for (const QString& column : columns)
        quoted << SqlIdentifier::quoted(column);
    // One mark per column: the seven fixed ones and, say, three values give ten marks.
    const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QStringLiteral(", "));

    Transaction tx(connection);
    QSqlQuery q = connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(SqlIdentifier::quoted(Table), quoted.join(QStringLiteral(", ")), marks),
                                  values);
    // The ID is read before the commit, from the query that inserted it.
    const qint64 id = q.lastInsertId().toLongLong();
    tx.commit();
    return id;
}

std::optional<QVariant> OriginExpense::sourceText(const Connection& connection, const QVariant& mid)
{
    // A null or empty code gives absent without asking the database.
    if (mid.isNull() || mid.toString().isEmpty())
        return std::nullopt;
    QSqlQuery q = connection.query(QStringLiteral("SELECT SOURCE FROM MODULEID WHERE ID = ?"), {mid});
    // No row gives absent; a row whose SOURCE is NULL gives a present null value.
    if (!q.next())
        return std::nullopt;
    return q.value(0);
}

QString OriginExpense::shownSource(const QString& stored)
{
    // The words of every origin module of a database.
    static const QStringList ids = Catalogue::ids().filter(QRegularExpression(QStringLiteral("^origin_\\d+$")));
    return Catalogue::shownWord(stored, ids);
}
