#pragma once
// The shared behaviour of every record page: New, Save, Delete, Cancel, Refresh, Main, First,
// Last and Export, the grid's row click, the DirtyMarker, the filter radios, title sorting, row
// colours, the "+" buttons and the unsaved-data guard, with the rights, vehicle, closed-record
// and required-field checks, empty pickers stored as NULL, the audit stamps and the position
// restored after a save. A page declares its fields, grid, buttons and radios (RecordPageDecl,
// where a short example stands) and overrides only the hooks below where it differs.
//
// The page is a small core that composes collaborators, each built from its part of the
// declaration:
//   OwnerLink      what the rows belong to (the current vehicle or another page's row): the
//                  rows read, the owner's key and copies, its lock, the move question, totals,
//                  and lines appended by other pages' buttons (appendOwned);
//   LinePages      the pages that belong to this page's row: their delete rule and the
//                  unsaved-data question over all of them;
//   SavePath       Save's checks and writes in one transaction, the odometer hand-off, rows
//                  written as they are left, and the position restored afterwards;
//   OutsideWriter  writes outside Save (writeOutsideSave, appendLine);
//   CommitFollower the rows read again after commits that touched them (every page);
//   RowFilter      the filter radios, the site and the page's own filter terms;
//   RowColours     the row colours of the declaration;
//   FieldActions   the "+" buttons beside pickers and the links of picture fields.
//
// Save is one transaction: the page's own writes, the row and the odometer hand-off commit
// together or not at all; on a failure the row stays in the buffer with Save still enabled.
// A value that a natural key holds already, or a vehicle another user renamed or deleted
// meanwhile, is told as a refusal (ConstraintRefusal), not logged as a failure. The Delete
// question names the row (RecordPageDecl::deleteQuestion).
// Every handler runs in the error guard under its system name: the button's object name with
// "Click" (btnSaveNoteClick), the grid's name with "CellClick" and "PrepareCanvas", the list
// loader's name, the DirtyMarker's name, and "+" buttons as btnadd<N>Click.
//
// The page's whole screen is built from the declaration by its RecordForm (tool bar with the
// page's own tools at their named places, radios, figures, grid and edit area, tabs and inner
// tabs, framed groups, buttons beside editors, hidden fields and a tab control for pages that
// belong to its row); the page connects it to the behaviour here. A page adds its own
// controls only through addPanelRow and addDetailPage; it never reaches into the layouts.
//
// The page may be built before the database is open; it reads its dataset when first used.
#include "pages/record/ListLoader.h"
#include "pages/record/ModulePage.h"
#include "pages/record/OutsideWriter.h"
#include "pages/record/RecordPageDecl.h"
#include "pages/record/RowColours.h"
#include "pages/record/values/PlainValues.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "shell/Rights.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CommitFollower;
class Connection;
class DataModule;
class FieldActions;
class LinePages;
class OwnerLink;
class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RecordForm;
class RecordGrid;
class RowFilter;
class SavePath;

class RecordPage : public QWidget, public ModulePage {
    Q_OBJECT
public:
    RecordPage(DataModule& dataModule, RecordPageDecl decl, QWidget* parent = nullptr);
    ~RecordPage() override;

    const RecordPageDecl& decl() const { return m_decl; }
    DataModule& dataModule() const { return m_dataModule; }
    // The page's master dataset (read on first use).
    Dataset& dataset() const;
    RecordGrid* grid() const;

    // The editor of a column, a tool button by its object name, and a declared figure or tool.
    QWidget* editor(const QString& column) const;
    // The editor as the kind the page expects; throws EInvalidCast naming the column when the
    // column has no editor or one of another kind.
    template <class T>
    T* editor(const QString& column) const
    {
        T* typed = qobject_cast<T*>(editor(column));
        if (!typed)
            throw AppError(ErrorClass::InvalidCast, QStringLiteral("The editor of %1 is not a %2")
                                                                  .arg(column, QLatin1String(T::staticMetaObject.className())));
        return typed;
    }
    // The caption left of a column's editor.
    QWidget* fieldLabel(const QString& column) const;
    QPushButton* button(const QString& objectName) const;
    QLineEdit* figure(const QString& objectName) const;
    QWidget* tool(const QString& objectName) const;
    // The values of the declared tools that hold one (edits, numbers, dates, pickers, boxes).
    PlainValues& toolValues() const;
    // An entry of the grid's declared context menu (RecordPageDecl::gridMenu).
    QAction* menuAction(const QString& objectName) const;

