/*
 * Gathers the fuel figures of each row, keyed by ID, either from the FUEL table or from a Dataset,
 * so that a test can compare the two sets. PrintTo formats the figures for gtest messages. fullRun
 * recomputes the statistics and averages inside a transaction and reads the result back.
 */
#include "support/StoredFuelFigures.h"

#include "data/FuelAverage.h"
#include "data/FuelStat.h"

#include <QSqlQuery>

namespace {

void printFigure(const QVariant& value, std::ostream* out)
{
    // Strings are quoted so that "5" and 5 print differently.
    if (value.isNull())
        *out << "NULL";
    else if (value.typeId() == QMetaType::QString)
        *out << '"' << value.toString().toStdString() << '"';
    else
        *out << value.toString().toStdString();
}

} // namespace

FillUpFigures FillUpFigures::of(const QVariant& mileage, const QVariant& consumption, const QVariant& distancePerUnit)
{
    // Every null, whatever its type, becomes a plain QVariant().
    const auto value = [](const QVariant& v) { return v.isNull() ? QVariant() : v; };
    return {value(mileage), value(consumption), value(distancePerUnit)};
}

void PrintTo(const FillUpFigures& figures, std::ostream* out)
{
    *out << "{mileage ";
    printFigure(figures.mileage, out);
    *out << ", consumption ";
    printFigure(figures.consumption, out);
    *out << ", per unit ";
    printFigure(figures.distancePerUnit, out);
    *out << "}";
}

namespace StoredFuelFigures {

ById read(const Connection& connection)
{
    ById rows;
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT ID, MILEAGE, CONSUMPTION, DISTANCEPERUNIT FROM FUEL ORDER BY ID"));
    while (q.next())
        rows[q.value(0).toLongLong()] = FillUpFigures::of(q.value(1), q.value(2), q.value(3));
    return rows;
}

ById held(const Dataset& dataset)
{
    ById rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows[dataset.id(r)] =
            FillUpFigures::of(dataset.value(r, QStringLiteral("MILEAGE")), dataset.value(r, QStringLiteral("CONSUMPTION")),
                              dataset.value(r, QStringLiteral("DISTANCEPERUNIT")));
    return rows;
}

ById fullRun(Connection& connection, const QString& vehicle, bool afterDelete)
{
    // The read happens before tx ends, so it sees what FuelAverage::run wrote, and all of it is
    // undone afterwards.
    Transaction tx(connection); // rolled back
    const FuelStatFigures stat = FuelStat::compute(connection, vehicle);
    // The settings follow the computed consumption method and fuel types; only afterDelete is set
    // by the caller.
    FuelAverageSettings settings = FuelAverage::settings(stat.consumptionMethod, stat.fuelType1, stat.fuelType2);
    settings.afterDelete = afterDelete;
    FuelAverage::run(connection, vehicle, settings);
    return read(connection);
}

} // namespace StoredFuelFigures
