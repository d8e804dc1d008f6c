#pragma once
// The Variables page: the editor of the lookup values (LIST) with the 49 list names in
// `listtypes` and the values of the chosen list in DBGrid21, and the editor of the currency
// ratios (EXCHANGE) in DBGrid23 that the currency converter reads. Both are record pages whose
// rows are edited in the grid, with the record page's rights, stamps and conflict test; a
// changed lookup value is written as soon as its row is left.
//
// The page of the module "variables", registered in app/ModulePages.cpp.
#include "pages/record/ModulePage.h"

#include <QWidget>

class DataModule;
class ListValues;
class QListWidget;
class RecordPage;
class VariablesGrid;

class VariablesPage : public QWidget, public ModulePage {
    Q_OBJECT
public:
    explicit VariablesPage(DataModule& dataModule, QWidget* parent = nullptr);

    RecordPage* listEditor() const;
    RecordPage* exchangeEditor() const;
    QListWidget* listTypes() const { return m_listTypes; }

    // ModulePage: opening the page loads the list names.
    bool prepare() override;

public slots:
    void btnLoadListItemClick();
    void listtypesClick();
    // Main: drops the unsaved changes of both grids without a question.
    void btnHome18Click();

private:
    void filterList(int list);

    QListWidget* m_listTypes = nullptr;
    ListValues* m_lists = nullptr;
    VariablesGrid* m_exchange = nullptr;
};
