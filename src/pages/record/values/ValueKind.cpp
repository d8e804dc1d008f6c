/*
 * Defaults for every kind: enabling skips a null widget, and captions are ignored.
 */
#include "pages/record/values/ValueKind.h"

#include <QWidget>

void ValueKind::enable(QWidget* widget, bool on) const
{
    if (widget)
        widget->setEnabled(on);
}

void ValueKind::setCaption(QWidget*, const QString&) const {}
