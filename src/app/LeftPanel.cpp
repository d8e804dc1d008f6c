#include "app/LeftPanel.h"
#include "app/AppIcons.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Shortcut {
    const char* name;
    const char* hint;
    const char* icon;
    bool enabledAtStart;
};

// The shortcuts from top to bottom; the module shortcuts and Logout wait for a login.
const Shortcut shortcuts[] = {
    {"lefthome", QT_TRANSLATE_NOOP("LeftPanel", "Home"), "go-home", true},
    {"leftsettings", QT_TRANSLATE_NOOP("LeftPanel", "Settings"), "preferences-system", false},
    {"leftfuel", QT_TRANSLATE_NOOP("LeftPanel", "Fuel"), "battery-good", false},
    {"leftservice", QT_TRANSLATE_NOOP("LeftPanel", "Service"), "applications-engineering", false},
    {"leftexpense", QT_TRANSLATE_NOOP("LeftPanel", "Expense"), "list-remove", false},
    {"leftreminder", QT_TRANSLATE_NOOP("LeftPanel", "Reminder"), "appointment-soon", false},
    {"leftlogout", QT_TRANSLATE_NOOP("LeftPanel", "Logout"), "system-log-out", false},
    {"leftexit", QT_TRANSLATE_NOOP("LeftPanel", "Exit"), "application-exit", true},
};

} // namespace

LeftPanel::LeftPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("leftpanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 4, 2, 4);
    column->setSpacing(4);
    for (const Shortcut& s : shortcuts) {
        const QString name = QString::fromLatin1(s.name);
        const QString hint = tr(s.hint);
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(AppIcons::themed(QString::fromLatin1(s.icon), hint));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setEnabled(s.enabledAtStart);
        connect(b, &QToolButton::clicked, this, [this, name] { emit buttonClicked(name); });
        column->addWidget(b);
        if (name == QLatin1String("leftreminder"))
            column->addStretch(1);
    }
}

QToolButton* LeftPanel::button(const QString& name) const
{
    return findChild<QToolButton*>(name);
}
