/*
 * Holds the Main page's fuel statistics and odometer figures in one process-wide instance and
 * emits changed after each update. FuelStat replaces the whole figure set, while CalcOdo and
 * zeroOdometer replace only its odometer part. installOdometerHooks routes OdometerHooks'
 * hand-offs, recalculations and last-value lookups through this instance; removeOdometerHooks
 * clears all three.
 */
#include "modules/dashboard/MainFigures.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/Odometer.h"
#include "data/StoredFormat.h"
#include "pages/record/OdometerHooks.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QDateTime>

MainFigures& MainFigures::instance()
{
    static MainFigures figures;
    return figures;
}

void MainFigures::reset()
{
    // This clears the odometer too, since it lives inside the figure set.
    m_stat = FuelStatFigures();
    emit changed();
}

void MainFigures::zeroOdometer()
{
    // All three are set to 0.0, so the fields show a number rather than the empty text of an
    // absent figure.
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
    // An absent figure shows as an empty field.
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

void MainFigures::installOdometerHooks(DataModule& dataModule)
{
    // Each hand-off is stamped with the session's user and the current time, and gets the last
    // odometer this instance holds.
    OdometerHooks::install([](Connection& connection, const QString& vehicle, double odometer, const QString& source) {
        const Session& session = Session::instance();
        Odometer::handOff(connection, vehicle, QVariant(odometer), instance().odometer().last,
                          Config::instance().read(ConfigKeys::OdometerReadAll), source,
                          OdoStamp{session.currentUser(), QDateTime::currentDateTime()});
    });
    // The data module is captured by reference, so it must outlive the hook until
    // removeOdometerHooks clears it.
    OdometerHooks::installCalcOdo([&dataModule] {
        if (dataModule.isConnected())
            instance().CalcOdo(dataModule.connection(), Session::instance().currentVehicle());
    });
    OdometerHooks::installLastOdometer([] { return instance().odometer().last; });
}

void MainFigures::removeOdometerHooks()
{
    OdometerHooks::install(nullptr);
    OdometerHooks::installCalcOdo(nullptr);
    OdometerHooks::installLastOdometer(nullptr);
}
