#pragma once
// The shared behaviour of every record page: New, Save, Delete, Cancel, Refresh, Main, First,
// Last and Export, the grid's row click, the DirtyMarker, the filter radios, title sorting, row
// colours, the "+" buttons and the unsaved-data guard, with the rights, vehicle, closed-record
// and required-field checks, empty pickers stored as NULL, the audit stamps and the position
// restored after a save. A page declares its fields, grid, buttons and radios (RecordPageDecl,
// where a short example stands) and overrides only the hooks below where it differs.
//
// Save is one transaction: the page's own writes, the row and the odometer hand-off commit
// together or not at all; on a failure the row stays in the buffer with Save still enabled.
// Every handler runs in the error guard under its system name: the button's object name with
// "Click" (btnSaveNoteClick), the grid's name with "CellClick" and "PrepareCanvas", the list
// loader's name, the DirtyMarker's name, and "+" buttons as btnadd<N>Click.
//
// The page may be built before the database is open; it reads its dataset when first used.
#include "pages/record/ModulePage.h"
#include "pages/record/RecordPageDecl.h"

#include "data/Dataset.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class Connection;
class DataModule;
class EditBinder;
class PickCombo;
class QBoxLayout;
class QPushButton;
class QRadioButton;
class QTabWidget;
class RecordGrid;

class RecordPage : public QWidget, public ModulePage {
    Q_OBJECT
public:
    RecordPage(DataModule& dataModule, RecordPageDecl decl, QWidget* parent = nullptr);
    ~RecordPage() override;

    const RecordPageDecl& decl() const { return m_decl; }
    DataModule& dataModule() const { return m_dataModule; }
    // The page's master dataset (read on first use).
    Dataset& dataset() const;
    RecordGrid* grid() const { return m_grid; }

    // The editor of a column, a tool button by its object name, the panel of a detail tab and
    // the tool bar, for the page's own controls.
    QWidget* editor(const QString& column) const;
    QPushButton* button(const QString& objectName) const;
    QWidget* panel(int tab = 0) const;
    QBoxLayout* toolbar() const { return m_toolbar; }

    // The text an editor shows, and a text put into an editor as if the user typed it (the row
    // takes it and the DirtyMarker runs), as the currency converter's "Use" does.
    QString editorText(const QString& column) const;
    void setEditorText(const QString& column, const QString& text);

    // NewRecordMarker: a new record is in progress (its mandatory edits are yellow).
    bool newRecordInProgress() const { return m_newInProgress; }

    // An extra filter term (the site filter); with siteMessage a saved row that it hides is
    // announced with msg_229. nullptr removes it.
    void setScopeFilter(Dataset::Filter filter, bool siteMessage);
    // A line grid of this page whose unsaved changes the guard of Refresh and Main also asks
    // about, in the order added.
    void addLinePage(RecordPage* lines);

    // The data module's guard before the row of this page's dataset changes (the eight vehicle
    // sub-pages): with Save enabled, once start-up is done, msg_240 is shown and the unsaved
    // changes are dropped before the row changes. Logged as "<dataset>BeforeScroll".
    void enableScrollGuard();

    // ModulePage
    void filterByVehicle(const QString& vehicle) override;
    void rowClick() override { cellClick(); }
    bool prepare() override;
    int rowCount() const override;

public slots:
    void newClick();
    bool saveClick();
    void deleteClick();
    void cancelClick();
    void refreshClick();
    // True when the page was left (LeaveAllowed).
    bool homeClick();
    void exportClick();
    void firstClick();
    void lastClick();
    void cellClick();
    void LoadLists();

protected:
    // New: the page's other defaults and the enabling of its own controls, after the standard
    // values are in the appended row and before the mandatory edits turn yellow.
    virtual void onNew(int row) { (void)row; }
    // Save: the page's own checks after the required fields; false after showing its message.
    virtual bool checkSave(int row)
    {
        (void)row;
        return true;
    }
    // Inside the Save transaction, before and after the row is written (after it, a new row
    // has its ID and the declared odometer hand-off has run, so the page's figures that
    // depend on the readings can follow).
    virtual void writeBeforeRow(Connection& connection, int row)
    {
        (void)connection;
        (void)row;
    }
    virtual void writeAfterRow(Connection& connection, int row)
    {
        (void)connection;
        (void)row;
    }
    // Inside the Delete transaction, before the row is deleted.
    virtual void writeWithDelete(Connection& connection, int row)
    {
        (void)connection;
        (void)row;
    }
    // Inside the Delete transaction, after the row is gone from the database (figures that
    // other rows carry and that depend on it). True when it changed other rows of this page's
    // table: the page then reads its rows again.
    virtual bool writeAfterDelete(Connection& connection)
    {
        (void)connection;
        return false;
    }
    // After Save, Delete, Cancel and Refresh (summaries and the like).
    virtual void pageExtras() {}
    // Row click on a stored row: the enabling of the page's own controls.
    virtual void onRowClick(int row) { (void)row; }
    // A row's colour while ColouredGrid is on ($BBGGRR); the default is the common order of
    // the declaration (state column, due date, due odometer).
    virtual quint32 rowColour(int row) const;
    // The list loader's body: fills the declared pickers. A page with other lists fills them
    // after calling this.
    virtual void loadLists();

    // The steps without their guard, for hooks and page code.
    bool save();
    void cancelRecord();
    void setButtonsAtRest();
    void setNewRecordMarker(bool on);
    void setRadiosEnabled(bool on);
    // UnsavedDataGuard: false when the user keeps the page. With saveButtons, an enabled Save
    // button counts as pending too (Main); Refresh asks about the datasets only.
    bool unsavedDataGuard(bool saveButtons);
    // RestorePosition: back on the row of the ID (or at the record number); announce shows
    // msg_228 / msg_229 when the row is no longer visible.
    void restorePosition(qint64 id, int recordNumber, bool announce);
    QString vehicle() const;

private:
    void buildForm();
    QWidget* buildEditor(const FieldDecl& field);
    void addClick(const FieldDecl& field);
    void dirtyMarker();
    void radioToggled();
    void applyFilter();
    void enable(const QString& objectName, bool on) const;
    QByteArray procedure(const QString& objectName, const char* suffix) const;

    DataModule& m_dataModule;
    RecordPageDecl m_decl;
    RecordGrid* m_grid = nullptr;
    EditBinder* m_binder = nullptr;
    QBoxLayout* m_toolbar = nullptr;
    QTabWidget* m_tabs = nullptr;
    QList<QWidget*> m_panels;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_active = nullptr;
    QRadioButton* m_inactive = nullptr;
    QList<QPair<PickCombo*, const FieldDecl*>> m_pickers;
    QList<QPointer<RecordPage>> m_linePages;
    Dataset::Filter m_scopeFilter;
    bool m_siteMessage = false;
    QString m_filterVehicle;
    bool m_newInProgress = false;
};
