#include "pages/record/OutsideWriter.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "pages/record/ConstraintRefusal.h"
#include "pages/record/OwnerLink.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordPage.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"
#include "pages/record/ModuleOpener.h"
#include "data/StoredFormat.h"
#include "shell/Session.h"

#include <QEvent>
#include <QPushButton>
#include <QScopeGuard>

bool OutsideWriter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_buttons.contains(watched))
        return true;
    return QObject::eventFilter(watched, event);
}

bool OutsideWriter::write(const OutsideWrite& write)
{
    // A second run while the first one waits in a dialog is no new request.
    if (m_writing)
        return false;
    QPointer<QPushButton> b = write.buttonWidget ? write.buttonWidget : QPointer(m_page.button(write.button));
    if (b && !m_buttons.contains(b)) {
        b->installEventFilter(this);
        m_buttons.insert(b);
    }
    m_writing = true;
    const bool wasEnabled = b && b->isEnabled();
    if (b)
        b->setEnabled(false);
    const auto release = qScopeGuard([&] {
        m_writing = false;
        if (b && wasEnabled)
            b->setEnabled(true);
    });

    Dataset& ds = m_page.dataset();
    const int row = ds.currentRow();
    const qint64 id = row >= 0 ? ds.id(row) : 0;
    OwnerLink& owner = *m_page.m_owner;
    if (!RecordChecks::operationAllowed(write.right) || !m_page.checkOutsideWrite(write))
        return false;
    if (write.closedLock && owner.lockRefused(id))
        return false;
    // As New: without a stored owner row there is nothing to add to.
    if (m_page.m_decl.owner.vehicleBound() ? owner.missingRefused()
                                           : (m_page.m_decl.owner.present() && owner.key().isEmpty()))
        return false;
    // Pending edits that the write would take along, or that reading the rows again would
    // drop, are asked about (what the user typed, a text that does not parse too); a Yes
    // drops them. They are not kept over such a write: it may change the row being edited,
    // and Save finds a row by the values it had when read, so kept edits would only turn
    // into a conflict with the user's own write.
    const auto editsDropped = [&] {
        if (!m_page.hasUnsavedEdits())
            return true;
        if (!m_page.unsavedDataGuard(true))
            return false;
        m_page.cancelRecord();
        return true;
    };
    // Rows put into the dataset would go along with the edits: they are asked about first.
    if (write.pendingConflict && !editsDropped())
        return false;
    if (write.collect && !write.collect())
        return false;
    // A write around the dataset whose rows are read again asks once it has what it needs
    // from the page (a panel's values, which dropping the edits resets), before it writes.
    if (!write.pendingConflict && write.rereadRows && !editsDropped())
        return false;

    Connection& connection = m_page.m_dataModule.connection();
    try {
        if (write.job) {
            if (!runJob(write))
                return false;
        } else if (write.pendingConflict) {
            // The buffer holds only what the write puts into it; those rows carry who and when.
            // They belong to the vehicle or owner as New's rows do.
            RecordChecks::writeOrDrop(connection, ds, [&] {
                write.write(connection);
                const QString user = Session::instance().currentUser();
                const QDateTime now = Clock::now();
                for (int r = 0; r < ds.rowCount(); ++r) {
                    const Dataset::RowState state = ds.rowState(r);
                    if (state == Dataset::RowState::Unchanged)
                        continue;
                    if (state == Dataset::RowState::Inserted)
                        owner.putOwnedValues(r);
                    RecordChecks::AuditStamp(ds, r, user, now);
                }
                ds.applyUpdates();
                owner.runTotals(connection);
            });
        } else {
            // A write around the dataset: its pending edits stay for Save or Cancel.
            Transaction tx(connection);
            write.write(connection);
            owner.runTotals(connection);
            tx.commit();
        }
    } catch (const WriteRefusal& refusal) {
        tellRefusal(refusal);
        return false;
    } catch (const AppError& error) {
        // The vehicle or owner row was renamed or deleted by another user meanwhile.
        if (!ConstraintRefusal::tellOwnerGone(error, m_page))
            throw;
        return false;
    }
    m_page.m_dataModule.rememberDataVersion();
    if (write.rereadRows) {
        ds.cancelUpdates();
        ds.refresh();
    }
    m_page.afterChange();
    return true;
}

bool OutsideWriter::runJob(const OutsideWrite& write)
{
    Job job;
    job.procedure = write.button + QStringLiteral("Click");
    job.access = Job::Access::Writes;
    job.work = [work = write.job](JobContext& context) {
        work(context);
        return QVariant();
    };
    WaitCursor wait;
    bool cancelledLate = false;
    try {
        JobProgressDialog::runWaiting(Session::instance().jobs(), std::move(job), write.jobCaption, m_page.window(),
                                      &cancelledLate);
    } catch (const JobCancelled&) {
        return false;
    }
    // Cancel came once the job was writing (or done): what it wrote is kept, and the user hears so.
    if (cancelledLate)
        Dialogs::instance().information(write.jobCaption, tr_("write_done_late"));
    return true;
}

std::optional<qint64> OutsideWriter::append(const LineAppend& line)
{
    std::optional<qint64> id;
    OutsideWrite add;
    add.button = line.button;
    add.buttonWidget = line.buttonWidget;
    add.right = Rights::Operation::Create;
    // The line goes around the page's dataset: a line being edited stays as it is.
    add.pendingConflict = false;
    add.collect = [&] { return !m_page.m_owner->ownerLockRefused(true) && (!line.collect || line.collect()); };
    add.write = [&](Connection& connection) {
        // The owner row is read again before the writes that come with the line.
        id = m_page.m_owner->appendOwned(connection, line.values);
        if (line.after)
            line.after(connection, *id);
    };
    if (!write(add))
        return std::nullopt;
    // The new line shows at once, unless the user is editing the lines.
    Dataset& ds = m_page.dataset();
    if (ds.isOpen() && !m_page.hasUnsavedEdits()) {
        ds.refresh();
        m_page.pageExtras();
        m_page.afterChange();
    }
    return id;
}

bool OutsideWriter::openTiedNew(const QString& module, const std::function<QVariantMap(int row)>& values)
{
    const Dataset& ds = m_page.dataset();
    const int closed = ds.columnIndex(QStringLiteral("CLOSED"));
    const auto open = [&](int row) {
        return row >= 0 && ds.id(row) > 0 && (closed < 0 || !StoredFormat::toBool(ds.originalValue(row, closed)));
    };
    int row = ds.currentRow();
    if (!open(row))
        return false;
    const qint64 id = ds.id(row);
    if (m_page.hasUnsavedEdits() && !m_page.save())
        return false;
    row = ds.currentRow();
    if (row < 0 || ds.id(row) != id)
        return false;
    ModuleOpener* opener = Session::instance().moduleOpener();
    return opener && opener->openNew(module, values(row));
}
