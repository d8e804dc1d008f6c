#pragma once
// The Fuel page's figures of the current vehicle: its two fuel types, per type the used quantity
// and the average consumption, and the consumption alarm of a saved fill-up that closes a
// segment outside the vehicle's alarm band. A save or a delete refigures them inside its
// transaction (FuelAverage, FuelStat); they are shown once it has committed and dropped when it
// rolls back, so nothing of a failed operation is shown.
#include "data/FuelAverage.h"
#include "data/FuelStat.h"
#include "pages/record/ConsumptionUnit.h"

#include <optional>
#include <vector>

class Connection;
class DataModule;
class Dataset;
class PopupNote;
class QLineEdit;
class RecordPage;

class FuelFigures {
public:
    // The figure edits are the page's declared figures; the alarm notes are the page's own.
    FuelFigures(DataModule& dataModule, RecordPage& page);

    PopupNote* lowerAlarm() const { return m_popupLower; }
    PopupNote* upperAlarm() const { return m_popupUpper; }

    // The used quantities and averages of the vehicle's stored fill-ups, read now.
    void showStored(const QString& vehicle);
    void showFuelTypes();

    // Inside the open transaction of a save (`savedId`) or a delete (0): the figures of every
    // fill-up of the vehicle around the rows just written, kept until the commit. Returns the
    // fill-ups whose rows changed, the saved one with them.
    std::vector<qint64> refigure(Connection& connection, const QString& vehicle, const Dataset& fuel, qint64 savedId);
    // After the operation: the figures it computed and the alarm of its saved fill-up. False when
    // it computed none (Cancel, Refresh, a rollback).
    bool showRefigured();

private:
    struct Refigured {
        FuelAverage::Result average;
        FuelStatFigures stat;
        ConsumptionUnit::Units units;
        qint64 savedId = 0; // the saved fill-up; 0 after a delete
        std::optional<double> alarm1;
        std::optional<double> alarm2;
    };
    void showSummary(const FuelAverageOutcome& outcome, const ConsumptionUnit::Units& units);

    DataModule& m_dataModule;
    QLineEdit* m_fuelType1 = nullptr;
    QLineEdit* m_fuelType2 = nullptr;
    QLineEdit* m_usedQuantity1 = nullptr;
    QLineEdit* m_usedQuantity2 = nullptr;
    QLineEdit* m_avgConsumption1 = nullptr;
    QLineEdit* m_avgConsumption2 = nullptr;
    PopupNote* m_popupLower = nullptr;
    PopupNote* m_popupUpper = nullptr;
    std::optional<Refigured> m_refigured;
};