    // A control of the page's own as a row of a tab's panel, captioned or across the row.
    void addPanelRow(int tab, const QString& captionId, QWidget* field);
    // A control of the page's own in the cells of a tab whose fields sit in cells
    // (FieldDecl::atCell), spanning rowSpan rows (a drawing beside the rows of check boxes).
    void addPanelCell(int tab, int row, int column, QWidget* widget, int rowSpan = 1);
    // Shows a panel of the page's own (one added by addPanelRow that opens on a button) where
    // the user sees it: the page is scrolled to it and its first field takes the focus.
    void openPanel(QWidget* panel, QWidget* firstField);
    // A page that belongs to this page's row, as a tab of the declared detailPages control;
    // Main and Refresh ask about its unsaved rows too. When it declares this page's dataset
    // as its owner, this page's Delete applies its OwnerDecl::onDelete, and this page reads
    // its rows again after commits that wrote the lines' table.
    void addDetailPage(RecordPage* page, const QString& captionId);
    QTabWidget* detailPages() const;
    // The detail tab on screen, and bringing one to the front.
    int currentTab() const;
    void showTab(int tab);

    // The stored key of the owner row ("" while there is none or it is not stored).
    const QString& ownerKey() const;
    // The Main page's current vehicle.
    QString vehicle() const;

    // The text an editor shows, and a text put into an editor as if the user typed it (the row
    // takes it and the DirtyMarker runs), as the currency converter's "Use" does.
    QString editorText(const QString& column) const;
    void setEditorText(const QString& column, const QString& text);

    // New with values another page gives (ModuleOpener::openNew): the create right, New, then
    // each value into its column in its own type (a date stored as a date, a number as a
    // number), shown in the editors; the row stays unsaved and pending, so Save writes it and
    // the unsaved-data guard asks about it. A new record already in progress takes the values.
    // Throws (after dropping the new row) for a column the dataset lacks. True when the new
    // row holds the values.
    bool newWith(const QVariantMap& values);

    // NewRecordMarker: a new record is in progress (its mandatory edits are yellow).
    bool newRecordInProgress() const { return m_newInProgress; }
    // Rows changed or added and not saved, or a typed text not taken yet.
    bool hasUnsavedEdits() const;

    // An extra filter term (the site filter); with siteMessage a saved row that it hides is
    // announced with msg_229. nullptr removes it.
    void setScopeFilter(Dataset::Filter filter, bool siteMessage);
    // The rows of a table this page's pickers list: only those whose column value passes
    // (the site filter); nullptr lifts it. Other pages keep their own.
    void setListScope(const QString& table, const QString& column, std::function<bool(const QVariant&)> accept,
                      bool optIn = false);
    // A line grid of this page whose unsaved changes the guard of Refresh and Main also asks
    // about, in the order added.
    void addLinePage(RecordPage* lines);

    // The data module's guard before the row of this page's dataset changes (the eight vehicle
    // sub-pages): with Save enabled, once start-up is done, msg_240 is shown and the unsaved
    // changes are dropped before the row changes. Logged as "<dataset>BeforeScroll". Pages
    // with an owner whose dataset the data module guards enable it themselves. The guard
    // lives as long as the page (or until another page's guard replaces it).
    void enableScrollGuard();

    // A button's write outside Save as one operation (OutsideWrite): the right, the
    // closed-record lock of the current row, the owner stored, the unsaved-data question where
    // pending edits would turn into a conflict or be read over, then the write, the audit
    // stamps of the rows it put into the dataset and their apply in one transaction, and the
    // page's rows and data version afterwards. A refusal shows its message, one found inside the transaction too
    // (WriteRefusal, nothing written); a failure writes nothing and goes on to the caller's
    // guard. While one write runs, and for a double click's time after it, the button is off,
    // so a double click writes once. True when the write committed.
    bool writeOutsideSave(const OutsideWrite& write);
    // A line that a button (of this page or another) appends to this line page's owner row
    // (LineAppend): the create right, the owner stored, the owner's lock over appended lines
    // (OwnerDecl::appendLock), then the line and the writes that come with it in one
    // transaction under the owner's rules (OwnerLink::appendOwned), and this page's rows read
    // again. The line page's pending edits stay. The new line's ID, or nothing.
    std::optional<qint64> appendLine(const LineAppend& line);

    // A new record on another module's page tied to the current row (a trip's fill-up, an
    // accident's expense): only for a stored row that is not stored as closed. The row's
    // pending changes are saved first, with Save's checks (a refusal stops here); then
    // ModuleOpener::openNew gets the values the row, as now stored, gives. True when the
    // other page took them.
    bool openTiedNew(const QString& module, const std::function<QVariantMap(int row)>& values);

