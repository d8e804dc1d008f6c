/*
 * Opens module pages in the work area and keeps the ribbon and left-panel buttons in step with the
 * registered page factories and the optional modules' keys. addFactory stores a factory in the
 * PageRegistry. open() checks the module right, leaves the open page through leave(), builds the
 * page on first use in pageOf() and runs the page's steps in runSteps(). runSteps() records
 * m_shownModule for the caption and m_currentModule for the next leave(). leave() and
 * showMainPage() meet through m_leaveAllowed: leave() clears it, and only showMainPage() sets it
 * again. applyVisibility runs again whenever a factory is added or an optional module's key
 * changes.
 */
#include "app/ModuleNavigator.h"

#include "app/LeftPanel.h"
#include "app/NavigationTable.h"
#include "app/Ribbon.h"
#include "app/RibbonButton.h"
#include "app/WorkArea.h"
#include "data/AppError.h"
#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Rights.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

namespace {

// The optional ribbon buttons and the Modules key that shows or hides each.
struct OptionalModule {
    // The ribbon button's object name, looked up through QString::fromLatin1.
    const char* button;
    // While this key reads false the button is hidden, even when its module has a page.
    BoolKey key;
};

// A button listed here shows only when its key is on and its module also has a registered page,
// because applyVisibility can hide these buttons but never show them.
const OptionalModule optionalModules[] = {
    {"mbtn3", ConfigKeys::ModuleSQL},
    {"mbtn47", ConfigKeys::ModuleSites},
    {"mbtn12", ConfigKeys::ModuleDocuments},
    {"mbtn21", ConfigKeys::ModuleDatabaseImport},
    {"btnComparison", ConfigKeys::ModuleComparison},
    {"mbtn4", ConfigKeys::ModuleMessage},
    {"mbtn43", ConfigKeys::ModuleOdometer},
    {"mbtn33", ConfigKeys::ModuleTire},
    {"mbtn34", ConfigKeys::ModuleTrip},
    {"mbtn36", ConfigKeys::ModuleAccident},
    {"mbtn37", ConfigKeys::ModuleBreakdown},
    {"mbtn44", ConfigKeys::ModuleNote},
    {"mbtn46", ConfigKeys::ModuleReliability},
    {"mbtn74", ConfigKeys::ModuleOnlineData},
    {"btnTravelOrder", ConfigKeys::ModuleTravelOrder},
    {"mbtn24", ConfigKeys::ModuleFuelPrice},
    {"mbtn35", ConfigKeys::ModuleIncome},
    {"mbtn17", ConfigKeys::ModulePurchaseOrder},
    {"mbtn41", ConfigKeys::ModuleWorkOrder},
    {"mbtn22", ConfigKeys::ModuleDepreciation},
    {"mbtn23", ConfigKeys::ModuleLoan},
    {"btnConsumptions", ConfigKeys::ModuleConsumptions},
    {"btnFleet", ConfigKeys::ModuleFleet},
};

} // namespace

ModuleNavigator::ModuleNavigator(WorkArea& area, Ribbon& ribbon, LeftPanel& left, QLabel& activeModule, QObject* parent)
    : QObject(parent), m_area(area), m_ribbon(ribbon), m_left(left), m_activeModule(activeModule)
{
    // The Settings page switches the optional modules on and off at once.
    for (const OptionalModule& m : optionalModules)
        ConfigNotice::follow(m.key, this, [this] { applyVisibility(); });
    // The label names the page on screen in the language in force: the Main page by its own
    // caption, a module's page by its button's (re-applied after the buttons' captions).
    CaptionRegistry::instance().add(this, QStringLiteral("app_main"), [this](const QString& main) {
        // An empty m_shownModule means the Main page, so the caption just registered is used as it
        // stands; otherwise the module's caption is worked out again in the new language.
        const ModuleEntry* shown = m_shownModule.isEmpty() ? nullptr : NavigationTable::byKey(m_shownModule);
        m_activeModule.setText(shown ? moduleCaption(*shown) : main);
    });
}

void ModuleNavigator::addFactory(const QString& moduleKey, PageRegistry::Factory factory)
{
    const ModuleEntry* entry = NavigationTable::byKey(moduleKey);
    // An unknown key or an empty factory throws before the registry changes.
    if (!entry || !factory)
        throw AppError(ErrorClass::InvalidOperation, QStringLiteral("No module page for \"%1\"").arg(moduleKey));
    // A page built from the old factory is taken out of the work area first, since add() replaces
    // the entry and the next opening builds a new page.
    if (m_registry.built(moduleKey))
        m_area.remove(entry->page);
    m_registry.add(moduleKey, std::move(factory));
    // Shows the module's ribbon button now that it has a page.
    applyVisibility();
}

