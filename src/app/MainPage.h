#pragma once
// The Main page of the work area (tab0): the list of active vehicles (DBGrid8), whose selected
// row is the current vehicle, and the branding picture.
#include <QWidget>

#include <memory>

class DataModule;
class DatasetModel;
class MainSummaryPanel;
class QLabel;
class QPushButton;
class QTableView;

class MainPage : public QWidget {
    Q_OBJECT
public:
    explicit MainPage(DataModule& data, QWidget* parent = nullptr);
    ~MainPage() override;

    // Shows tblActiveVehicle once the datasets are open.
    void attach();
    // Lets go of the datasets before the data module closes them.
    void detach();

    // Selects the first active vehicle and runs the row click. False when there is none.
    bool selectFirstVehicle();

    // Moves the list to this vehicle and runs the row click, when another page changed the
    // current vehicle (a renamed, deactivated or deleted vehicle); "" clears the choice.
    void selectVehicle(const QString& idName);

    // DBGrid8CellClick: the dataset's current row becomes the current vehicle.
    void DBGrid8CellClick();

    // The IDNAME of the vehicle row selected now ("" when none).
    QString selectedVehicle() const;

    void setBrandingPicture(const QPixmap& picture);
    QTableView* vehicleGrid() const { return m_grid; }
    MainSummaryPanel& summary() const { return *m_summary; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void vehicleChosen(const QString& idName);
    // btnAddVehicleClick and btnUpdateReminderClick: the window opens the vehicle page and
    // refreshes the Reminder page's list.
    void addVehicleClicked();
    void updateReminderClicked();
    // btnUpdateReliabilityClick: the window runs the Reliability Index page's calculation.
    void updateReliabilityClicked();

private:
    DataModule& m_data;
    QTableView* m_grid;
    QLabel* m_picture;
    QPushButton* m_updateReminder;
    MainSummaryPanel* m_summary = nullptr;
    std::unique_ptr<DatasetModel> m_model;
    // Set when the current mouse press has picked a row, so that its click does not pick it again.
    bool m_pickedByPress = false;
};
