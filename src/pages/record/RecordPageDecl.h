#pragma once
// What a record page declares about itself; RecordPage builds the form, the grid, the checks
// and the buttons from it. Object names are the system's own ("dbnotename", "btnSaveNote",
// "DBGrid24"), and the guarded handlers are named after them ("btnSaveNoteClick").
//
// A page in short (a page class derives from RecordPage and overrides only its hooks):
//
//   RecordPageDecl noteDecl()
//   {
//       RecordPageDecl d;
//       d.dataset = "tblNote";
//       d.table = "NOTE";
//       d.buttons = ButtonNames::standard("Note", 20, 15, 15); // btnNewNote..., btnHome20,
//                                                              // btnExport15, btnFirst15, btnLast15
//       d.grid = "DBGrid24";
//       d.gridColumns = {{"ID", "title_24_1"}, {"NAME", "title_24_2"}, {"DATE", "title_24_3"}};
//       d.fields = {
//           Field::text("NAME", "dbnotename", "lbl_note_1"),
//           Field::date("DATE", "dbnotedate", "lbl_note_2"),
//           Field::number("ODOMETER", "dbnoteodometer", "lbl_note_3"),
//           Field::role("REPORTEDBY", "dbnotereportedby", "lbl_note_4",
//                       RoleSource::people().sortedByName()).withAdd("btnadd76"),
//           Field::memo("NOTE", "dbnotenote", "lbl_note_5").atNew(AtNew::value("  ")),
//           Field::check("CLOSED", "dbnoteclosed", "lbl_note_6"),
//       };
//       d.required = {"NAME", "DATE"};       // checked in this order; yellow at New
//       d.notNegative = {"ODOMETER"};        // a typed value below 0 is refused at Save
//       d.owner = OwnerDecl::currentVehicle(); // the rows of the Main page's vehicle
//       d.radios = FilterRadios::openClosed(24); // all24, active24 ("Closed"), inactive24 ("Open")
//       d.colours.dueDate = "REMINDER";
//       d.save.odometer.source = "msg_70";    // the odometer handed over on Save
//       d.listLoader = "LoadNoteLists";
//       d.changeHandler = "dbnoteChange";
//       return d;
//   }
//
// Where fields sit is declared with them, never by counting rows: .onTab(1), .inGroup("grp_x")
// (a framed box on its tab), .withButton("btncalcnotecost", "=") (right of the editor; the page
// connects button("btncalcnotecost")), .hide() (bound, not shown), .withHeight(100). A field
// that only some rows may change says when, over the row's values:
//
//   Field::number("COST", "dbfuelcost", "fuel_cost")
//       .enabledIf([](const RowValues& row) { return !row.flag("FROMSTOCK"); })
//
// Beside the usual editors: Field::radios (the checked button's value is the column's),
// Field::picture (a stored picture with its "change" and "clear" links) and Field::bound (any
// widget, bound through one of its properties). Beside the fields: d.innerTabs,
// d.figures (read-only edits above the grid or the form), d.tools (the page's own controls at
// a named place of the tool bar), d.arrangement and d.details. The lines of another
// page's row declare it as their owner, and what they take from it:
//
//   d.owner = OwnerDecl{"tblTrip", "ID", "SID"}; // the current trip's stops
//   d.owner.copies = {{"VEHICLEID", "VEHICLEID"}}; // of the trip's vehicle
//   d.owner.lock = OwnerLock::closedRecord();     // not changed while the trip is closed
//   d.fixedValues = {{"MID", 9}};                 // the trip's own, read with MID 9 bound
//
//   class NotePage : public RecordPage {
//   public:
//       explicit NotePage(DataModule& dm) : RecordPage(dm, noteDecl()) {}
//   protected:
//       void onRowClick(int row) override { ... enable "Create Service" for an open note ... }
//   };
#include "pages/record/RoleSource.h"
#include "pages/record/RowColouring.h"
#include "pages/record/values/ValueKind.h"

