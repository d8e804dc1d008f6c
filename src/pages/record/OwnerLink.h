#pragma once
// What a record page's rows belong to, as its OwnerDecl says: the Main page's current vehicle,
// or the current row of another page's dataset (a vehicle's insurances, an order's lines).
// The link reads only the owner's rows (a bound condition), puts the owner's key, the copied
// columns and the page's fixed values into the rows that New appends and Save writes, refuses
// a write while the owner is missing or locked, asks before the owner's row moves away from
// unsaved lines, keeps the owner's totals right inside the lines' transactions, and appends
// lines that another page's button adds (appendOwned) under the same rules.
#include "pages/record/RecordPageDecl.h"

#include "data/Dataset.h"
#include "data/OwnedRows.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class Connection;
class RecordPage;

class OwnerLink : public QObject {
    Q_OBJECT
public:
    explicit OwnerLink(RecordPage& page);

    // Follows the owner dataset's row from now on (once the page's form is built).
    void start();

    // The owner row's stored key ("" while there is none or it is not stored), and the
    // vehicle whose rows a vehicle-bound page reads.
    const QString& key() const { return m_key; }
    const QString& vehicle() const { return m_vehicle; }
    void setVehicle(const QString& vehicle) { m_vehicle = vehicle; }

    // The condition the rows are read by: the vehicle's or the owner's, with the fixed values.
    void bindRows() const;
    // The vehicle, the owner's key and copied columns, and the fixed values into a row.
    void putOwnedValues(int row) const;

    // Save and writes outside Save: refused (msg_72) without the current vehicle a vehicle-bound
    // page needs, or without a stored owner row.
    bool missingRefused() const;
    // ClosedRecordLock: the stored CLOSED of the page's own row while ClosedFrozen is set
    // (unless the owner's lock stands for it); true after msg_16.
    bool closedRefused(qint64 id) const;
    // The owner's lock over its lines (forAppend: over lines that other pages' buttons append,
    // OwnerDecl::appendLock when declared): true after its message while the owner row is
    // stored as locked.
    bool ownerLockRefused(bool forAppend = false) const;
    // Both, as Save, Delete and writes outside Save check them.
    bool lockRefused(qint64 id) const { return closedRefused(id) || ownerLockRefused(); }

    // Inside a transaction that wrote lines: the owner's figures that come from them.
    void runTotals(Connection& connection) const;
    // Before the owner's row moves while lines are unsaved: msg_240 (once for all the owner's
    // pages); Yes drops the edits, No keeps the row where it is.
    void ownerMoveRequested(Dataset::MoveRequest& request);

    // The line's values, given inside the transaction once the owner row was read again (the
    // writes that come with the line, as the stock it takes, run there).
    using LineValues = std::function<QVariantMap(Connection& connection)>;
    // Appends a line of the owner's current row inside the caller's transaction
    // (OwnedRows::appendLine): the owner row is read again first (a row gone or changed by
    // another user since it was read is a conflict; one locked meanwhile a refusal), then the
    // values are taken, and the line gets the owner's key, the copied columns, the fixed values
    // and the audit stamp. Returns its ID.
    qint64 appendOwned(Connection& connection, const LineValues& values) const;
    // The same for a given owner row and its copied columns as read.
    qint64 appendOwned(Connection& connection, const QString& ownerKey, const QVariantMap& ownerValues,
                       const LineValues& values) const;
    // The page's lines as the data layer declares a line of an owner.
    OwnedRows::Line line() const;

    // The odometer the due colours compare with, by the owner (or vehicle) of the rows.
    std::optional<double> dueOdometerBase(DueOdometerBase base) const;

private:
    void ownerRowChanged();
    // The lock over appended lines: the declared appendLock, else the lines' own lock.
    const OwnerLock& appendingLock() const;
    // The lock's columns that the owner's rows have.
    QStringList lockColumns(const OwnerLock& lock) const;
    // The owner row's stored values of the copied columns.
    QVariantMap heldOwnerValues() const;

    RecordPage& m_page;
    const RecordPageDecl& m_decl;
    QString m_key;
    QString m_vehicle;
};
