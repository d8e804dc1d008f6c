#include "pages/record/FieldActions.h"

#include "data/Config.h"
#include "data/FileRead.h"
#include "pages/record/EditBinder.h"
#include "pages/record/RecordGridModel.h"
#include "pages/record/ListAddButton.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordForm.h"
#include "pages/record/RecordPage.h"
#include "pages/record/Refusal.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QFileInfo>
#include <QImage>
#include <QPushButton>

namespace {

QByteArray procedure(const QString& objectName)
{
    return (objectName + QStringLiteral("Click")).toLatin1();
}

} // namespace

FieldActions::FieldActions(RecordPage& page) : m_page(page)
{
    for (const auto& [plus, field] : page.m_form->addButtons())
        QObject::connect(plus, &QPushButton::clicked, &page, [this, field = field] { addClick(*field); });
    for (const auto& [plus, tool] : page.m_form->toolAddButtons())
        QObject::connect(plus, &QPushButton::clicked, &page, [this, tool = tool] { addToolClick(*tool); });
    for (const FieldDecl& field : page.decl().fields) {
        if (field.kind != FieldKind::Picture)
            continue;
        if (QPushButton* change = page.button(field.pictureLinks.change))
            QObject::connect(change, &QPushButton::clicked, &page, [this, &field] { changeClick(field); });
        if (QPushButton* clear = page.button(field.pictureLinks.clear))
            QObject::connect(clear, &QPushButton::clicked, &page, [this, &field] { clearClick(field); });
    }
}

void FieldActions::addClick(const FieldDecl& field)
{
    add(field.addButton, field.roleSource, field.list, qobject_cast<PickCombo*>(m_page.editor(field.column)));
}

void FieldActions::addToolClick(const ToolDecl& tool)
{
    add(tool.addButton, tool.roleSource, tool.list, m_page.findChild<PickCombo*>(tool.objectName));
}

void FieldActions::add(const QString& button, const std::optional<RoleSource>& roleSource, int list,
                       PickCombo* picker)
{
    guarded(procedure(button).constData(), [&] {
        const auto reload = [this] { m_page.loadLists(); };
        // The picker takes what was added as the user's pick: the page's own rules for a
        // picked value (the field's edit, a filter, the buttons it enables) follow it.
        const auto select = [picker](const QString& value) {
            if (picker)
                picker->pick(value);
        };
        if (roleSource)
            ListAddButton::addRoleEntry(m_page.dataModule(), *roleSource, reload, select);
        else
            ListAddButton::addLookupValue(m_page.dataModule(), list, reload, select);
    });
}

void FieldActions::changeClick(const FieldDecl& field)
{
    guarded(procedure(field.pictureLinks.change).constData(), [&] {
        Dataset& ds = m_page.dataset();
        const int row = ds.currentRow();
        if (row < 0)
            return;
        QString folder = Config::instance().read(ConfigKeys::AttachmentFolderName);
        if (folder.isEmpty())
            folder = DialogFolder::start();
        const QString file = Dialogs::instance().openFile(
            QString(), folder, tr_("filter_pictures") + QStringLiteral(";;") + tr_("filter_all"));
        if (file.isEmpty())
            return;
        const QByteArray bytes = FileRead::whole(file);
        // A file that is no picture is the user's choice to correct, not a failure: the row
        // keeps its picture.
        if (QImage::fromData(bytes).isNull()) {
            Refusal::refuse(nullptr, tr_("pic_notapicture").arg(QFileInfo(file).fileName()));
            return;
        }
        // The file's bytes as they are; the next Save writes them.
        ds.setBlob(row, ds.column(field.column), bytes);
        m_page.markDirty();
    });
}

void FieldActions::clearClick(const FieldDecl& field)
{
    guarded(procedure(field.pictureLinks.clear).constData(), [&] {
        Dataset& ds = m_page.dataset();
        const int row = ds.currentRow();
        if (row < 0)
            return;
        const qint64 id = ds.id(row);
        const int column = ds.column(field.column);
        OutsideWrite clear;
        clear.button = field.pictureLinks.clear;
        clear.right = Rights::Operation::Save;
        clear.closedLock = true;
        // Only the picture: the row's other edits stay pending for Save or Cancel, and the
        // audit columns stay as they are, so that Save still finds the row unchanged. A row
        // changed by another user since it was read is a conflict: nothing is cleared.
        clear.pendingConflict = false;
        clear.write = [&ds, id, row, column](Connection&) {
            if (id > 0)
                ds.writeBlob(row, column, QByteArray());
        };
        if (!m_page.writeOutsideSave(clear))
            return;
        if (ds.rowState(row) == Dataset::RowState::Unchanged)
            ds.refresh();
        else if (!ds.blob(row, column).isEmpty())
            ds.setBlob(row, column, QByteArray()); // a picture chosen but not saved yet goes too
        m_page.m_form->binder()->refill(field.column);
    });
}
