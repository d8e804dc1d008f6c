// The record page's buttons: New, Save, the writes outside Save, Delete, Cancel, Refresh,
// Main, First, Last, Export, a row click and the marker of unsaved edits. The page itself
// (construction, its form and collaborators, filters and lists) is in RecordPage.cpp.
#include "pages/record/RecordPage.h"

#include "data/AppError.h"
#include "data/ColumnDefaults.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/SiteFilter.h"
#include "pages/record/ConsumptionUnit.h"
#include "pages/record/ConstraintRefusal.h"
#include "pages/record/EditBinder.h"
#include "pages/record/FieldActions.h"
#include "pages/record/LinePages.h"
#include "pages/record/ModuleOpener.h"
#include "pages/record/OwnerLink.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordForm.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RecordPrint.h"
#include "pages/record/SavePath.h"
#include "pages/record/SpreadsheetExport.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QRadioButton>
#include <QTabWidget>

#include <utility>

// --- New --------------------------------------------------------------------------------

void RecordPage::newClick()
{
    const QByteArray name = procedure(m_decl.buttons.newButton, "Click");
    if (!m_decl.save.onLeave) {
        guarded(name, [&] { newRecord(); });
        return;
    }
    // New writes the row it leaves: its failure is shown as Save's would be.
    try {
        newRecord();
    } catch (...) {
        LogCurrentException(QString::fromLatin1(name));
        Dialogs::instance().error(tr_("msg_1"), QStringLiteral("%1: %2 (%3)")
                                                    .arg(QString::fromLatin1(name), ErrorLog::ErrMsg, ErrorLog::ErrClass));
    }
}

void RecordPage::newRecord()
{
    if (QTabWidget* tabs = m_form->tabs())
        tabs->setCurrentIndex(0);
    // A new record is already in progress; where a left row is written at once, New
    // leaves it and starts the next.
    if (m_newInProgress && !(m_decl.save.onLeave && m_save->writeLeftRow()))
        return;
    // A row of an owner that is not stored could not refer to it.
    if ((m_decl.owner.present() && m_owner->key().isEmpty()) || !newAllowed())
        return;
    beforeNew();
    // The right is checked before the radios change, so that a refusal leaves the page as it was.
    if (!RecordChecks::operationAllowed(Rights::Operation::Create))
        return;
    if (m_decl.owner.lock.coversNew && m_owner->ownerLockRefused())
        return;
    // The new row leaves the current one: unsaved lines of it are asked about as by a move.
    if (m_lines->leaveRefused())
        return;
    if (QRadioButton* all = m_form->allRadio())
        all->setChecked(true);
    setRadiosEnabled(false);
    if (m_decl.owner.vehicleBound() && vehicle().isEmpty())
        Dialogs::instance().warning(tr_("msg_24"), tr_("msg_36"));

    Dataset& ds = dataset();
    if (ds.rowCount() == 0)
        cancelRecord();
    const int row = ds.appendRow();
    // The schema's column defaults first, and ACTIVE ticked.
    for (const auto& [column, value] : ColumnDefaults::ofNewRow(m_dataModule.connection(), m_decl.table))
        if (ds.columnIndex(column) >= 0)
            ds.setValue(row, column, value);
    m_owner->putOwnedValues(row);
    if (!m_decl.siteColumn.isEmpty() && m_dataModule.siteFilter().isChosen())
        ds.setValue(row, m_decl.siteColumn, m_dataModule.siteFilter().site());
    for (const FieldDecl& field : m_decl.fields)
        if (field.newValue)
            ds.setValue(row, field.column, field.newValue(*this));
    onNew(row);

    setNewRecordMarker(true);
    enable(m_decl.buttons.save, true);
    enable(m_decl.buttons.cancel, true);
    enable(m_decl.buttons.remove, false);
    enable(m_decl.print.button, false);
    if (QWidget* key = editor(m_decl.keyField))
        key->setFocus();
    else if (m_decl.arrangement == Arrangement::EditedInGrid)
        m_form->grid()->setFocus();
    loadLists();
}

