/*
 * Keeps the Fuel page's used-quantity, average and fuel-type labels and two alarm popups up to
 * date. showStored fills them from the stored fill-ups when a vehicle is shown. Around a save,
 * refigure recomputes inside the write's transaction and parks the result, and showRefigured shows
 * it afterwards, so figures appear only for a committed write. The parked result is the one state
 * the two share: a rollback clears it, and showRefigured consumes it.
 */
#include "modules/fuel/FuelFigures.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/FuelRecords.h"
#include "data/MainFigures.h"
#include "modules/fuel/ConsumptionAlarm.h"
#include "modules/fuel/PopupNote.h"
#include "pages/record/RecordPage.h"
#include "strings/Catalogue.h"

#include <QLineEdit>

// Looks up the page's figure labels by name and creates the two popups with the page as parent.
FuelFigures::FuelFigures(DataModule& dataModule, RecordPage& page) : m_dataModule(dataModule)
{
    m_fuelType1 = page.figure(QStringLiteral("fueltype1"));
    m_fuelType2 = page.figure(QStringLiteral("fueltype2"));
    m_usedQuantity1 = page.figure(QStringLiteral("usedquantity1"));
    m_usedQuantity2 = page.figure(QStringLiteral("usedquantity2"));
    m_avgConsumption1 = page.figure(QStringLiteral("avgconsumption1"));
    m_avgConsumption2 = page.figure(QStringLiteral("avgconsumption2"));
    m_popupLower = new PopupNote(&page);
    m_popupLower->setObjectName(QStringLiteral("popupnote1"));
    m_popupUpper = new PopupNote(&page);
    m_popupUpper->setObjectName(QStringLiteral("popupnote2"));
}

void FuelFigures::showStored(const QString& vehicle)
{
    // Without a database connection the labels keep what they show.
    if (!m_dataModule.isConnected())
        return;
    const Connection& connection = m_dataModule.connection();
    const FuelStatFigures stat = ::FuelStat::compute(connection, vehicle);
    const FuelAverageOutcome outcome = FuelAverage::summary(
        connection, vehicle, FuelAverage::settings(stat.consumptionMethod, stat.fuelType1, stat.fuelType2));
    showSummary(outcome, ConsumptionUnit::ofVehicle(connection, vehicle));
}

void FuelFigures::showSummary(const FuelAverageOutcome& outcome, const ConsumptionUnit::Units& units)
{
    m_usedQuantity1->setText(outcome.type1.usedQuantity);
    m_avgConsumption1->setText(ConsumptionUnit::withUnit(outcome.type1.average, units.consumption));
    m_usedQuantity2->setText(outcome.type2.usedQuantity);
    m_avgConsumption2->setText(ConsumptionUnit::withUnit(outcome.type2.average, units.consumption2));
}

void FuelFigures::showFuelTypes()
{
    const MainFigures& figures = m_dataModule.mainFigures();
    m_fuelType1->setText(figures.fuelType1());
    m_fuelType2->setText(figures.fuelType2());
}

std::vector<qint64> FuelFigures::refigure(Connection& connection, const QString& vehicle, const Dataset& fuel,
                                          qint64 savedId)
{
    // Each call replaces any result parked by an earlier call.
    Refigured done;
    done.savedId = savedId;
    // Figures can only change around the odometers the fill-ups just written had, before or
    // after the write; a fill-up without odometer makes every figure open to change.
    FuelAverage::Refigured refigured =
        FuelAverage::refigure(connection, vehicle, fuel.lastWritten(), fuel.columnIndex(QStringLiteral("ODOMETER")));
    done.stat = std::move(refigured.stat);
    done.average = std::move(refigured.average);
    done.units = ConsumptionUnit::ofVehicle(connection, vehicle);
    const FuelRecords::AlarmBand band = FuelRecords::alarmBand(connection, vehicle);
    done.alarm1 = band.lower;
    done.alarm2 = band.upper;
    // The returned ids are the fill-ups whose figures changed plus the saved one; a savedId of 0
    // or below adds none.
    std::vector<qint64> written = done.average.changedIds;
    if (savedId > 0)
        written.push_back(savedId);
    m_refigured = std::move(done);
    // Nothing of a rolled-back operation is shown.
    connection.onTransactionEnd([this](bool committed) {
        if (!committed)
            m_refigured.reset();
    });
    return written;
}

bool FuelFigures::showRefigured()
{
    if (!m_refigured)
        return false;
    // The parked result is taken and cleared first, so a second call without a new refigure
    // returns false.
    const Refigured done = std::move(*m_refigured);
    m_refigured.reset();
    // The Main page's figures follow the commit for themselves.
    const FuelAverageOutcome& outcome = done.average.outcome;
    showSummary(outcome, done.units);
    // Alarms are checked only for a saved fill-up, and it alarms only when it closed a segment and
    // so has an entry in closingConsumption, for example 9.5 against an upper limit of 8.
    if (done.savedId < 1)
        return true;
    const auto closing = outcome.closingConsumption.constFind(done.savedId);
    const ConsumptionAlarm alarm = ConsumptionAlarm::check(
        closing != outcome.closingConsumption.constEnd() ? std::optional<double>(*closing) : std::nullopt,
        done.alarm1, done.alarm2);
    // Both popups share one place and one title and differ only in their message.
    const QPoint place(50, 50);
    if (alarm.belowLower)
        m_popupLower->showAt(tr_("msg_241"), tr_("msg_242"), place);
    if (alarm.aboveUpper)
        m_popupUpper->showAt(tr_("msg_241"), tr_("msg_243"), place);
    return true;
}
