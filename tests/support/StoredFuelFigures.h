#pragma once
// The figures the consumption run stores on fill-ups, as tests compare them: per fill-up ID its
// MILEAGE, CONSUMPTION and DISTANCEPERUNIT, shown as numbers or NULL (a text as quoted text)
// when an expectation fails.
//
//   EXPECT_EQ(StoredFuelFigures::read(db), StoredFuelFigures::fullRun(db, "Car 1"));
#include "data/Connection.h"
#include "data/Dataset.h"

#include <QString>
#include <QVariant>

#include <map>
#include <ostream>

struct FillUpFigures {
    QVariant mileage;
    QVariant consumption;
    QVariant distancePerUnit;

    // The figures as read from a statement or a dataset: a NULL of any type as no value.
    static FillUpFigures of(const QVariant& mileage, const QVariant& consumption, const QVariant& distancePerUnit);

    bool operator==(const FillUpFigures& other) const
    {
        return mileage == other.mileage && consumption == other.consumption
               && distancePerUnit == other.distancePerUnit;
    }
};
void PrintTo(const FillUpFigures& figures, std::ostream* out);

namespace StoredFuelFigures {

using ById = std::map<qint64, FillUpFigures>;

// Every fill-up's stored figures, by ID.
ById read(const Connection& connection);

// The figures of the rows a dataset of fill-ups holds (a Fuel page's), by ID.
ById held(const Dataset& dataset);

// What the run over every fill-up of the vehicle stores with the settings this installation
// saves with (its configuration, the vehicle's row as stored now), read inside a transaction
// that is rolled back: the stored figures stay as they are.
ById fullRun(Connection& connection, const QString& vehicle, bool afterDelete = false);

} // namespace StoredFuelFigures
