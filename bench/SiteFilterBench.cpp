// Choosing and clearing a site on the Main page of a fleet of 500 vehicles with 5,000 people
// and partners, 20,000 catalogue items and 50,000 stock batches, spread over ten sites (a
// tenth of each without one), while the Main page, the people, partner and part pages are
// built and follow the choice.
#include "Bench.h"
#include "FleetDatabase.h"

#include "app/MainPage.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/SiteFilter.h"
#include "modules/partners/PartnerPage.h"
#include "modules/parts/PartPage.h"
#include "modules/people/PeoplePage.h"

#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// Adds the sited rows to the copied fleet in one transaction: ten SITE rows, a site on each
// vehicle by its ID, 2,500 people, 2,500 partners, 20,000 parts and 50,000 batches.
void addSitedRows(const QString& file)
{
    Connection c(file);
    Transaction tx(c);
    // Row counts go in through %1, and the following INSERT reads n.i from this recursive
    // sequence.
    const QString sites = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // The site of row i: none for every tenth, otherwise one of ten.
    const QString siteOf = QStringLiteral("CASE WHEN n.i % 10 = 0 THEN NULL ELSE 'Site ' || (n.i % 9 + 1) END");
    c.exec(sites.arg(10) + QStringLiteral("INSERT INTO SITE (NAME, ACTIVE) SELECT 'Site ' || i, 1 FROM n"));
    c.exec(QStringLiteral("UPDATE VEHICLE SET SITE = CASE WHEN ID % 10 = 0 THEN NULL ELSE 'Site ' || (ID % 9 + 1) END"));
    c.exec(sites.arg(2500) + QStringLiteral("INSERT INTO PEOPLE (FULLNAME, ACTIVE, DRIVER, SITE) "
                                            "SELECT 'Person ' || i, 1, 1, ") + siteOf + QStringLiteral(" FROM n"));
    c.exec(sites.arg(2500) + QStringLiteral("INSERT INTO PARTNER (NAME, ACTIVE, SITE) SELECT 'Partner ' || i, 1, ")
           + siteOf + QStringLiteral(" FROM n"));
    // Every hundredth part is a kit, since i % 100 = 0 evaluates to 1 there and 0 elsewhere.
    c.exec(sites.arg(20000) + QStringLiteral("INSERT INTO PART (PARTNUMBER, NAME, UNITPRICE, ACTIVE, USEFORALL, USEUP, "
                                             "PARTKIT, SITE) SELECT 'PRT_' || i, 'Item ' || i, 10, 1, 1, '*', "
                                             "i % 100 = 0, ") + siteOf + QStringLiteral(" FROM n"));
    // Batch i belongs to part i % 20000 + 1, so i = 1 goes to PRT_2 and i = 20000 to PRT_1. Each
    // part ends with two or three batches.
    c.exec(sites.arg(50000) + QStringLiteral("INSERT INTO PARTINVENTORY (PARTNUMBER, INSTOCK, SITE) "
                                             "SELECT 'PRT_' || (n.i % 20000 + 1), 5, ") + siteOf + QStringLiteral(" FROM n"));
    tx.commit();
}

} // namespace

TROVADEX_BENCH(SiteFilterChooseAndClear)
{
    FleetSize size;
    size.vehicles = 500;
    size.fillUps = 1000;
    size.expenses = 1000;
    QTemporaryDir dir;
    // The rows are added to a copy in a temporary directory, so the shared fleet file is never
    // changed.
    const QString file = fleetCopy(size, dir.path(), QStringLiteral("site-bench.db3"));
    addSitedRows(file);

    BenchSession session(QStringLiteral("VEH-0001"));
    DataModule dm;
    dm.open(file);
    dm.openDatasets();
    MainPage main(dm);
    main.attach();
    PeoplePage people(dm);
    PartnerPage partners(dm);
    PartPage parts(dm);
    // Each page gets a row click and prepare so it is built and following the site choice before
    // any timing.
    for (RecordPage* page : {static_cast<RecordPage*>(&people), static_cast<RecordPage*>(&partners),
                             static_cast<RecordPage*>(&parts)}) {
        page->rowClick();
        page->prepare();
    }
    // The unfiltered part count is the baseline for both checks in the loop.
    const int allItems = parts.rowCount();

    std::vector<double> choose;
    std::vector<double> clear;
    for (int i = 0; i < kRuns; ++i) {
        // The checks compare against 50,000, the number of batches addSitedRows writes, so the
        // copy's PARTINVENTORY must hold only those rows.
        choose.push_back(timed([&] { dm.siteFilter().choose(QStringLiteral("Site 3")); }, 1).median);
        if (parts.rowCount() >= allItems || dm.dataset(QStringLiteral("tblPartInventory")).rowCount() >= 50000)
            throw std::runtime_error("the site filter narrowed nothing");
        // Clearing goes through the Main page's reset handler, and afterwards both the part list
        // and the batch dataset must be back to their full counts.
        clear.push_back(timed([&] { main.btnResetSiteFilterClick(); }, 1).median);
        if (parts.rowCount() != allItems || dm.dataset(QStringLiteral("tblPartInventory")).rowCount() != 50000)
            throw std::runtime_error("clearing the site did not list every row again");
    }
    std::printf("  %d vehicles, %d people, %d partners, %d catalogue items, %d batches\n",
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM PARTNER")).toInt(), allItems,
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM PARTINVENTORY")).toInt());
    printTiming(QStringLiteral("choosing a site"), timingOf(choose));
    printTiming(QStringLiteral("clearing the site"), timingOf(clear));
}
