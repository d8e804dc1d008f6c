#pragma once
// The Main page of the work area (tab0): the list of active vehicles (DBGrid8), whose selected
// row is the current vehicle, and the branding picture. Above the list, the site picker
// (dbsiteslist, the active sites) chooses the SiteFilter's site, its reset clears it, and
// lbsitemessage tells that the lists are narrowed; the vehicle list then shows the active
// vehicles of that site and those without a site. Picking a vehicle of a site while none is
// chosen chooses the vehicle's site.
#include <QWidget>

#include <memory>

class DataModule;
class DatasetModel;
class MainSummaryPanel;
class PickCombo;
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

    // dbsiteslistSelect: the picked site becomes the SiteFilter's; btnResetSiteFilterClick
    // clears it.
    void dbsiteslistSelect();
    void btnResetSiteFilterClick();

    // The IDNAME of the vehicle row selected now ("" when none).
    QString selectedVehicle() const;

    void setBrandingPicture(const QPixmap& picture);
    MainSummaryPanel& summary() const { return *m_summary; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

signals:
    void vehicleChosen(const QString& idName);
    // btnAddVehicleClick and btnUpdateReminderClick: the window opens the vehicle page and
    // refreshes the Reminder page's list.
    void addVehicleClicked();
    void updateReminderClicked();
    // btnUpdateReliabilityClick: the window runs the Reliability Index page's calculation.
    void updateReliabilityClicked();

private:
    // The site picker's list (the active sites, sorted), and the vehicle list narrowed to the
    // site chosen now.
    void loadSites();
    void siteChanged(const QString& site);

    DataModule& m_data;
    PickCombo* m_sites = nullptr;
    QLabel* m_siteMessage = nullptr;
    bool m_siteHintShown = false; // m_siteMessage shows the chosen site's hint
    QTableView* m_grid;
    QLabel* m_picture;
    QPushButton* m_updateReminder;
    MainSummaryPanel* m_summary = nullptr;
    std::unique_ptr<DatasetModel> m_model;
    // Set when the current mouse press has picked a row, so that its click does not pick it again.
    bool m_pickedByPress = false;
};
