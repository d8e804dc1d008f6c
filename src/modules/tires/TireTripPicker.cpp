/*
 * Shows a checkbox to tie an operation to a trip, a list of trips by name, a checkbox for open
 * trips only, and the chosen trip's ID, date and driver, read-only. load reads the choices through
 * TireRecords, keeps them in m_trips and fills the combo with the same order, so an index in one
 * matches the other. tripChosen copies the chosen entry into the three read-only lines. The
 * open-only toggle is only re-emitted, so reloading is left to whoever calls load.
 */
#include "modules/tires/TireTripPicker.h"

#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TireTripPicker::TireTripPicker(QWidget* parent)
    : QGroupBox(tr_("tires_tripgroup"), parent), m_withTrip(new QCheckBox(tr_("tires_withtrip"), this)),
      m_trip(new QComboBox(this)), m_openOnly(new QCheckBox(tr_("tires_openonly"), this)),
      m_tripId(new QLineEdit(this)), m_tripDate(new QLineEdit(this)), m_tripDriver(new QLineEdit(this))
{
    m_withTrip->setObjectName(QStringLiteral("cbtirewithtrip"));
    m_trip->setObjectName(QStringLiteral("dbtiretripidname"));
    m_openOnly->setObjectName(QStringLiteral("cbtiretriponlyactive"));
    for (QLineEdit* shown : {m_tripId, m_tripDate, m_tripDriver})
        shown->setReadOnly(true);
    auto* form = new QFormLayout(this);
    form->addRow(m_withTrip);
    form->addRow(tr_("tires_tripname"), m_trip);
    form->addRow(tr_("tires_tripid"), m_tripId);
    form->addRow(tr_("tires_tripdate"), m_tripDate);
    form->addRow(tr_("tires_tripdriver"), m_tripDriver);
    form->addRow(m_openOnly);
    connect(m_trip, &QComboBox::currentIndexChanged, this, &TireTripPicker::tripChosen);
    connect(m_openOnly, &QCheckBox::toggled, this, &TireTripPicker::openOnlyToggled);
}

std::optional<qint64> TireTripPicker::chosenTrip() const
{
    // An unticked box, no selection or an empty name all give no trip.
    if (!m_withTrip->isChecked() || m_trip->currentIndex() < 0 || m_trip->currentText().isEmpty())
        return std::nullopt;
    // The item data is the trip ID stored by load.
    return m_trip->currentData().toLongLong();
}

void TireTripPicker::load(const Connection& connection)
{
    m_trips = TireRecords::tripChoices(connection, m_openOnly->isChecked());
    // Signals are blocked while the list is refilled, so tripChosen runs only once, at the end,
    // instead of once for each item added.
    const QSignalBlocker block(m_trip);
    m_trip->clear();
    for (const TireRecords::TripChoice& trip : std::as_const(m_trips))
        m_trip->addItem(trip.name, trip.id);
    // After a reload nothing is chosen, and the call below then clears the three shown lines.
    m_trip->setCurrentIndex(-1);
    tripChosen();
}

void TireTripPicker::tripChosen()
{
    const int index = m_trip->currentIndex();
    // An index of -1, or one outside the list, gives an empty choice, whose ID is then shown as
    // nothing.
    const TireRecords::TripChoice trip = index >= 0 && index < m_trips.size() ? m_trips.at(index) : TireRecords::TripChoice{};
    m_tripId->setText(trip.id > 0 ? QString::number(trip.id) : QString());
    m_tripDate->setText(trip.dateFrom);
    m_tripDriver->setText(trip.driver);
}
