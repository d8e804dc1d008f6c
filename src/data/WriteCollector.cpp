#include "data/WriteCollector.h"
#include "data/RunningTotals.h"
#include "data/SqliteStatement.h"

// The pre-update hook's declarations are behind SQLITE_ENABLE_PREUPDATE_HOOK, which the data
// library's build defines (the system library is built with it).
#include <sqlite3.h>

#include <algorithm>

WriteCollector::WriteCollector(sqlite3* db, RunningTotals* totals)
    : m_db(db), m_totals(totals), m_schemaVersion(db, "pragma schema_version")
{
    try {
        readShapes();
    } catch (...) {
        // Not readable yet (an empty file): every table counts as unknown until it is.
        m_shapesStale = true;
    }
    sqlite3_preupdate_hook(m_db, &WriteCollector::preUpdate, this);
    sqlite3_commit_hook(m_db, &WriteCollector::committing, this);
    sqlite3_rollback_hook(m_db, &WriteCollector::rollingBack, this);
    installAuthorizer();
}

void WriteCollector::installAuthorizer()
{
    sqlite3_set_authorizer(m_db, &WriteCollector::authorizing, this);
}

WriteCollector::~WriteCollector()
{
    sqlite3_preupdate_hook(m_db, nullptr, nullptr);
    sqlite3_commit_hook(m_db, nullptr, nullptr);
    sqlite3_rollback_hook(m_db, nullptr, nullptr);
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
}

