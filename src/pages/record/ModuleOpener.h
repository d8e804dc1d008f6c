#pragma once
// What a page may ask of the window that holds the module pages, without knowing that window:
// open another module (on a new prefilled record too), leave the open one, go back to the Main
// page. The main window implements it; pages reach it through Session::instance().moduleOpener().
#include <QString>
#include <QVariantMap>

class QWidget;

class ModuleOpener {
public:
    virtual ~ModuleOpener() = default;

    // Runs the opener of the module with this ModuleKey ("fuel", "expense", ...): leaves the open
    // page, checks the current vehicle for vehicle-bound modules, prepares and shows the page.
    // True when that page is on screen afterwards; false when something refused (a message has
    // been shown then) or the module has no page in this build.
    virtual bool openModule(const QString& moduleKey) = 0;

    // Opens the module as openModule does (its right checked first) and starts a new record on
    // its page with these values (column name to value, in their own types: QDate, numbers,
    // texts), through RecordPage::newWith. The record stays unsaved for the user to complete.
    // False when something refused (its message has been shown) or the module's page is no
    // record page.
    virtual bool openNew(const QString& moduleKey, const QVariantMap& values) = 0;

    // LeaveModules: leaves the open module page through its Main button. Returns LeaveAllowed.
    virtual bool LeaveModules() = 0;
    virtual bool LeaveAllowed() const = 0;

    // CurrentModule: the ModuleKey of the page opened last ("" before the first one).
    virtual QString CurrentModule() const = 0;

    // What a page's Main button does once the page may be left: shows the Main page, names it
    // in the active-module label and sets LeaveAllowed.
    virtual void showMainPage() = 0;

    // The page of a module once built (the page is built when its module first opens), or
    // nullptr before that or when the module has none in this build.
    virtual QWidget* modulePage(const QString& moduleKey) const = 0;
};
