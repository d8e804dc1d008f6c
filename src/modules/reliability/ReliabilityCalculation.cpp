/*
 * Runs the reliability index for the session's current vehicle and publishes the outcome through
 * signals. run checks, in order, the enabled setting, the model year, the vehicle, the fuel type
 * and then the fuel reference. Each failure adds a message id and ends through finish, which emits
 * calculated with the outcome built so far. Only a complete run computes the index from the
 * vehicle's events and emits indexShown with its text and colour. The reference is state shared
 * with the page's edit and written by both the edit and the automatic average.
 */
#include "modules/reliability/ReliabilityCalculation.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/FuelStat.h"
#include "data/Odometer.h"
#include "modules/reliability/store/ReliabilityEvents.h"
#include "data/StoredFormat.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"


namespace {

constexpr quint32 Black_ = 0x000000;

// The consumption methods that count distance per quantity: a higher figure uses less fuel.
bool higherIsThriftier(int method)
{
    return method == 1 || method == 4 || method == 5;
}

} // namespace

ReliabilityCalculation::ReliabilityCalculation(DataModule& dataModule, QObject* parent)
    : QObject(parent), m_dataModule(dataModule)
{
    // A typed or computed reference belongs to the vehicle it was made for.
    connect(&Session::instance(), &Session::currentVehicleChanged, this, [this] { setReference(QString()); });
}

void ReliabilityCalculation::setReference(const QString& reference)
{
    // Equal text returns before emitting, so the page's edit and this object can forward changes
    // to each other without looping.
    if (reference == m_reference)
        return;
    m_reference = reference;
    emit referenceChanged(m_reference);
}

void ReliabilityCalculation::finish()
{
    emit calculated(m_outcome);
}

void ReliabilityCalculation::run()
{
    WaitCursor wait;
    // Cleared first, so a stopped run never carries the result of an earlier one.
    m_outcome = {};
    const Config& config = Config::instance();
    if (!config.read(ConfigKeys::ReliabilityEnabled)) {
        emit indexShown(QString(), Black_, false);
        m_outcome.messageIds << QStringLiteral("msg_154");
        finish();
        return;
    }
    m_outcome.enabled = true;
    // The tool bar index is emptied but kept visible before any guard runs, so a failed guard
    // leaves an empty index rather than a stale one.
    emit indexShown(QString(), Black_, true);

    const Connection& connection = m_dataModule.connection();
    const QString vehicle = Session::instance().currentVehicle();
    const auto [year, fuelType] = ReliabilityEvents::vehicleFacts(connection, vehicle);
    // All three fact checks run before stopping, so every missing fact is listed at once.
    bool yearOk = false;
    const int modelYear = year.toInt(&yearOk);
    if (!yearOk)
        m_outcome.messageIds << QStringLiteral("msg_150");
    if (vehicle.isEmpty())
        m_outcome.messageIds << QStringLiteral("msg_152");
    if (fuelType.isEmpty())
        m_outcome.messageIds << QStringLiteral("msg_151");
    if (!m_outcome.messageIds.isEmpty())
        return finish();

    const DecimalMask mask = DecimalMask::fromConfig();
    const QChar separator = DisplayFormats::current().decimalSeparator;
    // With the automatic average on, a computed average replaces the reference through
    // setReference. When none can be computed, the typed or earlier reference stays.
    if (config.read(ConfigKeys::CalculateFuelReference))
        if (const std::optional<double> average = ReliabilityEvents::fuelReference(connection, vehicle, fuelType))
            setReference(mask.format(*average, separator));
    if (m_reference.trimmed().isEmpty()) {
        m_outcome.messageIds << QStringLiteral("msg_153");
        return finish();
    }
    const std::optional<double> reference = StoredFormat::parseNumber(m_reference, separator);
    if (!reference) {
        m_outcome.messageIds << QStringLiteral("ri_msg_badreference");
        return finish();
    }

    ReliabilityIndex::Inputs inputs;
    inputs.modelYear = modelYear;
    inputs.reference = *reference;
    inputs.odometer = Odometer::lastOdometer(connection, vehicle);
    inputs.higherIsThriftier = higherIsThriftier(FuelStat::compute(connection, vehicle).consumptionMethod);
    m_outcome.result = ReliabilityIndex::compute(ReliabilityEvents::read(connection, vehicle, fuelType), inputs);
    m_outcome.index = mask.format(m_outcome.result->index, separator);
    // The index is parsed back from its formatted text so that the colour is judged on the same
    // rounded value the tool bar shows. A text that does not parse is shown in black.
    const std::optional<double> shown = StoredFormat::parseNumber(m_outcome.index, separator);
    m_outcome.colourBgr = shown ? ReliabilityIndex::colour(*shown, config.read(ConfigKeys::RIYellowLimit),
                                                           config.read(ConfigKeys::RIRedLimit))
                                : Black_;
    // calculated is emitted before the final indexShown, so the page refills its table before the
    // tool bar changes.
    finish();
    emit indexShown(m_outcome.index, m_outcome.colourBgr, true);
}
