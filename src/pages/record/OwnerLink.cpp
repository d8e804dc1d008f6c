/*
 * Ties a record page's rows to the current row of an owner dataset, or to a vehicle. start()
 * follows the owner's move, row-change and reset signals, and each change of the owner's stored
 * key (m_key) rebinds the read condition, applies the filter again and cancels the record being
 * edited. Unsaved edits are asked about in the move request, before the row moves, so
 * ownerRowChanged can drop them without asking. The refusal checks warn and return true.
 * appendOwned writes a line inside the caller's transaction through OwnedRows, under the lock that
 * appendingLock picks.
 */
#include "pages/record/OwnerLink.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Odometer.h"
#include "data/OwnedRows.h"
#include "data/StoredFormat.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordPage.h"
#include "pages/record/RowFilter.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

namespace {

// Whether the lock holds now, ClosedFrozen considered.
bool lockApplies(const OwnerLock& lock)
{
    // A lock that is off never holds; one declared whileFrozen holds only while the session's
    // ClosedFrozen is set.
    return lock.on && (!lock.whileFrozen || Session::instance().closedFrozen());
}

} // namespace

OwnerLink::OwnerLink(RecordPage& page) : QObject(&page), m_page(page), m_decl(page.m_decl) {}

void OwnerLink::start()
{
    // A page without an owner never subscribes, so its m_key stays empty.
    if (!m_decl.owner.present())
        return;
    Dataset& owner = m_page.m_dataModule.dataset(m_decl.owner.dataset);
    connect(&owner, &Dataset::moveRequested, this, [this](Dataset::MoveRequest& request) { ownerMoveRequested(request); });
    connect(&owner, &Dataset::currentRowChanged, this, [this] { ownerRowChanged(); });
    connect(&owner, &Dataset::reset, this, [this] { ownerRowChanged(); });
    // m_key starts empty, so this first call binds the rows to the stored row the owner already
    // holds.
    ownerRowChanged();
}

void OwnerLink::bindRows() const
{
    const OwnerDecl& owner = m_decl.owner;
    if (!owner.present() && !owner.vehicleBound())
        return;
    // An owner takes precedence: only a page without one, but vehicle-bound, reads by VEHICLEID =
    // m_vehicle.
    const OwnedRows::Condition condition = owner.present()
                                               ? OwnedRows::of(owner.column, m_key, m_decl.fixedValues)
                                               : OwnedRows::of(QStringLiteral("VEHICLEID"), m_vehicle, m_decl.fixedValues);
    m_page.m_dataModule.setCondition(m_decl.dataset, condition.where, condition.params,
                                     OwnedRows::orderBy(m_decl.readOrder));
}

void OwnerLink::ownerRowChanged()
{
    guarded((m_decl.dataset + QStringLiteral("Filter")).toLatin1().constData(), [&] {
        const Dataset& owner = m_page.m_dataModule.dataset(m_decl.owner.dataset);
        const int row = owner.isOpen() ? owner.currentRow() : -1;
        QString key;
        // Only a stored row (ID above 0) gives a key, so a new owner row not yet saved leaves
        // m_key empty, which shows no lines and makes missingRefused refuse writes.
        if (row >= 0 && owner.id(row) > 0)
            key = owner.originalValue(row, owner.column(m_decl.owner.keyColumn)).toString();
        // Same key, such as a reset that keeps the row: nothing rebinds and the edit is not
        // cancelled.
        if (key == m_key)
            return;
        m_key = key;
        bindRows();
        m_page.m_filter->apply();
        // Before the database is open (the pages are built with the window) there are no rows
        // to drop yet.
        if (!m_page.m_dataModule.isConnected())
            return;
        // The edit of the former owner's row goes (the move was asked about before).
        m_page.cancelRecord();
    });
}

