/*
 * All MESSAGE reads and writes for one user. The lists and the draft go through DataModule's named
 * datasets. send, markRead and the deletes each open a Transaction and decide from rows read
 * inside it. changeOne serves the single-row writes: it selects by a condition that includes the
 * user, lets a callback change or delete the row, applies and commits. unreadCondition is shared
 * by unreadCount, markRead and deleteSent, and isUnread applies the same rule to a value already
 * read.
 */
#include "modules/message/store/MessageStore.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/StoredFormat.h"

#include <functional>

namespace {

// Treats both NULL and 0 as unread; isUnread must keep the same rule.
const QString unreadCondition = QStringLiteral("(STATUS IS NULL OR STATUS = 0)");

// One operation on the one message a condition finds, read inside the operation's transaction.
// It is written through a dataset, whose update and delete find the row by its ID and every
// value just read: the receiver or sender and the unread status are part of the write
// statement itself. False, with nothing written, when the condition finds no message.
bool changeOne(Connection& connection, const QString& condition, const QVariantList& params,
               const std::function<void(Dataset& row)>& change)
{
    Transaction tx(connection);
    Dataset row(QStringLiteral("MESSAGE"), &connection);
    row.setStatement(QStringLiteral("SELECT * FROM MESSAGE WHERE ") + condition, params);
    row.open();
    // With zero rows or more than one, the function returns before anything is changed, applied or
    // committed.
    if (row.rowCount() != 1)
        return false;
    change(row);
    row.applyUpdates();
    tx.commit();
    return true;
}

// Returns the first row in Inserted state and throws InvalidOperation when none exists, for
// example when send runs without a row appended by New.
int insertedRow(const Dataset& draft)
{
    for (int r = 0; r < draft.rowCount(); ++r) {
        if (draft.rowState(r) == Dataset::RowState::Inserted)
            return r;
    }
    throw AppError(ErrorClass::InvalidOperation, QStringLiteral("No message is being written"));
}

} // namespace

namespace MessageStore {

bool isUnread(const QVariant& status)
{
    if (status.isNull())
        return true;
    const std::optional<double> n = StoredFormat::toNumber(status);
    // Worked cases: NULL gives unread; 0 gives 0 and unread; 1 gives read; a non-numeric value
    // gives nullopt and is treated as read.
    return n && *n == 0;
}

int unreadCount(const Connection& connection, const QString& user)
{
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM MESSAGE WHERE RECEIVER = ? AND ") + unreadCondition, {user})
        .toInt();
}

void openLists(DataModule& dataModule, const QString& user)
{
    dataModule.reopen(QStringLiteral("tblMessage"), QStringLiteral("SELECT * FROM MESSAGE WHERE RECEIVER = ?"), {user});
    dataModule.reopen(QStringLiteral("tblMessageSent"), QStringLiteral("SELECT * FROM MESSAGE WHERE SENDER = ?"), {user});
}

Dataset& openDraft(DataModule& dataModule)
{
    // WHERE 0 matches no row, so the dataset opens with MESSAGE's columns and no data.
    return dataModule.reopen(QStringLiteral("tblMessageSending"), QStringLiteral("SELECT * FROM MESSAGE WHERE 0"));
}

SendResult send(Dataset& draft, const QString& user, const QDateTime& now)
{
    const int row = insertedRow(draft);
    const QString receiver = draft.value(row, QStringLiteral("RECEIVER")).toString().trimmed();
    // A missing receiver is refused before any transaction or database access.
    if (receiver.isEmpty())
        return SendResult::NoReceiver;
    if (!draft.connection())
        throw databaseError(QStringLiteral("The database is not connected"));
    Connection& connection = *draft.connection();
    Transaction tx(connection);
    // An unknown receiver returns before applyUpdates and commit, so nothing is written.
    if (!connection.scalar(QStringLiteral("SELECT 1 FROM USERS WHERE USERNAME = ?"), {receiver}).isValid())
        return SendResult::UnknownReceiver;
    // The trimmed name is written back, so the stored RECEIVER equals the USERNAME just found and
    // later RECEIVER = ? queries match it.
    draft.setValue(row, QStringLiteral("RECEIVER"), receiver);
    draft.setValue(row, QStringLiteral("SENDER"), user);
    draft.setValue(row, QStringLiteral("DATE"), StoredFormat::dateTimeValue(now));
    draft.setValue(row, QStringLiteral("STATUS"), false);
    draft.applyUpdates();
    tx.commit();
    return SendResult::Sent;
}

bool markRead(Connection& connection, qint64 id, const QString& user, const QDateTime& now)
{
    // The unread term makes a second markRead of the same message find no row and return false.
    return changeOne(connection, QStringLiteral("ID = ? AND RECEIVER = ? AND ") + unreadCondition, {id, user},
                     [&](Dataset& row) {
                         row.setValue(0, QStringLiteral("READDATE"), StoredFormat::dateTimeValue(now));
                         row.setValue(0, QStringLiteral("STATUS"), true);
                     });
}

bool deleteIncoming(Connection& connection, qint64 id, const QString& user)
{
    // Unlike deleteSent, there is no unread term: a receiver may delete read messages too.
    return changeOne(connection, QStringLiteral("ID = ? AND RECEIVER = ?"), {id, user},
                     [](Dataset& row) { row.deleteRow(0); });
}

bool deleteSent(Connection& connection, qint64 id, const QString& user)
{
    return changeOne(connection, QStringLiteral("ID = ? AND SENDER = ? AND ") + unreadCondition, {id, user},
                     [](Dataset& row) { row.deleteRow(0); });
}

} // namespace MessageStore
