// The Fuel page's calculator buttons: cost, quantity or unit price from the other two, the
// mileage since the previous fill-up, and the currency converter for the cost.
#include "modules/fuel/FuelPage.h"

#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/FuelRecords.h"
#include "data/StoredFormat.h"
#include "modules/fuel/FuelCalculators.h"
#include "pages/record/CurrencyConverter.h"
#include "pages/record/FieldCalculator.h"
#include "rules/Arithmetic.h"
#include "shell/ErrorLog.h"

namespace {

const QString OdometerColumn = QStringLiteral("ODOMETER");
const QString MileageColumn = QStringLiteral("MILEAGE");
const QString QuantityColumn = QStringLiteral("QUANTITY");
const QString UnitPriceColumn = QStringLiteral("UNITPRICE");
const QString CostColumn = QStringLiteral("COST");

} // namespace

void FuelPage::calculate(const char* procedure, const QString& target, const QString& first, const QString& second,
                         Calculation calculation)
{
    guarded(procedure, [&] { FieldCalculator::apply(*this, target, first, second, calculation); });
}

void FuelPage::btncalcfuelcostClick()
{
    calculate("btncalcfuelcostClick", CostColumn, QuantityColumn, UnitPriceColumn, Arithmetic::product);
}

void FuelPage::btncalcfuelquantityClick()
{
    calculate("btncalcfuelquantityClick", QuantityColumn, CostColumn, UnitPriceColumn, Arithmetic::quotient);
}

void FuelPage::btncalcfuelunitpriceClick()
{
    calculate("btncalcfuelunitpriceClick", UnitPriceColumn, CostColumn, QuantityColumn, Arithmetic::quotient);
}

void FuelPage::btncalcfuelmileageClick()
{
    guarded("btncalcfuelmileageClick", [&] {
        const QChar separator = DisplayFormats::current().decimalSeparator;
        const std::optional<double> odometer = FuelCalculators::typedOdometer(editorText(OdometerColumn), separator);
        if (!odometer)
            return; // nothing typed yet, or a text that Save refuses
        const FuelCalculators::Mileage mileage = FuelCalculators::mileage(
            *odometer, FuelRecords::previousOdometer(dataModule().connection(), vehicle(), *odometer));
        setEditorText(MileageColumn, StoredFormat::formatNumber(mileage.distance, 10, separator));
        setMileageEditable(mileage.editable);
    });
}

void FuelPage::btnexchangeClick()
{
    guarded("btnexchangeClick", [&] {
        CurrencyConverter::run(dataModule(), this, [this](const QString& amount) { setEditorText(CostColumn, amount); });
    });
}
