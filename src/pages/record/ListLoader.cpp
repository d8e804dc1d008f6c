/*
 * Reads picker contents straight from the database. fill gathers the distinct LIST numbers of the
 * lookup pickers and reads them all with one query through lookupValues. Each role picker runs its
 * own query through roleValues, which filters on active flag, roles and an optional scope.
 */
#include "pages/record/ListLoader.h"

#include "data/Connection.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"
#include "pages/record/PickCombo.h"

#include <QSqlQuery>

#include <algorithm>

using SqlIdentifier::quoted;

QHash<int, QStringList> ListLoader::lookupValues(const QList<int>& lists) const
{
    // Every list asked for gets an entry first, so a list without active values yields an empty
    // list rather than a missing key.
    QHash<int, QStringList> values;
    for (const int list : lists)
        values.insert(list, {});
    if (lists.isEmpty())
        return values;
    // All of LIST is read in one query; rows that are inactive, malformed or of unrequested lists
    // are skipped in the loop.
    QSqlQuery q = m_connection.exec(QStringLiteral("SELECT TYPE, VALUE, ACTIVE FROM LIST ORDER BY ID"));
    while (q.next()) {
        if (!StoredFormat::toBool(q.value(2)))
            continue;
        bool ok = false;
        const int type = q.value(0).toString().toInt(&ok);
        // TYPE holds the list number as text: "14", not " 14" or "014".
        if (!ok || q.value(0).toString() != QString::number(type))
            continue;
        const auto it = values.find(type);
        if (it != values.end())
            it->append(q.value(1).toString());
    }
    return values;
}

QStringList ListLoader::roleValues(const RoleSource& source) const
{
    // Column layout: name columns first, then ACTIVE (or a literal 1 when activeOnly is off), then
    // the roles, then the scope column last. With two name columns and two roles, activeAt is 2,
    // the roles sit at 3 and 4 and the scope column at 5.
    QStringList columns;
    for (const QString& c : source.nameColumns)
        columns << quoted(c);
    const int activeAt = int(columns.size());
    columns << (source.activeOnly ? quoted(QStringLiteral("ACTIVE")) : QStringLiteral("1"));
    const int rolesAt = int(columns.size());
    for (const QString& r : source.roles)
        columns << quoted(r);
    const auto scope = m_scopes.constFind(source.table.toUpper());
    // An optIn scope applies only to sources that follow the site; other scopes apply whenever the
    // table has one.
    const bool scoped = scope != m_scopes.constEnd() && (!scope->optIn || source.followsSite);
    if (scoped)
        columns << quoted(scope->column);

    QSqlQuery q = m_connection.exec(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns.join(QLatin1Char(',')), quoted(source.table)));
    QStringList names;
    while (q.next()) {
        if (source.activeOnly && !StoredFormat::toBool(q.value(activeAt)))
            continue;
        // A source without roles accepts every row; otherwise one true role flag is enough.
        bool hasRole = source.roles.isEmpty();
        for (int i = 0; i < source.roles.size() && !hasRole; ++i)
            hasRole = StoredFormat::toBool(q.value(rolesAt + i));
        if (!hasRole)
            continue;
        // The scope column was appended last, so it is the final selected column.
        if (scoped && !scope->accept(q.value(int(columns.size()) - 1)))
            continue;
        QStringList parts;
        for (int i = 0; i < source.nameColumns.size(); ++i)
            parts << q.value(i).toString();
        // Name parts are joined with '-', e.g. "AB" and "123" give "AB-123"; a name that comes out
        // empty is skipped.
        const QString name = parts.join(QLatin1Char('-'));
        if (!name.isEmpty())
            names << name;
    }
    if (source.sorted)
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void ListLoader::fill(const QList<Picker>& pickers) const
{
    QList<int> lists;
    for (const Picker& p : pickers)
        if (!p.roleSource && p.list > 0 && !lists.contains(p.list))
            lists << p.list;
    const QHash<int, QStringList> values = lookupValues(lists);
    for (const Picker& p : pickers) {
        // A picker without a combo is skipped, though its list was still read.
        if (!p.combo)
            continue;
        p.combo->setItems(p.roleSource ? roleValues(*p.roleSource) : values.value(p.list));
    }
}
