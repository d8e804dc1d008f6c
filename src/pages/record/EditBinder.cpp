/*
 * Keeps each bound editor in step with the dataset's current row and writes user edits back. Row
 * changes and resets refill every editor under a filling flag that mutes edit handling. A user
 * edit is read through the field's value kind and either written to the row or marked unparsed and
 * shown as typed in the grid. An outside value change refreshes one editor, and every change
 * reapplies the enabled-when rules. Typed columns are remembered until the next fill, so
 * acceptTyped checks only those.
 */
#include "pages/record/EditBinder.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/DateEdit.h"
#include "shell/ErrorLog.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/PickCombo.h"
#include "pages/record/PictureView.h"
#include "pages/record/RecordGridModel.h"
#include "pages/record/Refusal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>

#include <cmath>


EditBinder::EditBinder(Dataset& dataset, QObject* parent) : QObject(parent), m_dataset(dataset)
{
    connect(&dataset, &Dataset::currentRowChanged, this, [this] { fill(); });
    connect(&dataset, &Dataset::reset, this, [this] { fill(); });
    // The binder's own write is skipped, so the editor being typed in is not refilled; a change on
    // another row is skipped, and a negative column means the whole row changed.
    connect(&dataset, &Dataset::valueChanged, this, [this](int row, int column) {
        if (m_writing || (row >= 0 && row != m_dataset.currentRow()))
            return;
        if (column < 0) {
            fill();
            return;
        }
        const QString name = m_dataset.columnName(column);
        if (const Binding* b = find(name)) {
            // A value set from outside replaces any typed text that did not parse.
            setUnparsed(*b, std::nullopt);
            fillOne(*b);
        }
        applyRules();
    });
}

void EditBinder::bind(const FieldDecl& field, QWidget* editor)
{
    m_bindings.push_back({field.column, field.kind, field.value, editor, field.captionId, field.enabledWhen, {}});
    // The edit handler keeps an index, not a pointer, because a later bind may reallocate the
    // vector and move every Binding.
    const std::size_t index = m_bindings.size() - 1;
    if (auto* picture = qobject_cast<PictureView*>(editor)) {
        // The current row's picture, read when the view is on screen.
        const QString column = field.column;
        picture->setSource([this, column]() -> QByteArray {
            const int row = m_dataset.currentRow();
            const int c = m_dataset.isOpen() ? m_dataset.columnIndex(column) : -1;
            // Empty bytes when there is no row, the dataset is closed, the column is unknown or
            // the cell holds no blob.
            return row >= 0 && c >= 0 && m_dataset.hasBlob(row, c) ? m_dataset.blob(row, c) : QByteArray();
        });
    }
    field.value->onEdited(editor, this, [this, index] {
        // A failing write is logged under the name set by setProcedureName.
        guarded(m_procedure.constData(), [&] { userEdit(m_bindings[index]); });
    });
    fillOne(m_bindings.back());
}

