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

namespace {

// The length a one-line edit takes (QLineEdit's own default limit).
constexpr int oneLineLimit = 32767;

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QMetaProperty metaProperty(const QWidget* editor, const QByteArray& name)
{
    const QMetaObject* meta = editor->metaObject();
    return meta->property(meta->indexOfProperty(name.constData()));
}

bool isDateType(const QString& declaredType)
{
    return declaredType.contains(QLatin1String("DATE"));
}

// A stored value as an editor shows it.
QString shownText(const QVariant& value, const QString& column, const QString& declaredType)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return NumberDisplay::shown(value, NumberDisplay::ofColumn(column, declaredType), 10).toString();
    default:
        break;
    }
    const QString text = value.toString();
    if (isDateType(declaredType)) {
        const DisplayFormats& f = DisplayFormats::current();
        if (declaredType.contains(QLatin1String("TIME"))) {
            if (const auto dt = StoredFormat::parseDateTime(text))
                return dt->toString(f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat);
        } else if (const auto d = StoredFormat::parseDate(text)) {
            return d->toString(f.shortDateFormat);
        }
    }
    return text;
}

} // namespace

EditBinder::EditBinder(Dataset& dataset, QObject* parent) : QObject(parent), m_dataset(dataset)
{
    connect(&dataset, &Dataset::currentRowChanged, this, [this] { fill(); });
    connect(&dataset, &Dataset::reset, this, [this] { fill(); });
    connect(&dataset, &Dataset::valueChanged, this, [this](int row, int column) {
        if (m_writing || (row >= 0 && row != m_dataset.currentRow()))
            return;
        if (column < 0) {
            fill();
            return;
        }
        const QString name = m_dataset.columnName(column);
        if (const Binding* b = find(name)) {
            setUnparsed(*b, std::nullopt);
            fillOne(*b);
        }
        applyRules();
    });
}

void EditBinder::bind(const FieldDecl& field, QWidget* editor)
{
    const QString& column = field.column;
    const FieldKind kind = field.kind;
    m_bindings.push_back({column, kind, editor, field.captionId, field.property, field.enabledWhen, {}});
    const std::size_t index = m_bindings.size() - 1;
    const auto edited = [this, index] {
        guarded(m_procedure.constData(), [&] { userEdit(m_bindings[index]); });
    };
    if (!field.property.isEmpty()) {
        const QMetaProperty property = metaProperty(editor, field.property);
        if (!property.isValid() || !property.isWritable())
            throw AppError(ErrorClass::InvalidArgument, QStringLiteral("%1 has no writable property %2")
                                                            .arg(field.objectName, QLatin1String(field.property)));
        // A property without a notify signal is shown, and written only through setText.
        if (property.hasNotifySignal())
            connect(editor, property.notifySignal(), this,
                    metaObject()->method(metaObject()->indexOfSlot("propertyEdited()")));
    } else if (auto* picture = qobject_cast<PictureView*>(editor)) {
        // The current row's picture, read when the view is on screen.
        picture->setSource([this, column]() -> QByteArray {
            const int row = m_dataset.currentRow();
            const int c = m_dataset.isOpen() ? m_dataset.columnIndex(column) : -1;
            return row >= 0 && c >= 0 && m_dataset.hasBlob(row, c) ? m_dataset.blob(row, c) : QByteArray();
        });
    } else if (auto* combo = qobject_cast<PickCombo*>(editor)) {
        connect(combo, &PickCombo::edited, this, edited);
    } else if (auto* date = qobject_cast<DateEdit*>(editor)) {
        connect(date, &DateEdit::edited, this, edited);
    } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        connect(box, &QCheckBox::toggled, this, edited);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        connect(memo, &QPlainTextEdit::textChanged, this, edited);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (kind != FieldKind::ReadOnly)
            connect(line, &QLineEdit::textEdited, this, edited);
    } else {
        throw AppError(ErrorClass::InvalidArgument,
                       QStringLiteral("No editor of a known kind for %1").arg(column));
    }
    NumberDisplay::shapeEditor(kind, editor);
    fillOne(m_bindings.back());
}

const EditBinder::Binding* EditBinder::find(const QString& column) const
{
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
    applyRules();
}

void EditBinder::refill(const QString& column)
{
    if (const Binding* b = find(column))
        fillOne(*b);
}

void EditBinder::propertyEdited()
{
    for (const Binding& b : m_bindings) {
        if (b.editor == sender()) {
            guarded(m_procedure.constData(), [&] { userEdit(b); });
            return;
        }
    }
}

