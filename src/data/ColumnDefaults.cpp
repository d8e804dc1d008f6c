#include "data/ColumnDefaults.h"

#include <QSqlQuery>

namespace ColumnDefaults {

std::optional<QVariant> parse(const QString& sql)
{
    QString text = sql.trimmed();
    // Strips every layer of enclosing parentheses, so "((1))" becomes "1".
    while (text.size() >= 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        text = text.mid(1, text.size() - 2).trimmed();
    // Removes the quotes and turns each doubled quote into a single one, so "'it''s'" gives it's.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return QVariant(text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    bool ok = false;
    // An integer is tried before a double so that "1" stays an integer, while "0.5" fails here and
    // is read as a double.
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return QVariant(whole);
    const double number = text.toDouble(&ok);
    if (ok)
        return QVariant(number);
    return std::nullopt;
}

QList<QPair<QString, QVariant>> of(const Connection& connection, const QString& table)
{
    QList<QPair<QString, QVariant>> defaults;
    QSqlQuery q = connection.exec(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"), {table});
    while (q.next()) {
        // A column without a DEFAULT reports NULL, and an expression such as CURRENT_TIMESTAMP
        // fails parse, so both are skipped.
        if (q.value(1).isNull())
            continue;
        if (const auto value = parse(q.value(1).toString()))
            defaults.append({q.value(0).toString(), *value});
    }
    return defaults;
}

QList<QPair<QString, QVariant>> ofNewRow(const Connection& connection, const QString& table)
{
    QList<QPair<QString, QVariant>> values = of(connection, table);
    const QVariant active = connection.scalar(
        QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE upper(name) = 'ACTIVE' AND dflt_value IS NULL"),
        {table});
    // Only an ACTIVE column without a schema default gets 1; one that has a default is left to of.
    if (active.isValid() && !active.isNull())
        values.append({active.toString(), QVariant(1)});
    return values;
}

} // namespace ColumnDefaults