const EditBinder::Binding* EditBinder::find(const QString& column) const
{
    // Columns match case-insensitively, and the first binding for a column wins.
    for (const Binding& b : m_bindings)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

EditBinder::Binding* EditBinder::find(const QString& column)
{
    return const_cast<Binding*>(std::as_const(*this).find(column));
}

void EditBinder::addCompanions(const QString& column, const QList<QWidget*>& widgets)
{
    Binding* b = find(column);
    if (!b)
        return;
    for (QWidget* w : widgets)
        if (w)
            b->companions.append(w);
    // The rules run at once so the new companions start in the editor's current state.
    applyRules();
}

void EditBinder::refill(const QString& column)
{
    if (const Binding* b = find(column))
        fillOne(*b);
}

void EditBinder::applyRules()
{
    const RowValues row(m_dataset, m_dataset.currentRow());
    for (const Binding& b : m_bindings) {
        if (!b.enabledWhen || !b.editor)
            continue;
        const bool on = b.enabledWhen(row);
        b.value->enable(b.editor, on);
        for (const QPointer<QWidget>& w : b.companions)
            if (w)
                w->setEnabled(on);
    }
}

QWidget* EditBinder::editor(const QString& column) const
{
    const Binding* b = find(column);
    return b ? b->editor.data() : nullptr;
}

void EditBinder::fill()
{
    m_typed.clear();
    m_unparsed.clear();
    // Typed and unparsed state belong to the row left behind, so they are dropped before the
    // editors show the new one.
    if (m_grid)
        m_grid->clearShownTexts();
    for (const Binding& b : m_bindings)
        fillOne(b);
    applyRules();
}

void EditBinder::fillOne(const Binding& b)
{
    if (!b.editor)
        return;
    const int row = m_dataset.currentRow();
    const int column = m_dataset.isOpen() ? m_dataset.columnIndex(b.column) : -1;
    const QVariant value = row >= 0 && column >= 0 ? m_dataset.value(row, column) : QVariant();
    // The flag is restored rather than cleared, so a fill nested in another leaves the outer one
    // still muted.
    const bool wasFilling = m_filling;
    m_filling = true;
    b.value->show(b.editor, value, context(b));
    m_filling = wasFilling;
}

ValueContext EditBinder::context(const Binding& b) const
{
    const int column = m_dataset.isOpen() ? m_dataset.columnIndex(b.column) : -1;
    return {Refusal::fieldName(b.captionId, b.column), b.column, column >= 0 ? m_dataset.columnType(column) : QString()};
}

QString EditBinder::text(const QString& column) const
{
    const Binding* b = find(column);
    return b && b->editor ? b->value->text(b->editor) : QString();
}

void EditBinder::setText(const QString& column, const QString& text)
{
    const Binding* b = find(column);
    if (!b || !b->editor)
        throw AppError(ErrorClass::InvalidArgument, QStringLiteral("No editor for %1").arg(column));
    // Edit signals raised while the text is set are ignored; userEdit then runs once on purpose.
    const bool wasFilling = m_filling;
    m_filling = true;
    b->value->setText(b->editor, text);
    m_filling = wasFilling;
    userEdit(*b);
}

void EditBinder::userEdit(const Binding& b)
{
    if (m_filling || !b.editor || !b.value->editable())
        return;
    const int row = m_dataset.currentRow();
    if (row < 0) {
        fillOne(b); // nothing to edit: the editor shows the empty row again
        return;
    }
    // The column is marked as typed even when its text fails to parse, so acceptTyped refuses it
    // later.
    m_typed.insert(b.column);
    if (auto* line = qobject_cast<QLineEdit*>(b.editor); line && b.kind == FieldKind::Text)
        tellLengthLimit(b, line);
    const ValueRead read = b.value->read(b.editor, context(b));
    if (!read.ok()) {
        setUnparsed(b, text(b.column));
    } else if (read.value) {
        setUnparsed(b, std::nullopt);
        m_writing = true;
        try {
            m_dataset.setValue(row, b.column, *read.value);
        } catch (...) {
            m_writing = false;
            throw;
        }
        m_writing = false;
    }
    applyRules();
    emit edited(b.column);
}

void EditBinder::setUnparsed(const Binding& b, const std::optional<QString>& typed)
{
    if (typed)
        m_unparsed.insert(b.column);
    else
        m_unparsed.remove(b.column);
    const int row = m_dataset.currentRow();
    const int column = m_dataset.isOpen() ? m_dataset.columnIndex(b.column) : -1;
    if (m_grid && row >= 0 && column >= 0)
        m_grid->setShownText(row, column, typed);
}

void EditBinder::tellLengthLimit(const Binding& b, QLineEdit* line)
{
    // The message comes on every edit that leaves the text at the limit; a shorter text gets none.
    if (line->text().size() < line->maxLength())
        return;
    // Told without moving the focus or the selection: the user goes on where he was.
    Refusal::refuse(nullptr, Refusal::tooLong(Refusal::fieldName(b.captionId, b.column), line->maxLength()));
}

bool EditBinder::acceptTyped(const QStringList& notNegative) const
{
    // Bindings are checked in bind order, untouched stored values are skipped, and NULL numbers
    // pass the negative check.
    for (const Binding& b : m_bindings) {
        if (!b.editor || !m_typed.contains(b.column))
            continue;
        const ValueRead read = b.value->read(b.editor, context(b));
        if (!read.ok())
            return Refusal::refuse(b.editor, read.refusal);
        if (b.kind != FieldKind::Number || !notNegative.contains(b.column, Qt::CaseInsensitive))
            continue;
        if (read.value && !read.value->isNull() && read.value->toDouble() < 0)
            return Refusal::refuse(b.editor,
                                   Refusal::negative(Refusal::fieldName(b.captionId, b.column), text(b.column).trimmed()));
    }
    return true;
}
