#pragma once
// The rows of a table that belong to one owner: a vehicle's fill-ups, a trip's stops, an
// order's lines. They are the rows whose key column holds the owner's key and whose fixed
// columns hold their values (the stops and costs of trips carry MID 9); a page reads them by
// this condition, and the owner's Delete asks whether there are any or removes them. Every
// value is bound; the names come from the pages' declarations and are quoted.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class Connection;

namespace OwnedRows {

struct Fixed {
    QString column;
    QVariant value;
};

// A condition for a statement's WHERE and the values bound to its "?" in order.
struct Condition {
    QString where;
    QVariantList params;
};

// The owner's rows: keyColumn = key and every fixed column = its value. An empty key stands
// for an owner that is not stored (or no vehicle chosen): no row matches.
Condition of(const QString& keyColumn, const QString& key, const QList<Fixed>& fixed);

// The columns of an ORDER BY, quoted ("" for none).
QString orderBy(const QStringList& columns);

// Whether the table holds at least one row of the condition.
bool exist(const Connection& connection, const QString& table, const Condition& condition);
// Deletes them, in the caller's transaction when one is open.
void remove(Connection& connection, const QString& table, const Condition& condition);

// The stored values of these columns of the row whose keyColumn holds the key (the owner row a
// line is appended to, read again inside the line's transaction); nothing when there is none.
std::optional<QVariantMap> values(const Connection& connection, const QString& table, const QString& keyColumn,
                                  const QVariant& key, const QStringList& columns);

} // namespace OwnedRows