bool RecordPage::newWith(const QVariantMap& values)
{
    bool filled = false;
    guarded(procedure(m_decl.buttons.newButton, "Click"), [&] {
        // Checked first, so that a new record already in progress takes no values either.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        newRecord();
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (!m_newInProgress || row < 0 || ds.rowState(row) != Dataset::RowState::Inserted)
            return;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (ds.columnIndex(it.key()) < 0) {
                cancelRecord();
                throw AppError(ErrorClass::InvalidArgument,
                               QStringLiteral("%1 has no column %2").arg(m_decl.dataset, it.key()));
            }
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const int column = ds.columnIndex(it.key());
            if (ds.isBlobColumn(column))
                ds.setBlob(row, column, it.value().toByteArray());
            else
                ds.setValue(row, column, it.value());
        }
        enable(m_decl.buttons.save, true);
        enable(m_decl.buttons.cancel, true);
        filled = true;
    });
    return filled;
}

// --- Save -------------------------------------------------------------------------------

bool RecordPage::saveClick()
{
    bool saved = false;
    guarded(procedure(m_decl.buttons.save, "Click"), [&] {
        try {
            saved = save();
        } catch (const WriteRefusal& refusal) {
            tellRefusal(refusal);
        } catch (const AppError& error) {
            // A name taken already or a vehicle gone meanwhile is the user's to correct.
            if (!ConstraintRefusal::tell(error, m_dataModule.connection(), dataset(), m_decl.table,
                                         {dataset().currentRow()}, ConstraintRefusal::fieldsOf(*this)))
                throw;
        }
    });
    return saved;
}

bool RecordPage::save()
{
    WaitCursor wait;
    Dataset& ds = dataset();
    const int recordNumber = ds.currentRow();
    const qint64 id = recordNumber >= 0 ? ds.id(recordNumber) : 0;
    if (!m_save->allowed(recordNumber, id, true))
        return false;
    const qint64 savedId = m_save->write(recordNumber, id);

    ds.refresh();
    setNewRecordMarker(false);
    // A new row had no ID to go back to; it is selected once stored, without a message.
    restorePosition(savedId, recordNumber, id > 0);
    m_dataModule.rememberDataVersion();
    setButtonsAtRest();
    // The saved row is the selected one: it can be deleted at once.
    const int current = ds.currentRow();
    const bool savedRowShown = current >= 0 && ds.id(current) == savedId;
    enable(m_decl.buttons.remove, savedRowShown);
    setRadiosEnabled(true);
    pageExtras();
    // The page's own controls (print, perform, attach, ...) follow the saved row as after a
    // click on it. (A click into a grid that is edited in place starts an edit: not after Save.)
    if (savedRowShown && m_decl.arrangement != Arrangement::EditedInGrid) {
        enable(m_decl.print.button, true);
        onRowClick(current);
    }
    afterChange();
    if (!m_decl.save.savedTextId.isEmpty())
        Dialogs::instance().information(tr_(m_decl.save.savedCaptionId), tr_(m_decl.save.savedTextId));
    return true;
}

// --- writes outside Save ------------------------------------------------------------------

bool RecordPage::openTiedNew(const QString& module, const std::function<QVariantMap(int row)>& values)
{
    return m_outside->openTiedNew(module, values);
}

bool RecordPage::writeOutsideSave(const OutsideWrite& write)
{
    return m_outside->write(write);
}

std::optional<qint64> RecordPage::appendLine(const LineAppend& line)
{
    return m_outside->append(line);
}

// --- Delete -----------------------------------------------------------------------------

void RecordPage::deleteClick()
{
    guarded(procedure(m_decl.buttons.remove, "Click"), [&] {
        if (!m_save->remove())
            return;
        setButtonsAtRest();
        m_dataModule.rememberDataVersion();
        m_form->grid()->viewport()->update();
        pageExtras();
        afterChange();
    });
}

