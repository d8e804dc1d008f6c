/*
 * Opens a record page on a vehicle's rows in the order the main window uses, then times row clicks
 * painted as shown; openOnVehicle comes first, since rowClickSeconds reads the page's dataset.
 */
#include "PageBench.h"

#include "Bench.h"

#include "data/DataModule.h"
#include "pages/record/RecordPage.h"

#include <QApplication>
#include <QElapsedTimer>

void openOnVehicle(RecordPage& page, DataModule& dm, const QString& file, const QString& vehicle)
{
    page.resize(1000, 760);
    dm.open(file);
    dm.openDatasets();
    page.filterByVehicle(vehicle);
    page.rowClick();
    page.prepare();
    page.show();
    QApplication::processEvents();
}

std::vector<double> rowClickSeconds(RecordPage& page)
{
    Dataset& ds = page.dataset();
    const int rows = ds.rowCount();
    int next = 0;
    std::vector<double> clicks;
    for (int i = 0; i <= 4 * kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        // The modulo wraps back to row 0 after the last row: with 3 rows the clicks go 0, 1, 2, 0
        // and so on.
        ds.setCurrentRow(next++ % rows);
        page.rowClick();
        QApplication::processEvents(); // painted as the user sees it
        if (i > 0)
            clicks.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    return clicks;
}
