/*
 * Builds the left shortcut column from a fixed table. Each entry becomes an auto-raised tool
 * button named after it, with a registered tool tip, a themed icon and the enabled state the table
 * gives. Clicks are reported through buttonClicked with the button's name, and button() finds a
 * button again by that name.
 */
#include "app/LeftPanel.h"
#include "app/AppIcons.h"
#include "shell/CaptionRegistry.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Shortcut {
    const char* name;
    const char* hintId; // catalogue id of the tool tip
    const char* icon;
    bool enabledAtStart;
};

// The shortcuts from top to bottom; the module shortcuts and Logout wait for a login.
const Shortcut shortcuts[] = {
    {"lefthome", "left_home", "go-home", true},
    {"leftsettings", "left_settings", "preferences-system", false},
    {"leftfuel", "left_fuel", "battery-good", false},
    {"leftservice", "left_service", "applications-engineering", false},
    {"leftexpense", "left_expense", "list-remove", false},
    {"leftreminder", "left_reminder", "appointment-soon;appointment-reminder", false},
    {"leftlogout", "left_logout", "system-log-out", false},
    {"leftexit", "left_exit", "application-exit", true},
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
        auto* b = new QToolButton;
        b->setObjectName(name);
        CaptionRegistry::instance().addProperty(b, "toolTip", QLatin1String(s.hintId));
        // The tool tip is registered before the icon is made because the icon call is given the
        // button's tool tip.
        b->setIcon(AppIcons::themed(QString::fromLatin1(s.icon), b->toolTip()));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setEnabled(s.enabledAtStart);
        // The name is captured by value, so each button reports its own name.
        connect(b, &QToolButton::clicked, this, [this, name] { emit buttonClicked(name); });
        column->addWidget(b);
        // The stretch after Reminder pushes Logout and Exit to the bottom of the column.
        if (name == QLatin1String("leftreminder"))
            column->addStretch(1);
    }
}

QToolButton* LeftPanel::button(const QString& name) const
{
    // Searches the panel's descendants by object name; an unknown name gives nullptr.
    return findChild<QToolButton*>(name);
}