void OwnerLink::ownerMoveRequested(Dataset::MoveRequest& request)
{
    // A move another page already refused stays refused; with nothing unsaved or no database there
    // is nothing to ask.
    if (request.refused || !m_page.m_dataModule.isConnected() || !m_page.hasUnsavedEdits())
        return;
    guarded((m_decl.owner.dataset + QStringLiteral("BeforeScroll")).toLatin1().constData(), [&] {
        // One question for all the owner's pages; without ConfirmNoSave the edits just go.
        if (!request.confirmed && Config::instance().read(ConfigKeys::ConfirmNoSave)) {
            if (Dialogs::instance().question(tr_("msg_7"), tr_("msg_240")) != Dialogs::Answer::Yes) {
                request.refused = true;
                return;
            }
        }
        // Set even when no question was shown, so the owner's other pages drop their edits without
        // asking again.
        request.confirmed = true;
        // Dropped here, before the move, so the cancelRecord in ownerRowChanged finds nothing
        // pending.
        m_page.dropEdits();
    });
}

void OwnerLink::putOwnedValues(int row) const
{
    Dataset& ds = m_page.dataset();
    const OwnerDecl& owner = m_decl.owner;
    // A value already in VEHICLEID is kept; it is filled only when empty and a current vehicle
    // exists.
    if (owner.vehicleBound() || owner.vehicle == VehicleTie::WhenEmpty) {
        const int column = ds.columnIndex(QStringLiteral("VEHICLEID"));
        const QString current = Session::instance().currentVehicle();
        if (column >= 0 && ds.value(row, column).toString().isEmpty() && !current.isEmpty())
            ds.setValue(row, column, current);
    }
    if (owner.present()) {
        ds.setValue(row, owner.column, m_key);
        const QVariantMap held = heldOwnerValues();
        for (const CopiedColumn& copy : owner.copies)
            if (held.contains(copy.ownerColumn))
                ds.setValue(row, copy.column, held.value(copy.ownerColumn));
    }
    // Fixed values come last, so one on a copied column overrides the owner's value.
    for (const FixedValue& f : m_decl.fixedValues)
        ds.setValue(row, f.column, f.value);
}

QVariantMap OwnerLink::heldOwnerValues() const
{
    QVariantMap values;
    const Dataset& owner = m_page.m_dataModule.dataset(m_decl.owner.dataset);
    const int row = owner.currentRow();
    if (row < 0)
        return values;
    // The owner's stored values, as for the key: an unsaved change in the owner row is not copied.
    for (const CopiedColumn& copy : m_decl.owner.copies)
        values.insert(copy.ownerColumn, owner.originalValue(row, owner.column(copy.ownerColumn)));
    return values;
}

bool OwnerLink::missingRefused() const
{
    const OwnerDecl& owner = m_decl.owner;
    const bool noVehicle = owner.vehicle != VehicleTie::None && Session::instance().currentVehicle().isEmpty();
    // Example: a vehicle tie with no current vehicle, or an owner with an empty key, refuses with
    // msg_72.
    if (!noVehicle && !(owner.present() && m_key.isEmpty()))
        return false;
    Dialogs::instance().warning(tr_("msg_24"), tr_("msg_72"));
    return true;
}

bool OwnerLink::closedRefused(qint64 id) const
{
    // The row's own ClosedRecordLock, unless its CLOSED only colours it under its owner.
    const Dataset& ds = m_page.dataset();
    // Each condition must hold: the owner declares closed locks, ClosedFrozen is set, the dataset
    // has CLOSED and the stored row is closed.
    if (!m_decl.owner.closedLocks() || !Session::instance().closedFrozen() || ds.columnIndex(QStringLiteral("CLOSED")) < 0
        || !RecordChecks::closedLocked(m_page.m_dataModule.connection(), m_decl.table, id))
        return false;
    Dialogs::instance().warning(tr_("msg_24"), tr_("msg_16"));
    return true;
}

const OwnerLock& OwnerLink::appendingLock() const
{
    // appendLock replaces the lines' own lock only when it is on.
    return m_decl.owner.appendLock.on ? m_decl.owner.appendLock : m_decl.owner.lock;
}

QStringList OwnerLink::lockColumns(const OwnerLock& lock) const
{
    const Dataset& owner = m_page.m_dataModule.dataset(m_decl.owner.dataset);
    QStringList columns;
    // A closed owner dataset yields no columns, so ownerLockRefused lets the write go.
    for (const QString& column : lock.columns)
        if (owner.isOpen() && owner.columnIndex(column) >= 0)
            columns << column;
    return columns;
}

