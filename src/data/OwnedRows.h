#pragma once
// The rows of a table that belong to one owner: a vehicle's fill-ups, a trip's stops, an
// order's lines. They are the rows whose key column holds the owner's key and whose fixed
// columns hold their values (the stops and costs of trips carry MID 9); a page reads them by
// this condition, and the owner's Delete asks whether there are any or removes them. A line
// appended to its owner (Line) is written by appendLine alone, whoever appends it. Every value
// is bound; the names come from the declarations and are quoted.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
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

// What a line of an owner row is, as one declaration: the line table and the column holding
// the owner's key, the owner's table and key column, the owner's columns a line copies, the
// fixed values every line carries, and the owner's flags that refuse new lines (any of them
// stored as set) with the refusal's caption and text.
struct Line {
    struct Copied {
        QString column;      // the line's column
        QString ownerColumn; // the owner's column it comes from
    };
    struct Lock {
        QStringList columns;
        QString captionId;
        QString textId;
    };
    QString table;
    QString column;
    QString ownerTable;
    QString ownerKeyColumn;
    QList<Copied> copies{};
    QList<Fixed> fixed{};
    Lock lock{};
};

// The owner row of a new line, read again inside the line's transaction before anything is
// written: gone, or a copied column no longer as the caller read it (`held`), throws a
// conflict; a lock column set throws the lock's WriteRefusal. Returns the stored values of
// the copied columns.
QVariantMap ownerOfLine(const Connection& connection, const Line& line, const QVariant& ownerKey,
                        const QVariantMap& held);
// Writes the line with these values, the owner's key, the copied columns (from ownerOfLine),
// the fixed values and the audit stamp. Returns its ID.
qint64 insertLine(Connection& connection, const Line& line, const QVariant& ownerKey, const QVariantMap& owner,
                  const QVariantMap& values, const QString& user, const QDateTime& now);
// Both, in the caller's transaction: the owner row read again, then the line's values taken
// (with the writes that come with them: the stock a line takes), then the line written.
qint64 appendLine(Connection& connection, const Line& line, const QVariant& ownerKey, const QVariantMap& held,
                  const std::function<QVariantMap(Connection& connection)>& values, const QString& user,
                  const QDateTime& now);

} // namespace OwnedRows
