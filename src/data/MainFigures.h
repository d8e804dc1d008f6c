#pragma once
// The Main page's figures of its vehicle that record pages read too: the odometer fields (set
// by FuelStat, then by CalcOdo from the odometer readings), the vehicle's two fuel types and its
// consumption method, which FuelStat reads and FuelAverage uses until the next FuelStat.
//
// The data module owns the one instance of the run. It is written from here only: the Main
// page's vehicle pick (setVehicle) reads the figures of the chosen vehicle; afterwards the
// figures follow the commit notice for themselves and read again only the parts a commit
// changed for this vehicle (its fill-ups, its readings, its own row); a commit of another
// vehicle reads nothing. reread() reads everything again (the Fuel page's opening, Cancel and
// Refresh).
#include "data/FuelStat.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class CommitNotice;
class CommitWatch;
class DataModule;

class MainFigures : public QObject {
    Q_OBJECT
public:
    explicit MainFigures(DataModule& dataModule, QObject* parent = nullptr);

    // The tables the figures are read from.
    static const QSet<QString>& tables();

    // The vehicle the figures are of ("" while none is chosen).
    const QString& vehicle() const { return m_vehicle; }
    const OdoFigures& odometer() const { return m_odometer; }
    const QString& fuelType1() const { return m_row.fuelType1; }
    const QString& fuelType2() const { return m_row.fuelType2; }

    // The vehicle pick: last and first odometer and covered distance "0", then FuelStat and
    // CalcOdo of the vehicle. "" (or no database) leaves the zeros.
    void setVehicle(const QString& vehicle);
    // FuelStat and CalcOdo of the current vehicle, read now.
    void reread();
    // Back to the state of a fresh start: no vehicle, no figures, the default method.
    void reset();

    // The texts of the Main page's odometer fields: a figure as a plain number ("" when
    // absent), a source as "source:  Fuel" ("..." when none is known).
    static QString figureText(const std::optional<double>& figure);
    static QString sourceText(const QString& source);

signals:
    void changed();

private:
    void follow(const CommitNotice& notice);
    // The figures from the parts held, announced once.
    void show();

    DataModule& m_dataModule;
    CommitWatch* m_watch = nullptr;
    QString m_vehicle;
    FuelStat::Range m_range;
    FuelStat::VehicleRow m_row;
    Odometer::Extremes m_readings;
    OdoFigures m_odometer;
};
