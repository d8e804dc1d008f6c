/*
 * Draws the next record number from the SETTINGS counter and turns it into text. AutoRecordID
 * calls drawRecordCounter, which raises the stored value inside a transaction, and then
 * formatRecordNumber pads the result; RecordCode only joins a prefix to that text.
 */
#include "data/RecordNumber.h"

#include "data/AppError.h"
#include "data/Connection.h"

#include <QSqlQuery>

QString formatRecordNumber(qint64 counter, int autoIdLength, int recordIdLength)
{
    const QString digits = QString::number(counter);
    // Pads only while recordIdLength exceeds the digit count: counter 42 with both lengths 6 gives
    // "42" (2 < 6), padded to "000042", while counter 1234567 stays "1234567".
    if (recordIdLength > digits.size())
        return digits.rightJustified(autoIdLength, QLatin1Char('0'));
    return digits;
}

QString RecordCode(const QString& prefix, const QString& newId)
{
    return prefix + newId;
}

std::optional<qint64> drawRecordCounter(Connection& connection)
{
    Transaction tx(connection);
    // Only a plain decimal value moves; 18 digits keep the increment inside 64 bits.
    QSqlQuery q = connection.exec(QStringLiteral(
        "UPDATE SETTINGS SET VALUE = CAST(CAST(VALUE AS INTEGER) + 1 AS TEXT) "
        "WHERE PARAMETER = 'RECORDID' AND VALUE <> '' AND VALUE NOT GLOB '*[^0-9]*' "
        "AND length(VALUE) <= 18 RETURNING VALUE"));
    QList<qint64> values;
    while (q.next())
        values.append(q.value(0).toLongLong());
    // Ends the UPDATE's result before another statement runs or the transaction commits.
    q.finish();

    // Several RECORDID rows would each have moved; the throw comes before commit, so that change
    // is never committed.
    if (values.size() > 1)
        throw databaseError(QStringLiteral("More than one RECORDID row in SETTINGS"));
    if (values.size() == 1) {
        tx.commit();
        return values.front();
    }

    // Nothing moved: tell a missing or empty value (no number, not an error) from one that
    // is not a counter at all.
    const QVariant stored = connection.scalar(QStringLiteral(
        "SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'RECORDID' "
        "AND VALUE IS NOT NULL AND VALUE <> '' LIMIT 1"));
    if (stored.isValid())
        throw AppError(ErrorClass::ConvertError,
                       QStringLiteral("\"%1\" is not a valid record number")
                           .arg(stored.toString()));
    tx.commit();
    return std::nullopt;
}

std::optional<QString> AutoRecordID(Connection& connection, int autoIdLength,
                                    int recordIdLength)
{
    const std::optional<qint64> counter = drawRecordCounter(connection);
    if (!counter)
        return std::nullopt;
    return formatRecordNumber(*counter, autoIdLength, recordIdLength);
}