bool ModuleNavigator::hasPage(const QString& moduleKey) const
{
    return m_registry.contains(moduleKey);
}

QWidget* ModuleNavigator::builtPage(const QString& moduleKey) const
{
    const BuiltPage* page = m_registry.built(moduleKey);
    return page ? page->widget() : nullptr;
}

BuiltPage* ModuleNavigator::pageOf(const ModuleEntry& entry)
{
    // After the first build the stored page comes back as it is and is not placed again.
    if (BuiltPage* page = m_registry.built(entry.moduleKey))
        return page;
    // Null when the key has no factory, and then nothing goes into the work area.
    BuiltPage* page = m_registry.build(entry.moduleKey);
    if (page)
        m_area.place(entry.page, page->release().release());
    return page;
}

bool ModuleNavigator::openModule(const QString& moduleKey)
{
    const ModuleEntry* entry = NavigationTable::byKey(moduleKey);
    return entry && open(*entry);
}

bool ModuleNavigator::openNew(const QString& moduleKey, const QVariantMap& values)
{
    // The module's right, the current vehicle and leaving the open page, as any opening.
    if (!openModule(moduleKey))
        return false;
    // False when the module did not open or when the page's newWith refuses the values.
    const BuiltPage* page = m_registry.built(moduleKey);
    return page && page->newWith(values);
}

bool ModuleNavigator::open(const ModuleEntry& entry)
{
    // A module without a factory is refused quietly, with no warning shown.
    if (!m_registry.contains(entry.moduleKey))
        return false;
    // Every way into a module ends here, so the module right is checked once for all of them.
    if (!Session::instance().allowsModule(NavigationTable::rightButton(entry))) {
        Dialogs::instance().warning(tr_("msg_12"), tr_("app_nomoduleright"));
        return false;
    }
    WaitCursor cursor;
    // Names the guarded step after the button; for example "mbtn31" gives "mbtn31Click".
    const QByteArray procedure = (entry.button + QStringLiteral("Click")).toLatin1();
    // The work area stays hidden while the page is built and switched, so no half-built page
    // is seen.
    m_area.hide();
    guarded(procedure.constData(), [&] {
        // If the open page may not be left, for example because the user keeps unsaved changes,
        // nothing else happens and the earlier page stays.
        if (!leave())
            return;
        // The cursor is restored and the area shown before the warning, so the dialog does not
        // appear over a hidden area with a busy cursor.
        if (entry.vehicleBound && Session::instance().currentVehicle().isEmpty()) {
            cursor.restore();
            m_area.show();
            Dialogs::instance().warning(tr_("msg_59"), tr_("msg_72"));
            return;
        }
        if (BuiltPage* page = pageOf(entry))
            runSteps(entry, *page);
    });
    // Runs on every path through the guarded step, so the area never stays hidden.
    m_area.show();
    // Success is read from the work area. If prepare() refuses, the Main page that leave() showed
    // is still current and the result is false.
    return m_area.currentPage() == entry.page;
}

void ModuleNavigator::runSteps(const ModuleEntry& entry, BuiltPage& page)
{
    // A page without steps is shown straight away, with no filtering, reading or first record.
    ModulePage* steps = page.steps();
    if (steps) {
        // The vehicle filter is set before the read so that the rows read belong to the current
        // vehicle.
        if (entry.vehicleBound)
            steps->filterByVehicle(Session::instance().currentVehicle());
        steps->readIfChangedElsewhere();
        steps->rowClick();
        // A page that refuses to prepare is never shown, and the module fields keep their values.
        if (!steps->prepare())
            return;
    }
    m_area.showPage(entry.page);
    m_shownModule = entry.moduleKey;
    m_activeModule.setText(moduleCaption(entry));
    // The first record is added only when all four hold: the page has steps, the entry names a New
    // button, the page shows no row, and AutoFirstRecord is on.
    if (steps && !entry.newButton.isEmpty() && steps->rowCount() == 0
        && Config::instance().read(ConfigKeys::AutoFirstRecord)) {
        // The area is still hidden from open(), so it is shown before the click and the new record
        // opens on a visible page.
        m_area.show();
        if (auto* newButton = page.widget()->findChild<QAbstractButton*>(entry.newButton))
            newButton->click();
    }
    // Set only after the page is on screen, so a refused opening leaves the module that leave()
    // will ask next unchanged.
    m_currentModule = entry.moduleKey;
}

