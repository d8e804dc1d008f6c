#pragma once
// The way between the module pages: each module's page factory, the page built when its module
// first opens, and the one opener every way into a module ends in (ribbon, left panel, Main
// page buttons, tool bar icons, a page opening another): the module right, leaving the open
// page, the current vehicle of vehicle-bound modules, the page's own steps, the first record.
// It also shows a module's ribbon and left-panel buttons only while the module has a page and,
// for the optional modules, while its Modules key is on.
#include "app/PageRegistry.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class LeftPanel;
class QLabel;
class Ribbon;
class WorkArea;
struct ModuleEntry;

class ModuleNavigator : public QObject {
    Q_OBJECT
public:
    ModuleNavigator(WorkArea& area, Ribbon& ribbon, LeftPanel& left, QLabel& activeModule, QObject* parent = nullptr);

    // A module's page factory: its ribbon button shows from now on. A module registered again
    // drops the page built before.
    void addFactory(const QString& moduleKey, PageRegistry::Factory factory);
    bool hasPage(const QString& moduleKey) const;
    // The module's page once its module has opened; null before.
    QWidget* builtPage(const QString& moduleKey) const;

    // The opener of a module; true when its page is on screen afterwards.
    bool open(const ModuleEntry& entry);
    bool openModule(const QString& moduleKey);
    bool openNew(const QString& moduleKey, const QVariantMap& values);
    // LeaveModules: leaves the open page through its Main button.
    bool leave();
    bool leaveAllowed() const { return m_leaveAllowed; }
    QString currentModule() const { return m_currentModule; }
    // The Main page on screen, named in the active-module label; the open page may be left.
    void showMainPage();

    // Which module buttons show (ModuleKeys with a page, the Modules keys).
    void applyVisibility();
    // The module buttons (ribbon and left shortcuts) a user's rights enable; the others off.
    void applyRights(const QStringList& enabled);
    // Logout on the ribbon and the left panel.
    void setLogoutEnabled(bool enabled);
    // The user has logged out: every page built so far lets go of his work
    // (ModulePage::loggedOut).
    void loggedOut();
    // The pages go, before the data they show (the window's closing).
    void deletePages();

private:
    // The module's page, built and put into the work area when its module first opens.
    BuiltPage* pageOf(const ModuleEntry& entry);
    void runSteps(const ModuleEntry& entry, BuiltPage& page);
    QString moduleCaption(const ModuleEntry& entry) const;

    WorkArea& m_area;
    Ribbon& m_ribbon;
    LeftPanel& m_left;
    QLabel& m_activeModule;
    PageRegistry m_registry;
    QString m_currentModule;
    QString m_shownModule; // the module named in the active-module label; "" for the Main page
    bool m_leaveAllowed = false;
};
