/*
 * Shared guards and writes for record pages: rights checks and closed-row checks that warn and
 * return false, delete confirmation, audit stamping, and transactional writes. writeOrDrop runs
 * the caller's change and applies the dataset's buffer inside one transaction, dropping the buffer
 * on failure. deleteOrRefuse builds on it and turns a foreign-key refusal into a warning that
 * lists the referring tables.
 */
#include "pages/record/RecordChecks.h"

#include "data/AppError.h"
#include "data/AuditStamp.h"
#include "data/Connection.h"
#include "data/RowReferences.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"
#include "pages/record/Refusal.h"
#include "shell/Dialogs.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

namespace RecordChecks {

bool operationAllowed(Rights::Operation op)
{
    if (Session::instance().allows(op))
        return true;
    // Any operation other than Create or Save gets the delete message.
    const char* text = op == Rights::Operation::Create ? "msg_25"
                       : op == Rights::Operation::Save ? "msg_26"
                                                       : "msg_27";
    Dialogs::instance().warning(tr_("msg_12"), tr_(text));
    return false;
}

bool closedLocked(Connection& connection, const QString& table, qint64 id)
{
    if (id < 1)
        return false;
    const QVariant closed = connection.scalar(
        QStringLiteral("SELECT CLOSED FROM %1 WHERE ID = ?").arg(SqlIdentifier::quoted(table)), {id});
    return StoredFormat::toBool(closed);
}

bool confirmDelete(const QString& question, const QString& captionId)
{
    return Dialogs::instance().question(tr_(captionId), question) == Dialogs::Answer::Yes;
}

bool warnStockNotReturned()
{
    Dialogs::instance().warning(tr_("msg_77"), tr_("msg_84"));
    // It never blocks the delete that follows.
    return true;
}

// The namespace function shares the type's name, so the global scope is named to reach the stamp.
void AuditStamp(Dataset& dataset, int row, const QString& user, const QDateTime& now)
{
    ::AuditStamp::put(dataset, row, user, now);
}

void writeOrDrop(Connection& connection, Dataset& dataset, const std::function<void()>& change)
{
    try {
        Transaction tx(connection);
        change();
        dataset.applyUpdates();
        tx.commit();
    } catch (...) {
        // The buffer is dropped before rethrowing so the dataset does not keep edits the database
        // never took.
        dataset.cancelUpdates();
        throw;
    }
}

bool deleteOrRefuse(Connection& connection, Dataset& dataset, const QString& table, qint64 id,
                    const std::function<void()>& change)
{
    try {
        writeOrDrop(connection, dataset, change);
        return true;
    } catch (const AppError& error) {
        // The row is made current again before deciding, so every catch path leaves it selected.
        dataset.locateId(id);
        if (!RowReferences::isForeignKeyRefusal(error.message()))
            throw;
        const QStringList users = RowReferences::referringTables(connection, table, id);
        // With no referring table to name, the user would get an empty list, so the error goes on
        // instead.
        if (users.isEmpty())
            throw;
        Dialogs::instance().warning(tr_("msg_15"), Refusal::stillUsed(users));
        return false;
    } catch (...) {
        dataset.locateId(id);
        throw;
    }
}

} // namespace RecordChecks
