/*
 * A record page's core: the constructor fills the declaration's missing defaults, builds the
 * collaborators, binds the owner's rows, builds the form from the completed declaration, then
 * wires the form's controls to the handlers. Most methods pass straight to RecordForm, OwnerLink,
 * RowFilter, RowColours, LinePages or SavePath. The page and its collaborators share m_decl, which
 * the constructor and setFixedValues change, and m_newInProgress, which only setNewRecordMarker
 * sets. readIfChangedElsewhere gathers this page and its line pages, and their line pages in turn,
 * and reads again only the datasets whose data version is stale.
 */
#include "pages/record/RecordPage.h"

#include "data/AppError.h"
#include "data/ColumnDefaults.h"
#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/SiteFilter.h"
#include "pages/record/CommitFollower.h"
#include "pages/record/ConsumptionUnit.h"
#include "pages/record/ConstraintRefusal.h"
#include "pages/record/EditBinder.h"
#include "pages/record/FieldActions.h"
#include "pages/record/LinePages.h"
#include "pages/record/ModuleOpener.h"
#include "pages/record/OwnerLink.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordForm.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RecordGridModel.h"
#include "pages/record/RecordPrint.h"
#include "pages/record/RowColours.h"
#include "pages/record/RowColouring.h"
#include "pages/record/RowFilter.h"
#include "pages/record/SavePath.h"
#include "pages/record/SpreadsheetExport.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include <utility>

namespace {

// The datasets whose row change the data module guards against unsaved edits.
bool hasScrollGuard(const QString& dataset)
{
    // A linear scan of the data module's table: true only when an entry has this exact name and
    // has unsavedDataGuard set.
    const auto& table = DataModule::datasetTable();
    return std::any_of(table.begin(), table.end(), [&](const DataModule::DatasetInfo& info) {
        return info.unsavedDataGuard && dataset == QLatin1String(info.name);
    });
}

} // namespace

RecordPage::RecordPage(DataModule& dataModule, RecordPageDecl decl, QWidget* parent)
    : QWidget(parent), m_dataModule(dataModule), m_decl(std::move(decl))
{
    // A statement is registered under the dataset's name only when one is declared.
    if (!m_decl.statement.isEmpty())
        m_dataModule.addDataset(m_decl.dataset, m_decl.statement);
    // With no key field declared, the first required column is the key: required {"Date",
    // "Vehicle"} gives keyField "Date". With no required columns the key field stays empty.
    if (m_decl.keyField.isEmpty() && !m_decl.required.isEmpty())
        m_decl.keyField = m_decl.required.first();
    // The table name, lower-cased, goes between the two parts: table "Fuel" gives "dbfuelChange".
    if (m_decl.changeHandler.isEmpty())
        m_decl.changeHandler = QStringLiteral("db") + m_decl.table.toLower() + QStringLiteral("Change");
    if (m_decl.colours.state.isEmpty())
        m_decl.colours.state = m_decl.radios.column;
    // The print button joins the tools here, before the form is built below, so that the form
    // creates it at its place after Refresh.
    if (m_decl.print.present())
        m_decl.tools.append({m_decl.print.button, m_decl.print.captionId, ToolPlace::AfterRefresh, ToolKind::Button});
    // OwnerLink, RowFilter and CommitFollower are held as raw pointers; the other collaborators
    // are owned through unique_ptr.
    m_owner = new OwnerLink(*this);
    m_lines = std::make_unique<LinePages>(*this);
    m_filter = new RowFilter(*this);
    m_follower = new CommitFollower(*this);
    m_outside = std::make_unique<OutsideWriter>(*this);
    m_colours = std::make_unique<RowColours>(*this);
    // Bound before its first read, so that the rows of other vehicles or owners are never read.
    m_owner->bindRows();
    // The form is built from the completed declaration, so the defaults filled in above reach it.
    m_form = std::make_unique<RecordForm>(*this, m_decl, dataset());
    if (const std::optional<BoolKey>& key = m_decl.details.shownBy.key) {
        // The switch follows later changes of its config key and is applied once at once, so the
        // details show the current setting from the start.
        ConfigNotice::follow(*key, this, [this] { m_form->applyDetailSwitch(); });
        m_form->applyDetailSwitch();
    }
    // The wiring needs the form's grid, tabs and binder, so it runs after the form exists and
    // before FieldActions and SavePath are built.
    connectForm();
    m_fields = std::make_unique<FieldActions>(*this);
    m_save = std::make_unique<SavePath>(*this);
    setButtonsAtRest();
    if (m_decl.owner.present()) {
        // The scroll guard is enabled only for pages with an owner whose dataset the data module's
        // table marks as guarded.
        if (hasScrollGuard(m_decl.dataset))
            enableScrollGuard();
        m_filter->apply();
        m_owner->start();
    }
    // Every page follows commits and starts its filter, with or without an owner.
    m_follower->watch();
    m_filter->start();
}

