#include "data/FuelStat.h"
#include "strings/Catalogue.h"

#include <QSqlQuery>

namespace {

std::optional<double> aggregate(const Connection& connection, const QString& sql, const QString& vehicle)
{
    const QVariant v = connection.scalar(sql, {vehicle});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

FuelStatFigures FuelStat::compute(const Connection& connection, const QString& vehicle)
{
    FuelStatFigures figures;
    // Two statements so that each is one seek in the (VEHICLEID, ODOMETER) index.
    const auto highest =
        aggregate(connection, QStringLiteral("SELECT MAX(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"), vehicle);
    const auto lowest =
        aggregate(connection, QStringLiteral("SELECT MIN(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"), vehicle);
    const QString fuel = tr_("msg_60");
    figures.odometer.last = highest.value_or(0.0);
    figures.odometer.lastSource = highest ? fuel : QString();
    figures.odometer.first = lowest.value_or(0.0);
    figures.odometer.firstSource = lowest ? fuel : QString();
    figures.odometer.coveredDistance = *figures.odometer.last - *figures.odometer.first;

    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT FUELTYPE1, FUELTYPE2, CONSUMPTION FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    if (q.next()) {
        figures.fuelType1 = q.value(0).toString();
        figures.fuelType2 = q.value(1).toString();
        figures.consumptionMethod = storedMethod(q.value(2));
    }
    return figures;
}

int FuelStat::storedMethod(const QVariant& value)
{
    const int defaultMethod = FuelStatFigures().consumptionMethod;
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return defaultMethod;
    bool ok = false;
    const int method = value.toInt(&ok);
    return ok ? method : defaultMethod;
}