#include "data/ConfigKeys.h"
#include "data/OwnedRows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Dataset;
class QWidget;
class Connection;
class RecordPage;
class SpreadsheetExporter;

enum class FieldKind {
    Text,     // line edit
    Number,   // line edit; typed with the configured decimal separator, stored as a number
    Memo,     // multi-line text
    Date,     // date edit that may be empty
    DateTime, // date and time, may be empty
    Check,    // check box, stored 0/1
    Pick,     // pick-list combo: a LIST number or a role source
    ReadOnly, // shown, never written by the page
    Radio,    // framed radio buttons (RadioGroup): the checked button's value is the column's
    Picture,  // a stored picture (blob) with links that change and clear it
    Property, // a widget of any kind, bound through one of its properties
};

// The links under a picture. "Change" loads a picture file into the row, which the next Save
// writes; "Clear" removes the stored picture at once (a write outside Save, with the save
// right and the closed-record lock) and leaves the row's other edits pending.
struct PictureLinks {
    QString change;        // object name of the link ("lblchangevehiclepic")
    QString changeCaption; // its caption id
    QString clear;
    QString clearCaption;
};

// The current row as an enabled-when rule reads it: a column's value as it stands, with the
// user's edits, and as it was read from the database (null for a new row). Without a current
// row, or for a column the dataset lacks, every value is null.
class RowValues {
public:
    RowValues(const Dataset& dataset, int row) : m_dataset(dataset), m_row(row) {}
    QVariant value(const QString& column) const;
    QVariant stored(const QString& column) const;
    // The value read as a stored Boolean (0/1, empty as false).
    bool flag(const QString& column) const;
    bool storedFlag(const QString& column) const;

private:
    int columnOf(const QString& column) const;
    const Dataset& m_dataset;
    int m_row;
};

// When a field may be changed: its editor, its caption and its buttons follow the rule after
// every change of the row or of a value.
using EnabledWhen = std::function<bool(const RowValues& row)>;

// A small button right of a field's editor: the calculator "=", the converter "E", "...".
// The page connects it to its handler (button(objectName)).
struct BesideButton {
    QString objectName;
    QString text;
};

// A value that New puts into a column.
using NewValue = std::function<QVariant(RecordPage& page)>;

namespace AtNew {
NewValue value(const QVariant& value);
NewValue zero();
NewValue today();
// A RecordCode (the prefix of the configuration key followed by AutoRecordID's number) while
// AutoRecID is on, otherwise nothing. When no number can be drawn, msg_127 is shown and the
// key stays empty.
NewValue recordCode(TextKey prefixKey);
} // namespace AtNew

struct FieldDecl {
    QString column;     // "ODOMETER"
    FieldKind kind = FieldKind::Text; // where and how the form places the editor
    ValueKindPtr value; // the editor's kind: its widget, display, reading and enabling
    QString objectName; // "dbfuelodometer"
    QString captionId;  // catalogue id of the label
    int list = 0;       // Pick: LIST number
    std::optional<RoleSource> roleSource; // Pick: filled from a table instead of LIST
    NewValue newValue;  // set at New; empty: nothing
    QString addButton;  // "btnadd20": the "+" beside a picker (ListAddButton)
    int tabIndex = 0;   // detail tab the editor is on
    QString group;      // catalogue id of the framed box the field sits in on its tab; empty: none
    QList<BesideButton> beside; // buttons right of the editor, in this order
    bool hidden = false; // kept with the row and bound, never shown
    bool disabled = false; // shown greyed: never focused or typed into (a value the page sets)
    PictureLinks pictureLinks;  // Picture
    EnabledWhen enabledWhen;    // empty: always enabled
    int height = 0;             // the editor's greatest height in pixels; 0: its own
    int cellRow = -1;           // .atCell: the field's cell in its box's table; -1: a row of its form
    int cellColumn = -1;

