#pragma once
// The parts, materials and fluids taken from stock (PARTUSED), of the current vehicle while
// the vehicle box is ticked: prices, warranty and note may be corrected, a row deleted (the
// stock is not given back). The second tab finds the items that services use again and again.
#include "pages/record/RecordPage.h"

class ConfigForm;
class QCheckBox;
class RecordGrid;

class PartsUsedPage : public RecordPage {
    Q_OBJECT
public:
    explicit PartsUsedPage(DataModule& dataModule, QWidget* parent = nullptr);

    void filterByVehicle(const QString& vehicle) override;

public slots:
    void partusedfilterChange();
    void btnRecurringPartsClick();
    void cbRecurrPartChange();

    quint32 rowColour(int row) const override;

private:
    void readRows();

    ConfigForm* m_numbers = nullptr;
    QCheckBox* m_parts = nullptr;
    QCheckBox* m_material = nullptr;
    QCheckBox* m_fluid = nullptr;
    RecordGrid* m_recurring = nullptr;
};
