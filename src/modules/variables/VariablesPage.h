#pragma once
// The Variables page: the editor of the lookup values (LIST) with the 49 list names in
// `listtypes` and the values of the chosen list in DBGrid21, and the editor of the currency
// ratios (EXCHANGE) in DBGrid23 that the currency converter reads. Both grids are edited in
// place; a changed lookup value is written as soon as its row is left.
//
// The main window registers it as the page of the module "variables":
//   window.registerPage(QStringLiteral("variables"), new VariablesPage(window.dataModule()));
#include "pages/record/ModulePage.h"

#include <QWidget>

class DataModule;
class InPlaceGridEditor;
class QListWidget;

class VariablesPage : public QWidget, public ModulePage {
    Q_OBJECT
public:
    explicit VariablesPage(DataModule& dataModule, QWidget* parent = nullptr);

    InPlaceGridEditor* listEditor() const { return m_lists; }
    InPlaceGridEditor* exchangeEditor() const { return m_exchange; }
    QListWidget* listTypes() const { return m_listTypes; }

    // ModulePage: opening the page loads the list names.
    bool prepare() override;

public slots:
    void btnLoadListItemClick();
    void listtypesClick();
    // Main: drops the unsaved changes of both grids without a question.
    void btnHome18Click();

private:
    // The list number of the selected entry (its position plus 1); 1 when none is selected.
    int selectedList() const;
    void filterList(int list);

    DataModule& m_dataModule;
    QListWidget* m_listTypes = nullptr;
    InPlaceGridEditor* m_lists = nullptr;
    InPlaceGridEditor* m_exchange = nullptr;
};
