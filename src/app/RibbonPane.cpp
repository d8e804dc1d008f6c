/*
 * A QFrame laid out as a column: a row of buttons that takes the spare height, above a centred
 * caption in a font 0.9 times the size. Buttons are also listed so that hasShownButtons can answer
 * for Ribbon::updateVisibility.
 */
#include "app/RibbonPane.h"
#include "app/RibbonButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RibbonPane::RibbonPane(const QString& name, const QString& caption, QWidget* parent)
    : QFrame(parent), m_row(new QHBoxLayout), m_caption(new QLabel(caption))
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 1);
    column->setSpacing(1);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(1);
    // m_row, created without a parent, is owned by the column from here on; stretch 1 gives it all
    // height the caption does not need.
    column->addLayout(m_row, 1);
    m_caption->setObjectName(name + QStringLiteral("_caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    QFont f = m_caption->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    m_caption->setFont(f);
    column->addWidget(m_caption);
}

void RibbonPane::addButton(RibbonButton* button)
{
    m_row->addWidget(button);
    m_buttons.append(button);
}

void RibbonPane::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

bool RibbonPane::hasShownButtons() const
{
    for (const RibbonButton* b : m_buttons)
        if (!b->isHidden())
            return true;
    return false;
}
