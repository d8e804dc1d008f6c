// The save of a Dataset: the old-value test that finds another installation's change (a
// conflict), the INSERT, UPDATE and DELETE of each buffered change, the rows read back as
// stored, the rows read again after a write outside the buffer, and a blob written alone.
#include "data/Dataset.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatasetSnapshot.h"
#include "data/DatasetValues.h"
#include "data/SqliteStatement.h"
#include "data/SqlIdentifier.h"

#include <QPointer>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

// The old-value check of an update or delete: the row's ID and the value every column had
// when read (or when this dataset last wrote it). Texts are compared as the bytes read, so
// that a text that is not valid UTF-8 still finds its row; blobs, which the dataset does
// not keep, are compared by their stamp (length and hash) in checkBlobsUnchanged.
struct Dataset::OldValues {
    QStringList terms;
    QVariantList params;
    std::vector<std::pair<int, QByteArray>> texts; // index into params -> bytes to bind
    std::vector<std::pair<int, BlobStamp>> blobs;  // column -> stamp of the stored blob

    QString where() const { return terms.join(QLatin1String(" AND ")); }
    // Binds params after the first values of a statement (those of its SET clause).
    void bind(SqliteStatement& st, QVariantList first) const
    {
        const int offset = int(first.size());
        first += params;
        st.bind(first);
        for (const auto& [index, bytes] : texts)
            sqlite3_bind_text64(st.get(), offset + index + 1, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_TRANSIENT, SQLITE_UTF8);
    }
};

QByteArray Dataset::originalText(int handle, int column) const
{
    const Change* c = changeOf(handle);
    if (c && !c->base.empty()) {
        const auto raw = c->rawBase.find(column);
        return raw != c->rawBase.end() ? raw->second : c->base[size_t(column)].toString().toUtf8();
    }
    return m_data->text(handle, column).toByteArray();
}

std::optional<BlobStamp> Dataset::originalBlob(int handle, int column) const
{
    const Change* c = changeOf(handle);
    if (c && !c->base.empty()) {
        const auto stamp = c->blobBase.find(column);
        if (stamp != c->blobBase.end())
            return stamp->second;
        return std::nullopt;
    }
    if (handle < storedCount() && m_data->type(handle, column) == DatasetSnapshot::Blob)
        return snapshotBlob(handle, column);
    return std::nullopt;
}

BlobStamp Dataset::snapshotBlob(int handle, int column) const
{
    if (!m_data->columns[size_t(column)].byLength)
        return m_data->blob(handle, column);
    const quint64 key = DatasetValues::stampKey(handle, column);
    auto it = m_blobStamps.find(key);
    if (it == m_blobStamps.end()) {
        stampBlobs(handle);
        it = m_blobStamps.find(key);
    }
    return it != m_blobStamps.end() ? it->second : BlobStamp::changed();
}

// The stamp of a blob read by its length, from the bytes stored now: those of the blob read
// when the stored length is the one read, else a stamp that no stored blob matches.
void Dataset::keepStamp(int handle, int column, qint64 storedLength, QByteArrayView bytes) const
{
    const bool same = quint64(storedLength) == m_data->blob(handle, column).size;
    m_blobStamps[DatasetValues::stampKey(handle, column)] = same ? BlobStamp::of(bytes) : BlobStamp::changed();
}

