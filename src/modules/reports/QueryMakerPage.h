#pragma once
// The Querymaker page: a statistics query over one module's table put together from pickers
// (X and Y columns with their aggregates, one condition, GROUP BY and ORDER BY), written into
// an editable memo, tested through the gate that lets only one reading statement through,
// charted as bars, and kept as a row of REPORT for the Report page.
//
// The page of the module "querymaker", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

#include <memory>

class ChartView;
class DataModule;
class JobRunner;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QueryPickers;
class RecordGrid;

class QueryMakerPage : public ToolPage {
    Q_OBJECT
public:
    // Submit command writes to the address this build names (none hides the button).
    QueryMakerPage(DataModule& dataModule, JobRunner& jobs, QWidget* parent = nullptr);
    QueryMakerPage(DataModule& dataModule, JobRunner& jobs, QString supportAddress, QWidget* parent = nullptr);
    ~QueryMakerPage() override;

    RecordGrid* grid() const { return m_grid; }
    ChartView* chart() const { return m_chart; }

    bool prepare() override;

public slots:
    void reportmoduleChange();
    void cond0Change();
    void reportsqlChange();
    void btnCreateQueryClick();
    void btnTestQueryClick();
    void btnCreateChartClick();
    void btnSaveQueryClick();
    void btnSubmitQueryClick();

protected:
    bool mayLeave() override;

private:
    DataModule& m_dataModule;
    JobRunner& m_jobs;
    const QString m_supportAddress;
    std::unique_ptr<QueryPickers> m_pickers;
    QPlainTextEdit* m_sql = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_note = nullptr;
    QCheckBox* m_public = nullptr;
    QLineEdit* m_creator = nullptr;
    RecordGrid* m_grid = nullptr;
    ChartView* m_chart = nullptr;
};