// --- Cancel, Refresh, Main ---------------------------------------------------------------

void RecordPage::cancelClick()
{
    guarded(procedure(m_decl.buttons.cancel, "Click"), [&] { cancelRecord(); });
}

void RecordPage::cancelRecord()
{
    Dataset& ds = dataset();
    const int recordNumber = ds.currentRow();
    const qint64 id = recordNumber >= 0 ? ds.id(recordNumber) : 0;
    // Reading the rows again drops every buffered change, an appended row too. Rows that did
    // not change since are shared with the old read instead of being read once more.
    if (ds.isOpen()) {
        ds.cancelUpdates();
        ds.refresh();
    } else {
        ds.open();
    }
    setButtonsAtRest();
    m_dataModule.rememberDataVersion();
    setNewRecordMarker(false);
    setRadiosEnabled(true);
    pageExtras();
    afterChange();
    restorePosition(id, recordNumber, true);
}

bool RecordPage::dropUnsavedChanges()
{
    if (!unsavedDataGuard(false))
        return false;
    cancelRecord();
    m_lines->cancelAll();
    return true;
}

void RecordPage::refreshClick()
{
    guarded(procedure(m_decl.buttons.refresh, "Click"), [&] {
        WaitCursor wait;
        Dataset& ds = dataset();
        const int recordNumber = ds.currentRow();
        if (!dropUnsavedChanges())
            return;
        m_dataModule.RefreshAll();
        refreshLists();
        setButtonsAtRest();
        pageExtras();
        restorePosition(0, recordNumber, false);
    });
}

bool RecordPage::homeClick()
{
    bool left = false;
    guarded(procedure(m_decl.buttons.home, "Click"), [&] {
        WaitCursor wait;
        if (!unsavedDataGuard(true))
            return;
        m_lines->cancelAll();
        cancelRecord();
        if (ModuleOpener* opener = Session::instance().moduleOpener())
            opener->showMainPage();
        left = true;
    });
    return left;
}

// --- First, Last, Export, row click, DirtyMarker ------------------------------------------

void RecordPage::firstClick()
{
    guarded(procedure(m_decl.buttons.first, "Click"), [&] { dataset().first(); });
}

void RecordPage::lastClick()
{
    guarded(procedure(m_decl.buttons.last, "Click"), [&] { dataset().last(); });
}

void RecordPage::exportClick()
{
    guarded(procedure(m_decl.buttons.exportButton, "Click"), [&] {
        ExportToSpreadsheet(Session::instance().jobs(), m_decl.exporter ? *m_decl.exporter : FPSExport1(), dataset(),
                            window());
    });
}

void RecordPage::cellClick()
{
    guarded(procedure(m_decl.grid, "CellClick"), [&] {
        Dataset& ds = dataset();
        if (m_newInProgress) {
            ds.last(); // an unsaved new row cannot be left by clicking
            return;
        }
        const int row = ds.currentRow();
        if (row < 0 || ds.id(row) < 1) {
            setButtonsAtRest();
            ds.cancelUpdates();
            return;
        }
        onRowClick(row);
        enable(m_decl.buttons.newButton, newAllowed());
        enable(m_decl.buttons.remove, true);
        enable(m_decl.buttons.refresh, true);
        enable(m_decl.print.button, true);
    });
}

void RecordPage::dirtyMarker()
{
    guarded(m_decl.changeHandler.toLatin1(), [&] { markDirty(); });
}

void RecordPage::markDirty()
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // A typed text that does not parse changes no value, yet Save must be there to refuse it.
    if (row < 0 || (ds.rowState(row) != Dataset::RowState::Modified && !m_form->binder()->hasUnparsed()))
        return; // a new row: New has enabled Save and Cancel already
    enable(m_decl.buttons.cancel, true);
    if (ds.id(row) > 0)
        enable(m_decl.buttons.save, true);
}
