#pragma once
// The tire operations beside the wheel drawing: the tires free to mount (qryTireAvailable) with
// the position picker and the mount inputs, and the tires mounted on the current vehicle
// (qryTireMounted) with the inputs of dismount, inspection, repair and other operations and the
// trip an operation may be tied to (qryTireTripID). The panel shows and collects; the Tires page
// runs the operations.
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
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class RecordGrid;
class WheelConfigPanel;

class TireOperationsPanel : public QWidget {
    Q_OBJECT
public:
    TireOperationsPanel(DataModule& dataModule, WheelConfigPanel& wheels, QWidget* parent = nullptr);

    // What one side's inputs hold, as typed.
    struct Inputs {
        QDate date;
        QLineEdit* odometer = nullptr;
        QLineEdit* cost = nullptr;
        QLineEdit* tread = nullptr;
        QLineEdit* pressure = nullptr;
        QString technician;
        QString garage;
        QString note;
    };
    Inputs mountInputs() const;
    Inputs dismountInputs() const;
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
    QLineEdit* lineEdit(const char* name);
    PickCombo* roleCombo(const char* name, const char* addButton, bool technician, QWidget* parent);
    void tripChosen();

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
    QCheckBox* m_withTrip = nullptr;
    QCheckBox* m_openOnly = nullptr;
    QComboBox* m_trip = nullptr;
    QLineEdit* m_tripId = nullptr;
    QLineEdit* m_tripDate = nullptr;
    QLineEdit* m_tripDriver = nullptr;
    QList<PickCombo*> m_technicians;
    QList<PickCombo*> m_garages;
};
