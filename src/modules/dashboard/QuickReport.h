#pragma once
// The Main page's "Quick Report" tab: one of three charts of the chosen vehicle over a date
// range, both ends included: the fuel consumption of its fill-ups, the distribution of its
// costs over the seven cost groups (a pie), or one cost group over time by year or by month,
// optionally cumulated. Its "Table" tab shows the rows of the last statement as they came.
// Nothing is written; "Run" draws, and a vehicle pick empties the chart.
#include <QString>
#include <QWidget>

struct BoundStatement;
class ChartView;
class DataModule;
class Dataset;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class RadioGroup;
class RecordGrid;

class QuickReport : public QWidget {
    Q_OBJECT
public:
    explicit QuickReport(DataModule& dataModule, QWidget* parent = nullptr);

    ChartView* chart() const { return m_chart; }
    RecordGrid* table() const { return m_table; }

    // The vehicle pick: the chart of the vehicle before goes.
    void setVehicle(const QString& vehicle);

public slots:
    // The controls of the chosen type; the chart empties.
    void rgMainReportTypeClick();
    void btnMainReportRunClick();
    void cbMainReportMarksChange();

private:
    void run();
    // The rows the statement returns, left for the Table tab.
    Dataset& read(const BoundStatement& statement);

    DataModule& m_dataModule;
    QString m_vehicle;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    RadioGroup* m_type = nullptr;
    QList<QCheckBox*> m_groupBoxes;
    QButtonGroup* m_groupRadios = nullptr;
    RadioGroup* m_dateMode = nullptr;
    QCheckBox* m_marks = nullptr;
    QCheckBox* m_cumulated = nullptr;
    ChartView* m_chart = nullptr;
    RecordGrid* m_table = nullptr;
};
