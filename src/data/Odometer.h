#pragma once
// The odometer service: the history of odometer readings of every vehicle (ODOREADING) and
// the figures the Main page derives from it for the current vehicle.
//
// Every writer joins the caller's transaction when one is open (a page's Save hands its
// reading over inside the same operation), and otherwise is an operation of its own.
#include "data/Connection.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// The odometer fields of the Main page: last and first odometer with the source word of the
// reading that gave each (empty when none is known, shown as "..."), and the distance covered
// between them. A figure is absent while its field is empty. A source the figures name
// themselves (the fill-ups, the vehicle's purchase odometer) is the catalogue's English word;
// Odometer::shownSource gives any source word in the language in force.
struct OdoFigures {
    std::optional<double> last;
    QString lastSource;
    std::optional<double> first;
    QString firstSource;
    std::optional<double> coveredDistance;

    bool operator==(const OdoFigures&) const = default;
};

// Who stores a reading and when: CREATEDBY, and CREATEDON with DATE taken from it.
struct OdoStamp {
    QString user;
    QDateTime now;
};

class Odometer {
public:
    // OdoReading: stores the reading a saving page hands over, unless it repeats the vehicle's
    // highest reading: same value (compared as numbers) and a reading of that highest value
    // from the same source already stored. Returns true when a row was written.
    static bool OdoReading(Connection& connection, const QString& vehicle, double odometer,
                           const QString& source, const OdoStamp& stamp);

    // OdometerHandOff followed by OdoReading: the record's odometer field (a number or a
    // typed text) is handed over when the rule says so. Returns true when a row was written.
    static bool handOff(Connection& connection, const QString& vehicle, const QVariant& recordOdometer,
                        std::optional<double> lastOdometer, bool readAll, const QString& source,
                        const OdoStamp& stamp);

    // Appends one reading without any test (Add Manually, and OdoReading's own append).
    // Returns the new row's ID.
    static qint64 addReading(Connection& connection, const QString& vehicle, double odometer,
                             const QString& source, const OdoStamp& stamp);

    // Delete All of the Odometer page: the readings of that one vehicle. Returns how many went.
    static int deleteVehicleReadings(Connection& connection, const QString& vehicle);

    // The vehicle's last odometer as the Main page shows it once the vehicle is chosen: its
    // fill-ups' (FuelStat), then its readings' (CalcOdo). What a saving page's hand-off
    // compares with, and the due odometers' base.
    static std::optional<double> lastOdometer(const Connection& connection, const QString& vehicle);
    // The same, absent while the vehicle has neither a fill-up nor a reading (where the Main
    // page shows 0 for want of one): what a schedule counts its next odometer from.
    static std::optional<double> knownLastOdometer(const Connection& connection, const QString& vehicle);

    // The vehicle's highest reading, absent when it has none.
    static std::optional<double> highestReading(const Connection& connection, const QString& vehicle);

    // CalcOdo: the Main page figures after the readings have been taken into account. shown is
    // what the fields hold before (what FuelStat filled in); a figure the readings cannot give
    // keeps its value. Among readings of equal value the one stored first gives the source.
    // An empty vehicle changes nothing.
    static OdoFigures CalcOdo(const Connection& connection, const QString& vehicle, const OdoFigures& shown);

    // CalcOdo in its parts, for a reader that keeps them and reads again only what a commit
    // changed: the vehicle's highest and lowest reading with its source, read in one
    // statement, and the figures they give over shown with the vehicle's purchase odometer.
    struct Reading {
        double odometer = 0;
        QString source;
        bool operator==(const Reading&) const = default;
    };
    struct Extremes {
        std::optional<Reading> highest;
        std::optional<Reading> lowest;
        bool operator==(const Extremes&) const = default;
    };
    static Extremes extremes(const Connection& connection, const QString& vehicle);

    // A source word as the language in force shows it. The words are stored in the language
    // in use when the reading was written and stay so; a word that is the English text of a
    // source (the saving pages' "Fuel", "Service", ..., Add Manually's "User input") is shown
    // in the language in force, any other word as it is.
    static QString shownSource(const QString& source);
    static OdoFigures combine(const OdoFigures& shown, const Extremes& readings, const QVariant& purchaseOdometer);
};
