/*
 * Builds a RecordGrid over one dataset of the DataModule, with a bar of New, Save, Delete and
 * Cancel buttons, and drives that dataset's unsaved buffer. New appends a row with the table's
 * defaults. Save, and a left row under postAtOnce, write the whole buffer in one transaction
 * through writeBuffer. Delete first writes the edits of other rows, then deletes. Cancel drops the
 * buffer and reads the rows again. m_posting keeps postLeftRow from writing while the current row
 * moves during a write, a refused-cell focus or a cancel.
 */
#include "pages/record/InPlaceGridEditor.h"

#include "data/AppError.h"
#include "data/ColumnDefaults.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "pages/record/ConstraintRefusal.h"
#include "pages/record/DeleteQuestion.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/Refusal.h"
#include "pages/record/RecordGrid.h"
#include "strings/Catalogue.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QByteArray handler(const QString& button)
{
    return (button + QLatin1String("Click")).toLatin1();
}

} // namespace

InPlaceGridEditor::InPlaceGridEditor(DataModule& dataModule, InPlaceGridDecl decl, QWidget* parent)
    : QWidget(parent), m_dataModule(dataModule), m_decl(std::move(decl))
{
    Dataset& ds = m_dataModule.dataset(m_decl.dataset);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new RecordGrid(ds, this);
    m_grid->setObjectName(m_decl.grid);
    m_grid->setColumns(m_decl.columns);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells are selected one by one and the current row is not marked, since editing happens cell
    // by cell.
    m_grid->gridModel()->setMarkCurrentRow(false);
    m_grid->gridModel()->setEditableColumns(m_decl.editable);
    connect(m_grid, &RecordGrid::rowClicked, this, &InPlaceGridEditor::cellClick);
    layout->addWidget(m_grid, 1);

    m_buttons = new QHBoxLayout;
    layout->addLayout(m_buttons);
    // Each button carries its object name, which button() finds again through findChild;
    // setButtons relies on all four being found.
    const auto add = [this](const QString& name, const char* captionId, void (InPlaceGridEditor::*slot)()) {
        auto* b = captionedButton(this, name, QLatin1String(captionId));
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons->addWidget(b);
    };
    add(m_decl.newButton, "rec_new", &InPlaceGridEditor::newClick);
    add(m_decl.save, "rec_save", &InPlaceGridEditor::saveClick);
    add(m_decl.remove, "rec_delete", &InPlaceGridEditor::deleteClick);
    add(m_decl.cancel, "rec_cancel", &InPlaceGridEditor::cancelClick);
    m_buttons->addStretch(1);
    setButtons(true, false, false, false);

    // Connected only with postAtOnce. The signal fires before the current row changes, so the row
    // being left is still current while it is written.
    if (m_decl.postAtOnce)
        connect(&ds, &Dataset::currentRowAboutToChange, this, &InPlaceGridEditor::postLeftRow);
}

Dataset& InPlaceGridEditor::dataset() const
{
    return m_dataModule.dataset(m_decl.dataset);
}

QPushButton* InPlaceGridEditor::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void InPlaceGridEditor::setButtons(bool newOn, bool saveOn, bool deleteOn, bool cancelOn) const
{
    button(m_decl.newButton)->setEnabled(newOn);
    button(m_decl.save)->setEnabled(saveOn);
    button(m_decl.remove)->setEnabled(deleteOn);
    button(m_decl.cancel)->setEnabled(cancelOn);
}

void InPlaceGridEditor::postLeftRow()
{
    // Writing the buffer or focusing a refused cell moves the current row, which would call this
    // again.
    if (m_posting)
        return;
    Dataset& ds = dataset();
    if (!ds.isOpen() || !ds.hasChanges())
        return;
    m_posting = true;
    guarded(m_decl.postProcedure.toLatin1().constData(), [&] {
        // Leaving the row saves it: the right of Save is asked as its button asks it; a refusal
        // keeps the change in the buffer for Save or Cancel.
        if (!RecordChecks::operationAllowed(Rights::Operation::Save))
            return;
        // The row is being left: a refusal is told, and the focus follows the user.
        writeBuffer(false);
    });
    m_posting = false;
}