    FieldDecl& atNew(NewValue value)
    {
        newValue = std::move(value);
        return *this;
    }
    FieldDecl& zeroAtNew() { return atNew(AtNew::zero()); }
    FieldDecl& withAdd(const QString& buttonName)
    {
        addButton = buttonName;
        return *this;
    }
    FieldDecl& onTab(int tab)
    {
        tabIndex = tab;
        return *this;
    }
    FieldDecl& inGroup(const QString& captionId)
    {
        group = captionId;
        return *this;
    }
    FieldDecl& withButton(const QString& objectName, const QString& text)
    {
        beside.append({objectName, text});
        return *this;
    }
    FieldDecl& hide()
    {
        hidden = true;
        return *this;
    }
    FieldDecl& disable()
    {
        disabled = true;
        return *this;
    }
    FieldDecl& enabledIf(EnabledWhen rule)
    {
        enabledWhen = std::move(rule);
        return *this;
    }
    FieldDecl& withHeight(int pixels)
    {
        height = pixels;
        return *this;
    }
    // The field sits in a table of cells instead of a row of a form: its box (its group, or
    // its tab without one) is laid out as a grid whose rows lie against each other, the field
    // at this row and column with its caption left of the editor (a check box carries its
    // caption as its own text). A box holds either cells or form rows.
    FieldDecl& atCell(int row, int column)
    {
        cellRow = row;
        cellColumn = column;
        return *this;
    }
};

namespace Field {
FieldDecl text(const QString& column, const QString& objectName, const QString& captionId);
FieldDecl number(const QString& column, const QString& objectName, const QString& captionId);
FieldDecl memo(const QString& column, const QString& objectName, const QString& captionId);
FieldDecl date(const QString& column, const QString& objectName, const QString& captionId);
FieldDecl dateTime(const QString& column, const QString& objectName, const QString& captionId);
FieldDecl check(const QString& column, const QString& objectName, const QString& captionId);
FieldDecl readOnly(const QString& column, const QString& objectName, const QString& captionId);
// A picker of the active values of a LIST number.
FieldDecl pick(const QString& column, const QString& objectName, const QString& captionId, int list);
// A picker of people, partners, sites, vehicles or trips.
FieldDecl role(const QString& column, const QString& objectName, const QString& captionId, RoleSource source);
// Radio buttons in a box titled by the caption; no button is checked for a value none holds.
FieldDecl radios(const QString& column, const QString& objectName, const QString& captionId,
                 QList<RadioOption> options);
// A stored picture across its tab, its links below it (and its .withButton buttons beside them).
FieldDecl picture(const QString& column, const QString& objectName, PictureLinks links);
// Any widget, bound through one of its properties as QDataWidgetMapper::addMapping does: the
// property's value is written into the column when its notify signal reports a change, and
// the column's value is put into the property when the row changes. An empty value is NULL.
FieldDecl bound(const QString& column, const QString& objectName, const QString& captionId, MakeWidget makeEditor,
                const QByteArray& property);
// The fields, each in the framed box of that caption (.inGroup), in this order.
QList<FieldDecl> inGroup(const QString& captionId, QList<FieldDecl> fields);
} // namespace Field

// Object names of the tool buttons; an empty name means the page has no such button.
struct ButtonNames {
    QString newButton;
    QString save;
    QString remove;
    QString cancel;
    QString refresh;
    QString home;
    QString exportButton;
    QString first;
    QString last;
    QString saveCaptionId{}; // the Save button's own caption; empty: "Save"

    // btnNew<X>, btnSave<X>, btnDelete<X>, btnCancel<X>, btnRefresh<X>, btnHome<home>,
    // btnExport<exportNumber>, btnFirst<firstLast> and btnLast<firstLast>; 0 leaves one out.
    static ButtonNames standard(const QString& x, int home, int exportNumber, int firstLast);
};

