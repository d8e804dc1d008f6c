#include "app/ModulePages.h"
#include "app/RibbonLayout.h"
#include "app/MainPage.h"
#include "app/MainWindow.h"
#include "data/SiteFilter.h"
#include "exchange/OnlineDataPage.h"

#include "exchange/ImportPage.h"
#include "modules/dashboard/DueAlarm.h"
#include "modules/dashboard/MainSummaryPanel.h"
#include "modules/dashboard/ReminderMail.h"
#include "modules/analysis/CalculatorPage.h"
#include "modules/analysis/LoanPage.h"
#include "modules/comparison/ComparisonPage.h"
#include "modules/consumptions/ConsumptionsPage.h"
#include "modules/dashboard/ReminderPage.h"
#include "modules/depreciation/DepreciationPage.h"
#include "modules/expense/ExpensePage.h"
#include "modules/documents/DocumentPage.h"
#include "modules/accidents/AccidentPage.h"
#include "modules/accidents/BreakdownPage.h"
#include "modules/documents/NotePage.h"
#include "modules/fuel/FuelPage.h"
#include "modules/income/IncomePage.h"
#include "modules/fuel/FuelContentPage.h"
#include "modules/fuel/FuelPage.h"
#include "modules/fuel/FuelPricePage.h"
#include "modules/message/MessagePage.h"
#include "modules/partners/PartnerPage.h"
#include "modules/parts/PartInventoryPage.h"
#include "modules/parts/MaterialPage.h"
#include "modules/parts/PartPage.h"
#include "modules/parts/PartsUsedPage.h"
#include "modules/purchase/PurchaseOrderPage.h"
#include "modules/reliability/ReliabilityPage.h"
#include "modules/reports/QueryMakerPage.h"
#include "modules/reports/ReportPage.h"
#include "modules/reports/SearchPage.h"
#include "modules/reports/SqlPage.h"
#include "modules/service/ServicePage.h"
#include "modules/service/RecurringTaskPage.h"
#include "modules/service/TaskPage.h"
#include "modules/workorder/WorkOrderPage.h"
#include "modules/people/PeoplePage.h"
#include "modules/sites/MovementPage.h"
#include "modules/sites/SitePage.h"
#include "modules/tires/TirePage.h"
#include "modules/tires/TiresPage.h"
#include "modules/trips/TravelOrderPage.h"
#include "modules/trips/TripPage.h"
#include "modules/variables/VariablesPage.h"
#include "modules/vehicles/FleetPage.h"
#include "modules/vehicles/OdometerPage.h"
#include "modules/vehicles/VehiclePage.h"
#include "modules/vehicles/VehicleSubPages.h"
#include "settings/AdministrationPage.h"
#include "settings/SettingsPage.h"

