#pragma once
// One kind of value and everything about it that does not depend on where the value lives: the
// widget that holds it (creation), putting a stored value into that widget (display), taking
// the widget's value back in stored form or refusing what was typed with a message (reading),
// and switching the widget on and off (enabling). The binders only say where values come from
// and go to: a dataset row (EditBinder), a configuration key (ConfigForm) or the plain values of
// a page's own inputs (PlainValues).
//
//   auto amount = Values::number();              // typed with the decimal separator in force
//   QWidget* edit = amount->make(parent);
//   amount->show(edit, 12.5);                      // "12,5" with a decimal comma
//   const ValueRead read = amount->read(edit, {QStringLiteral("Amount")});
//   if (!read.ok()) ... read.refusal ...           // "x" is no number: the refusal names it
//
// Stored forms are those of the database: texts (NULL when empty), numbers, dates as
// "yyyy-MM-dd", date-times in their stored form, Booleans 0 and 1, an empty picker as NULL.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

// One button of a radio group: the value it stores, its object name and its caption.
struct RadioOption {
    QVariant value;
    QString objectName;
    QString captionId;
};

// Makes the widget of a value bound through one of its properties.
using MakeWidget = std::function<QWidget*(QWidget* parent)>;

// The text shown for a stored word (an origin module's "expense" in the language in force).
using ShownWord = std::function<QString(const QString& stored)>;

// Where a value is read and shown: the name refusals give it, and for a dataset column its
// name and declared type (how numbers and dates of that column are shown and stored).
struct ValueContext {
    QString name;
    QString column{};
    QString declaredType{};
};

// What reading a widget gives: the value in stored form, or the refusal of what was typed, or
// neither (nothing to take: a picture, a read-only value, a pick of fixed items with none
// chosen).
struct ValueRead {
    std::optional<QVariant> value;
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
    static ValueRead of(const QVariant& v) { return {v, QString()}; }
    static ValueRead refused(const QString& text) { return {std::nullopt, text}; }
    static ValueRead nothing() { return {}; }
};

// Which changes of a widget count as edits: only the user's (a record form, where the page
// puts values in by code too), or every change not made while showing a stored value.
enum class EditSignal { ByUser, Any };

// What a typed number must be beyond a number: bounds, wholeness, and whether an empty edit
// counts as no number (an input a calculation needs) or as no value (NULL).
struct NumberRule {
    std::optional<double> minimum{};
    std::optional<double> maximum{};
    bool whole = false;
    bool required = false;
};

class ValueKind {
public:
    virtual ~ValueKind() = default;

    // Creation: the widget, a child of `parent`, shaped for its kind.
    virtual QWidget* make(QWidget* parent) const = 0;
    // Calls `edited` after every change of the widget's value that counts (EditSignal).
    virtual void onEdited(QWidget* widget, QObject* context, std::function<void()> edited,
                          EditSignal signal = EditSignal::ByUser) const = 0;
    // Display: shows the stored value (NULL: empty); the caller blocks the edit reports.
    virtual void show(QWidget* widget, const QVariant& stored, const ValueContext& context = {}) const = 0;
    // Reading: the widget's value in stored form, or the refusal of what was typed.
    virtual ValueRead read(QWidget* widget, const ValueContext& context = {}) const = 0;
    // The text the widget shows ("" for an unchecked box, "1" for a checked one), and putting a
    // text in as the user would type it.
    virtual QString text(const QWidget* widget) const = 0;
    virtual void setText(QWidget* widget, const QString& text) const = 0;
    // Whether the widget is at its first state: empty, unchecked, nothing or the first item
    // chosen.
    virtual bool isBlank(const QWidget* widget) const { return text(widget).isEmpty(); }
    // Enabling.
    virtual void enable(QWidget* widget, bool on) const;
    // A kind that shows its caption itself (a check box's text, a radio box's title) takes it
    // here; the others are captioned by a label beside them.
    virtual bool captionInside() const { return false; }
    virtual void setCaption(QWidget* widget, const QString& captionId) const;
    // Whether the user edits the value at all (a read-only text and a picture are shown only).
    virtual bool editable() const { return true; }
};

using ValueKindPtr = std::shared_ptr<const ValueKind>;

namespace Values {
ValueKindPtr text();                    // one-line edit
ValueKindPtr number(NumberRule rule = {}); // one-line edit, typed with the configured decimal separator
ValueKindPtr readOnly();                // one-line edit that only shows
ValueKindPtr readOnly(ShownWord shown); // the same, a stored text shown as `shown` gives it
ValueKindPtr memo();                    // several lines of text
ValueKindPtr date();                    // date edit that may be empty
ValueKindPtr dateTime();                // date and time, may be empty
ValueKindPtr check();                   // check box, stored 0/1
ValueKindPtr pick();                    // pick-list combo of values (PickCombo), empty as NULL
// Fixed items (their texts, or catalogue ids that follow the language): the value is the chosen
// item's position (byPosition) or its text.
ValueKindPtr items(const QStringList& items, bool captioned, bool byPosition);
ValueKindPtr radios(QList<RadioOption> options); // framed radio buttons: the checked one's value
ValueKindPtr picture();                          // a stored picture, shown only
// Any widget, bound through one of its properties: its notify signal reports edits, an empty
// value is NULL.
ValueKindPtr property(MakeWidget make, const QByteArray& property);
} // namespace Values
