#include "data/RecordImport.h"

#include "data/AppError.h"
#include "data/FuelAverage.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace RecordImport {

namespace {

// The list values and partners of the rows that do not exist yet are created, once each.
void writeReferences(Connection& connection, const std::vector<ImportedRow>& rows, QStringList& log)
{
    QSet<QString> done;
    for (const ImportedRow& row : rows) {
        for (const ImportReference& ref : row.references) {
            const QString key = (ref.listType != 0 ? QString::number(ref.listType) : ref.partnerRole) + u'\n' + ref.value;
            if (done.contains(key))
                continue;
            done.insert(key);
            if (ref.listType != 0) {
                if (connection.scalar(QStringLiteral("SELECT 1 FROM LIST WHERE VALUE = ?"), {ref.value}).isValid())
                    continue;
                connection.exec(QStringLiteral("INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES (?, ?, 1)"),
                                {QString::number(ref.listType), ref.value});
                log.append(tr_(ref.addedLogId) + QStringLiteral(" - ") + ref.value);
                continue;
            }
            const QString role = SqlIdentifier::column(connection, QStringLiteral("PARTNER"), ref.partnerRole);
            QSqlQuery found = connection.query(
                QStringLiteral("SELECT ID, COALESCE(%1, 0) FROM PARTNER WHERE NAME = ?").arg(role), {ref.value});
            if (!found.next()) {
                connection.exec(QStringLiteral("INSERT INTO PARTNER (NAME, %1, ACTIVE) VALUES (?, 1, 1)").arg(role),
                                {ref.value});
                log.append(tr_(ref.addedLogId) + QStringLiteral(" - ") + ref.value);
            } else if (found.value(1).toInt() == 0) {
                const qint64 id = found.value(0).toLongLong();
                found.finish();
                connection.exec(QStringLiteral("UPDATE PARTNER SET %1 = 1 WHERE ID = ?").arg(role), {id});
                log.append(tr_("imp_role_added").arg(ref.partnerRole, ref.value));
            }
        }
    }
}

QString insertStatement(const Connection& connection, const ImportedRow& row, const QStringList& extra)
{
    QStringList columns;
    for (const auto& value : row.values)
        columns.append(SqlIdentifier::column(connection, row.table, value.first));
    for (const QString& name : extra)
        columns.append(SqlIdentifier::column(connection, row.table, name));
    QStringList marks(columns.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(SqlIdentifier::table(connection, row.table), columns.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")));
}

} // namespace

bool changesPartners(const Connection& connection, const std::vector<ImportedRow>& rows)
{
    QSet<QString> asked;
    for (const ImportedRow& row : rows)
        for (const ImportReference& ref : row.references) {
            if (ref.partnerRole.isEmpty() || asked.contains(ref.partnerRole + u'\n' + ref.value))
                continue;
            asked.insert(ref.partnerRole + u'\n' + ref.value);
            const QString role = SqlIdentifier::column(connection, QStringLiteral("PARTNER"), ref.partnerRole);
            const QVariant flag = connection.scalar(
                QStringLiteral("SELECT COALESCE(%1, 0) FROM PARTNER WHERE NAME = ?").arg(role), {ref.value});
            if (flag.isValid() && flag.toInt() == 0)
                return true;
        }
    return false;
}

int write(Connection& connection, const QString& vehicle, const std::vector<ImportedRow>& rows, QStringList& log)
{
    Transaction transaction(connection);
    writeReferences(connection, rows, log);
    log.append(tr_("imp_ready"));

    // Fill-ups take the vehicle's first fuel type.
    const QVariant fuelType =
        connection.scalar(QStringLiteral("SELECT FUELTYPE1 FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    const QString fuelTable = QStringLiteral("FUEL");
    // One prepared statement for each table and set of columns, bound again for each row.
    QHash<QString, QSqlQuery> statements;
    bool fillUps = false;
    int written = 0;
    for (const ImportedRow& row : rows) {
        const bool fillUp = row.table == fuelTable;
        QStringList extra{QStringLiteral("VEHICLEID")};
        if (fillUp)
            extra.append(QStringLiteral("FUELTYPE"));
        QString key = row.table;
        for (const auto& value : row.values)
            key += u',' + value.first;
        auto statement = statements.find(key);
        if (statement == statements.end()) {
            QSqlQuery prepared(connection.db());
            if (!prepared.prepare(insertStatement(connection, row, extra)))
                throw databaseError(prepared.lastError().text());
            statement = statements.insert(key, prepared);
        }
        int at = 0;
        for (const auto& value : row.values)
            statement->bindValue(at++, StoredFormat::bindable(value.second));
        statement->bindValue(at++, vehicle);
        if (fillUp)
            statement->bindValue(at++, fuelType.isValid() ? fuelType : QVariant());
        if (!statement->exec()) {
            const QString error = statement->lastError().text();
            log.append(tr_("imp_row_failed").arg(row.fileLine).arg(error));
            throw databaseError(error);
        }
        ++written;
        fillUps = fillUps || fillUp;
        log.append(tr_("imp_record_added").arg(written));
    }
    if (fillUps)
        FuelAverage::refigure(connection, vehicle, {}, -1);
    transaction.commit();
    return written;
}

} // namespace RecordImport
