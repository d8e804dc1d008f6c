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
// Its fields are declared in FuelPageDecl, its figures and alarm kept by FuelFigures, the stock
// a fill-up takes from its batch checked and written by StockWithdrawal.
//
// The page of the module "fuel", registered in app/ModulePages.cpp.
#include "data/StockWithdrawal.h"
#include "modules/fuel/FuelFigures.h"
#include "pages/record/RecordPage.h"

class FuelPage : public RecordPage {
    Q_OBJECT
public:
    explicit FuelPage(DataModule& dataModule, QWidget* parent = nullptr);

    PopupNote* lowerAlarm() const { return m_figures.lowerAlarm(); }
    PopupNote* upperAlarm() const { return m_figures.upperAlarm(); }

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
    void writeAfterRow(Connection& connection, int row) override;
    bool writeAfterDelete(Connection& connection) override;
    void pageExtras() override;
    quint32 rowColour(int row) const override;
    void loadLists() override;

private:
    // The FUEL columns that both the calculators and the checks of a save name.
    static inline const QString Odometer_ = QStringLiteral("ODOMETER");
    static inline const QString Mileage_ = QStringLiteral("MILEAGE");
    static inline const QString Quantity_ = QStringLiteral("QUANTITY");
    static inline const QString UnitPrice_ = QStringLiteral("UNITPRICE");
    static inline const QString Cost_ = QStringLiteral("COST");
    // The decimal separator in force.
    static QChar separator();

    // The used quantities and averages of the vehicle's stored fill-ups, read now.
    void showSummary();
    // The figures of the vehicle's fill-ups inside the open transaction of a save or delete;
    // the rows they changed are read again.
    void recompute(Connection& connection, qint64 savedId);
    // The "=" calculators: with both source texts filled, the target takes the result of the
    // calculation when there is one.
    using Calculation = std::optional<double> (*)(std::optional<double>, std::optional<double>);
    void calculate(const char* procedure, const QString& target, const QString& first, const QString& second,
                   Calculation calculation);
    void setMileageEditable(bool on);
    void sortByOdometer();

    FuelFigures m_figures;
    // The batch picker's batches (ID beside label) while "from own stock" is checked; STOCKID
    // keeps the label, the withdrawal takes the ID.
    QList<BatchChoice> m_batches;
    qint64 chosenBatch() const;
};
