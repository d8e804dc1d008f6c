// The kinds whose widget is a text edit: a one-line text, a typed number, a read-only text and
// a memo.
#include "pages/record/values/ValueKind.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/Refusal.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

namespace {

// The length a one-line edit takes (QLineEdit's own default limit).
constexpr int oneLineLimit = 32767;

// Empty text is stored as NULL, while a text of spaces only is not empty and is stored as it is.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A stored value as a one-line edit shows it: numbers as the column's kind shows them, dates of
// a date column in the display format.
QString shownText(const QVariant& value, const ValueContext& context)
{
    if (value.isNull())
        return QString();
    // Integers and doubles are shown the way NumberDisplay shows numbers of this column and
    // declared type.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return NumberDisplay::shown(value, NumberDisplay::ofColumn(context.column, context.declaredType), 10).toString();
    default:
        break;
    }
    const QString text = value.toString();
    // The declared type is searched case-sensitively: "DATETIME" gives the short date, a space and
    // the long time, and "DATE" gives the short date alone. A text that does not parse, or any
    // other type, is shown as stored.
    if (context.declaredType.contains(QLatin1String("DATE"))) {
        const DisplayFormats& f = DisplayFormats::current();
        if (context.declaredType.contains(QLatin1String("TIME"))) {
            if (const auto dt = StoredFormat::parseDateTime(text))
                return dt->toString(f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat);
        } else if (const auto d = StoredFormat::parseDate(text)) {
            return d->toString(f.shortDateFormat);
        }
    }
    return text;
}

// Unchecked downcast, valid only for a QLineEdit made by TextKind or a subclass.
QLineEdit* lineOf(QWidget* widget)
{
    return static_cast<QLineEdit*>(widget);
}

const QLineEdit* lineOf(const QWidget* widget)
{
    return static_cast<const QLineEdit*>(widget);
}

class TextKind : public ValueKind {
public:
    QWidget* make(QWidget* parent) const override { return new QLineEdit(parent); }
    void onEdited(QWidget* widget, QObject* context, std::function<void()> edited, EditSignal signal) const override
    {
        // textEdited is emitted only for the user's typing, while textChanged also fires for
        // setText from show or setText.
        if (signal == EditSignal::ByUser)
            QObject::connect(lineOf(widget), &QLineEdit::textEdited, context, std::move(edited));
        else
            QObject::connect(lineOf(widget), &QLineEdit::textChanged, context, std::move(edited));
    }
    void show(QWidget* widget, const QVariant& stored, const ValueContext& context) const override
    {
        const QString text = shownText(stored, context);
        // A stored text longer than the usual limit is shown whole, so that no save cuts it.
        lineOf(widget)->setMaxLength(std::max(oneLineLimit, int(text.size())));
        // The limit is raised before setText, because QLineEdit cuts any text longer than its
        // maximum length: a 40000-character text gets a limit of 40000, and a shorter one keeps
        // 32767.
        lineOf(widget)->setText(text);
    }
    ValueRead read(QWidget* widget, const ValueContext&) const override
    {
        // The text is not trimmed, so surrounding spaces are stored.
        return ValueRead::of(textOrNull(lineOf(widget)->text()));
    }
    QString text(const QWidget* widget) const override { return lineOf(widget)->text(); }
    void setText(QWidget* widget, const QString& text) const override { lineOf(widget)->setText(text); }
};

// A typed number is checked in order: empty, parse, wholeness, minimum, maximum; the first failure
// gives the refusal.
class NumberKind : public TextKind {
public:
    explicit NumberKind(NumberRule rule) : m_rule(rule) {}

