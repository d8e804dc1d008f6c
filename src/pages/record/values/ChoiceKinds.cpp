// The kinds whose widget is a date edit, a check box, a picker or a list of fixed items.
#include "pages/record/values/ValueKind.h"

#include "data/StoredFormat.h"
#include "pages/record/DateEdit.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/PickCombo.h"
#include "pages/record/Refusal.h"
#include "shell/CaptionRegistry.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// Unchecked downcast: the caller must pass a widget made by this same kind's make, since nothing
// here tests its class.
template <class W>
W* as(QWidget* widget)
{
    return static_cast<W*>(widget);
}

// Const twin of as, used by text and isBlank, which get a const widget.
template <class W>
const W* as(const QWidget* widget)
{
    return static_cast<const W*>(widget);
}

// A date or date-and-time value in a DateEdit, with the mode fixed per kind; the DateEdit itself
// converts between its text and the stored form.
class DateKind : public ValueKind {
public:
    explicit DateKind(DateEdit::Mode mode) : m_mode(mode) {}

    QWidget* make(QWidget* parent) const override
    {
        auto* edit = new DateEdit(m_mode, parent);
        NumberDisplay::shapeEditor(FieldKind::Date, edit);
        return edit;
    }
    void onEdited(QWidget* widget, QObject* context, std::function<void()> edited, EditSignal) const override
    {
        // Only DateEdit's own edited signal is used, so the EditSignal choice makes no difference
        // for this kind.
        QObject::connect(as<DateEdit>(widget), &DateEdit::edited, context, std::move(edited));
    }
    void show(QWidget* widget, const QVariant& stored, const ValueContext&) const override
    {
        as<DateEdit>(widget)->setStoredValue(stored);
    }
    ValueRead read(QWidget* widget, const ValueContext& context) const override
    {
        auto* edit = as<DateEdit>(widget);
        // A text the DateEdit cannot turn into a stored value is refused, and the refusal carries
        // the trimmed text and the display format.
        if (const std::optional<QVariant> stored = edit->storedValue())
            return ValueRead::of(*stored);
        return ValueRead::refused(Refusal::notADate(context.name, edit->text().trimmed(), edit->displayFormat()));
    }
    QString text(const QWidget* widget) const override { return as<DateEdit>(widget)->text(); }
    void setText(QWidget* widget, const QString& text) const override { as<DateEdit>(widget)->setText(text); }

private:
    DateEdit::Mode m_mode;
};

// A check box stored in StoredFormat's Boolean form; its caption is the box's own text, not a
// label beside it.
class CheckKind : public ValueKind {
public:
    QWidget* make(QWidget* parent) const override { return new QCheckBox(parent); }
    void onEdited(QWidget* widget, QObject* context, std::function<void()> edited, EditSignal) const override
    {
        QObject::connect(as<QCheckBox>(widget), &QCheckBox::toggled, context, std::move(edited));
    }
    void show(QWidget* widget, const QVariant& stored, const ValueContext&) const override
    {
        as<QCheckBox>(widget)->setChecked(StoredFormat::toBool(stored));
    }
    ValueRead read(QWidget* widget, const ValueContext&) const override
    {
        return ValueRead::of(QVariant(StoredFormat::boolValue(as<QCheckBox>(widget)->isChecked())));
    }
    QString text(const QWidget* widget) const override
    {
        // An unchecked box gives an empty text, so the inherited isBlank counts it as blank.
        return as<QCheckBox>(widget)->isChecked() ? QStringLiteral("1") : QString();
    }
    void setText(QWidget* widget, const QString& text) const override
    {
        // Any non-empty text other than "0" checks the box: "1" and "yes" check it, while "" and
        // "0" clear it.
        as<QCheckBox>(widget)->setChecked(!text.isEmpty() && text != QLatin1String("0"));
    }
    bool captionInside() const override { return true; }
    void setCaption(QWidget* widget, const QString& captionId) const override
    {
        // Registers the box's text property under this caption id with the caption registry.
        CaptionRegistry::instance().addProperty(widget, "text", captionId);
    }
};

