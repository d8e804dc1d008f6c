#include "data/MainFigures.h"

#include "data/DisplayFormats.h"
#include "data/Odometer.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

MainFigures& MainFigures::instance()
{
    static MainFigures figures;
    return figures;
}

const QSet<QString>& MainFigures::tables()
{
    // FuelStat reads the fill-ups and the vehicle's fuel types and method; CalcOdo the readings.
    static const QSet<QString> read{QStringLiteral("FUEL"), QStringLiteral("VEHICLE"), QStringLiteral("ODOREADING")};
    return read;
}

void MainFigures::reset()
{
    m_stat = FuelStatFigures();
    emit changed();
}

void MainFigures::zeroOdometer()
{
    OdoFigures zero;
    zero.last = 0.0;
    zero.first = 0.0;
    zero.coveredDistance = 0.0;
    setOdometer(zero);
}

void MainFigures::FuelStat(const Connection& connection, const QString& vehicle)
{
    setFuelStat(::FuelStat::compute(connection, vehicle));
}

void MainFigures::CalcOdo(const Connection& connection, const QString& vehicle)
{
    setOdometer(Odometer::CalcOdo(connection, vehicle, m_stat.odometer));
}

void MainFigures::setFuelStat(const FuelStatFigures& figures)
{
    m_stat = figures;
    emit changed();
}

void MainFigures::setOdometer(const OdoFigures& figures)
{
    m_stat.odometer = figures;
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
    if (source.isEmpty())
        return QStringLiteral("...");
    return tr_("msg_121") + QLatin1Char(' ') + source;
}