// The filter radios of a page with ACTIVE or CLOSED, named all<N>, active<N> and inactive<N>:
// "All"; active<N> lists the rows whose flag is set ("Active", or "Closed" for CLOSED);
// inactive<N> the others ("Inactive", or "Open").
struct FilterRadios {
    QString column; // "ACTIVE" or "CLOSED"; empty: the page has no radios
    QString all;
    QString active;
    QString inactive;
    // Captions of active<N> and inactive<N> other than the common ones ("In use", "Not in use").
    QString activeCaptionId{};
    QString inactiveCaptionId{};

    bool present() const { return !column.isEmpty(); }
    static FilterRadios activeInactive(int number);
    static FilterRadios openClosed(int number);
};

// A read-only figure of the panel above the grid (or above the form, see FigurePlace): an edit
// in a grid of rows and columns, with its caption left of it. A figure without a caption
// shares the caption of the one above it, which then spans captionRows rows.
struct FigureDecl {
    QString objectName;
    QString captionId;
    int row = 0;
    int column = 0;
    int captionRows = 1;
};

enum class FigurePlace {
    AboveGrid, // between the tool bar (and radios) and the grid
    AboveForm, // over the edit area, beside the grid (GridBesideForm)
};

// Where the grid and the edit area sit.
enum class Arrangement {
    GridOverForm,   // the grid above the edit area
    GridBesideForm, // the grid left of the edit area
    EditedInGrid,   // no edit area: the fields' columns are edited in the grid's cells
    FormOnly,       // no grid on screen: the page edits the one row its vehicle or owner has
};

// A control of the page's own that is bound to no column: on the tool bar, or as a row of a
// tab's panel below its fields (a button there spans the row, other kinds are captioned). A
// picker or an edit on the tool bar has its caption left of it.
enum class ToolPlace {
    AfterRefresh, // after Refresh, before First, Last and Export
    BeforeMain,   // at the end of the left group, before the Main side
    Panel,        // a row of the panel of `tab`
};
enum class ToolKind {
    Button,
    CheckBox,
    Picker, // a picker of a LIST number or a role source, filled by the list loader, with its "+" when named
    Edit,   // a one-line edit
    Number, // a one-line edit of a number typed with the configured decimal separator
    Date,   // a date edit that may be empty (DateEdit)
    Radio,  // radio buttons in a box titled by the caption (RadioGroup of `options`)
};
struct ToolDecl {
    QString objectName;
    QString captionId;
    ToolPlace place = ToolPlace::BeforeMain;
    ToolKind kind = ToolKind::Button;
    int list = 0;      // Picker: LIST number
    QString addButton{}; // Picker: the "+" beside it (ListAddButton); empty: none
    int tab = 0;       // Panel: the detail tab
    std::optional<RoleSource> roleSource{}; // Picker: people, partners, ... instead of a LIST
    QList<RadioOption> options{};          // Radio: its buttons, in this order

    // The kind of its value; nothing for a button.
    ValueKindPtr valueKind() const;
};

// An entry of the grid's context menu: an action of this object name and caption on the grid.
// The page connects RecordPage::menuAction(objectName) to its handler and enables it for the
// current row (entries are disabled until then).
struct GridMenuItem {
    QString objectName;
    QString captionId;
};

// Detail tabs that sit in a tab control of their own at the bottom of another tab.
struct InnerTabs {
    QString objectName; // "PageControl2"
    int hostTab = 0;
    QList<int> tabs;    // indexes into RecordPageDecl::tabs
};

// A column and the value it holds in every row a page reads and creates (a trip's costs:
// "MID" 9).
using FixedValue = OwnedRows::Fixed;

// A column a line takes from its owner row: this page's column and the owner's column whose
// stored value goes into it (a stop takes its trip's VEHICLEID).
struct CopiedColumn {
    QString column;
    QString ownerColumn;
};

// The owner's closed-record lock over its lines: while the owner row is stored as closed, a
// line's Save, Delete and writes outside Save that declare the closed lock are refused with
// the message (caption and text ids).
struct OwnerLock {
    bool on = false;
    bool whileFrozen = true; // only while ClosedFrozen is set, as the ClosedRecordLock
    QString captionId;
    QString textId;
    bool coversNew = false; // New of a line is refused too (a closed trip takes no new stops)
    // The owner's flags that lock it: any of them set (a work order closed or in use).
    QStringList columns{QStringLiteral("CLOSED")};