    // ModulePage
    void filterByVehicle(const QString& vehicle) override;
    // The page's rows and its line pages' rows read again where they were read before another
    // connection's commit, then the page's own figures (pageExtras), unless an edit is pending
    // on the page or its line pages: one pragma, no rows read, when the file did not change.
    void readIfChangedElsewhere() override;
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

signals:
    // Another detail tab came to the front.
    void currentTabChanged(int tab);

protected:
    // Whether New may start a record now (a page whose new rows take a choice the user has not
    // made yet says no): false, and New is off at rest and does nothing.
    virtual bool newAllowed() const { return true; }
    // New, before anything else, when no new record is in progress and the owner is stored.
    virtual void beforeNew() {}
    // New: the page's other defaults and the enabling of its own controls, after the standard
    // values are in the appended row and before the mandatory edits turn yellow.
    virtual void onNew(int row) { (void)row; }
    // Save: the page's own checks after the required fields; false after showing its message.
    virtual bool checkSave(int row)
    {
        (void)row;
        return true;
    }
    // Delete: the page's own checks of the row before the question; false after its message
    // stops the Delete.
    virtual bool checkDelete(int row)
    {
        (void)row;
        return true;
    }
    // A write outside Save: the page's own checks after the right's; false after its message
    // stops the write.
    virtual bool checkOutsideWrite(const OutsideWrite& write)
    {
        (void)write;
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
    // After Save, Delete, Cancel and Refresh, and after the rows were read again for a commit
    // of another page (summaries and the like).
    virtual void pageExtras() {}
    // Row click on a stored row: the enabling of the page's own controls.
    virtual void onRowClick(int row) { (void)row; }
    // A row's colour while ColouredGrid is on ($BBGGRR); the default is the common order of
    // the declaration (RowColoursDecl: state column, due date, due odometer).
    virtual quint32 rowColour(int row) const;
    // Once per refresh of the grid while ColouredGrid is on, before its rows are painted: reads
    // what rowColour needs besides the rows (paintSettings). A page whose colours need more
    // settings reads them here after calling this, and repaints on their change (repaintRows).
    virtual void readPaintSettings();
    // The settings the common order paints by, as read for this refresh.
    const RowColours::Settings& paintSettings() const;
    // The row colours painted anew, their settings read again.
    void repaintRows();
    // The list loader's body: fills the declared pickers. A page with other lists fills them
    // after calling this.
    virtual void loadLists();
    // Refresh fills the pickers again; a page whose Refresh reads its rows only says so here.
    virtual void refreshLists() { loadLists(); }

    // The steps without their guard, for hooks and page code.
    void newRecord();
    bool save();
    void cancelRecord();
    void setButtonsAtRest();
    void setNewRecordMarker(bool on);
    void setRadiosEnabled(bool on);
    // UnsavedDataGuard: false when the user keeps the page. With saveButtons, an enabled Save
    // button counts as pending too (Main); Refresh asks about the datasets only.
    bool unsavedDataGuard(bool saveButtons);
    // What Refresh does before it reads again: the unsaved-data question about the datasets,
    // then every unsaved change of the page and its line pages dropped. False (nothing
    // dropped) when the user keeps them.
    bool dropUnsavedChanges();
    // DirtyMarker: a stored row the user changed enables Save and Cancel.
    void markDirty();
    // A filter term beside the vehicle and the owner (the licences' "Only active licenses").
    void setExtraFilter(Dataset::Filter filter);
    // Other fixed values from now on (RecordPageDecl::fixedValues), for a page whose rows are
    // chosen on the page (the kind of payment listed): the rows of the new condition are read
    // at once, and New and writes put the new values in. Unsaved edits are dropped with the
    // old rows; a page that may hold some asks first.
    void setFixedValues(const QList<FixedValue>& values);
    // RestorePosition of a row that the page's own filter term hides (a saved row it no longer
    // passes): the page lifts the term, clearing the controls that set it, and returns true;
    // msg_228 then tells the user and the row is shown. False keeps the term.
    virtual bool liftOwnFilter() { return false; }
    void showEvent(QShowEvent* event) override;
    // RestorePosition: back on the row of the ID (or at the record number); announce shows
    // msg_228 / msg_229 when the row is no longer visible.
    void restorePosition(qint64 id, int recordNumber, bool announce);

private:
    friend class CommitFollower;
    friend class FieldActions;
    friend class LinePages;
    friend class OutsideWriter;
    friend class OwnerLink;
    friend class RowColours;
    friend class RowFilter;
    friend class SavePath;

    // The form's buttons, radios, grid, tabs, "+" buttons and binder to the handlers.
    void connectForm();
    // The unsaved rows go, and the buttons are at rest before, so that no guard asks again.
    void dropEdits();
    // After the rows changed: the due base read again and the grid repainted.
    void afterChange();
    void dirtyMarker();
    void enable(const QString& objectName, bool on) const;
    QByteArray procedure(const QString& objectName, const char* suffix) const;

    DataModule& m_dataModule;
    RecordPageDecl m_decl;
    std::unique_ptr<RecordForm> m_form;
    // The collaborators (children of the page where they listen to signals).
    OwnerLink* m_owner = nullptr;
    std::unique_ptr<LinePages> m_lines;
    std::unique_ptr<SavePath> m_save;
    std::unique_ptr<OutsideWriter> m_outside;
    CommitFollower* m_follower = nullptr;
    RowFilter* m_filter = nullptr;
    std::unique_ptr<RowColours> m_colours;
    std::unique_ptr<FieldActions> m_fields;
    QMetaObject::Connection m_scrollGuard;
    bool m_newInProgress = false;
};
