#pragma once
// The Fuel Price page: for each petrol station and fuel type, the unit price of the latest
// fill-up after a chosen date, of all vehicles or of the current vehicle only, in a grid whose
// titles sort it. Nothing is stored; Main leaves at once.
//
// The page of the module "fuelprice", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

class DataModule;
class Dataset;
class QCheckBox;
class QDateEdit;
class RecordGrid;

class FuelPricePage : public ToolPage {
    Q_OBJECT
public:
    explicit FuelPricePage(DataModule& dataModule, QWidget* parent = nullptr);

    // Opening: the date today, shown in the configured order and separator; the list empty.
    bool prepare() override;

    // Run: the latest prices after the date.
    void btnCalculateFuelPriceClick();

    RecordGrid* grid() const { return m_grid; }

private:
    DataModule& m_dataModule;
    Dataset& m_prices;
    QDateEdit* m_date = nullptr;
    QCheckBox* m_onlyCurrent = nullptr;
    RecordGrid* m_grid = nullptr;
};