    // The owner's ClosedRecordLock: while ClosedFrozen is set, msg_24 / msg_16.
    static OwnerLock closedRecord();
    // Whenever the owner is closed (or holds another of the flags given), with the owner's own
    // message (a work order's msg_163).
    static OwnerLock always(const QString& captionId, const QString& textId,
                            const QStringList& columns = {QStringLiteral("CLOSED")});
};

// What the owner's Delete does with its lines.
struct OwnerDelete {
    enum class Lines {
        Keep,   // nothing: the database's references decide, as for any row
        Remove, // the lines go in the owner's Delete transaction
        Refuse, // the Delete is refused with the message while the owner has lines
    };
    Lines lines = Lines::Keep;
    QString captionId;
    QString textId;

    static OwnerDelete removeLines();
    static OwnerDelete refuse(const QString& captionId, const QString& textId);
};

// How a page's rows belong to the Main page's current vehicle.
enum class VehicleTie {
    None,
    Bound,     // the rows are the current vehicle's: read by it, New and Save put it in, and
               // Save and writes need one (msg_72)
    WhenEmpty, // not bound, yet Save needs a current vehicle and puts it into an empty VEHICLEID
};

// What a page's rows belong to (OwnerLink): the Main page's current vehicle
// (OwnerDecl::currentVehicle()), or the row of another dataset (a vehicle's insurances, an
// order's lines). The page reads only the lines of the owner row's stored key (and of the
// page's fixedValues); New puts the key and the copied columns in, Save puts them in again
// from the owner's stored values, and both refuse while the owner row is not stored. Before
// the owner's row moves while lines are unsaved, msg_240 asks: No keeps the owner row and the
// edits, Yes drops them. A line that a button appends (RecordPage::appendLine) takes the
// same owned values and stamps, inside the caller's transaction, after the owner row is read
// again: gone or changed meanwhile is a conflict, locked meanwhile a refusal.
//
// The owner page (the page of the owner's dataset that adds this one by addDetailPage)
// applies onDelete in its Delete and reads its rows again after commits of the lines' table,
// so that figures it shows from its lines follow.
struct OwnerDecl {
    QString dataset;   // the owner's dataset ("tblVehicle")
    QString keyColumn; // the owner's key column, its stored value counts ("IDNAME", "ID")
    QString column;    // this page's column holding the key ("VEHICLEID")
    QList<CopiedColumn> copies{};
    OwnerLock lock{};
    OwnerDelete onDelete{};
    // Inside every transaction that writes lines (Save, Delete, writes outside Save), after
    // them: keeps the owner row's figures that come from its lines right (an order's total).
    std::function<void(Connection& connection, const QString& ownerKey)> totals{};
    // The lock over lines that buttons append (the service's "Add part": never to a closed
    // service); off: the lines' own lock.
    OwnerLock appendLock{};
    // The line's own CLOSED locks it (ClosedRecordLock) besides the owner's lock; false: it
    // only colours the row.
    bool ownClosedLocks = true;
    VehicleTie vehicle = VehicleTie::None;

    // The rows belong to the owner row of `dataset`.
    bool present() const { return !dataset.isEmpty(); }
    bool vehicleBound() const { return vehicle == VehicleTie::Bound; }
    // The row's own CLOSED locks it (always, on a page without owner).
    bool closedLocks() const { return !present() || ownClosedLocks; }
    static OwnerDecl currentVehicle();
    static OwnerDecl currentVehicleWhenEmpty();
};

// How Main and Refresh ask about unsaved rows of a page and its detail pages.
enum class UnsavedQuestion {
    PerPage, // each page's Save button, then each page's dataset, in the order added
    Once,    // one question when any of them has unsaved rows; Yes drops them all
};

