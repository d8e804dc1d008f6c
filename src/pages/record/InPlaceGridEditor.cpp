#include "pages/record/InPlaceGridEditor.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "pages/record/RecordChecks.h"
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
    m_grid->gridModel()->setMarkCurrentRow(false);
    m_grid->gridModel()->setEditableColumns(m_decl.editable);
    connect(m_grid, &RecordGrid::rowClicked, this, &InPlaceGridEditor::cellClick);
    layout->addWidget(m_grid, 1);

    m_buttons = new QHBoxLayout;
    layout->addLayout(m_buttons);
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
        Transaction tx(m_dataModule.connection());
        ds.applyUpdates();
        tx.commit();
        m_dataModule.rememberDataVersion();
    });
    m_posting = false;
}

void InPlaceGridEditor::newClick()
{
    const QByteArray name = handler(m_decl.newButton);
    try {
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        Dataset& ds = dataset();
        const int row = ds.appendRow();
        if (m_newRow)
            m_newRow(ds, row);
        setButtons(true, true, false, true);
        m_grid->setFocus();
    } catch (...) {
        LogCurrentException(name.constData());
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
        m_grid->setFocus(); // an open cell editor hands its text to the row first
        Transaction tx(m_dataModule.connection());
        dataset().applyUpdates();
        tx.commit();
        setButtons(true, false, false, false);
        m_dataModule.rememberDataVersion();
    });
}

void InPlaceGridEditor::deleteClick()
{
    guarded(handler(m_decl.remove).constData(), [&] {
        if (!RecordChecks::operationAllowed(Rights::Operation::Delete))
            return;
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0 || !RecordChecks::confirmDelete())
            return;
        // Refused (a value still in use): the row stays, and the user is told what uses it.
        if (!RecordChecks::deleteOrRefuse(m_dataModule.connection(), ds, m_decl.table, ds.id(row),
                                          [&] { ds.deleteRow(row); }))
            return;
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
    m_posting = true; // dropping the changes, not writing them
    if (ds.isOpen()) {
        ds.cancelUpdates();
        ds.refresh();
    } else {
        ds.open();
    }
    m_posting = false;
    setButtons(true, false, false, false);
    m_dataModule.rememberDataVersion();
}

void InPlaceGridEditor::cellClick()
{
    guarded((m_decl.grid + QLatin1String("CellClick")).toLatin1().constData(),
            [&] { setButtons(true, true, true, true); });
}
