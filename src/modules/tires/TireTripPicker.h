#pragma once
// The box of the trip an inspection, repair or other operation may be tied to: "tie to a
// trip", the trips by name (every trip, or the open ones), and the chosen trip's ID, start
// date and driver shown read-only.
#include "modules/tires/store/TireRecords.h"

#include <QGroupBox>

#include <optional>

class Connection;
class QCheckBox;
class QComboBox;
class QLineEdit;

class TireTripPicker : public QGroupBox {
    Q_OBJECT
public:
    explicit TireTripPicker(QWidget* parent = nullptr);

    // The box checked and a trip chosen: its ID.
    std::optional<qint64> chosenTrip() const;
    // The trips read again (every trip, or the open ones), none chosen.
    void load(const Connection& connection);

signals:
    // "Only open trips" changed.
    void openOnlyToggled();

private:
    void tripChosen();

    QCheckBox* m_withTrip;
    QComboBox* m_trip;
    QCheckBox* m_openOnly;
    QLineEdit* m_tripId;
    QLineEdit* m_tripDate;
    QLineEdit* m_tripDriver;
    QList<TireRecords::TripChoice> m_trips; // as the picker lists them
};