RecordPage::~RecordPage()
{
    // The form goes before the widgets it points to; none of them may call back meanwhile.
    if (QTabWidget* tabs = m_form->tabs())
        tabs->disconnect(this);
    // The guard calls back into this page; it goes before the page's parts do. The data
    // module may be gone already, and a newer page's guard stays where it is.
    QObject::disconnect(m_scrollGuard);
}

Dataset& RecordPage::dataset() const
{
    // The dataset is looked up by its declared name on each call.
    return m_dataModule.dataset(m_decl.dataset);
}

void RecordPage::connectForm()
{
    // A button name that is empty or that matches no child connects nothing.
    const auto onClick = [this](const QString& name, auto slot) {
        if (QPushButton* b = button(name))
            connect(b, &QPushButton::clicked, this, slot);
    };
    const ButtonNames& names = m_decl.buttons;
    onClick(names.newButton, [this] { newClick(); });
    onClick(names.save, [this] { saveClick(); });
    onClick(names.remove, [this] { deleteClick(); });
    onClick(names.cancel, [this] { cancelClick(); });
    onClick(names.refresh, [this] { refreshClick(); });
    onClick(names.first, [this] { firstClick(); });
    onClick(names.last, [this] { lastClick(); });
    onClick(names.exportButton, [this] { exportClick(); });
    onClick(names.home, [this] { homeClick(); });
    onClick(m_decl.print.button, [this] {
        const Dataset& ds = dataset();
        // Printing needs a current row whose ID is above zero; otherwise the click does nothing.
        if (ds.currentRow() >= 0 && ds.id(ds.currentRow()) > 0)
            RecordPrint::run(m_decl.print, RowValues(ds, ds.currentRow()), this);
    });
    for (QRadioButton* r : {m_form->allRadio(), m_form->activeRadio(), m_form->inactiveRadio()})
        if (r)
            connect(r, &QRadioButton::toggled, this, [this](bool on) {
                // toggled fires for the radio turned off as well as for the one turned on; only
                // the one turned on acts, so each change of filter binds and applies the rows
                // once.
                if (!on)
                    return;
                // The vehicle is read from the session again before the rows are bound.
                m_owner->setVehicle(vehicle());
                m_owner->bindRows();
                m_filter->apply();
            });
    m_colours->paint(*m_form->grid()->gridModel());
    connect(m_form->grid(), &RecordGrid::rowClicked, this, &RecordPage::cellClick);
    // Only a declared menu switches the grid to the actions context menu.
    if (!m_decl.gridMenu.isEmpty())
        m_form->grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const GridMenuItem& item : m_decl.gridMenu) {
        // Each action is parented to the grid so that menuAction finds it as a direct child. It
        // starts disabled and takes its caption from the registry.
        auto* action = new QAction(m_form->grid());
        action->setObjectName(item.objectName);
        CaptionRegistry::instance().addProperty(action, "text", item.captionId);
        action->setEnabled(false);
        m_form->grid()->addAction(action);
    }
    if (QTabWidget* tabs = m_form->tabs())
        connect(tabs, &QTabWidget::currentChanged, this, [this] { emit currentTabChanged(currentTab()); });
    // An edit in an editor and an edit in the grid both run the DirtyMarker.
    connect(m_form->binder(), &EditBinder::edited, this, [this] { dirtyMarker(); });
    connect(m_form->grid()->gridModel(), &RecordGridModel::edited, this, [this] { dirtyMarker(); });
}

