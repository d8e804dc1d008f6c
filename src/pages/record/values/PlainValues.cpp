/*
 * Keeps a list of named inputs, each a widget with the kind that made it and its caption id, and
 * routes every read and write by object name through that kind. add creates the widget and records
 * it. value reads through the kind; on a refusal it hands the message to Refusal::refuse at the
 * widget and returns nothing. number builds on value, while text, setText and show go straight to
 * the kind. All of them look the input up with at, which throws AppError for an unknown name or a
 * destroyed widget.
 */
#include "pages/record/values/PlainValues.h"

#include "data/AppError.h"
#include "pages/record/Refusal.h"

QWidget* PlainValues::add(const QString& objectName, const QString& captionId, ValueKindPtr kind, QWidget* parent)
{
    QWidget* widget = kind->make(parent);
    widget->setObjectName(objectName);
    if (kind->captionInside())
        kind->setCaption(widget, captionId);
    // Duplicate names are not checked, and find returns the first input of a name.
    m_inputs.append({objectName, captionId, std::move(kind), widget});
    return widget;
}

const PlainValues::Input* PlainValues::find(const QString& objectName) const
{
    for (const Input& input : m_inputs)
        if (input.objectName == objectName)
            return &input;
    return nullptr;
}

const PlainValues::Input& PlainValues::at(const QString& objectName) const
{
    const Input* input = find(objectName);
    // The QPointer turns null once the widget is destroyed, so a dead input throws just like a
    // missing one.
    if (!input || !input->widget)
        throw AppError(ErrorClass::InvalidArgument, QStringLiteral("No input %1").arg(objectName));
    return *input;
}

QWidget* PlainValues::widget(const QString& objectName) const
{
    const Input* input = find(objectName);
    return input ? input->widget.data() : nullptr;
}

std::optional<QVariant> PlainValues::value(const QString& objectName) const
{
    const Input& input = at(objectName);
    const ValueRead read =
        input.kind->read(input.widget, {Refusal::fieldName(input.captionId, input.objectName)});
    if (!read.ok()) {
        Refusal::refuse(input.widget, read.refusal);
        return std::nullopt;
    }
    // A read with nothing to take, such as a read-only value, comes back as a NULL QVariant.
    return read.value.value_or(QVariant());
}

bool PlainValues::number(const QString& objectName, std::optional<double>& number) const
{
    number.reset();
    const std::optional<QVariant> read = value(objectName);
    if (!read)
        return false;
    // A NULL value leaves number empty but still returns true, because the read itself succeeded.
    if (!read->isNull())
        number = read->toDouble();
    return true;
}

QString PlainValues::text(const QString& objectName) const
{
    const Input& input = at(objectName);
    return input.kind->text(input.widget);
}

void PlainValues::setText(const QString& objectName, const QString& text)
{
    const Input& input = at(objectName);
    input.kind->setText(input.widget, text);
}

void PlainValues::show(const QString& objectName, const QVariant& stored)
{
    const Input& input = at(objectName);
    input.kind->show(input.widget, stored, {});
}

void PlainValues::clear(const QStringList& objectNames)
{
    // Unnamed inputs and destroyed widgets are skipped; showing a NULL empties each remaining
    // widget through its kind.
    for (const Input& input : std::as_const(m_inputs))
        if (input.widget && (objectNames.isEmpty() || objectNames.contains(input.objectName)))
            input.kind->show(input.widget, QVariant(), {});
}