void registerModulePages(MainWindow& window)
{
    // One line per module page, as its module lands.
    // The Main and About pages belong to the window itself.
    window.registerPage(QStringLiteral("variables"), new VariablesPage(window.dataModule()));
    auto* vehicles = new VehiclePage(window.dataModule());
    // New vehicles take the site chosen on the Main page.
    vehicles->setSiteFilterSource([&sites = window.dataModule().siteFilter()] { return sites.site(); });
    addVehicleSubPages(*vehicles, window.dataModule());
    window.registerPage(QStringLiteral("vehicle"), vehicles);
    window.registerPage(QStringLiteral("odometer"), new OdometerPage(window.dataModule()));
    window.registerPage(QStringLiteral("fleet"), new FleetPage);
    window.registerPage(QStringLiteral("fuel"), new FuelPage(window.dataModule()));
    window.registerPage(QStringLiteral("expense"), new ExpensePage(window.dataModule()));
    // The Reminder page compares with the Main page's service total, and its scans serve the
    // due-item alarm.
    auto* reminders = new ReminderPage(window.dataModule(), &window.mainPage().summary().costSums());
    QObject::connect(reminders, &ReminderPage::scanned, &window.dueAlarm(), &DueAlarm::take);
    reminders->reminderMail().setListFolder(window.options().programFolder);
    window.registerPage(QStringLiteral("reminder"), reminders);
    window.registerPage(QStringLiteral("message"), new MessagePage(window.dataModule()));
    window.registerPage(QStringLiteral("loan"), new LoanPage);
    window.registerPage(QStringLiteral("calculator"), new CalculatorPage);
    window.registerPage(QStringLiteral("people"), new PeoplePage(window.dataModule()));
    window.registerPage(QStringLiteral("partners"), new PartnerPage(window.dataModule()));
    window.registerPage(QStringLiteral("income"), new IncomePage(window.dataModule()));
    window.registerPage(QStringLiteral("document"), new DocumentPage(window.dataModule()));
    window.registerPage(QStringLiteral("note"), new NotePage(window.dataModule()));
    window.registerPage(QStringLiteral("fuelreporting"), new FuelContentPage(window.dataModule()));
    window.registerPage(QStringLiteral("fuelprice"), new FuelPricePage(window.dataModule()));
    window.registerPage(QStringLiteral("consumptions"), new ConsumptionsPage(window.dataModule()));
    // The administration's backup and the Settings page's choice of another database end with
    // a restart, which the window makes; both run their long work on the window's jobs.
    auto* administration =
        new AdministrationPage(window.dataModule(), window.jobRunner(), window.options().programFolder);
    window.followBackup(administration->backup());
    administration->setModuleChoices(RibbonLayout::moduleChoices());
    window.registerPage(QStringLiteral("administration"), administration);
    auto* settings = new SettingsPage(window.dataModule(), window.jobRunner(), window.options().programFolder);
    QObject::connect(settings, &SettingsPage::restartRequested, &window, &MainWindow::restartAfterMessage);
    window.registerPage(QStringLiteral("settings"), settings);
    window.registerPage(QStringLiteral("accident"), new AccidentPage(window.dataModule()));
    window.registerPage(QStringLiteral("breakdown"), new BreakdownPage(window.dataModule()));
    window.registerPage(QStringLiteral("site"), new SitePage(window.dataModule()));
    window.registerPage(QStringLiteral("partlist"), new PartPage(window.dataModule()));
    window.registerPage(QStringLiteral("partstock"), new PartInventoryPage(window.dataModule()));
    window.registerPage(QStringLiteral("purchaseorder"), new PurchaseOrderPage(window.dataModule()));
    window.registerPage(QStringLiteral("partsused"), new PartsUsedPage(window.dataModule()));
    window.registerPage(QStringLiteral("material"), new MaterialPage(window.dataModule()));
    window.registerPage(QStringLiteral("transaction"), new MovementPage(window.dataModule()));
    window.registerPage(QStringLiteral("comparison"), new ComparisonPage(window.dataModule()));
    // The index the page calculates is shown on the window's tool bar.
    auto* reliability = new ReliabilityPage(window.dataModule());
    QObject::connect(reliability, &ReliabilityPage::indexShown, &window, &MainWindow::showReliability);
    window.registerPage(QStringLiteral("reliability"), reliability);
    window.registerPage(QStringLiteral("depreciation"), new DepreciationPage(window.dataModule()));
    // The import log is saved beside the program.
    window.registerPage(QStringLiteral("databaseimport"),
                        new ImportPage(window.dataModule(), window.options().programFolder));
    window.registerPage(QStringLiteral("tires"), new TiresPage(window.dataModule()));
    window.registerPage(QStringLiteral("tire"), new TirePage(window.dataModule()));
    window.registerPage(QStringLiteral("querymaker"), new QueryMakerPage(window.dataModule()));
    window.registerPage(QStringLiteral("reports"), new ReportPage(window.dataModule()));
    window.registerPage(QStringLiteral("sql"), new SqlPage(window.dataModule()));
    window.registerPage(QStringLiteral("search"), new SearchPage(window.dataModule()));
    window.registerPage(QStringLiteral("online"), new OnlineDataPage(window.dataModule()));
    window.registerPage(QStringLiteral("service"), new ServicePage(window.dataModule()));
    window.registerPage(QStringLiteral("serviceitem"), new TaskPage(window.dataModule()));
    window.registerPage(QStringLiteral("serviceplan"), new RecurringTaskPage(window.dataModule()));
    window.registerPage(QStringLiteral("workorder"), new WorkOrderPage(window.dataModule()));
    window.registerPage(QStringLiteral("trip"), new TripPage(window.dataModule()));
    window.registerPage(QStringLiteral("travelorder"), new TravelOrderPage(window.dataModule()));
}
