#pragma once
// The summaries on the Main page of the chosen vehicle: the odometer fields ("Main"), the cost
// sums ("Cost Data I.", "Cost Data II."), the total and per-distance costs ("Cost Analysis
// Result"), the boxes that choose what the total contains ("Settings") and the charts of the
// "Quick Report".
//
// Choosing a vehicle runs, in this order, FuelStat, CalcOdo, UpdateReminder and
// ShowMainReminder, then MakeFullStat. The reminder list of the Main page is another widget:
// it takes part through setReminderSteps.
//
// The Main page hosts the panel and hands it each vehicle pick (vehicleChosen). The odometer
// figures (the data module's MainFigures) and the cost sums (MainCostSums, kept by the panel
// and shared with the Reminder page) follow the commits that touch the chosen vehicle for
// themselves; the panel shows what they hold.
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class DataModule;
class ConfigForm;
class MainCostSums;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QuickReport;

class MainSummaryPanel : public QWidget {
    Q_OBJECT
public:
    explicit MainSummaryPanel(DataModule& dataModule, QWidget* parent = nullptr);

    // UpdateReminder and ShowMainReminder of a vehicle pick, as the Main page's reminder list
    // runs them. While none are set, the pick runs UpdateReminder alone.
    void setReminderSteps(std::function<void(const QString& vehicle)> steps);

    // A summary field by its object name ("odometer", "vp1", ...), or nullptr.
    QLineEdit* field(const QString& objectName) const { return m_fields.value(objectName); }
    QLabel* sourceLabel(const QString& objectName) const;
    QCheckBox* box(const QString& objectName) const;
    // The cost sums of the chosen vehicle.
    MainCostSums& costSums() const { return *m_costs; }
    QuickReport* quickReport() const { return m_quickReport; }

public slots:
    // DBGrid8CellClick's summaries: the vehicle (its IDNAME) has been chosen.
    void vehicleChosen(const QString& vehicle);
    // MakeFullStat: the cost sums, the total and the averages of the chosen vehicle.
    void MakeFullStat();
    void btnRefreshStatClick();

private:
    QWidget* buildTab(const QString& captionId);
    void addTab(QWidget* tab, const QString& captionId);
    // A titled group of fields on a tab.
    QFormLayout* group(QWidget* tab, const QString& captionId);
    QLineEdit* addField(QFormLayout* form, const QString& objectName, const QString& captionId);
    void buildSettings();
    void reminderSteps(const QString& vehicle);
    void showOdometer();
    // The cost fields from the kept sums and the covered distance.
    void showCosts();
    void setNumber(const QString& objectName, double value);

    DataModule& m_dataModule;
    QString m_vehicle;
    MainCostSums* m_costs = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_lastSource = nullptr;
    QLabel* m_firstSource = nullptr;
    QHash<QString, QLineEdit*> m_fields;
    ConfigForm* m_boxForm = nullptr;
    QuickReport* m_quickReport = nullptr;
    std::function<void(const QString&)> m_reminderSteps;
};
