/*
 * Builds an account's file address, reads a response body into rows and maps a record's kind to a
 * module and a table. takenOver and knownFuelType query the database. newRowValues turns a record
 * into the column values of a new row. The functions share no state.
 */
#include "exchange/OnlineRecords.h"

#include "data/Connection.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"
#include "rules/CsvRows.h"
#include "rules/Windows1252.h"

#include <QDate>
#include <QSqlQuery>
#include <QUrl>

namespace OnlineRecords {

namespace {

// Every byte but letters and digits is percent-encoded.
QString encoded(const QString& text)
{
    // Text is encoded as UTF-8 first. Letters, digits and "-._~" stay as they are, and every other
    // byte becomes %XX, so "a b@c" gives "a%20b%40c".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArray(), "-._~"));
}

} // namespace

QString fileAddress(const QString& base, const QString& name, const QString& password)
{
    // Example: name "ann" and password "p w" give base + "online/files/ann_fuels_p%20w.csv".
    return base + QStringLiteral("online/files/") + encoded(name) + QStringLiteral("_fuels_") + encoded(password)
           + QStringLiteral(".csv");
}

std::optional<QList<QStringList>> readFile(const QByteArray& body)
{
    const QString text = Windows1252::decode(body);
    // The check on the decoded text rejects any other page the server answers with, such as an
    // HTML page sent with status 200.
    if (!text.startsWith(QLatin1String("id,user,date")))
        return std::nullopt;
    return CsvRows::parse(text);
}

std::optional<Target> targetOf(const QString& kind)
{
    if (kind == QLatin1String("fuel"))
        return Target{QStringLiteral("fuel"), QStringLiteral("FUEL")};
    if (kind == QLatin1String("expense"))
        return Target{QStringLiteral("expense"), QStringLiteral("EXPENSE")};
    if (kind == QLatin1String("maintenance"))
        return Target{QStringLiteral("service"), QStringLiteral("SERVICE")};
    return std::nullopt;
}

std::optional<qint64> recordNumber(const QString& text)
{
    bool ok = false;
    // Text such as " 12" is refused because trimming changes it. "12" gives 12, and "1.5" or an
    // empty text gives nothing.
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || text.trimmed() != text)
        return std::nullopt;
    return n;
}

bool takenOver(const Connection& connection, const QString& table, qint64 number)
{
    // The table name cannot be bound, so it is quoted as an identifier, while the number is bound.
    // The search uses the same MID 37 and SID that newRowValues writes, so it finds exactly the
    // rows made by a takeover.
    QSqlQuery q = connection.query(QStringLiteral("SELECT ID FROM %1 WHERE MID = 37 AND SID = ? LIMIT 1")
                                       .arg(SqlIdentifier::quoted(table)),
                                   {number});
    return q.next();
}

bool knownFuelType(const Connection& connection, const QString& fuelType)
{
    QSqlQuery q = connection.query(QStringLiteral("SELECT ID FROM LIST WHERE TYPE = '4' AND VALUE = ? LIMIT 1"),
                                   {fuelType});
    return q.next();
}

QVariantMap newRowValues(const Target& target, const QStringList& record, qint64 number)
{
    const auto cell = [&record](Column c) { return record.value(c); };
    QVariantMap values;
    values.insert(QStringLiteral("MID"), 37);
    values.insert(QStringLiteral("SID"), number);
    // The first ten characters are the date part of the date and time, in year-month-day form. An
    // invalid date leaves DATE out, so the page keeps its own default.
    const QDate date = QDate::fromString(cell(Date).left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        values.insert(QStringLiteral("DATE"), date);
    // A cell that is empty or not a number leaves its column out instead of storing zero.
    const auto number_ = [&](Column c, const char* column) {
        if (const std::optional<double> n = StoredFormat::parseNumber(cell(c), QLatin1Char('.')))
            values.insert(QLatin1String(column), *n);
    };
    number_(Odometer, "ODOMETER");
    values.insert(QStringLiteral("NOTE"), cell(Note));
    if (target.table == QLatin1String("FUEL")) {
        values.insert(QStringLiteral("FUELTYPE"), cell(FuelType));
        number_(Quantity, "QUANTITY");
        number_(Amount, "COST");
        // Only an exact "1" counts as a full tank; any other text gives 0.
        values.insert(QStringLiteral("FULL"), cell(Full) == QLatin1String("1") ? 1 : 0);
    } else {
        values.insert(QStringLiteral("NAME"), cell(Name));
        // Expense rows take the amount as TOTAL, and service rows take it as TOTALCOST.
        number_(Amount, target.table == QLatin1String("EXPENSE") ? "TOTAL" : "TOTALCOST");
    }
    return values;
}

} // namespace OnlineRecords