// --- the form and the collaborators --------------------------------------------------------

RecordGrid* RecordPage::grid() const
{
    return m_form->grid();
}

QWidget* RecordPage::fieldLabel(const QString& column) const
{
    return m_form->fieldLabel(column);
}

void RecordPage::addPanelRow(int tab, const QString& captionId, QWidget* field)
{
    m_form->addPanelRow(tab, captionId, field);
}

void RecordPage::addPanelCell(int tab, int row, int column, QWidget* widget, int rowSpan)
{
    m_form->addPanelCell(tab, row, column, widget, rowSpan);
}

void RecordPage::openPanel(QWidget* panel, QWidget* firstField)
{
    panel->setVisible(true);
    // The layouts make room for the panel before it is scrolled to (a layout that grows asks
    // its parent's in turn).
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Every enclosing scroll area, innermost first, scrolls the panel into view.
    for (QWidget* w = panel->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(panel, 0, 0);
    if (firstField)
        firstField->setFocus(Qt::OtherFocusReason);
}

void RecordPage::addDetailPage(RecordPage* page, const QString& captionId)
{
    // Without a detail tabs control nothing is added, so the page is not registered as a line page
    // either.
    if (!m_form->detailTabs())
        return;
    m_form->addDetailTab(page, captionId);
    addLinePage(page);
    // The figures this page shows from its lines follow their commits.
    if (page->m_decl.owner.dataset == m_decl.dataset)
        m_follower->watch();
}

void RecordPage::addLinePage(RecordPage* lines)
{
    m_lines->add(lines);
}

QTabWidget* RecordPage::detailPages() const
{
    return m_form->detailTabs();
}

int RecordPage::currentTab() const
{
    return m_form->currentTab();
}

void RecordPage::showTab(int tab)
{
    m_form->showTab(tab);
}

const QString& RecordPage::ownerKey() const
{
    return m_owner->key();
}

QWidget* RecordPage::editor(const QString& column) const
{
    return m_form->binder()->editor(column);
}

QPushButton* RecordPage::button(const QString& objectName) const
{
    // An empty name returns null without searching; otherwise the first matching QPushButton among
    // all of the page's descendants is returned.
    return objectName.isEmpty() ? nullptr : findChild<QPushButton*>(objectName);
}

QLineEdit* RecordPage::figure(const QString& objectName) const
{
    return m_form->figure(objectName);
}

QWidget* RecordPage::tool(const QString& objectName) const
{
    // As button, but any widget kind matches.
    return objectName.isEmpty() ? nullptr : findChild<QWidget*>(objectName);
}

PlainValues& RecordPage::toolValues() const
{
    return m_form->toolValues();
}

QAction* RecordPage::menuAction(const QString& objectName) const
{
    // Only the grid's direct children are searched, which holds the actions added in connectForm.
    return m_form->grid()->findChild<QAction*>(objectName, Qt::FindDirectChildrenOnly);
}

QString RecordPage::editorText(const QString& column) const
{
    return m_form->binder()->text(column);
}

void RecordPage::setEditorText(const QString& column, const QString& text)
{
    m_form->binder()->setText(column, text);
}

void RecordPage::enable(const QString& objectName, bool on) const
{
    if (QPushButton* b = button(objectName))
        b->setEnabled(on);
}

QByteArray RecordPage::procedure(const QString& objectName, const char* suffix) const
{
    // The error guard's name: object name "btnSave" with suffix "Click" gives "btnSaveClick", as
    // Latin-1 bytes.
    return (objectName + QLatin1String(suffix)).toLatin1();
}

QString RecordPage::vehicle() const
{
    return Session::instance().currentVehicle();
}

void RecordPage::setButtonsAtRest()
{
    // New is offered only where it may start a record now.
    enable(m_decl.buttons.newButton, newAllowed());
    // At rest, only New may be on, and only where newAllowed says so.
    enable(m_decl.buttons.save, false);
    enable(m_decl.buttons.remove, false);
    enable(m_decl.buttons.cancel, false);
    enable(m_decl.buttons.refresh, false);
    enable(m_decl.print.button, false);
}

void RecordPage::setNewRecordMarker(bool on)
{
    // The flag and the yellow marking of the required edits always change together.
    m_newInProgress = on;
    m_form->markRequired(on);
}

void RecordPage::setRadiosEnabled(bool on)
{
    m_form->setRadiosEnabled(on);
}

void RecordPage::filterByVehicle(const QString& vehicle)
{
    m_owner->setVehicle(vehicle);
    if (QRadioButton* all = m_form->allRadio()) {
        // The signal is blocked so that the radios' toggled handler does not bind the rows a
        // second time with the session's vehicle in place of the one given here.
        const QSignalBlocker block(all);
        all->setChecked(true);
    }
    m_owner->bindRows();
    m_filter->apply();
    // The consumption unit and the due base follow the vehicle, after its rows are read.
    ConsumptionUnit::showIn(*m_form->grid(), m_dataModule, vehicle);
    m_colours->readBase();
}

void RecordPage::setScopeFilter(Dataset::Filter filter, bool siteMessage)
{
    m_filter->setScope(std::move(filter), siteMessage);
}

void RecordPage::setListScope(const QString& table, const QString& column, std::function<bool(const QVariant&)> accept,
                              bool optIn)
{
    m_filter->setListScope(table, column, std::move(accept), optIn);
}

void RecordPage::setExtraFilter(Dataset::Filter filter)
{
    m_filter->setExtra(std::move(filter));
}

void RecordPage::setFixedValues(const QList<FixedValue>& values)
{
    const auto same = [](const FixedValue& a, const FixedValue& b) {
        // Columns compare without regard to case and values exactly. The lists must match in
        // length and in order: {"Kind","Cash"} equals {"kind","Cash"}, so nothing is read again.
        return a.column.compare(b.column, Qt::CaseInsensitive) == 0 && a.value == b.value;
    };
    if (std::equal(values.begin(), values.end(), m_decl.fixedValues.begin(), m_decl.fixedValues.end(), same))
        return;
    m_decl.fixedValues = values;
    // The rows of the old condition go with their edits when the dataset is read anew.
    setNewRecordMarker(false);
    setButtonsAtRest();
    m_owner->bindRows();
    m_filter->apply();
    afterChange();
}

bool RecordPage::hasUnsavedEdits() const
{
    const Dataset& ds = dataset();
    // A dataset that is not open never counts as holding unsaved edits.
    return ds.isOpen() && (ds.hasChanges() || m_newInProgress || m_form->binder()->hasUnparsed());
}

void RecordPage::dropEdits()
{
    // The buttons reach rest before cancelRecord, so Save is already off if the scroll guard runs
    // while the rows are dropped.
    setNewRecordMarker(false);
    setButtonsAtRest();
    cancelRecord();
}

void RecordPage::afterChange()
{
    m_colours->readBase();
    // The form is checked first, so a call before it exists only reads the base.
    if (m_form)
        m_form->grid()->viewport()->update();
}

void RecordPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page of an owner's tabs has its lists ready when its tab opens.
    if (m_decl.owner.present() && !m_decl.listLoader.isEmpty() && m_dataModule.isConnected())
        LoadLists();
}

