/*
 * Keeps the Main page's odometer and fuel figures of one vehicle and refreshes them from the
 * database. setVehicle and reread read three parts: the vehicle row, the fill-up range and the
 * odometer extremes. A CommitWatch on those three tables calls follow(), which rereads only the
 * parts a commit touched for this vehicle. show() combines the parts into m_odometer and emits
 * changed() once per refresh.
 */
#include "data/MainFigures.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/Odometer.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

MainFigures::MainFigures(DataModule& dataModule, QObject* parent) : QObject(parent), m_dataModule(dataModule)
{
    // The watch is a QObject child of this object and is deleted with it, so its callback
    // capturing this cannot outlive the figures.
    m_watch = new CommitWatch(m_dataModule, tables(), [this](const CommitNotice& notice) { follow(notice); }, this);
}

const QSet<QString>& MainFigures::tables()
{
    // FuelStat reads the fill-ups and the vehicle's fuel types and method; CalcOdo the readings
    // and the purchase odometer.
    static const QSet<QString> read{QStringLiteral("FUEL"), QStringLiteral("VEHICLE"), QStringLiteral("ODOREADING")};
    return read;
}

void MainFigures::reset()
{
    m_watch->drop();
    m_vehicle.clear();
    m_range = {};
    m_row = {};
    m_readings = {};
    m_odometer = {};
    emit changed();
}

void MainFigures::setVehicle(const QString& vehicle)
{
    m_watch->drop();
    m_vehicle = vehicle;
    m_range = {};
    m_row = {};
    m_readings = {};
    // With no vehicle or no connection nothing is read, and the three fields are set to 0 rather
    // than left absent.
    if (vehicle.isEmpty() || !m_dataModule.isConnected()) {
        // The first step of a pick: the three odometer fields at "0".
        m_odometer = {};
        m_odometer.last = 0.0;
        m_odometer.first = 0.0;
        m_odometer.coveredDistance = 0.0;
        emit changed();
        return;
    }
    reread();
}

void MainFigures::reread()
{
    m_watch->drop();
    // Returns without emitting changed(), so the figures held stay as they were.
    if (m_vehicle.isEmpty() || !m_dataModule.isConnected())
        return;
    const Connection& connection = m_dataModule.connection();
    m_row = FuelStat::vehicleRow(connection, m_vehicle);
    m_range = FuelStat::range(connection, m_vehicle);
    m_readings = Odometer::extremes(connection, m_vehicle);
    show();
}

void MainFigures::follow(const CommitNotice& notice)
{
    if (m_vehicle.isEmpty() || !m_dataModule.isConnected())
        return;
    // A renamed vehicle is followed under its new name; its rows carry that name now.
    const QString renamed = notice.renamed().value(m_vehicle);
    if (!renamed.isEmpty()) {
        m_vehicle = renamed;
        reread();
        return;
    }
    const auto touched = [&](const char* table) { return notice.touches({QLatin1String(table)}, m_vehicle); };
    const bool row = touched("VEHICLE");
    const bool fills = touched("FUEL");
    const bool readings = touched("ODOREADING");
    // A commit that touches none of the three tables for this vehicle changes no figures and emits
    // nothing.
    if (!row && !fills && !readings)
        return;
    const Connection& connection = m_dataModule.connection();
    if (row)
        m_row = FuelStat::vehicleRow(connection, m_vehicle);
    if (fills)
        m_range = FuelStat::range(connection, m_vehicle);
    if (readings)
        m_readings = Odometer::extremes(connection, m_vehicle);
    show();
}

void MainFigures::show()
{
    // FuelStat, then CalcOdo over what it gave.
    const OdoFigures fuel = FuelStat::figures(m_range, m_row).odometer;
    // FuelStat's odometer figures come first, then Odometer::combine merges them with the readings
    // and the purchase odometer.
    m_odometer = Odometer::combine(fuel, m_readings, m_row.purchaseOdometer);
    emit changed();
}

QString MainFigures::figureText(const std::optional<double>& figure)
{
    if (!figure)
        return QString();
    return StoredFormat::formatNumber(*figure, 10, DisplayFormats::current().decimalSeparator);
}

QString MainFigures::sourceText(const QString& source)
{
    // "..." stands in the field when no source is known; otherwise the catalogue label precedes
    // the shown source.
    if (source.isEmpty())
        return QStringLiteral("...");
    return tr_("msg_121") + QLatin1Char(' ') + Odometer::shownSource(source);
}
