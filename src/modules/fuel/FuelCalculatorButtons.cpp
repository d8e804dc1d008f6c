// The Fuel page's calculator buttons: cost, quantity or unit price from the other two, the
// mileage since the previous fill-up, and the currency converter for the cost.
#include "modules/fuel/FuelPage.h"

#include "data/DataModule.h"
#include "data/FuelRecords.h"
#include "data/StoredFormat.h"
#include "modules/fuel/FuelCalculators.h"
#include "pages/record/CurrencyConverter.h"
#include "pages/record/FieldCalculator.h"
#include "rules/Arithmetic.h"
#include "shell/ErrorLog.h"

void FuelPage::calculate(const char* procedure, const QString& target, const QString& first, const QString& second,
                         Calculation calculation)
{
    guarded(procedure, [&] { FieldCalculator::apply(*this, target, first, second, calculation); });
}

void FuelPage::btncalcfuelcostClick()
{
    calculate("btncalcfuelcostClick", Cost_, Quantity_, UnitPrice_, Arithmetic::product);
}

void FuelPage::btncalcfuelquantityClick()
{
    calculate("btncalcfuelquantityClick", Quantity_, Cost_, UnitPrice_, Arithmetic::quotient);
}

void FuelPage::btncalcfuelunitpriceClick()
{
    calculate("btncalcfuelunitpriceClick", UnitPrice_, Cost_, Quantity_, Arithmetic::quotient);
}

void FuelPage::btncalcfuelmileageClick()
{
    guarded("btncalcfuelmileageClick", [&] {
        const std::optional<double> odometer = FuelCalculators::typedOdometer(editorText(Odometer_), separator());
        if (!odometer)
            return; // nothing typed yet, or a text that Save refuses
        const FuelCalculators::Mileage mileage = FuelCalculators::mileage(
            *odometer, FuelRecords::previousOdometer(dataModule().connection(), vehicle(), *odometer));
        setEditorText(Mileage_, StoredFormat::formatNumber(mileage.distance, 10, separator()));
        setMileageEditable(mileage.editable);
    });
}

void FuelPage::btnexchangeClick()
{
    guarded("btnexchangeClick", [&] {
        CurrencyConverter::run(dataModule(), this, [this](const QString& amount) { setEditorText(Cost_, amount); });
    });
}