void RecordPage::enableScrollGuard()
{
    // The returned connection is kept so that the destructor removes this page's guard. The page
    // is the context object of the callback.
    m_scrollGuard = m_dataModule.setUnsavedDataGuard(m_decl.dataset, [this] {
        guarded(procedure(m_decl.dataset, "BeforeScroll"), [&] {
            const QPushButton* save = button(m_decl.buttons.save);
            // Without an enabled Save button, or before start-up is done, the row changes and
            // nothing is asked or dropped.
            if (!save || !save->isEnabled() || !Session::instance().startupDone())
                return;
            Dialogs::instance().warning(tr_("msg_7"), tr_("msg_240"));
            // The buffered updates are dropped first; then the marker, the buttons and the radios
            // return to rest.
            dataset().cancelUpdates();
            setNewRecordMarker(false);
            setButtonsAtRest();
            setRadiosEnabled(true);
        });
    }, this);
}

bool RecordPage::unsavedDataGuard(bool saveButtons)
{
    // The question covers every line page that was added, in the order added.
    return m_lines->unsavedDataGuard(saveButtons);
}

void RecordPage::restorePosition(qint64 id, int recordNumber, bool announce)
{
    m_save->restorePosition(id, recordNumber, announce);
}

quint32 RecordPage::rowColour(int row) const
{
    return m_colours->colour(row);
}

