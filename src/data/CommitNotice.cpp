/*
 * Records, per written table, the rowids and vehicle names that committed writes touched, plus a
 * map of vehicle renames whose chains are collapsed as they are added. The add methods build it
 * entry by entry, only cuts it down to the tables a listener watches, and merge folds several
 * notices into one, so a batch answers as if one commit had written everything. An entry that any
 * add method creates starts with its vehicles known until setVehiclesUnknown clears that flag.
 */
#include "data/CommitNotice.h"

QSet<QString> CommitNotice::tables() const
{
    QSet<QString> names;
    for (auto it = m_tables.constBegin(); it != m_tables.constEnd(); ++it)
        names.insert(it.key());
    return names;
}

bool CommitNotice::wroteAny(const QSet<QString>& tables) const
{
    for (const QString& t : tables)
        if (m_tables.contains(t))
            return true;
    return false;
}

const CommitNotice::Table* CommitNotice::table(const QString& name) const
{
    const auto it = m_tables.constFind(name);
    // The pointer refers into m_tables and holds only until the notice is next changed.
    return it == m_tables.constEnd() ? nullptr : &*it;
}

bool CommitNotice::touches(const QSet<QString>& tables, const QString& vehicle) const
{
    for (const QString& t : tables) {
        const Table* written = table(t);
        // A table with unknown vehicles counts as touched for any vehicle; a table absent from the
        // notice counts for none.
        if (written && (!written->vehiclesKnown || written->vehicles.contains(vehicle)))
            return true;
    }
    return false;
}

std::optional<QSet<QString>> CommitNotice::vehicles(const QSet<QString>& tables) const
{
    QSet<QString> names;
    for (const QString& t : tables) {
        const Table* written = table(t);
        if (!written)
            continue;
        // One table with unknown vehicles makes the whole answer unknown, even if the others list
        // vehicles; unwritten tables add nothing, so when none was written the result is an empty
        // set.
        if (!written->vehiclesKnown)
            return std::nullopt;
        names.unite(written->vehicles);
    }
    return names;
}

CommitNotice CommitNotice::only(const QSet<QString>& tables) const
{
    CommitNotice part;
    for (const QString& t : tables) {
        const auto it = m_tables.constFind(t);
        if (it != m_tables.constEnd())
            part.m_tables.insert(t, *it);
    }
    // Renames travel only with a non-empty part, so a listener that gets no tables gets no renames
    // either.
    if (!part.isEmpty())
        part.m_renamed = m_renamed;
    return part;
}

void CommitNotice::merge(const CommitNotice& other)
{
    for (auto it = other.m_tables.constBegin(); it != other.m_tables.constEnd(); ++it) {
        Table& mine = m_tables[it.key()];
        mine.rows.unite(it->rows);
        mine.vehicles.unite(it->vehicles);
        // operator[] gives a new entry vehiclesKnown true, so the entry takes the other notice's
        // flag; once unknown, a table stays unknown through later merges.
        mine.vehiclesKnown = mine.vehiclesKnown && it->vehiclesKnown;
    }
    for (auto it = other.m_renamed.constBegin(); it != other.m_renamed.constEnd(); ++it)
        addRename(it.key(), it.value());
}

void CommitNotice::addRow(const QString& table, qint64 rowId)
{
    m_tables[table].rows.insert(rowId);
}

void CommitNotice::addVehicle(const QString& table, const QString& vehicle)
{
    m_tables[table].vehicles.insert(vehicle);
}

void CommitNotice::setVehiclesUnknown(const QString& table)
{
    m_tables[table].vehiclesKnown = false;
}

void CommitNotice::addRename(const QString& from, const QString& to)
{
    // A to B, then B to C, is A to C; back to the start is no rename.
    QString origin = from;
    for (auto it = m_renamed.begin(); it != m_renamed.end(); ++it) {
        if (it.value() == from) {
            origin = it.key();
            m_renamed.erase(it);
            break;
        }
    }
    if (origin != to)
        m_renamed.insert(origin, to);
}