bool OwnerLink::ownerLockRefused(bool forAppend) const
{
    const OwnerLock& lock = forAppend ? appendingLock() : m_decl.owner.lock;
    if (!m_decl.owner.present() || !lockApplies(lock) || m_key.isEmpty())
        return false;
    const Dataset& owner = m_page.m_dataModule.dataset(m_decl.owner.dataset);
    const int row = owner.currentRow();
    if (row < 0)
        return false;
    const QStringList columns = lockColumns(lock);
    if (columns.isEmpty())
        return false;
    // Read from the database, not from the owner dataset, so a lock stored since the rows were
    // read counts too.
    const auto stored = OwnedRows::values(m_page.m_dataModule.connection(), owner.table(), QStringLiteral("ID"),
                                          owner.id(row), columns);
    // No stored row, or none of the columns true, allows it; example: columns A and B stored false
    // and true refuses.
    if (!stored || std::none_of(columns.begin(), columns.end(),
                                [&](const QString& c) { return StoredFormat::toBool(stored->value(c)); }))
        return false;
    Dialogs::instance().warning(tr_(lock.captionId), tr_(lock.textId));
    return true;
}

void OwnerLink::runTotals(Connection& connection) const
{
    // Totals run only with a stored owner key; a page without one writes no totals.
    if (m_decl.owner.present() && m_decl.owner.totals && !m_key.isEmpty())
        m_decl.owner.totals(connection, m_key);
}

OwnedRows::Line OwnerLink::line() const
{
    const OwnerDecl& owner = m_decl.owner;
    OwnedRows::Line line;
    line.table = m_decl.table;
    line.column = owner.column;
    line.ownerTable = m_page.m_dataModule.dataset(owner.dataset).table();
    line.ownerKeyColumn = owner.keyColumn;
    for (const CopiedColumn& copy : owner.copies)
        line.copies.append({copy.column, copy.ownerColumn});
    line.fixed = m_decl.fixedValues;
    const OwnerLock& lock = appendingLock();
    // A lock that does not hold now leaves line.lock at its default.
    if (lockApplies(lock))
        line.lock = {lockColumns(lock), lock.captionId, lock.textId};
    return line;
}

qint64 OwnerLink::appendOwned(Connection& connection, const LineValues& values) const
{
    // Thrown instead of a warning: callers are expected to have refused through missingRefused
    // first.
    if (!m_decl.owner.present() || m_key.isEmpty())
        throw AppError(ErrorClass::InvalidOperation,
                       QStringLiteral("%1: a line needs a stored owner row").arg(m_decl.dataset));
    // The copied columns come from the owner's current row as stored when this is called.
    return appendOwned(connection, m_key, heldOwnerValues(), values);
}

qint64 OwnerLink::appendOwned(Connection& connection, const QString& ownerKey, const QVariantMap& ownerValues,
                              const LineValues& values) const
{
    // The line goes around the page's dataset, which keeps whatever the user is editing.
    return OwnedRows::appendLine(connection, line(), ownerKey, ownerValues, values, Session::instance().currentUser(),
                                 Clock::now());
}

std::optional<double> OwnerLink::dueOdometerBase(DueOdometerBase base) const
{
    if (!m_page.m_dataModule.isConnected() || base == DueOdometerBase::None)
        return std::nullopt;
    const Connection& connection = m_page.m_dataModule.connection();
    const QString current = Session::instance().currentVehicle();
    // This base ignores the owner: it is always the session's current vehicle.
    if (base == DueOdometerBase::CurrentVehicleLast) {
        if (current.isEmpty())
            return std::nullopt;
        return Odometer::lastOdometer(connection, current);
    }
    if (m_decl.owner.present()) {
        // The owner vehicle's own highest reading; none while it has no reading above 0. An
        // owner that is no vehicle (an order, a trip) gives no base.
        if (m_decl.owner.keyColumn != QLatin1String("IDNAME") || m_key.isEmpty())
            return std::nullopt;
        const auto highest = Odometer::highestReading(connection, m_key);
        // A highest reading of exactly 0 counts as none, so the due colours get no base.
        if (!highest || *highest == 0)
            return std::nullopt;
        return highest;
    }
    // A vehicle-bound page uses the session's current vehicle here, not m_vehicle.
    if (m_decl.owner.vehicleBound())
        return Odometer::lastOdometer(connection, current);
    return std::nullopt;
}