void EditBinder::applyRules()
{
    const RowValues row(m_dataset, m_dataset.currentRow());
    for (const Binding& b : m_bindings) {
        if (!b.enabledWhen || !b.editor)
            continue;
        const bool on = b.enabledWhen(row);
        b.editor->setEnabled(on);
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
    const QString type = column >= 0 ? m_dataset.columnType(column) : QString();
    const bool wasFilling = m_filling;
    m_filling = true;
    if (!b.property.isEmpty()) {
        const QMetaProperty property = metaProperty(b.editor, b.property);
        // NULL as the property type's empty value, so that a typed property takes it.
        const bool anyType = property.metaType().id() == QMetaType::QVariant;
        property.write(b.editor, value.isNull() && !anyType ? QVariant(property.metaType()) : value);
    } else if (auto* picture = qobject_cast<PictureView*>(b.editor)) {
        picture->invalidate();
    } else if (auto* combo = qobject_cast<PickCombo*>(b.editor)) {
        combo->setValue(value.toString());
    } else if (auto* date = qobject_cast<DateEdit*>(b.editor)) {
        date->setStoredValue(value);
    } else if (auto* box = qobject_cast<QCheckBox*>(b.editor)) {
        box->setChecked(StoredFormat::toBool(value));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(b.editor)) {
        if (memo->toPlainText() != value.toString())
            memo->setPlainText(value.toString());
    } else if (auto* line = qobject_cast<QLineEdit*>(b.editor)) {
        const QString text = shownText(value, b.column, type);
        if (b.kind == FieldKind::ReadOnly && NumberDisplay::isNumericType(type))
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A stored text longer than the usual limit is shown whole, so that no save cuts it.
        line->setMaxLength(std::max(oneLineLimit, int(text.size())));
        line->setText(text);
    }
    m_filling = wasFilling;
}

QString EditBinder::text(const QString& column) const
{
    const Binding* b = find(column);
    if (!b || !b->editor)
        return QString();
    if (!b->property.isEmpty())
        return b->editor->property(b->property.constData()).toString();
    if (auto* combo = qobject_cast<PickCombo*>(b->editor))
        return combo->value();
    if (auto* date = qobject_cast<DateEdit*>(b->editor))
        return date->text();
    if (auto* box = qobject_cast<QCheckBox*>(b->editor))
        return box->isChecked() ? QStringLiteral("1") : QString();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(b->editor))
        return memo->toPlainText();
    if (auto* line = qobject_cast<QLineEdit*>(b->editor))
        return line->text();
    return QString();
}

void EditBinder::setText(const QString& column, const QString& text)
{
    const Binding* b = find(column);
    if (!b || !b->editor)
        throw AppError(ErrorClass::InvalidArgument, QStringLiteral("No editor for %1").arg(column));
    const bool wasFilling = m_filling;
    m_filling = true;
    if (!b->property.isEmpty())
        b->editor->setProperty(b->property.constData(), text);
    else if (auto* combo = qobject_cast<PickCombo*>(b->editor))
        combo->setValue(text);
    else if (auto* date = qobject_cast<DateEdit*>(b->editor))
        date->setText(text);
    else if (auto* box = qobject_cast<QCheckBox*>(b->editor))
        box->setChecked(!text.isEmpty() && text != QLatin1String("0"));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(b->editor))
        memo->setPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(b->editor))
        line->setText(text);
    m_filling = wasFilling;
    userEdit(*b);
}

std::optional<QVariant> EditBinder::typedValue(const Binding& b) const
{
    if (!b.property.isEmpty()) {
        const QVariant value = b.editor->property(b.property.constData());
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            return QVariant();
        return value;
    }
    if (auto* combo = qobject_cast<PickCombo*>(b.editor))
        return textOrNull(combo->value());
    if (auto* date = qobject_cast<DateEdit*>(b.editor))
        return date->storedValue();
    if (auto* box = qobject_cast<QCheckBox*>(b.editor))
        return QVariant(StoredFormat::boolValue(box->isChecked()));
    if (auto* memo = qobject_cast<QPlainTextEdit*>(b.editor))
        return textOrNull(memo->toPlainText());
    auto* line = qobject_cast<QLineEdit*>(b.editor);
    const QString text = line ? line->text() : QString();
    if (b.kind != FieldKind::Number)
        return textOrNull(text);
    if (text.trimmed().isEmpty())
        return QVariant();
    const auto number = StoredFormat::parseNumber(text, DisplayFormats::current().decimalSeparator);
    if (!number)
        return std::nullopt;
    const double whole = std::trunc(*number);
    const int column = m_dataset.columnIndex(b.column);
    if (whole == *number && column >= 0 && m_dataset.columnType(column).contains(QLatin1String("INT"))
        && std::abs(whole) < 9.0e15)
        return QVariant(qlonglong(whole));
    return QVariant(*number);
}

void EditBinder::userEdit(const Binding& b)
{
    if (m_filling || !b.editor || b.kind == FieldKind::ReadOnly)
        return;
    const int row = m_dataset.currentRow();
    if (row < 0) {
        fillOne(b); // nothing to edit: the editor shows the empty row again
        return;
    }
    m_typed.insert(b.column);
    if (auto* line = qobject_cast<QLineEdit*>(b.editor); line && b.kind == FieldKind::Text)
        tellLengthLimit(b, line);
    const auto value = typedValue(b);
    if (!value) {
        setUnparsed(b, text(b.column));
    } else {
        setUnparsed(b, std::nullopt);
        m_writing = true;
        try {
            m_dataset.setValue(row, b.column, *value);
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
    if (line->text().size() < line->maxLength())
        return;
    // Told without moving the focus or the selection: the user goes on where he was.
    Refusal::refuse(nullptr, Refusal::tooLong(Refusal::fieldName(b.captionId, b.column), line->maxLength()));
}

bool EditBinder::acceptTyped(const QStringList& notNegative) const
{
    for (const Binding& b : m_bindings) {
        if (!b.editor || !m_typed.contains(b.column))
            continue;
        const QString name = Refusal::fieldName(b.captionId, b.column);
        const QString typed = text(b.column).trimmed();
        if (m_unparsed.contains(b.column)) {
            if (auto* date = qobject_cast<DateEdit*>(b.editor))
                return Refusal::refuse(b.editor, Refusal::notADate(name, typed, date->displayFormat()));
            return Refusal::refuse(b.editor, Refusal::notANumber(name, typed));
        }
        if (b.kind != FieldKind::Number || !notNegative.contains(b.column, Qt::CaseInsensitive))
            continue;
        const auto value = typedValue(b);
        if (value && !value->isNull() && value->toDouble() < 0)
            return Refusal::refuse(b.editor, Refusal::negative(name, typed));
    }
    return true;
}