// Hashes the stored blobs of a row read from the snapshot whose columns hold blob lengths,
// by one statement, unless they were hashed since the rows were read. A row no longer stored
// keeps stamps that match nothing.
void Dataset::stampBlobs(int handle) const
{
    if (!m_data || handle < 0 || handle >= storedCount() || m_data->idColumn < 0 || m_data->table.isEmpty())
        return;
    const Change* change = changeOf(handle);
    if (change && !change->base.empty())
        return; // the row's stamps are those of its own write
    const auto& cols = m_data->columns;
    std::vector<int> which;
    QStringList select;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].byLength && !cols[size_t(c)].origin.isEmpty() && m_data->type(handle, c) == DatasetSnapshot::Blob
            && !m_blobStamps.count(DatasetValues::stampKey(handle, c))) {
            which.push_back(c);
            select << SqlIdentifier::quoted(cols[size_t(c)].origin) << QStringLiteral("length(%1)").arg(SqlIdentifier::quoted(cols[size_t(c)].origin));
        }
    }
    if (which.empty())
        return;
    SqliteStatement st(m_connection->handle(),
                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(select.join(QLatin1Char(',')), SqlIdentifier::quoted(m_data->table), SqlIdentifier::quoted(cols[size_t(m_data->idColumn)].origin)));
    st.bind({m_data->value(handle, m_data->idColumn)});
    const bool stored = st.step();
    for (int i = 0; i < int(which.size()); ++i) {
        const int c = which[size_t(i)];
        if (!stored || sqlite3_column_type(st.get(), 2 * i) == SQLITE_NULL) {
            m_blobStamps[DatasetValues::stampKey(handle, c)] = BlobStamp::changed();
            continue;
        }
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st.get(), 2 * i));
        keepStamp(handle, c, sqlite3_column_int64(st.get(), 2 * i + 1),
                  QByteArrayView(data, sqlite3_column_bytes(st.get(), 2 * i)));
    }
}

// The row that becomes current is the one the user sees and may change: its blobs are
// stamped now. A stamp that can not be taken now is taken when the row is written.
void Dataset::stampCurrentRow()
{
    if (isOpen() && m_current >= 0)
        stampBlobsIfPossible(handleAt(m_current));
}

void Dataset::stampBlobsIfPossible(int handle) const
{
    try {
        stampBlobs(handle);
    } catch (const AppError&) {
    }
}

Dataset::OldValues Dataset::oldValues(int handle) const
{
    const auto& cols = m_data->columns;
    const int idCol = m_data->idColumn;
    OldValues old;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].origin.isEmpty() || (m_keyOnly && c != idCol))
            continue;
        const QVariant original = handleOriginal(handle, c);
        if (original.typeId() == QMetaType::QByteArray) {
            if (const auto stamp = originalBlob(handle, c))
                old.blobs.emplace_back(c, *stamp);
            continue;
        }
        if (original.typeId() == QMetaType::QString)
            old.texts.emplace_back(int(old.params.size()), originalText(handle, c));
        old.terms << SqlIdentifier::quoted(cols[size_t(c)].origin) + QLatin1String(" IS ?");
        old.params << original;
    }
    return old;
}

void Dataset::checkBlobsUnchanged(int handle, const OldValues& old) const
{
    if (old.blobs.empty())
        return;
    const auto& cols = m_data->columns;
    QStringList names;
    for (const auto& [column, stamp] : old.blobs)
        names << SqlIdentifier::quoted(cols[size_t(column)].origin);
    SqliteStatement st(m_connection->handle(),
                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(names.join(QLatin1Char(',')), SqlIdentifier::quoted(m_data->table),
                                SqlIdentifier::quoted(cols[size_t(m_data->idColumn)].origin)));
    st.bind({handleOriginal(handle, m_data->idColumn)});
    if (!st.step())
        throw conflictError(handle);
    for (int i = 0; i < int(old.blobs.size()); ++i) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st.get(), i));
        if (sqlite3_column_type(st.get(), i) == SQLITE_NULL
            || BlobStamp::of(QByteArrayView(data, sqlite3_column_bytes(st.get(), i))) != old.blobs[size_t(i)].second)
            throw conflictError(handle);
    }
}

AppError Dataset::conflictError(int handle) const
{
    const int idCol = m_data->idColumn;
    const QVariant id = idCol >= 0 ? handleOriginal(handle, idCol) : QVariant();
    return ::conflictError(QStringLiteral("The record (%1, ID %2) has been changed or deleted by another user "
                                          "in the meantime. Nothing was saved; refresh and try again.")
                               .arg(m_data->table, id.toString()));
}

// Re-reads a written row so that its values are those stored (defaults, affinities); texts
// that are not valid UTF-8 and the stamps of blobs are kept for the next old-value check.
void Dataset::readBack(int handle, qint64 rowid, Change& change) const
{
    if (!readStored(rowid, change))
        throw conflictError(handle);
}

