#include "pages/record/SavePath.h"

#include "data/Config.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Odometer.h"
#include "pages/record/ConstraintRefusal.h"
#include "pages/record/DeleteQuestion.h"
#include "pages/record/EditBinder.h"
#include "pages/record/RecordGridModel.h"
#include "pages/record/LinePages.h"
#include "pages/record/OwnerLink.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordForm.h"
#include "pages/record/RecordPage.h"
#include "pages/record/RowFilter.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QRadioButton>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The keys of the rows just written whose write changed a column that figures of other rows
// follow (DependentFigures), each once.
QStringList refiguredKeys(const DependentFigures& dependent, const Dataset& ds)
{
    QStringList keys;
    if (!dependent.present())
        return keys;
    const int keyColumn = ds.column(dependent.keyColumn);
    for (const Dataset::WrittenRow& row : ds.lastWritten()) {
        if (row.after.empty())
            continue; // deleted: nothing follows it any more
        const bool changed = std::any_of(dependent.columns.cbegin(), dependent.columns.cend(),
                                         [&](const QString& column) { return row.changed(ds.column(column)); });
        const QString key = row.after[size_t(keyColumn)].toString();
        if (changed && !key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

} // namespace

SavePath::SavePath(RecordPage& page) : m_page(page)
{
    if (page.m_decl.save.onLeave)
        QObject::connect(&page.dataset(), &Dataset::currentRowAboutToChange, &page, [this] { writeLeftRow(); });
}

bool SavePath::allowed(int recordNumber, qint64 id, bool cancelOnLock) const
{
    Dialogs& dialogs = Dialogs::instance();
    if (!RecordChecks::operationAllowed(Rights::Operation::Save) || m_page.m_owner->missingRefused())
        return false;
    if (m_page.m_owner->lockRefused(id)) {
        if (cancelOnLock)
            m_page.cancelRecord();
        return false;
    }
    if (recordNumber < 0)
        return false; // nothing to save
    const Dataset& ds = m_page.dataset();
    for (const QString& column : m_page.m_decl.required) {
        // Fields edited in the grid have no editor: the row's value counts.
        const QString text =
            m_page.editor(column) ? m_page.editorText(column) : ds.value(recordNumber, column).toString();
        if (text.isEmpty()) {
            dialogs.warning(tr_("msg_1"), tr_("msg_39"));
            return false;
        }
    }
    // A typed text that is no number or date, or a negative number where none may stand.
    if (!m_page.m_form->binder()->acceptTyped(m_page.m_decl.notNegative))
        return false;
    if (!m_page.checkSave(recordNumber))
        return false;
    for (const SaveQuestion& question : m_page.m_decl.save.questions) {
        const std::optional<QString> text = question.text(m_page, recordNumber);
        if (text && dialogs.question(tr_(question.captionId), *text) != Dialogs::Answer::Yes)
            return false;
    }
    return true;
}

qint64 SavePath::write(int recordNumber, qint64 id) const
{
    const RecordPageDecl& decl = m_page.m_decl;
    Dataset& ds = m_page.dataset();
    for (const auto& [combo, field] : m_page.m_form->pickers())
        if (combo->value().isEmpty())
            ds.setValue(recordNumber, field->column, QVariant()); // EmptyPickToNull
    const QString user = Session::instance().currentUser();
    const QDateTime now = Clock::now();
    const auto stamp = [&](int row) {
        m_page.m_owner->putOwnedValues(row);
        RecordChecks::AuditStamp(ds, row, user, now);
    };
    stamp(recordNumber);
    // In the grid other rows may have been changed too; each is stamped as its own.
    if (decl.arrangement == Arrangement::EditedInGrid)
        for (int r = 0; r < ds.rowCount(); ++r)
            if (r != recordNumber && ds.rowState(r) != Dataset::RowState::Unchanged)
                stamp(r);

    // SaveSequence: the page's writes, the row, the odometer hand-off, the figures of other
    // rows that follow the row and the owner's totals in one transaction.
    Connection& connection = m_page.m_dataModule.connection();
    Transaction tx(connection);
    // The hand-off compares with the vehicle's last odometer as it was before this record
    // (of the vehicle's stored name, whose records a rename takes along).
    const OdometerHandOffDecl& handOff = decl.save.odometer;
    const int vehicleOfRecord = ds.columnIndex(handOff.vehicleColumn);
    QString recordVehicle;
    std::optional<double> lastOdometer;
    if (!handOff.source.isEmpty() && vehicleOfRecord >= 0) {
        recordVehicle = ds.value(recordNumber, vehicleOfRecord).toString();
        const QString stored = id > 0 ? ds.originalValue(recordNumber, vehicleOfRecord).toString() : QString();
        lastOdometer = Odometer::lastOdometer(connection, stored.isEmpty() ? recordVehicle : stored);
    }
    m_page.writeBeforeRow(connection, recordNumber);
    ds.applyUpdates();
    const qint64 savedId = ds.id(recordNumber);
    // Read from this write, before the page's own writes may write the dataset again.
    const QStringList refigured = refiguredKeys(decl.save.dependentFigures, ds);
    if (!recordVehicle.isEmpty()) {
        const OdoStamp odoStamp{user, now};
        const bool readAll = Config::instance().read(ConfigKeys::OdometerReadAll);
        for (const QString& column : handOff.columns)
            if (ds.columnIndex(column) >= 0)
                Odometer::handOff(connection, recordVehicle, ds.value(recordNumber, column), lastOdometer, readAll,
                                  tr_(handOff.source), odoStamp);
    }
    m_page.writeAfterRow(connection, recordNumber);
    for (const QString& key : refigured)
        decl.save.dependentFigures.refigure(connection, key);
    m_page.m_owner->runTotals(connection);
    tx.commit();
    return savedId;
}

bool SavePath::writeLeftRow()
{
    Dataset& ds = m_page.dataset();
    if (m_leaving || !ds.isOpen() || !ds.hasChanges())
        return true;
    // Only a changed row is written as it is left; an edit refused earlier stays with its row.
    if (ds.currentRow() >= 0 && ds.rowState(ds.currentRow()) == Dataset::RowState::Unchanged)
        return true;
    m_leaving = true;
    const auto release = qScopeGuard([this] { m_leaving = false; });
    bool written = false;
    // Leaving the row saves it as Save does; a refusal keeps the change for Save or Cancel.
    guarded((m_page.m_decl.buttons.save + QStringLiteral("Click")).toLatin1().constData(), [&] {
        const int row = ds.currentRow();
        const qint64 id = row >= 0 ? ds.id(row) : 0;
        if (!allowed(row, id, false))
            return;
        try {
            write(row, id);
        } catch (const AppError& error) {
            // A value taken already is the user's to correct: the edit stays in the buffer. The
            // row being left may no longer be the current one: every changed row is a suspect.
            QList<int> rows{row};
            for (int r = 0; r < ds.rowCount(); ++r)
                if (r != row && ds.rowState(r) != Dataset::RowState::Unchanged)
                    rows << r;
            if (!ConstraintRefusal::tell(error, m_page.m_dataModule.connection(), ds, m_page.m_decl.table, rows,
                                         ConstraintRefusal::fieldsOf(m_page)))
                throw;
            return;
        }
        m_page.m_dataModule.rememberDataVersion();
        m_page.setNewRecordMarker(false);
        written = true;
    });
    return written;
}

void SavePath::restorePosition(qint64 id, int recordNumber, bool announce) const
{
    Dataset& ds = m_page.dataset();
    const auto atRecordNumber = [&] {
        if (recordNumber >= 0 && ds.rowCount() > 0)
            ds.setCurrentRow(std::min(recordNumber, ds.rowCount() - 1));
    };
    if (id <= 0) {
        atRecordNumber();
        return;
    }
    if (ds.locateId(id))
        return;
    if (!announce) {
        atRecordNumber();
        return;
    }
    // The row is hidden by a filter now: the radios' and the page's own are lifted.
    RowFilter& filter = *m_page.m_filter;
    if (QRadioButton* all = m_page.m_form->allRadio(); all && !all->isChecked()) {
        all->setChecked(true);
        Dialogs::instance().information(tr_("msg_122"), tr_("msg_228"));
        if (ds.locateId(id))
            return;
    }
    if (filter.hasExtra() && m_page.liftOwnFilter()) {
        Dialogs::instance().information(tr_("msg_122"), tr_("msg_228"));
        if (ds.locateId(id))
            return;
    }
    if (filter.hidesSites())
        Dialogs::instance().information(tr_("msg_122"), tr_("msg_229"));
}

bool SavePath::remove() const
{
    const RecordPageDecl& decl = m_page.m_decl;
    Dataset& ds = m_page.dataset();
    const int row = ds.currentRow();
    const qint64 id = row >= 0 ? ds.id(row) : 0;
    if (!RecordChecks::operationAllowed(Rights::Operation::Delete))
        return false;
    if (m_page.m_owner->lockRefused(id)) {
        m_page.cancelRecord();
        return false;
    }
    // A page's own fixed question, or the question naming the row.
    const QString question = decl.deleteTextId.isEmpty() ? DeleteQuestion::ofPage(decl, *m_page.grid(), row)
                                                         : tr_(decl.deleteTextId);
    if (row < 0 || m_page.m_lines->refuseDelete(row) || !m_page.checkDelete(row)
        || (decl.beforeDeleteQuestion && !decl.beforeDeleteQuestion(m_page, row))
        || !RecordChecks::confirmDelete(question, decl.deleteCaptionId))
        return false;
    // Refused (a row still referred to): the row stays the current one and the user is told why.
    Connection& connection = m_page.m_dataModule.connection();
    bool othersChanged = false;
    const bool deleted = RecordChecks::deleteOrRefuse(connection, ds, decl.table, id, [&] {
        m_page.writeWithDelete(connection, row);
        m_page.m_lines->removeLines(connection, row);
        ds.deleteRow(row);
        ds.applyUpdates();
        othersChanged = m_page.writeAfterDelete(connection);
        m_page.m_owner->runTotals(connection);
    });
    if (deleted && othersChanged)
        ds.refresh();
    return deleted;
}