// Looks for a caption in three places in turn: the ribbon button's caption, then a button of that
// name on the built page, then the English page name (page 16 gives "Tire").
QString ModuleNavigator::moduleCaption(const ModuleEntry& entry) const
{
    if (m_ribbon.button(entry.button))
        return m_ribbon.buttonCaption(entry.button);
    if (const QWidget* page = builtPage(entry.moduleKey))
        if (const auto* b = page->findChild<QAbstractButton*>(entry.button))
            return b->text();
    return NavigationTable::pageName(entry.page);
}

bool ModuleNavigator::leave()
{
    // Cleared first so that leaving counts as allowed only if showMainPage() runs during this
    // call, either directly or through the page's Main button.
    m_leaveAllowed = false;
    guarded("LeaveModules", [&] {
        const ModuleEntry* entry = m_currentModule.isEmpty() ? nullptr : NavigationTable::byKey(m_currentModule);
        // Nothing is open yet, so there is nothing to lose and leaving is allowed.
        if (!entry) {
            m_leaveAllowed = true;
            return;
        }
        const QWidget* page = builtPage(m_currentModule);
        auto* home = page ? page->findChild<QAbstractButton*>(entry->homeButton) : nullptr;
        // The page's Main button asks about unsaved changes and calls showMainPage() when the
        // page may be left; a page without one holds nothing to lose.
        if (home)
            home->click();
        else
            showMainPage();
    });
    return m_leaveAllowed;
}

void ModuleNavigator::showMainPage()
{
    m_area.showPage(NavigationTable::MainPage);
    m_shownModule.clear();
    m_activeModule.setText(tr_("app_main"));
    // Sets the flag that leave() returns, which is how a page's Main button reports that the page
    // may be left.
    m_leaveAllowed = true;
}

void ModuleNavigator::applyVisibility()
{
    const Config& config = Config::instance();
    // First pass: a module's ribbon button shows exactly while its module has a factory.
    for (const ModuleEntry& entry : NavigationTable::entries()) {
        if (RibbonButton* button = m_ribbon.button(entry.button))
            button->setHidden(!m_registry.contains(entry.moduleKey));
    }
    // Second pass only hides, so a key that is on cannot show a button whose module has no page.
    for (const OptionalModule& m : optionalModules) {
        RibbonButton* button = m_ribbon.button(QString::fromLatin1(m.button));
        if (button && !config.read(m.key))
            button->hide();
    }
    // Left shortcuts lead to the same pages as their ribbon buttons.
    for (const Rights::ModuleNumber& number : Rights::moduleNumbers()) {
        if (number.leftButton.isEmpty())
            continue;
        // A shortcut whose ribbon button is missing or hidden is hidden as well.
        const RibbonButton* ribbonButton = m_ribbon.button(number.button);
        if (QToolButton* left = m_left.button(number.leftButton))
            left->setHidden(!ribbonButton || ribbonButton->isHidden());
    }
    // Lets the ribbon update its own layout after its buttons changed.
    m_ribbon.updateVisibility();
}

void ModuleNavigator::applyRights(const QStringList& enabled)
{
    // Every module button missing from the enabled list is switched off. A name is looked up on
    // the left panel only when the ribbon has no button of that name.
    for (const QString& name : Rights::moduleButtons()) {
        const bool on = enabled.contains(name);
        if (RibbonButton* b = m_ribbon.button(name))
            b->setEnabled(on);
        else if (QToolButton* left = m_left.button(name))
            left->setEnabled(on);
    }
}

void ModuleNavigator::setLogoutEnabled(bool enabled)
{
    if (RibbonButton* logout = m_ribbon.button(QStringLiteral("btnLogout")))
        logout->setEnabled(enabled);
    if (QToolButton* left = m_left.button(QStringLiteral("leftlogout")))
        left->setEnabled(enabled);
}

void ModuleNavigator::deletePages()
{
    // The registry drops its built pages but keeps its factories, so a module can still be built
    // again afterwards.
    m_registry.forgetBuilt();
    m_area.clearPages();
}
