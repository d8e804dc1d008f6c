#pragma once
// The tire operations beside the wheel drawing: the tires free to mount (qryTireAvailable, the
// inventory's rows that are active and not mounted) with
// the position picker and the mount inputs, and the tires mounted on the current vehicle
// (qryTireMounted) with the inputs of dismount, inspection, repair and other operations and the
// trip an operation may be tied to (TireTripPicker). The panel shows and collects; the Tires page
// runs the operations.
#include "modules/tires/store/TireRecords.h"
#include "pages/record/values/PlainValues.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>

class DataModule;
class Dataset;
class PickCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class RecordGrid;
class TireTripPicker;
class WheelConfigPanel;

class TireOperationsPanel : public QWidget {
    Q_OBJECT
public:
    TireOperationsPanel(DataModule& dataModule, WheelConfigPanel& wheels, QWidget* parent = nullptr);

    // The odometer typed on the mount side, or on the side of the mounted tires.
    QString odometerText(bool mount) const;
    // That side's inputs into the operation: its date, the numbers read with the decimal
    // separator in force (odometer; cost, tread and pressure may stay empty), technician, garage
    // and note. False after refusing a text that is no number at its editor.
    bool takeInputs(bool mount, TireRecords::Operation& op) const;
    QString position() const;
    QLineEdit* otherText() const { return m_other; }
    // The trip an inspection, repair or other operation is tied to: the box checked and a trip
    // chosen.
    std::optional<qint64> chosenTrip() const;

    Dataset& available() const;
    Dataset& mounted() const;
    // The current vehicle's mounted tires, and both dates to today.
    void showVehicle(const QString& vehicle);
    // Both grids read again, their buttons and the mark following.
    void refreshGrids();
    // The technician and garage pickers and the trips.
    void loadLists();

public slots:
    // The free-position list for the selected free tire; Mount on for a tire.
    void DBGrid63CellClick();
    // The selected mounted tire marked on the drawing; its operations on.
    void DBGrid64CellClick();
    void cbtiretriponlyactiveChange();

private:
    QWidget* availableTab();
    QWidget* mountedTab();
    PickCombo* roleCombo(const QString& name, const char* captionId, const char* addButton, bool technician,
                         QWidget* parent);
    // The inputs both sides have, named tire<side><input>, with their "+" buttons.
    void addInputs(QFormLayout* form, const char* side, const char* technicianAdd, const char* garageAdd, QWidget* tab);

    DataModule& m_dataModule;
    WheelConfigPanel& m_wheels;
    QString m_vehicle;
    QTabWidget* m_tabs;
    RecordGrid* m_availableGrid = nullptr;
    RecordGrid* m_mountedGrid = nullptr;
    QComboBox* m_position = nullptr;
    QDateEdit* m_mountDate = nullptr;
    QDateEdit* m_dismountDate = nullptr;
    QLineEdit* m_other = nullptr;
    QPushButton* m_mount = nullptr;
    QList<QPushButton*> m_operations; // dismount, repair, inspection, other
    // The inputs of both sides, named tire<side><input> (tiremountodometer, tiredismountnote).
    PlainValues m_inputs;
    TireTripPicker* m_tripPicker = nullptr;
    QList<PickCombo*> m_technicians;
    QList<PickCombo*> m_garages;
};
