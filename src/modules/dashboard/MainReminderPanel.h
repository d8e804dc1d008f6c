#pragma once
// The Main page's "Reminder" tab (ShowMainReminder): the current vehicle's active reminders
// whose status has fallen to the ReminderStatusLimit or below, or, with "show active reminders
// for all active vehicles" (showallreminder), every active reminder of every active vehicle,
// in the grid DBGrid45 coloured by status band. When there is nothing to show, one of the two
// labels says why (noreminder, noreminder1).
//
// The list is of the current vehicle: the one last chosen on the Main page (vehicleChosen), or
// set as current since. The list shows itself again after each commit that wrote reminders or
// vehicles it shows (the list names the vehicles).
#include <QWidget>

class DataModule;
class QAbstractItemDelegate;
class QCheckBox;
class QLabel;
class RecordGrid;

class MainReminderPanel : public QWidget {
    Q_OBJECT
public:
    explicit MainReminderPanel(DataModule& dataModule, QWidget* parent = nullptr);

    RecordGrid* grid() const { return m_grid; }
    QCheckBox* showAll() const { return m_showAll; }

    // The Main page's vehicle pick: UpdateReminder, then ShowMainReminder of that vehicle.
    void vehicleChosen(const QString& vehicle);

public slots:
    // Brings the computed state of every reminder up to date for today.
    void UpdateReminder();
    void ShowMainReminder();

private:
    void showState(bool list, bool noReminder, bool noVehicle);

    DataModule& m_dataModule;
    QString m_vehicle;
    QLabel* m_image = nullptr;
    QCheckBox* m_showAll = nullptr;
    RecordGrid* m_grid = nullptr;
    QAbstractItemDelegate* m_plain = nullptr;      // the grid's own look
    QAbstractItemDelegate* m_unselected = nullptr; // with coloured rows
    QLabel* m_noReminder = nullptr;
    QLabel* m_noVehicle = nullptr;
};
