#include "app/RibbonButton.h"

#include <QFontMetrics>

RibbonButton::RibbonButton(const QString& name, const QString& text, const QIcon& icon, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(name);
    setText(text);
    setIcon(icon);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

QSize RibbonButton::sizeHint() const
{
    // Wide enough for the caption on one line, never narrower than the icon with a margin.
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text()) + 12;
    QSize s = QToolButton::sizeHint();
    s.setWidth(qMax(qMax(48, textWidth), s.width()));
    s.setHeight(qMax(s.height(), iconSize().height() + fm.height() + 14));
    return s;
}
