#pragma once
// The Fuel Content page: which fuel brands the tank of the current vehicle holds now, as a pie
// of their shares in percent, replayed from the vehicle's own fill-ups in a tank of its
// capacity (rules/FuelContentMixer). A vehicle without a usable tank capacity shows "Tank data
// is not available" and an empty pie. Nothing is stored; Main leaves at once.
//
// The page of the module "fuelreporting", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

class ChartView;
class DataModule;

class FuelContentPage : public ToolPage {
    Q_OBJECT
public:
    explicit FuelContentPage(DataModule& dataModule, QWidget* parent = nullptr);

    // Run: the shares of the brands in the current vehicle's tank.
    void btnRunFuelContentClick();

    ChartView* chart() const { return m_chart; }

private:
    DataModule& m_dataModule;
    ChartView* m_chart = nullptr;
};
