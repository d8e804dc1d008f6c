#include "app/ModulePages.h"
#include "app/RibbonLayout.h"
#include "app/MainWindow.h"
#include "data/SiteFilter.h"
#include "exchange/OnlineDataPage.h"

#include "exchange/ImportPage.h"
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
#include "shell/DialogFolder.h"

#include <QDir>

namespace {

// The page of a module that needs only the data module.
template <class Page>
void dataPage(MainWindow& window, const char* moduleKey)
{
    window.registerPage(QLatin1String(moduleKey), [&data = window.dataModule()] { return std::make_unique<Page>(data); });
}

// The page of a module whose long reads run as jobs of the window.
template <class Page>
void jobPage(MainWindow& window, const char* moduleKey)
{
    window.registerPage(QLatin1String(moduleKey),
                        [&window] { return std::make_unique<Page>(window.dataModule(), window.jobRunner()); });
}

} // namespace

void registerModulePages(MainWindow& window)
{
    // One line per module page; each is built when its module first opens. The Main and About
    // pages belong to the window itself.
    DataModule& data = window.dataModule();
    dataPage<VariablesPage>(window, "variables");
    window.registerPage(QStringLiteral("vehicle"), [&data] {
        auto vehicles = std::make_unique<VehiclePage>(data);
        // New vehicles take the site chosen on the Main page.
        vehicles->setSiteFilterSource([&sites = data.siteFilter()] { return sites.site(); });
        addVehicleSubPages(*vehicles, data);
        return vehicles;
    });
    dataPage<OdometerPage>(window, "odometer");
    window.registerPage(QStringLiteral("fleet"), [] { return std::make_unique<FleetPage>(); });
    dataPage<FuelPage>(window, "fuel");
    dataPage<ExpensePage>(window, "expense");
    // The Reminder page shows the window's due-item list.
    window.registerPage(QStringLiteral("reminder"),
                        [&window, &data] { return std::make_unique<ReminderPage>(data, &window.reminderList()); });
    dataPage<MessagePage>(window, "message");
    window.registerPage(QStringLiteral("loan"), [] { return std::make_unique<LoanPage>(); });
    window.registerPage(QStringLiteral("calculator"), [] { return std::make_unique<CalculatorPage>(); });
    dataPage<PeoplePage>(window, "people");
    dataPage<PartnerPage>(window, "partners");
    dataPage<IncomePage>(window, "income");
    dataPage<DocumentPage>(window, "document");
    dataPage<NotePage>(window, "note");
    dataPage<FuelContentPage>(window, "fuelreporting");
    dataPage<FuelPricePage>(window, "fuelprice");
    dataPage<ConsumptionsPage>(window, "consumptions");
    // The administration's backup and the Settings page's choice of another database end with
    // a restart, which the window makes; both run their long work on the window's jobs.
    window.registerPage(QStringLiteral("administration"), [&window, &data] {
        // The backup's target is chosen where the other save dialogs start.
        auto administration = std::make_unique<AdministrationPage>(data, window.jobRunner(), DialogFolder::start());
        window.followBackup(administration->backup());
        administration->setModuleChoices(RibbonLayout::moduleChoices());
        return administration;
    });
    window.registerPage(QStringLiteral("settings"), [&window, &data] {
        auto settings = std::make_unique<SettingsPage>(data, window.jobRunner(), window.options().programFolder);
        QObject::connect(settings.get(), &SettingsPage::restartRequested, &window, &MainWindow::restartAfterMessage);
        return settings;
    });
    dataPage<AccidentPage>(window, "accident");
    dataPage<BreakdownPage>(window, "breakdown");
    dataPage<SitePage>(window, "site");
    dataPage<PartPage>(window, "partlist");
    dataPage<PartInventoryPage>(window, "partstock");
    dataPage<PurchaseOrderPage>(window, "purchaseorder");
    dataPage<PartsUsedPage>(window, "partsused");
    dataPage<MaterialPage>(window, "material");
    dataPage<MovementPage>(window, "transaction");
    dataPage<ComparisonPage>(window, "comparison");
    // The page shows the window's reliability calculation, whose index the tool bar shows.
    window.registerPage(QStringLiteral("reliability"),
                        [&window, &data] { return std::make_unique<ReliabilityPage>(data, &window.reliability()); });
    dataPage<DepreciationPage>(window, "depreciation");
    // The import runs as a job; its log is saved beside the database.
    window.registerPage(QStringLiteral("databaseimport"), [&window, &data] {
        return std::make_unique<ImportPage>(data, window.jobRunner(), window.options().programFolder);
    });
    dataPage<TiresPage>(window, "tires");
    dataPage<TirePage>(window, "tire");
    jobPage<QueryMakerPage>(window, "querymaker");
    jobPage<ReportPage>(window, "reports");
    // The command files are kept where the program writes as it runs; the statements run as
    // the window's jobs.
    window.registerPage(QStringLiteral("sql"), [&window, &data] {
        auto sql = std::make_unique<SqlPage>(data, window.jobRunner());
        sql->setCommandFolder(QDir(window.options().files().runtimeFolder()).filePath(QStringLiteral("sql")));
        return sql;
    });
    jobPage<SearchPage>(window, "search");
    jobPage<OnlineDataPage>(window, "online");
    dataPage<ServicePage>(window, "service");
    dataPage<TaskPage>(window, "serviceitem");
    dataPage<RecurringTaskPage>(window, "serviceplan");
    dataPage<WorkOrderPage>(window, "workorder");
    dataPage<TripPage>(window, "trip");
    dataPage<TravelOrderPage>(window, "travelorder");
}