// The stored values of the row with this rowid into change.values; false when it is gone.
bool Dataset::readStored(qint64 rowid, Change& change) const
{
    const auto& cols = m_data->columns;
    QStringList select;
    std::vector<int> which;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].origin.isEmpty())
            continue;
        select << SqlIdentifier::quoted(cols[size_t(c)].origin);
        which.push_back(c);
    }
    SqliteStatement st(m_connection->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                                   .arg(select.join(QLatin1Char(',')), SqlIdentifier::quoted(m_data->table)));
    st.bind({rowid});
    if (!st.step())
        return false;
    change.rawBase.clear();
    change.blobBase.clear();
    for (int i = 0; i < int(which.size()); ++i) {
        const int c = which[size_t(i)];
        const int type = sqlite3_column_type(st.get(), i);
        if (type != SQLITE_NULL && (type == SQLITE_BLOB || cols[size_t(c)].blob)) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(st.get(), i));
            change.blobBase[c] = BlobStamp::of(QByteArrayView(data, sqlite3_column_bytes(st.get(), i)));
            change.values[size_t(c)] = QByteArray();
            continue;
        }
        if (type == SQLITE_TEXT) {
            const QByteArrayView bytes(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i)),
                                       sqlite3_column_bytes(st.get(), i));
            if (!bytes.isValidUtf8())
                change.rawBase[c] = bytes.toByteArray();
        }
        change.values[size_t(c)] = st.value(i);
    }
    return true;
}

// A change about to take base values of its own keeps what the snapshot knew beyond them.
void Dataset::keepOriginals(int handle, Change& change) const
{
    if (!change.base.empty() || handle >= storedCount())
        return;
    for (int c = 0; c < columnCount(); ++c) {
        const auto type = m_data->type(handle, c);
        if (type == DatasetSnapshot::Blob) {
            change.blobBase[c] = snapshotBlob(handle, c);
        } else if (type == DatasetSnapshot::Text) {
            const QByteArrayView bytes = m_data->text(handle, c);
            if (!bytes.isValidUtf8())
                change.rawBase[c] = bytes.toByteArray();
        }
    }
}

void Dataset::writeDelete(int handle)
{
    const OldValues old = oldValues(handle);
    checkBlobsUnchanged(handle, old);
    SqliteStatement st(m_connection->handle(), QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlIdentifier::quoted(m_data->table), old.where()));
    old.bind(st, {});
    if (st.run() != 1)
        throw conflictError(handle);
}

void Dataset::writeInsert(int handle, Change& change)
{
    const auto& cols = m_data->columns;
    QStringList names;
    QVariantList params;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].origin.isEmpty())
            continue;
        QVariant v = change.values[size_t(c)];
        if (cols[size_t(c)].blob) {
            const auto b = change.blobs.find(c);
            if (b == change.blobs.end())
                continue;
            v = b->second.isNull() ? QVariant() : QVariant(b->second);
        }
        if (v.isNull())
            continue; // the column's default applies
        names << SqlIdentifier::quoted(cols[size_t(c)].origin);
        params << v;
    }
    const QString table = SqlIdentifier::quoted(m_data->table);
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    sqlite3* db = m_connection->handle();
    SqliteStatement st(db, sql);
    st.bind(params);
    st.run();
    readBack(handle, sqlite3_last_insert_rowid(db), change);
}

// Only the columns whose values differ from the old ones are set.
void Dataset::writeUpdate(int handle, Change& change)
{
    const auto& cols = m_data->columns;
    QStringList sets;
    QVariantList params;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].origin.isEmpty())
            continue;
        if (cols[size_t(c)].blob) {
            const auto b = change.blobs.find(c);
            if (b == change.blobs.end())
                continue;
            sets << SqlIdentifier::quoted(cols[size_t(c)].origin) + QLatin1String(" = ?");
            params << (b->second.isNull() ? QVariant() : QVariant(b->second));
        } else if (!DatasetValues::sameValue(change.values[size_t(c)], handleOriginal(handle, c))) {
            sets << SqlIdentifier::quoted(cols[size_t(c)].origin) + QLatin1String(" = ?");
            params << change.values[size_t(c)];
        }
    }
    if (sets.isEmpty()) {
        keepOriginals(handle, change);
        return;
    }
    const OldValues old = oldValues(handle);
    checkBlobsUnchanged(handle, old);
    SqliteStatement st(m_connection->handle(), QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                                   .arg(SqlIdentifier::quoted(m_data->table), sets.join(QLatin1Char(',')), old.where()));
    old.bind(st, params);
    if (st.run() != 1)
        throw conflictError(handle);
    if (m_data->idColumn >= 0)
        readBack(handle, change.values[size_t(m_data->idColumn)].toLongLong(), change);
}