void WriteCollector::readShapes()
{
    // Read first: a change made in between shows as a change after the shapes.
    const qint64 schema = m_schemaVersion.read();
    // Every column of every table, with whether it refers to VEHICLE (IDNAME).
    SqliteStatement st(m_db, QStringLiteral(
        "SELECT m.name, p.cid, upper(p.name), EXISTS(SELECT 1 FROM pragma_foreign_key_list(m.name) f "
        "WHERE f.\"from\" = p.name AND upper(f.\"table\") = 'VEHICLE' AND upper(IFNULL(f.\"to\", '')) = 'IDNAME') "
        "FROM sqlite_schema m, pragma_table_info(m.name) p "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!'"));
    QHash<QString, Shape> shapes;
    QHash<QString, int> namedVehicleId; // a VEHICLEID column without a reference (older files)
    while (st.step()) {
        const QString table = st.value(0).toString().toUpper();
        const int cid = st.value(1).toInt();
        const QString column = st.value(2).toString();
        Shape& shape = shapes[table];
        shape.columns = std::max(shape.columns, cid + 1);
        if (table == QLatin1String("VEHICLE")) {
            if (column == QLatin1String("IDNAME")) {
                shape.vehicleColumn = cid;
                shape.renames = true;
            }
        } else if (st.value(3).toInt() != 0 && shape.vehicleColumn < 0) {
            shape.vehicleColumn = cid;
        } else if (column == QLatin1String("VEHICLEID")) {
            namedVehicleId.insert(table, cid);
        }
    }
    for (auto it = namedVehicleId.constBegin(); it != namedVehicleId.constEnd(); ++it) {
        Shape& shape = shapes[it.key()];
        if (shape.vehicleColumn < 0)
            shape.vehicleColumn = it.value();
    }
    m_shapes = std::move(shapes);
    m_shapesSchema = schema;
    m_shapesStale = false;
}

void WriteCollector::preUpdate(void* self, sqlite3* db, int op, const char* database, const char* table,
                               long long oldRow, long long newRow)
{
    (void)db;
    // Only the file's own tables; a temporary table is nobody's concern.
    if (qstrcmp(database, "main") != 0)
        return;
    auto* collector = static_cast<WriteCollector*>(self);
    collector->note(op, table, oldRow, newRow);
    if (collector->m_totals)
        collector->m_totals->rowChanging(table, op);
}

void WriteCollector::note(int op, const char* tableName, long long oldRow, long long newRow)
{
    // Runs inside SQLite's step: nothing here may use the handle beyond the pre-update calls.
    if (m_lastTable.isNull() || qstrcmp(tableName, m_lastTableName.constData()) != 0) {
        m_lastTableName = QByteArray(tableName);
        m_lastTable = QString::fromUtf8(tableName).toUpper();
    }
    const QString table = m_lastTable;
    // A vehicle's text as kept, made again only when its bytes differ from the last one's.
    const auto vehicleOf = [this](sqlite3_value* value) {
        if (!value || sqlite3_value_type(value) == SQLITE_NULL)
            return QString();
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (!text)
            return QString();
        const QByteArrayView bytes(text, sqlite3_value_bytes(value));
        if (m_lastVehicle.isNull() || bytes != QByteArrayView(m_lastVehicleBytes)) {
            m_lastVehicleBytes = bytes.toByteArray();
            m_lastVehicle = QString::fromUtf8(bytes);
        }
        return m_lastVehicle;
    };
    const bool before = op != SQLITE_INSERT;
    const bool after = op != SQLITE_DELETE;
    if (before)
        m_pending.addRow(table, oldRow);
    if (after)
        m_pending.addRow(table, newRow);
    const auto shape = m_shapes.constFind(table);
    if (m_shapesStale || shape == m_shapes.constEnd() || shape->columns != sqlite3_preupdate_count(m_db)) {
        m_shapesStale = true;
        m_pending.setVehiclesUnknown(table);
        return;
    }
    if (shape->vehicleColumn < 0) {
        m_pending.setVehiclesUnknown(table);
        return;
    }
    QString old;
    QString now;
    sqlite3_value* value = nullptr;
    if (before && sqlite3_preupdate_old(m_db, shape->vehicleColumn, &value) == SQLITE_OK) {
        old = vehicleOf(value);
        m_pending.addVehicle(table, old);
    }
    value = nullptr;
    if (after && sqlite3_preupdate_new(m_db, shape->vehicleColumn, &value) == SQLITE_OK) {
        now = vehicleOf(value);
        m_pending.addVehicle(table, now);
    }
    if (shape->renames && before && after && !old.isEmpty() && !now.isEmpty() && old != now)
        m_pending.addRename(old, now);
    if (m_totals && before && after && old != now)
        m_totals->rowMoved(table, old, now);
}

int WriteCollector::authorizing(void* self, int action, const char*, const char*, const char*, const char*)
{
    // Told while a statement is compiled: one that creates, drops or alters a table makes the
    // shapes read so far unsure. Nothing is refused.
    switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_ALTER_TABLE: {
        auto* collector = static_cast<WriteCollector*>(self);
        collector->m_shapesStale = true;
        if (collector->m_totals)
            collector->m_totals->shapesChanged();
        break;
    }
    default:
        break;
    }
    return SQLITE_OK;
}

int WriteCollector::committing(void* self)
{
    auto* collector = static_cast<WriteCollector*>(self);
    // Refused: SQLite rolls the transaction back and tells the rollback hook.
    if (collector->m_commitGate && !collector->m_commitGate())
        return 1;
    collector->m_committed.merge(collector->m_pending);
    collector->m_pending = CommitNotice();
    if (collector->m_totals)
        collector->m_totals->committing();
    collector->m_committedUntaken = true;
    return 0; // the commit goes ahead
}

void WriteCollector::rollingBack(void* self)
{
    auto* collector = static_cast<WriteCollector*>(self);
    collector->discardPending();
    if (collector->m_totals)
        collector->m_totals->rollingBack();
    // After the commit hook and before the connection took the commit: writing the commit
    // failed (a full disk), and SQLite takes back the transaction the hook let through.
    if (collector->m_committedUntaken)
        collector->dropCommitted();
}

void WriteCollector::discardAll()
{
    m_pending = CommitNotice();
    dropCommitted();
}

void WriteCollector::dropCommitted()
{
    m_committed = CommitNotice();
    // The commit hook ran for a transaction whose commit then failed: the totals go back to
    // what they were before it.
    if (m_committedUntaken && m_totals)
        m_totals->commitFailed();
    m_committedUntaken = false;
}

CommitNotice WriteCollector::takeCommitted()
{
    CommitNotice taken;
    std::swap(taken, m_committed);
    if (m_committedUntaken && m_totals)
        m_totals->commitDone();
    m_committedUntaken = false;
    // A commit that wrote no row (a CREATE TABLE alone) reads nothing.
    if (taken.isEmpty())
        return taken;
    // The rows were noted with the places of the vehicle columns as read at m_shapesSchema;
    // where the schema moved since (another connection altered a table), they are unsure.
    bool sure = false;
    try {
        sure = m_shapesSchema && m_schemaVersion.read() == *m_shapesSchema;
    } catch (...) {
        // Not known: unsure.
    }
    if (!sure) {
        for (const QString& table : taken.tables())
            taken.setVehiclesUnknown(table);
        m_shapesStale = true;
    }
    if (m_shapesStale) {
        try {
            readShapes();
        } catch (...) {
            // Tried again next time; meanwhile such tables stay with their vehicles unknown.
        }
    }
    return taken;
}
