#pragma once
// The module openers as data: which work-area page each ribbon button opens, its ModuleKey, the
// page's Main and New buttons, and whether it needs a current vehicle. One generic opener in the
// main window walks this table; the pages add only their own steps (ModulePage).
#include <QList>
#include <QString>

struct ModuleEntry {
    QString button;     // the ribbon button ("mbtn31"); for the older tire page its button on the Tires page
    int page;           // work-area page index
    QString moduleKey;  // ModuleKey, lower case ("fuel")
    QString homeButton; // the page's Main button ("btnHome2")
    bool vehicleBound;  // refused without a current vehicle, rows filtered to it
    QString newButton;  // clicked when AutoFirstRecord is on and the page shows no row; may be empty
};

namespace NavigationTable {

constexpr int PageCount = 48;
constexpr int MainPage = 0;
constexpr int AboutPage = 8;

// Every opener, in the order of the ribbon's module buttons.
const QList<ModuleEntry>& entries();

const ModuleEntry* byButton(const QString& button);
const ModuleEntry* byKey(const QString& moduleKey);

// The ribbon button whose module right opens the entry's page: its own button, or for the
// older tire page the Tires button it sits behind.
QString rightButton(const ModuleEntry& entry);

// The ribbon button a left-panel shortcut ("leftfuel") or a tool bar icon ("mesimg") leads to;
// empty for any other name. An icon leads there only while that button is enabled and shown.
QString shortcutTarget(const QString& name);
bool isToolbarIcon(const QString& name);

// The English name of a work-area page ("Main", "Vehicle", ...).
QString pageName(int page);

} // namespace NavigationTable