// Writes one buffered change and brings it to the state "as stored".
void Dataset::writeChange(int handle, Change& change)
{
    switch (change.kind) {
    case Change::Kind::Deleted:
        writeDelete(handle);
        change.kind = Change::Kind::Gone;
        return;
    case Change::Kind::Inserted:
        writeInsert(handle, change);
        break;
    default:
        writeUpdate(handle, change);
        break;
    }
    change.kind = Change::Kind::Stored;
    change.base = change.values;
    change.blobs.clear();
}

void Dataset::applyUpdates()
{
    if (!isOpen())
        return;
    std::vector<int> pending;
    for (const auto& [handle, c] : m_changes) {
        if (c.kind == Change::Kind::Modified || c.kind == Change::Kind::Inserted || c.kind == Change::Kind::Deleted)
            pending.push_back(handle);
    }
    if (pending.empty())
        return;
    requireTable();
    if (m_keyOnly && m_data->idColumn < 0)
        throw databaseError(QStringLiteral("%1: rows found by key need an ID column").arg(m_name));
    std::sort(pending.begin(), pending.end(),
              [this](int a, int b) { return m_changes.at(a).order < m_changes.at(b).order; });

    // Each write works on a copy of its row's change; the buffer itself changes only once
    // every write has succeeded, so a failure leaves it exactly as it was.
    std::vector<std::pair<int, Change>> written;
    written.reserve(pending.size());
    std::vector<WrittenRow> rows;
    Connection& connection = *m_connection;
    Transaction tx(connection);
    const bool wasCurrent = !m_currentState.isEmpty() && m_currentState == databaseStateNow();
    const int idCol = m_data->idColumn;
    for (const int handle : pending) {
        Change change = m_changes.at(handle);
        WrittenRow row;
        if (change.kind != Change::Kind::Inserted) {
            for (int c = 0; c < columnCount(); ++c)
                row.before.push_back(handleOriginal(handle, c));
        }
        writeChange(handle, change);
        if (change.kind != Change::Kind::Gone)
            row.after = change.values;
        if (idCol >= 0)
            row.id = (row.after.empty() ? row.before : row.after)[size_t(idCol)].toLongLong();
        rows.push_back(std::move(row));
        written.emplace_back(handle, std::move(change));
    }
    tx.commit();
    m_lastWritten = std::move(rows);
    m_writtenWhileCurrent = wasCurrent;
    m_currentState.clear();

    if (!tx.isOutermost())
        restoreOnRollback(m_changes);
    m_lastWrittenHandles.clear();
    for (auto& [handle, change] : written) {
        m_lastWrittenHandles.push_back(handle);
        m_changes[handle] = std::move(change);
    }
    emit valueChanged(-1, -1);
}

void Dataset::startOutsideWrite()
{
    m_writtenWhileCurrent = isOpen() && !m_currentState.isEmpty() && m_currentState == databaseStateNow();
}

