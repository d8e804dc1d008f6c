#pragma once
// The Search page: the rows of any one table whose column meets one condition, without
// writing SQL. The table, column and operator are picked, the value typed; Search builds the
// statement (the value bound), shows it with the value written in, and lists the rows in a
// read-only grid. The shown statement may be changed and run again with Query, through the
// gate that lets only one reading statement through. The rows are read by a job, with a
// progress window and its Cancel, so that a statement that reads for long never holds the
// window.
//
// The page of the module "search", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

class DataModule;
class JobRunner;
class PickCombo;
class QCheckBox;
class QLineEdit;
class RecordGrid;

class SearchPage : public ToolPage {
    Q_OBJECT
public:
    SearchPage(DataModule& dataModule, JobRunner& jobs, QWidget* parent = nullptr);

    RecordGrid* grid() const { return m_grid; }

public slots:
    void cbsearchtableChange();
    void cbsearchcolumnChange();
    void btnTableSearchClick();
    void btnSearchQueryClick();

protected:
    bool mayLeave() override;

private:
    void closeResult();

    DataModule& m_dataModule;
    JobRunner& m_jobs;
    PickCombo* m_table = nullptr;
    PickCombo* m_column = nullptr;
    PickCombo* m_operator = nullptr;
    QLineEdit* m_value = nullptr;
    QCheckBox* m_date = nullptr;
    QLineEdit* m_sql = nullptr;
    RecordGrid* m_grid = nullptr;
};