bool InPlaceGridEditor::writeBuffer(bool focusRefused)
{
    Dataset& ds = dataset();
    try {
        // commit is reached only when applyUpdates throws nothing.
        Transaction tx(m_dataModule.connection());
        ds.applyUpdates();
        tx.commit();
    } catch (const AppError& error) {
        // A value taken already is the user's to correct: the edit stays in the buffer.
        QList<int> rows{ds.currentRow()};
        for (int r = 0; r < ds.rowCount(); ++r)
            if (r != ds.currentRow() && ds.rowState(r) != Dataset::RowState::Unchanged)
                rows << r;
        ConstraintRefusal::Fields fields;
        // Declared columns are matched case-insensitively to show their title. A column that is
        // not declared is named as it stands.
        fields.name = [this](const QString& column) {
            for (const GridColumn& c : m_decl.columns)
                if (c.column.compare(column, Qt::CaseInsensitive) == 0)
                    return Refusal::fieldName(c.titleId, column);
            return column;
        };
        if (focusRefused) {
            fields.focus = [this, &ds](int row, const QString& column) -> QWidget* {
                const bool wasPosting = m_posting;
                m_posting = true; // moving to the refused cell writes nothing
                m_grid->setCurrentIndex(m_grid->model()->index(row, ds.columnIndex(column)));
                m_posting = wasPosting;
                return m_grid;
            };
        }
        // An error ConstraintRefusal does not tell is rethrown to the caller's guard. A told one
        // returns false with the buffer intact.
        if (!ConstraintRefusal::tell(error, m_dataModule.connection(), ds, m_decl.table, rows, fields))
            throw;
        return false;
    }
    // Reached only after a successful commit.
    m_dataModule.rememberDataVersion();
    return true;
}

void InPlaceGridEditor::newClick()
{
    const QByteArray name = handler(m_decl.newButton);
    try {
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        Dataset& ds = dataset();
        const int row = ds.appendRow();
        // Defaults are set only for columns the dataset has; the page's own fill from setNewRow
        // runs afterwards and can override them.
        for (const auto& [column, value] : ColumnDefaults::ofNewRow(m_dataModule.connection(), m_decl.table))
            if (ds.columnIndex(column) >= 0)
                ds.setValue(row, column, value);
        if (m_newRow)
            m_newRow(ds, row);
        // After New, Delete stays off, since the appended row has not been written.
        setButtons(true, true, false, true);
        m_grid->setFocus();
    } catch (...) {
        LogCurrentException(name.constData());
        // Catches everything itself rather than using guarded, so that newShowsError can also show
        // the failure in a dialog.
        if (m_decl.newShowsError)
            Dialogs::instance().error(tr_("msg_1"), QStringLiteral("%1: %2 (%3)")
                                                        .arg(QString::fromLatin1(name), ErrorLog::ErrMsg,
                                                             ErrorLog::ErrClass));
    }
}

void InPlaceGridEditor::saveClick()
{
    guarded(handler(m_decl.save).constData(), [&] {
        if (!RecordChecks::operationAllowed(Rights::Operation::Save))
            return;
        // Moving the focus to the grid ends any open cell editor, so its text is in the buffer
        // before the write.
        m_grid->setFocus(); // an open cell editor hands its text to the row first
        // The saved row stays the selected one and can be deleted at once.
        if (writeBuffer(true))
            setButtons(true, false, dataset().currentRow() >= 0 && dataset().id(dataset().currentRow()) > 0, false);
    });
}

void InPlaceGridEditor::deleteClick()
{
    guarded(handler(m_decl.remove).constData(), [&] {
        if (!RecordChecks::operationAllowed(Rights::Operation::Delete))
            return;
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0 || !RecordChecks::confirmDelete(DeleteQuestion::text(m_decl.deleteQuestion, *m_grid, row)))
            return;
        // Edits of other rows are written first, as leaving them would; one the database
        // refuses stays in the buffer, and nothing is deleted.
        for (int r = 0; r < ds.rowCount(); ++r) {
            // One writeBuffer writes the whole buffer, the row to delete included, so the loop
            // stops at the first changed other row.
            if (r != row && ds.rowState(r) != Dataset::RowState::Unchanged) {
                if (!writeBuffer(true))
                    return;
                break;
            }
        }
        // Refused (a value still in use): the row stays, and the user is told what uses it.
        if (!RecordChecks::deleteOrRefuse(m_dataModule.connection(), ds, m_decl.table, ds.id(row),
                                          [&] { ds.deleteRow(row); }))
            return;
        // After a delete only New stays enabled.
        setButtons(true, false, false, false);
        m_dataModule.rememberDataVersion();
    });
}

void InPlaceGridEditor::cancelClick()
{
    guarded(handler(m_decl.cancel).constData(), [&] { cancel(); });
}

void InPlaceGridEditor::cancel()
{
    Dataset& ds = dataset();
    // cancelUpdates and refresh move the current row; the flag stops postLeftRow from writing the
    // changes being dropped.
    m_posting = true; // dropping the changes, not writing them
    if (ds.isOpen()) {
        ds.cancelUpdates();
        ds.refresh();
    } else {
        // A closed dataset is opened instead of refreshed.
        ds.open();
    }
    m_posting = false;
    setButtons(true, false, false, false);
    m_dataModule.rememberDataVersion();
}

void InPlaceGridEditor::cellClick()
{
    // Any click into the grid enables all four buttons, whatever the state of the row.
    guarded((m_decl.grid + QLatin1String("CellClick")).toLatin1().constData(),
            [&] { setButtons(true, true, true, true); });
}