void Dataset::refreshRows(const std::vector<qint64>& ids, bool complete)
{
    if (!isOpen())
        return;
    requireTable();
    if (m_data->idColumn < 0)
        throw databaseError(QStringLiteral("%1: rows found by key need an ID column").arg(m_name));
    // The rows of these IDs among the rows held.
    std::unordered_map<qint64, int> handles;
    for (const qint64 id : ids) {
        const int handle = handleOfId(id, true);
        handles.emplace(id, handle >= 0 && handleVisible(handle) ? handle : -1);
    }
    std::vector<std::pair<int, std::optional<Change>>> before;
    bool vouched = complete && m_writtenWhileCurrent;
    for (const auto& [id, handle] : handles) {
        if (handle < 0) {
            vouched = false; // a row this dataset does not hold: only a re-read brings it
            continue;
        }
        const auto it = m_changes.find(handle);
        if (it != m_changes.end() && it->second.kind != Change::Kind::Stored) {
            vouched = false; // pending edits stay as they are
            continue;
        }
        before.emplace_back(handle, it != m_changes.end() ? std::optional<Change>(it->second) : std::nullopt);
        Change change = it != m_changes.end() ? it->second : changeOfSnapshot(handle, Change::Kind::Stored);
        if (!readStored(id, change)) {
            change.kind = Change::Kind::Gone;
            vouched = false;
        }
        change.base = change.values;
        m_changes[handle] = std::move(change);
    }
    m_writtenWhileCurrent = false;
    m_currentState = vouched ? databaseStateNow() : QString();
    if (vouched) {
        for (const auto& [handle, change] : before)
            m_unplaced.push_back(handle);
        m_unplaced.insert(m_unplaced.end(), m_lastWrittenHandles.begin(), m_lastWrittenHandles.end());
    }
    m_lastWrittenHandles.clear();
    if (m_connection->inTransaction()) {
        // Should the caller roll back, these rows are as they were before.
        QPointer<Dataset> self(this);
        m_connection->onTransactionEnd([self, generation = m_generation, before = std::move(before)](bool committed) {
            if (committed || !self || self->m_generation != generation)
                return;
            for (const auto& [handle, change] : before) {
                if (change)
                    self->m_changes[handle] = *change;
                else
                    self->m_changes.erase(handle);
            }
            self->m_currentState.clear();
            emit self->valueChanged(-1, -1);
        });
    }
    emit valueChanged(-1, -1);
}

// Joined a caller's transaction: should the caller roll back, the rows are not stored after
// all and the buffer must hold what it held before.
void Dataset::restoreOnRollback(std::unordered_map<int, Change> before)
{
    QPointer<Dataset> self(this);
    m_connection->onTransactionEnd([self, generation = m_generation, before = std::move(before)](bool committed) {
        if (committed || !self || self->m_generation != generation)
            return;
        self->m_changes = before;
        self->m_currentState.clear();
        self->m_writtenWhileCurrent = false;
        emit self->valueChanged(-1, -1);
    });
}

void Dataset::writeBlob(int row, int column, const QByteArray& data)
{
    const int handle = handleAt(row);
    if (column < 0 || column >= columnCount() || !isBlobColumn(column))
        throw databaseError(QStringLiteral("%1: column %2 holds no blob").arg(m_name).arg(column));
    requireTable();
    const auto& col = m_data->columns[size_t(column)];
    if (m_data->idColumn < 0 || col.origin.isEmpty()
        || (changeOf(handle) && changeOf(handle)->kind == Change::Kind::Inserted))
        throw databaseError(QStringLiteral("%1: %2 can only be written on a stored record").arg(m_name, col.name));

    Connection& connection = *m_connection;
    Transaction tx(connection);
    const OldValues old = oldValues(handle);
    checkBlobsUnchanged(handle, old);
    SqliteStatement st(connection.handle(), QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                                                .arg(SqlIdentifier::quoted(m_data->table), SqlIdentifier::quoted(col.origin), old.where()));
    old.bind(st, {data.isNull() ? QVariant() : QVariant(data)});
    if (st.run() != 1)
        throw conflictError(handle);
    tx.commit();

    const auto before = m_changes;
    // The row's old values now hold the written blob; its other pending edits stay pending.
    auto it = m_changes.find(handle);
    if (it == m_changes.end())
        it = m_changes.emplace(handle, changeOfSnapshot(handle, Change::Kind::Stored)).first;
    Change& c = it->second;
    if (c.base.empty()) {
        keepOriginals(handle, c);
        for (int i = 0; i < columnCount(); ++i)
            c.base.push_back(m_data->value(handle, i));
    }
    const QVariant stored = data.isNull() ? QVariant() : QVariant(QByteArray());
    c.base[size_t(column)] = stored;
    c.values[size_t(column)] = stored;
    c.blobs.erase(column);
    if (data.isNull())
        c.blobBase.erase(column);
    else
        c.blobBase[column] = BlobStamp::of(data);
    if (!tx.isOutermost())
        restoreOnRollback(before);
    emit valueChanged(row, column);
}