    QWidget* make(QWidget* parent) const override
    {
        QWidget* edit = TextKind::make(parent);
        NumberDisplay::shapeEditor(FieldKind::Number, edit);
        return edit;
    }
    ValueRead read(QWidget* widget, const ValueContext& context) const override
    {
        const QChar separator = DisplayFormats::current().decimalSeparator;
        const QString typed = lineOf(widget)->text().trimmed();
        // An empty edit that is not required is NULL, while a required one goes on to the parse
        // like any typed text.
        if (typed.isEmpty() && !m_rule.required)
            return ValueRead::of(QVariant());
        const std::optional<double> value = StoredFormat::parseNumber(typed, separator);
        if (!value)
            return ValueRead::refused(Refusal::notANumber(context.name, typed));
        // With whole set, 2.5 truncates to 2, which differs, so it is refused; 3.0 passes.
        const double whole = std::trunc(*value);
        if (m_rule.whole && whole != *value)
            return ValueRead::refused(Refusal::notWhole(context.name, typed));
        // Bounds are inclusive, so a value equal to the minimum or maximum passes; the refusal
        // shows the bound with the configured separator.
        if (m_rule.minimum && *value < *m_rule.minimum)
            return ValueRead::refused(
                Refusal::tooSmall(context.name, typed, StoredFormat::formatNumber(*m_rule.minimum, 10, separator)));
        if (m_rule.maximum && *value > *m_rule.maximum)
            return ValueRead::refused(
                Refusal::tooLarge(context.name, typed, StoredFormat::formatNumber(*m_rule.maximum, 10, separator)));
        // A whole number of an integer column is stored as one.
        if (whole == *value && context.declaredType.contains(QLatin1String("INT")) && std::abs(whole) < 9.0e15)
            return ValueRead::of(QVariant(qlonglong(whole)));
        return ValueRead::of(QVariant(*value));
    }

private:
    NumberRule m_rule;
};

// A one-line edit the user cannot change: it reports no edits and reads as nothing, so a binder
// takes no value from it.
class ReadOnlyKind : public TextKind {
public:
    explicit ReadOnlyKind(ShownWord shown = {}) : m_shown(std::move(shown)) {}

    QWidget* make(QWidget* parent) const override
    {
        auto* line = new QLineEdit(parent);
        line->setReadOnly(true);
        return line;
    }
    void onEdited(QWidget*, QObject*, std::function<void()>, EditSignal) const override {}
    void show(QWidget* widget, const QVariant& stored, const ValueContext& context) const override
    {
        // The alignment is set at show, because that is where the declared type becomes known.
        if (NumberDisplay::isNumericType(context.declaredType))
            lineOf(widget)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only stored texts go through m_shown, and the result is then shown like any stored
        // value; numbers and NULL skip it.
        if (m_shown && stored.typeId() == QMetaType::QString)
            TextKind::show(widget, m_shown(stored.toString()), context);
        else
            TextKind::show(widget, stored, context);
    }
    ValueRead read(QWidget*, const ValueContext&) const override { return ValueRead::nothing(); }
    bool editable() const override { return false; }

private:
    ShownWord m_shown;
};

// Multi-line text. QPlainTextEdit's textChanged fires for typing and for code alike, so EditSignal
// is ignored.
class MemoKind : public ValueKind {
public:
    QWidget* make(QWidget* parent) const override { return new QPlainTextEdit(parent); }
    void onEdited(QWidget* widget, QObject* context, std::function<void()> edited, EditSignal) const override
    {
        QObject::connect(memoOf(widget), &QPlainTextEdit::textChanged, context, std::move(edited));
    }
    void show(QWidget* widget, const QVariant& stored, const ValueContext&) const override
    {
        // setPlainText is skipped when the text is already the same, since it clears the undo
        // history and emits textChanged; a NULL compares as an empty text.
        if (memoOf(widget)->toPlainText() != stored.toString())
            memoOf(widget)->setPlainText(stored.toString());
    }
    ValueRead read(QWidget* widget, const ValueContext&) const override
    {
        // An empty memo is stored as NULL.
        return ValueRead::of(textOrNull(memoOf(widget)->toPlainText()));
    }
    QString text(const QWidget* widget) const override { return memoOf(widget)->toPlainText(); }
    void setText(QWidget* widget, const QString& text) const override { memoOf(widget)->setPlainText(text); }

private:
    static QPlainTextEdit* memoOf(QWidget* widget) { return static_cast<QPlainTextEdit*>(widget); }
    static const QPlainTextEdit* memoOf(const QWidget* widget) { return static_cast<const QPlainTextEdit*>(widget); }
};

} // namespace

namespace Values {

// Stateless kinds are shared through a function-local static; number and readOnly with a ShownWord
// make a new kind per call, because each carries its own rule or function.
ValueKindPtr text()
{
    static const ValueKindPtr kind = std::make_shared<TextKind>();
    return kind;
}

ValueKindPtr number(NumberRule rule)
{
    return std::make_shared<NumberKind>(rule);
}

ValueKindPtr readOnly()
{
    static const ValueKindPtr kind = std::make_shared<ReadOnlyKind>();
    return kind;
}

ValueKindPtr readOnly(ShownWord shown)
{
    return std::make_shared<ReadOnlyKind>(std::move(shown));
}

ValueKindPtr memo()
{
    static const ValueKindPtr kind = std::make_shared<MemoKind>();
    return kind;
}

} // namespace Values
