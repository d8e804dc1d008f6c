#pragma once
// The tire inventory: every tire of the database (not only the current vehicle's), each with its
// history below it, and on the second tab the current vehicle's wheel configuration with the
// tire operations (mount, dismount, inspection, repair, other). Save stores the sum of the
// tire's history mileages with the row; "Update Mileage" stores it alone. The operations and
// the update write outside Save, each as one operation with the create and save rights.
#include "modules/tires/store/TireRecords.h"
#include "pages/record/RecordPage.h"

class TireOperationsPanel;
class WheelConfigPanel;

class TiresPage : public RecordPage {
    Q_OBJECT
public:
    explicit TiresPage(DataModule& dataModule, QWidget* parent = nullptr);

    RecordPage* history() const { return m_history; }
    WheelConfigPanel* wheels() const { return m_wheels; }
    TireOperationsPanel* operations() const { return m_operations; }

    // The vehicle's wheel configuration (created at its first opening) and mounted tires.
    void filterByVehicle(const QString& vehicle) override;

public slots:
    void btnTireMountClick();
    void btnTireDismountClick();
    void btnTireInspectionClick();
    void btnTireRepairClick();
    void btnTireOtherClick();
    void btnTireMileageUpdateClick();
    void btnOldTireModuleClick();

protected:
    void onRowClick(int row) override;
    void onNew(int row) override;
    void writeBeforeRow(Connection& connection, int row) override;
    void pageExtras() override;
    quint32 rowColour(int row) const override;
    void loadLists() override;

private:
    void operation(const char* procedure, const QString& buttonName, TireRecords::Kind kind);
    void tabShown(int tab);

    RecordPage* m_history;
    WheelConfigPanel* m_wheels;
    TireOperationsPanel* m_operations;
    QString m_vehicle;
};
