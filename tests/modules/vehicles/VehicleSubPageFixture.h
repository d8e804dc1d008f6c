#pragma once
// The vehicle tabs on a fresh database copy (LoggedInDatabase): two stored vehicles, CAR1
// the Main page's current vehicle and CAR2 the page vehicle (the row of the vehicle page's
// dataset the tabs belong to), and helpers that work a tab's real widgets by their names.
#include "support/PageTest.h"

class VehicleSubPageFixture : public PageTest<RecordPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        pageSize = QSize(900, 700);
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR2")});
    }

    // The tab, shown, with its lists, on the page vehicle.
    template <class Tab>
    Tab& show(std::unique_ptr<Tab> built, const QString& pageVehicle = QStringLiteral("CAR2"))
    {
        Tab& p = showPage(std::move(built));
        page->LoadLists();
        setPageVehicle(pageVehicle);
        return p;
    }

    // The vehicle page's row moves to the vehicle of that name; a name not stored stands for a
    // new vehicle not saved yet.
    void setPageVehicle(const QString& name)
    {
        Dataset& vehicles = dm.dataset(QStringLiteral("tblVehicle"));
        if (!vehicles.isOpen())
            vehicles.open();
        vehicles.cancelUpdates();
        const int row = vehicles.find(QStringLiteral("IDNAME"), name);
        if (row >= 0) {
            vehicles.setCurrentRow(row);
            return;
        }
        const int added = vehicles.appendRow();
        vehicles.setValue(added, QStringLiteral("IDNAME"), name);
    }
};
