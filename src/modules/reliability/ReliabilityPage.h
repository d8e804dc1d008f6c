#pragma once
// The Reliability Index page: the current vehicle's refuellings, repairs and breakdowns in one
// chronological order with each one's reliability value and the running index, the four
// factor sums, and the index as a line chart. The index itself is shown on the window's tool
// bar, coloured against the configured limits: the page tells it through indexShown.
//
// The calculation itself is the window's (ReliabilityCalculation), which the Main page's
// "Update reliability" runs too; the page shows its outcome and its fuel reference. Without
// one the page keeps its own.
#include "modules/reliability/ReliabilityCalculation.h"
#include "pages/record/ToolPage.h"

class ChartView;
class DataModule;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

class ReliabilityPage : public ToolPage {
    Q_OBJECT
public:
    explicit ReliabilityPage(DataModule& dataModule, ReliabilityCalculation* calculation = nullptr,
                             QWidget* parent = nullptr);

signals:
    // The tool bar's index: its text (empty: cleared), its colour ($BBGGRR) and whether the
    // index and its caption show at all.
    void indexShown(const QString& text, quint32 colourBgr, bool visible);

public slots:
    // Calculate: the guards into the message list, else the table, factors, chart and index.
    void btnCalcReliabilityIndexClick();
    // The check box's state into CalculateFuelReference.
    void calculatefuelaverageChange();

private:
    void showOutcome(const ReliabilityOutcome& outcome);
    void addLine(const QString& textId);
    void setCell(int row, int column, const QString& text);

    ReliabilityCalculation* m_calculation = nullptr;
    QListWidget* m_errors = nullptr;
    QLineEdit* m_reference = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_fuel = nullptr;
    QLabel* m_service = nullptr;
    QLabel* m_breakdown = nullptr;
    QLabel* m_age = nullptr;
    ChartView* m_chart = nullptr;
};