// A pick-list combo holding a free string value; an empty choice reads as NULL, never as an empty
// text.
class PickKind : public ValueKind {
public:
    QWidget* make(QWidget* parent) const override { return new PickCombo(parent); }
    void onEdited(QWidget* widget, QObject* context, std::function<void()> edited, EditSignal) const override
    {
        QObject::connect(as<PickCombo>(widget), &PickCombo::edited, context, std::move(edited));
    }
    void show(QWidget* widget, const QVariant& stored, const ValueContext&) const override
    {
        as<PickCombo>(widget)->setValue(stored.toString());
    }
    ValueRead read(QWidget* widget, const ValueContext&) const override
    {
        const QString value = as<PickCombo>(widget)->value();
        return ValueRead::of(value.isEmpty() ? QVariant() : QVariant(value));
    }
    QString text(const QWidget* widget) const override { return as<PickCombo>(widget)->value(); }
    void setText(QWidget* widget, const QString& text) const override { as<PickCombo>(widget)->setValue(text); }
};

// A combo of fixed items whose stored value is the chosen item's position or its text; when
// captioned, the items are catalogue ids whose shown texts are set through the caption registry.
class ItemsKind : public ValueKind {
public:
    ItemsKind(QStringList items, bool captioned, bool byPosition)
        : m_items(std::move(items)), m_captioned(captioned), m_byPosition(byPosition)
    {
    }

    QWidget* make(QWidget* parent) const override
    {
        auto* combo = new QComboBox(parent);
        for (int i = 0; i < m_items.size(); ++i) {
            combo->addItem(m_items.at(i));
            if (m_captioned)
                CaptionRegistry::instance().add(combo, m_items.at(i), [combo, i](const QString& text) {
                    combo->setItemText(i, text);
                });
        }
        return combo;
    }
    void onEdited(QWidget* widget, QObject* context, std::function<void()> edited, EditSignal signal) const override
    {
        // activated fires only on a user's choice, while currentIndexChanged also fires on
        // setCurrentIndex from show or setText.
        if (signal == EditSignal::ByUser)
            QObject::connect(as<QComboBox>(widget), &QComboBox::activated, context, std::move(edited));
        else
            QObject::connect(as<QComboBox>(widget), &QComboBox::currentIndexChanged, context, std::move(edited));
    }
    void show(QWidget* widget, const QVariant& stored, const ValueContext&) const override
    {
        int index = -1;
        // By position, with three items: stored 1 chooses the second item, while stored 5, stored
        // -1 or NULL chooses none (-1).
        if (m_byPosition) {
            const int position = stored.isNull() ? -1 : stored.toInt();
            index = position >= 0 && position < m_items.size() ? position : -1;
        } else {
            // By text, an unknown text gives indexOf's -1, so no item is chosen.
            index = int(m_items.indexOf(stored.toString()));
        }
        as<QComboBox>(widget)->setCurrentIndex(index);
    }
    ValueRead read(QWidget* widget, const ValueContext&) const override
    {
        const int index = as<QComboBox>(widget)->currentIndex();
        // No item chosen is nothing to take, not a NULL value.
        if (index < 0)
            return ValueRead::nothing();
        // With items A, B and C and B chosen, the value is 1 by position or "B" by text; captioned
        // items give the id, not the shown caption.
        return ValueRead::of(m_byPosition ? QVariant(index) : QVariant(m_items.at(index)));
    }
    QString text(const QWidget* widget) const override { return as<QComboBox>(widget)->currentText(); }
    void setText(QWidget* widget, const QString& text) const override
    {
        // findText looks up the shown text; an unknown text gives -1 and clears the choice.
        as<QComboBox>(widget)->setCurrentIndex(as<QComboBox>(widget)->findText(text));
    }
    // Both no choice (-1) and the first item (0) count as blank.
    bool isBlank(const QWidget* widget) const override { return as<QComboBox>(widget)->currentIndex() <= 0; }

private:
    QStringList m_items;
    bool m_captioned;
    bool m_byPosition;
};

} // namespace

namespace Values {

// A kind without settings is made once in a function-local static and shared by every caller.
ValueKindPtr date()
{
    static const ValueKindPtr kind = std::make_shared<DateKind>(DateEdit::Mode::Date);
    return kind;
}

ValueKindPtr dateTime()
{
    static const ValueKindPtr kind = std::make_shared<DateKind>(DateEdit::Mode::DateTime);
    return kind;
}

ValueKindPtr check()
{
    static const ValueKindPtr kind = std::make_shared<CheckKind>();
    return kind;
}

ValueKindPtr pick()
{
    static const ValueKindPtr kind = std::make_shared<PickKind>();
    return kind;
}

// A new kind is made on each call, since each one carries its own items and options.
ValueKindPtr items(const QStringList& items, bool captioned, bool byPosition)
{
    return std::make_shared<ItemsKind>(items, captioned, byPosition);
}

} // namespace Values
