#pragma once
// Small builders of the Message page's widgets: an object name set on creation, read-only
// fields, memos and captions that follow the language.
#include "shell/CaptionRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace messageWidgets {

template <class W>
W* named(W* widget, const char* objectName)
{
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

inline QLineEdit* readOnlyEdit(const char* objectName)
{
    auto* edit = named(new QLineEdit, objectName);
    edit->setReadOnly(true);
    return edit;
}

inline QPlainTextEdit* memo(const char* objectName, bool readOnly)
{
    auto* m = named(new QPlainTextEdit, objectName);
    m->setReadOnly(readOnly);
    m->setMinimumHeight(80);
    return m;
}

inline QLabel* caption(const char* id, QWidget* buddy)
{
    auto* label = new QLabel;
    CaptionRegistry::instance().addProperty(label, "text", QLatin1String(id));
    label->setBuddy(buddy);
    return label;
}

} // namespace messageWidgets
