#include "pages/record/RadioGroup.h"

#include "shell/CaptionRegistry.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString& objectName, const QString& titleId, const QStringList& itemIds, QWidget* parent)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(objectName);
    CaptionRegistry& captions = CaptionRegistry::instance();
    if (!titleId.isEmpty())
        captions.addProperty(this, "title", titleId);
    auto* column = new QVBoxLayout(this);
    for (int i = 0; i < itemIds.size(); ++i) {
        auto* button = new QRadioButton(this);
        button->setObjectName(objectName + QLatin1Char('_') + QString::number(i));
        captions.addProperty(button, "text", itemIds.at(i));
        m_buttons->addButton(button, i);
        column->addWidget(button);
    }
}

int RadioGroup::index() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setIndex(int index)
{
    if (QAbstractButton* button = m_buttons->button(index))
        button->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}
