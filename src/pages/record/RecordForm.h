#pragma once
// The widgets of a record page, built from its declaration into the page: the tool bar with
// the page's own tools at their named places, the filter radios, the figures, the grid and the
// edit area side by side or one above the other, tabs and inner tabs, framed groups, the
// fields of every kind bound to the dataset (with their height, the buttons beside them, and
// the caption and buttons that an enabled-when rule switches with them), hidden fields, tools
// in the panel, and the tab control for pages that belong to the row.
//
// The form holds no behaviour: the record page connects the buttons, radios, grid, "+"
// buttons and binder that it finds here. Every widget is a child of the page, so the page
// finds them by their object names as well.
#include "pages/record/RecordPageDecl.h"
#include "pages/record/values/PlainValues.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class Dataset;
class EditBinder;
class FlowRow;
class PickCombo;
class QBoxLayout;
class QFormLayout;
class QLayout;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class RecordGrid;

class RecordForm {
public:
    // Builds the whole form into the page, which must not have a layout yet. The declaration
    // is kept by reference: the page owns it for as long as the form lives.
    RecordForm(QWidget& page, const RecordPageDecl& decl, Dataset& dataset);
    RecordForm(const RecordForm&) = delete;
    RecordForm& operator=(const RecordForm&) = delete;

    RecordGrid* grid() const { return m_grid; }
    EditBinder* binder() const { return m_binder; }
    // The detail tabs of the edit area (nullptr for a page of one panel), and the tab control
    // of the pages that belong to the row (nullptr when not declared).
    QTabWidget* tabs() const { return m_tabs; }
    QTabWidget* detailTabs() const { return m_detailTabs; }
    // The filter radios; nullptr on a page without them.
    QRadioButton* allRadio() const { return m_all; }
    QRadioButton* activeRadio() const { return m_active; }
    QRadioButton* inactiveRadio() const { return m_inactive; }

    QWidget* fieldLabel(const QString& column) const { return m_labels.value(column); }
    QLineEdit* figure(const QString& objectName) const { return m_figures.value(objectName); }
    // The declared pickers and "+" buttons, each with its field, and those of the tools.
    const QList<QPair<PickCombo*, const FieldDecl*>>& pickers() const { return m_pickers; }
    const QList<QPair<QPushButton*, const FieldDecl*>>& addButtons() const { return m_addButtons; }
    const QList<QPair<PickCombo*, const ToolDecl*>>& toolPickers() const { return m_toolPickers; }
    const QList<QPair<QPushButton*, const ToolDecl*>>& toolAddButtons() const { return m_toolAddButtons; }
    // The values of the tools that hold one (all but buttons).
    PlainValues& toolValues() { return m_toolValues; }

    // A control of the page's own as a row of a tab's panel, captioned or across the row.
    void addPanelRow(int tab, const QString& captionId, QWidget* field);
    // A control of the page's own in the cells of a tab laid out in cells (FieldDecl::atCell,
    // no group), spanning rowSpan rows; throws for a tab of form rows.
    void addPanelCell(int tab, int row, int column, QWidget* widget, int rowSpan);
    // A page as a tab of the declared tab control below, which shows once it has one (and its
    // display switch is on).
    void addDetailTab(QWidget* page, const QString& captionId);
    // Shows or hides the panel below and the tabs that go with it by the declared display
    // switch.
    void applyDetailSwitch();
    // The detail tab on screen, and bringing one to the front.
    int currentTab() const;
    void showTab(int tab);

    void setRadiosEnabled(bool on);
    // NewRecordMarker: the editors of the required columns yellow, or back to their own colour.
    void markRequired(bool on);

private:
    // The constructor's steps, in this order.
    void buildToolbar(QVBoxLayout* layout);
    void buildRadios(QVBoxLayout* layout);
    QGridLayout* buildFigures();
    void buildGridAndPanels(QVBoxLayout* layout, QGridLayout* figures);
    void buildFields(Dataset& dataset);
    void layOutTab(int tab, const QList<QPair<QString, QLayout*>>& boxes, const QList<int>& rowCounts);
    // A field declared at a cell (FieldDecl::atCell), with its caption.
    void placeInCell(const FieldDecl& field, QGridLayout* grid, QWidget* row, QList<QWidget*>& companions);
    void buildInnerTabs();
    void buildTools();
    QWidget* buildEditor(const FieldDecl& field);
    // The field as bound: a column of RecordPageDecl::shownWords shows its words in its field.
    FieldDecl withShownWords(const FieldDecl& field, QWidget* editor) const;
    QWidget* withBesideButtons(const FieldDecl& field, QWidget* editor);
    QWidget* withPictureLinks(const FieldDecl& field, QWidget* picture);
    void addBesideButtons(const FieldDecl& field, QWidget* row, QBoxLayout* layout);
    QPushButton* addPlusButton(QWidget* row, const QString& objectName);

    QWidget& m_page;
    const RecordPageDecl& m_decl;
    Dataset& m_dataset;
    RecordGrid* m_grid = nullptr;
    EditBinder* m_binder = nullptr;
    FlowRow* m_toolbar = nullptr;
    int m_afterRefresh = 0; // tool bar position of the AfterRefresh tools
    QTabWidget* m_tabs = nullptr;
    QTabWidget* m_detailTabs = nullptr;
    QList<QWidget*> m_panels;
    QHash<QString, QWidget*> m_labels;
    QHash<QString, QLineEdit*> m_figures;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_active = nullptr;
    QRadioButton* m_inactive = nullptr;
    QList<QPair<PickCombo*, const FieldDecl*>> m_pickers;
    QList<QPair<QPushButton*, const FieldDecl*>> m_addButtons;
    QList<QPair<PickCombo*, const ToolDecl*>> m_toolPickers;
    QList<QPair<QPushButton*, const ToolDecl*>> m_toolAddButtons;
    PlainValues m_toolValues;
};
