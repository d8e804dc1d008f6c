/*
 * Holds the odometer routines that another module installs, in one function-local Hooks record.
 * Each install call replaces the routine stored before. run, calcOdo and lastOdometer call the
 * stored routine, and do nothing or return nothing while none is installed.
 */
#include "pages/record/OdometerHooks.h"

namespace OdometerHooks {

namespace {

struct Hooks {
    HandOff handOff;
    std::function<void()> calcOdo;
    std::function<std::optional<double>()> lastOdometer;
};

Hooks& hooks()
{
    // Created on first use and shared by every install and call.
    static Hooks installed;
    return installed;
}

} // namespace

void install(HandOff handOff)
{
    hooks().handOff = std::move(handOff);
}

void installCalcOdo(std::function<void()> calcOdo)
{
    hooks().calcOdo = std::move(calcOdo);
}

void installLastOdometer(std::function<std::optional<double>()> lastOdometer)
{
    hooks().lastOdometer = std::move(lastOdometer);
}

void run(Connection& connection, const QString& vehicle, double odometer, const QString& source)
{
    if (hooks().handOff)
        hooks().handOff(connection, vehicle, odometer, source);
}

void calcOdo()
{
    if (hooks().calcOdo)
        hooks().calcOdo();
}

std::optional<double> lastOdometer()
{
    // With nothing installed the result is empty, as for an unknown odometer.
    return hooks().lastOdometer ? hooks().lastOdometer() : std::nullopt;
}

} // namespace OdometerHooks