struct GridColumn {
    QString column;  // "DATE"
    QString titleId; // "title_2_1"
};

// A column whose stored words are shown as `shown` gives them (in the language in force: an
// expense's origin module, an odometer reading's source), in the grid and in the column's
// field alike, which is read-only. The stored words stay as they are; a switch of the language
// shows them anew.
struct ShownWords {
    QString column;
    ShownWord shown;
};

// How the Delete question names the row: a catalogue text whose %1, %2, ... take the row's
// values of these columns as the grid shows them ("Delete the fill-up of %1 at the odometer
// %2?"). Undeclared, a record page names the value of its key field ("Delete "Work van"?").
struct DeleteQuestionDecl {
    QString textId;
    QStringList columns;

    bool present() const { return !textId.isEmpty(); }
};

// A printed form of the current stored row (RecordPrint): the Print tool (placed after
// Refresh, enabled by a click on a stored row), the report template file read from the working
// directory, the objects whose texts are cleared first, in this order, and the texts the row
// puts into named objects. A template that lacks one of these objects fails the print.
struct PrintDecl {
    QString button;       // "btnPrintTravelOrder"
    QString captionId;
    QString templateFile; // "travelorder.lrf"
    QStringList cleared;
    std::function<QList<std::pair<QString, QString>>(const RowValues& row)> fill;

    bool present() const { return !button.isEmpty(); }
};

// The odometer that a due odometer (RecordPageDecl::dueOdometerColumn) is compared with.
enum class DueOdometerBase {
    Automatic,          // the owner vehicle's highest reading on a page owned by a vehicle, the
                        // current vehicle's last odometer on a vehicle-bound page, else none
    CurrentVehicleLast, // the Main page's current vehicle's last odometer (a page listing rows of
                        // that vehicle without being bound to it)
    None,               // no base: the due odometer never colours
};

// The row colours in the common order (RowColours): the inactive/closed column (empty: the
// radios' column), and the due date / due odometer of the DueRule with the odometer it compares
// with, in the colours of the palette.
struct RowColoursDecl {
    QString state;
    QString dueDate;
    QString dueOdometer;
    DueOdometerBase odometerBase = DueOdometerBase::Automatic;
    RowColouring::Palette palette = RowColouring::Palette::Common; // the colours of state and due steps
};

// The odometer readings a Save hands over (Odometer::handOff): the catalogue id of the source
// word (empty: none), the columns in this order, and the vehicle they are handed over for.
struct OdometerHandOffDecl {
    QString source;
    QStringList columns{QStringLiteral("ODOMETER")};
    QString vehicleColumn = QStringLiteral("VEHICLEID");
};

// Figures stored in rows of other tables that are computed from columns of this page's row (a
// vehicle's fill-ups from its consumption method and fuel types): when a Save changes one of
// `columns`, `refigure` runs inside Save's transaction after the row, with the saved row's
// value of `keyColumn` as written. A Save that changes none of them leaves those rows alone.
struct DependentFigures {
    QStringList columns;
    QString keyColumn;
    std::function<void(Connection& connection, const QString& key)> refigure;

    bool present() const { return static_cast<bool>(refigure); }
};

// A question Save asks about the row once its checks have passed (the page's own too), before
// anything is written: the text for the row about to be saved, or nothing when all is in order.
// No stores nothing and keeps the page's edits; Yes saves.
struct SaveQuestion {
    QString captionId;
    std::function<std::optional<QString>(const RecordPage& page, int row)> text;

    // Asked when the row's number in `column` lies below its number in `floor` (a trip that ends
    // at a lower odometer than it started at), under msg_24: the text of textId with %1 the
    // floor's number and %2 the column's. Nothing is asked while either is empty.
    static SaveQuestion below(const QString& column, const QString& floor, const QString& textId);
};

