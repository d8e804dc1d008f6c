#pragma once
// The Report page: the stored queries a user may see (his own and the public ones), each run
// through the gate that lets only one reading statement through, its rows listed and drawn as
// bars, a line or a pie, the chart saved as a JPEG picture and the rows exported. The stored
// row itself (name, statement, note) is edited with the record page's Save, Cancel, Refresh
// and Delete; new rows come from the Querymaker page.
//
// The page of the module "reports", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class ChartView;
class JobRunner;
class QRadioButton;

class ReportPage : public RecordPage {
    Q_OBJECT
public:
    ReportPage(DataModule& dataModule, JobRunner& jobs, QWidget* parent = nullptr);

    ChartView* chart() const { return m_chart; }
    bool prepare() override;

public slots:
    void btnRunReportClick();
    void btnCreateGraphClick();
    void showlegendChange();
    void btnSaveJPGClick();

protected:
    void onRowClick(int row) override;
    void pageExtras() override;

private:
    QString storedText(const QString& column) const;

    JobRunner& m_jobs;
    RecordGrid* m_result = nullptr;
    ChartView* m_chart = nullptr;
    QRadioButton* m_bar = nullptr;
    QRadioButton* m_line = nullptr;
    QRadioButton* m_pie = nullptr;
};
