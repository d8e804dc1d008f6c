#pragma once
// The Main page's figures of the current vehicle that record pages read: the odometer fields
// (set by FuelStat, then by CalcOdo from the odometer readings), the vehicle's two fuel types
// and its consumption method, which FuelStat reads and FuelAverage uses until the next
// FuelStat. One instance for the run: the Main page shows it and keeps it following the
// commits of the tables it is read from (tables()); the fuel page sets what its save computed.
#include "data/FuelStat.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class Connection;

class MainFigures : public QObject {
    Q_OBJECT
public:
    static MainFigures& instance();

    // The tables the figures are read from: a commit that wrote one of them makes them stale.
    static const QSet<QString>& tables();

    const OdoFigures& odometer() const { return m_stat.odometer; }
    const QString& fuelType1() const { return m_stat.fuelType1; }
    const QString& fuelType2() const { return m_stat.fuelType2; }
    int consumptionMethod() const { return m_stat.consumptionMethod; }

    // Back to the state of a fresh start: no figures, the default method.
    void reset();
    // The first step of a vehicle pick: last and first odometer and covered distance "0".
    void zeroOdometer();
    // FuelStat: the figures of the vehicle's fill-ups, read now.
    void FuelStat(const Connection& connection, const QString& vehicle);
    // CalcOdo: the odometer readings over the odometer fields shown now.
    void CalcOdo(const Connection& connection, const QString& vehicle);
    // Figures computed elsewhere (inside a save's transaction), shown once it has committed.
    void setFuelStat(const FuelStatFigures& figures);
    void setOdometer(const OdoFigures& figures);

    // The texts of the Main page's odometer fields: a figure as a plain number ("" when
    // absent), a source as "source:  Fuel" ("..." when none is known).
    static QString figureText(const std::optional<double>& figure);
    static QString sourceText(const QString& source);

signals:
    void changed();

private:
    MainFigures() = default;

    FuelStatFigures m_stat;
};