void RecordPage::readPaintSettings()
{
    m_colours->readSettings();
}

const RowColours::Settings& RecordPage::paintSettings() const
{
    return m_colours->settings();
}

void RecordPage::repaintRows()
{
    m_form->grid()->gridModel()->repaintRows();
}

// --- ModulePage -------------------------------------------------------------------------

void RecordPage::readIfChangedElsewhere()
{
    // Runs under the error guard named "<dataset>Reopen"; without a connection nothing is read.
    guarded(procedure(m_decl.dataset, "Reopen"), [&] {
        if (!m_dataModule.isConnected())
            return;
        // The page and the pages of its rows (and of theirs); only rows read already count: a
        // dataset read first now is read as the file stands.
        QList<RecordPage*> pages{this};
        // The list grows while it is walked, so the loop goes by index. The contains check stops
        // duplicates and cycles among line pages.
        for (qsizetype i = 0; i < pages.size(); ++i)
            for (RecordPage* lines : pages.at(i)->m_lines->pages())
                if (!pages.contains(lines))
                    pages << lines;
        QList<RecordPage*> read;
        for (RecordPage* page : std::as_const(pages))
            if (m_dataModule.withRowsRead(page->m_decl.dataset))
                read << page;
        if (read.isEmpty())
            return;
        // The user's pending edits stay with the rows they were made on; his next Save, Cancel
        // or Refresh reads the rows.
        for (const RecordPage* page : std::as_const(read))
            if (page->hasUnsavedEdits())
                return;
        const qint64 now = m_dataModule.currentDataVersion();
        bool reread = false;
        for (RecordPage* page : std::as_const(read)) {
            Dataset& ds = page->dataset();
            // A dataset is read again only when its read version differs from the current one, so
            // an unchanged file reads no rows.
            if (ds.readDataVersion() != now) {
                ds.refresh();
                reread = true;
            }
        }
        // With nothing read again, the figures stay as they are. Otherwise the pages are walked in
        // reverse: line pages were gathered after their owners, so the lines' figures come first.
        if (!reread)
            return;
        // As after a Refresh: the figures beside the rows (a page's summary, the sums of its
        // lines) come from the same reading, the lines' before their owners'.
        for (auto page = read.crbegin(); page != read.crend(); ++page) {
            (*page)->pageExtras();
            (*page)->afterChange();
        }
    });
}

bool RecordPage::prepare()
{
    // The lists load under their guard, and prepare always reports success.
    LoadLists();
    return true;
}

int RecordPage::rowCount() const
{
    return dataset().rowCount();
}

// --- lists ------------------------------------------------------------------------------

void RecordPage::LoadLists()
{
    // Runs under the error guard named after the declared list loader.
    guarded(m_decl.listLoader.toLatin1(), [&] { loadLists(); });
}

void RecordPage::loadLists()
{
    // Both the field pickers and the tool pickers are collected, each with its list and its role
    // source.
    QList<ListLoader::Picker> pickers;
    for (const auto& [combo, field] : m_form->pickers())
        pickers.append({combo, field->list, field->roleSource});
    for (const auto& [combo, tool] : m_form->toolPickers())
        pickers.append({combo, tool->list, tool->roleSource});
    // The loader uses the data module's connection and the filter's list scopes, so the site
    // filter also limits what the pickers offer.
    ListLoader(m_dataModule.connection(), m_filter->listScopes()).fill(pickers);
}