// How Save writes (SavePath).
struct SaveDecl {
    OdometerHandOffDecl odometer;
    // Asked in this order; the first No stops the Save.
    QList<SaveQuestion> questions;
    DependentFigures dependentFigures;
    // The message Save shows once its transaction has committed (caption and text ids);
    // empty: none.
    QString savedCaptionId;
    QString savedTextId;
    // A changed row is written as soon as another row becomes current (New, a click, a filter),
    // with Save's checks; a refusal keeps the change for Save or Cancel. New writes the row it
    // leaves, so its failure is shown as "<handler>: <message> (<class>)" under msg_1, besides
    // the log.
    bool onLeave = false;
};

// The pages that belong to this page's row (LinePages): the tab control below that holds them
// (empty: none), and how Main and Refresh ask about their unsaved rows.
struct DetailsDecl {
    QString tabControl;
    UnsavedQuestion unsavedQuestion = UnsavedQuestion::PerPage;
    // A display switch of the configuration for the panel below: while it is off, the
    // tabControl and these tabs of the edit area are hidden. They follow the switch at once
    // when it changes.
    struct Switch {
        std::optional<BoolKey> key;
        QList<int> tabs;
    } shownBy;
};

struct RecordPageDecl {
    QString dataset;    // "tblNote"
    QString table;      // "NOTE"
    ButtonNames buttons;
    QString grid;       // "DBGrid24"
    QList<GridColumn> gridColumns; // empty: every column of the dataset
    QList<ShownWords> shownWords;
    QList<FieldDecl> fields;
    QStringList required; // columns checked at Save in this order; their edits are yellow at New
    QStringList notNegative; // number columns whose typed value may not be below 0 (checked at Save)
    QString keyField;     // the key edit; empty: the first required column
    OwnerDecl owner;      // the current vehicle or the current row of another dataset
    // A vehicle-bound or owner-bound page reads only its vehicle's or owner's rows, by a bound
    // condition: also only those holding these values (New puts them in), in this order of
    // columns (empty: the table's).
    QList<FixedValue> fixedValues;
    QStringList readOrder;
    // A dataset of the page's own under the name `dataset`, read by this statement, instead of
    // a named dataset of the data module that other pages may share.
    QString statement;
    // The page follows the site chosen on the Main page (SiteFilter) by this SITE column: its
    // rows are those of the chosen site and those without one (combined with its radios), a row
    // saved for another site is announced as hidden (msg_229), and New puts the chosen site in.
    // Empty: the page's rows are not narrowed by site (its person and partner pickers still are).
    QString siteColumn;
    FilterRadios radios;
    QString listLoader;     // "LoadNoteLists"
    QString changeHandler;  // the DirtyMarker's name ("dbnoteChange"); empty: "db<x>Change"
    QString pageControl;    // "PageControl5": detail tabs, New shows the first
    QStringList tabs;       // caption ids of the detail tabs; empty: one panel
    RowColoursDecl colours;
    SaveDecl save;
    // Layout beyond the fields' tabs and groups.
    Arrangement arrangement = Arrangement::GridOverForm;
    QList<int> splitSizes;    // GridBesideForm: the first widths of grid and form
    int groupColumns = 2;     // groups of a tab are laid out in this many columns
    QList<InnerTabs> innerTabs;
    QList<FigureDecl> figures;
    FigurePlace figurePlace = FigurePlace::AboveGrid;
    QList<ToolDecl> tools;
    QList<GridMenuItem> gridMenu; // the grid's context menu, in this order
    DetailsDecl details;      // the pages that belong to this one's row
    const SpreadsheetExporter* exporter = nullptr; // nullptr: every column (FPSExport1)
    DeleteQuestionDecl deleteQuestion;
    // The caption of the question Delete asks, and a page's own fixed text for it (a text id);
    // without one the question names the row (deleteQuestion).
    QString deleteCaptionId = QStringLiteral("msg_15");
    QString deleteTextId;
    // Run on the row to delete after the rights and locks, before the question: a warning of the
    // page's own (a part line's stock is not given back); false stops the Delete.
    std::function<bool(RecordPage& page, int row)> beforeDeleteQuestion;
    PrintDecl print;
};
