#pragma once
// The Fuel page: the fill-ups of the current vehicle (FUEL through tblFuel) with their
// calculators. Saving or deleting a fill-up recomputes, in the same transaction, the
// consumption of every fill-up of the vehicle (FuelAverage) and hands the odometer to the
// odometer readings; the Main page's fuel figures (FuelStat, CalcOdo) follow the commit; a saved
// fill-up that closes a segment outside the vehicle's alarm band raises a consumption alarm.
//
// Other pages open a new prefilled fill-up through ModuleOpener::openNew("fuel", values) (MID,
// SID, date, note, trip), which leaves it for the user to save.
//
// The main window registers it as the page of the module "fuel":
//   window.registerPage(QStringLiteral("fuel"), new FuelPage(window.dataModule()));
#include "data/FuelAverage.h"
#include "data/FuelStat.h"
#include "pages/record/ConsumptionUnit.h"
#include "data/StockWithdrawal.h"
#include "pages/record/RecordPage.h"

#include <optional>

class PopupNote;
class QLineEdit;

class FuelPage : public RecordPage {
    Q_OBJECT
public:
    explicit FuelPage(DataModule& dataModule, QWidget* parent = nullptr);

    PopupNote* lowerAlarm() const { return m_popupLower; }
    PopupNote* upperAlarm() const { return m_popupUpper; }

    // ModulePage: the vehicle's fill-ups and their summary.
    void filterByVehicle(const QString& vehicle) override;
    // Opening the page: the lists, and the Main page's fuel figures for a vehicle with at
    // least three fill-ups.
    bool prepare() override;

public slots:
    void btncalcfuelcostClick();
    void btncalcfuelquantityClick();
    void btncalcfuelunitpriceClick();
    void btncalcfuelmileageClick();
    void btnexchangeClick();
    void dbfuelodometerChange();
    void dbfuelfromstockChange();

protected:
    void onNew(int row) override;
    bool checkSave(int row) override;
    // A fill-up whose date and odometer contradict the vehicle's others is saved only after
    // the user confirms it.
    bool confirmOrder(int row) const;
    void writeAfterRow(Connection& connection, int row) override;
    bool writeAfterDelete(Connection& connection) override;
    void pageExtras() override;
    quint32 rowColour(int row) const override;
    void loadLists() override;

private:
    // What a save or delete computed inside its transaction, shown once it has committed.
    struct Recomputed {
        FuelAverage::Result average;
        FuelStatFigures stat;
        ConsumptionUnit::Units units;
        qint64 savedId = 0; // the saved fill-up; 0 after a delete
        std::optional<double> alarm1;
        std::optional<double> alarm2;
    };

    // The used quantities and averages of the vehicle's stored fill-ups, read now or as
    // a save computed them.
    void showSummary();
    void showSummary(const FuelAverageOutcome& outcome);
    void showSummary(const FuelAverageOutcome& outcome, const ConsumptionUnit::Units& units);
    // FuelAverage, FuelStat and CalcOdo of the vehicle inside the open transaction.
    void recompute(Connection& connection, qint64 savedId);
    void showRecomputed(const Recomputed& done);
    void showFuelTypes();
    // The "=" calculators: with both source texts filled, the target takes the result of the
    // calculation when there is one.
    using Calculation = std::optional<double> (*)(std::optional<double>, std::optional<double>);
    void calculate(const char* procedure, const QString& target, const QString& first, const QString& second,
                   Calculation calculation);
    void setMileageEditable(bool on);
    void sortByOdometer();

    QLineEdit* m_fuelType1 = nullptr;
    QLineEdit* m_fuelType2 = nullptr;
    QLineEdit* m_usedQuantity1 = nullptr;
    QLineEdit* m_usedQuantity2 = nullptr;
    QLineEdit* m_avgConsumption1 = nullptr;
    QLineEdit* m_avgConsumption2 = nullptr;
    PopupNote* m_popupLower = nullptr;
    PopupNote* m_popupUpper = nullptr;
    // The batch picker's batches (ID beside label) while "from own stock" is checked; STOCKID
    // keeps the label, the withdrawal takes the ID.
    QList<BatchChoice> m_batches;
    QStringList batchLabels() const;
    qint64 chosenBatch() const;
    std::optional<Recomputed> m_recomputed;
};
