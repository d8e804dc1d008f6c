/*
 * Shows a set of radio buttons for one value and maps between the checked button and a stored
 * value. Each button's group id is its place in the option list, and m_values holds the option
 * values in that same order, so id i always pairs with m_values[i]. value and index read the
 * checked id, and setValue finds the button whose value matches. Only the user's clicks report
 * valueEdited.
 */
#include "pages/record/RadioGroup.h"

#include "shell/CaptionRegistry.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A stored number matches the button of its whole value (2.0 and "2" check the button of 2).
bool sameValue(const QVariant& option, const QVariant& value)
{
    // Both sides must read as numbers for the rounded comparison: 1.6 and "2" both round to 2 and
    // match, while "abc" fails to parse and falls back to comparing text.
    bool optionNumber = false;
    bool valueNumber = false;
    const double o = option.toDouble(&optionNumber);
    const double v = value.toDouble(&valueNumber);
    if (optionNumber && valueNumber)
        return std::lround(o) == std::lround(v);
    return option.toString() == value.toString();
}

} // namespace

RadioGroup::RadioGroup(const QList<RadioOption>& options, QWidget* parent) : QGroupBox(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_buttons = new QButtonGroup(this);
    for (int i = 0; i < options.size(); ++i) {
        const RadioOption& option = options.at(i);
        auto* r = new QRadioButton(this);
        r->setObjectName(option.objectName);
        CaptionRegistry::instance().addProperty(r, "text", option.captionId);
        // The id passed here is the option's index, which value() uses to look up m_values.
        m_buttons->addButton(r, i);
        m_values.append(option.value);
        layout->addWidget(r);
    }
    // idClicked comes only from clicks, not from setChecked, so setValue and setIndex stay silent.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] { emit valueEdited(); });
}

namespace {

QList<RadioOption> indexedOptions(const QString& objectName, const QStringList& itemIds)
{
    QList<RadioOption> options;
    for (int i = 0; i < itemIds.size(); ++i)
        options.append({i, objectName + QLatin1Char('_') + QString::number(i), itemIds.at(i)});
    return options;
}

} // namespace

RadioGroup::RadioGroup(const QString& objectName, const QString& titleId, const QStringList& itemIds, QWidget* parent)
    : RadioGroup(indexedOptions(objectName, itemIds), parent)
{
    // The group's own name is set after the delegated constructor has named the buttons from the
    // same string.
    setObjectName(objectName);
    if (!titleId.isEmpty())
        CaptionRegistry::instance().addProperty(this, "title", titleId);
}

int RadioGroup::index() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setIndex(int index)
{
    // An id with no button leaves the check as it was; this cannot clear the group.
    if (QAbstractButton* button = m_buttons->button(index))
        button->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

QVariant RadioGroup::value() const
{
    const int checked = m_buttons->checkedId();
    // checkedId is -1 when nothing is checked, which must not index m_values.
    return checked >= 0 ? m_values.at(checked) : QVariant();
}

void RadioGroup::setValue(const QVariant& value)
{
    QAbstractButton* chosen = nullptr;
    if (!value.isNull()) {
        // The first matching option wins when several hold the same value; a null value matches
        // none.
        for (int i = 0; i < m_values.size() && !chosen; ++i)
            if (sameValue(m_values.at(i), value))
                chosen = m_buttons->button(i);
    }
    // An exclusive group cannot be emptied while it holds a checked button.
    m_buttons->setExclusive(false);
    // With no match, chosen stays null and every button ends unchecked.
    for (QAbstractButton* b : m_buttons->buttons())
        b->setChecked(b == chosen);
    m_buttons->setExclusive(true);
}
