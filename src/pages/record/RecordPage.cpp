#include "pages/record/RecordPage.h"

#include "data/AppError.h"
#include "data/ColumnDefaults.h"
#include "data/CommitWatch.h"
#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/SiteFilter.h"
#include "data/Odometer.h"
#include "data/OwnedRows.h"
#include "data/StoredFormat.h"
#include "data/export/SpreadsheetExporter.h"
#include "pages/record/ConsumptionUnit.h"
#include "pages/record/ConstraintRefusal.h"
#include "pages/record/DeleteQuestion.h"
#include "shell/Dialogs.h"
#include "pages/record/EditBinder.h"
#include "shell/ErrorLog.h"
#include "pages/record/ListAddButton.h"
#include "pages/record/ListLoader.h"
#include "pages/record/ModuleOpener.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordForm.h"
#include "pages/record/RecordPrint.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RecordGridModel.h"
#include "pages/record/Refusal.h"
#include "pages/record/RowColouring.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/Session.h"
#include "pages/record/SpreadsheetExport.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>

#include <utility>

namespace {

// Runs a handler body in the error guard under a name held as text.
template <class Body>
bool guardedAs(const QByteArray& procedure, Body&& body)
{
    return guarded(procedure.constData(), std::forward<Body>(body));
}

// The datasets whose row change the data module guards against unsaved edits.
bool hasScrollGuard(const QString& dataset)
{
    const auto& table = DataModule::datasetTable();
    return std::any_of(table.begin(), table.end(), [&](const DataModule::DatasetInfo& info) {
        return info.unsavedDataGuard && dataset == QLatin1String(info.name);
    });
}

} // namespace

RecordPage::RecordPage(DataModule& dataModule, RecordPageDecl decl, QWidget* parent)
    : QWidget(parent), m_dataModule(dataModule), m_decl(std::move(decl))
{
    if (!m_decl.statement.isEmpty())
        m_dataModule.addDataset(m_decl.dataset, m_decl.statement);
    if (m_decl.keyField.isEmpty() && !m_decl.required.isEmpty())
        m_decl.keyField = m_decl.required.first();
    if (m_decl.changeHandler.isEmpty())
        m_decl.changeHandler = QStringLiteral("db") + m_decl.table.toLower() + QStringLiteral("Change");
    if (m_decl.stateColumn.isEmpty())
        m_decl.stateColumn = m_decl.radios.column;
    if (m_decl.print.present())
        m_decl.tools.append({m_decl.print.button, m_decl.print.captionId, ToolPlace::AfterRefresh, ToolKind::Button});
    // Bound before its first read, so that the rows of other vehicles or owners are never read.
    bindRows();
    m_form = std::make_unique<RecordForm>(*this, m_decl, dataset());
    if (const std::optional<BoolKey>& key = m_decl.detailSwitch.key) {
        ConfigNotice::follow(*key, this, [this] { m_form->applyDetailSwitch(); });
        m_form->applyDetailSwitch();
    }
    connectForm();
    setButtonsAtRest();
    if (m_decl.writeOnLeave)
        connect(&dataset(), &Dataset::currentRowAboutToChange, this, [this] { writeLeftRow(); });
    if (m_decl.owner.present()) {
        Dataset& owner = m_dataModule.dataset(m_decl.owner.dataset);
        connect(&owner, &Dataset::moveRequested, this,
                [this](Dataset::MoveRequest& request) { ownerMoveRequested(request); });
        connect(&owner, &Dataset::currentRowChanged, this, [this] { ownerRowChanged(); });
        connect(&owner, &Dataset::reset, this, [this] { ownerRowChanged(); });
        if (hasScrollGuard(m_decl.dataset))
            enableScrollGuard();
        applyFilter();
        ownerRowChanged();
    }
    if (m_decl.vehicleBound)
        new CommitWatch(m_dataModule, {QStringLiteral("VEHICLE")}, [this](const CommitNotice& notice) {
            followRename(notice);
        }, this);
    if (m_decl.followsCommits)
        new CommitWatch(m_dataModule, {m_decl.table.toUpper()}, [this](const CommitNotice& notice) {
            followCommit(notice);
        }, this);
    else if (!m_decl.readRowsAtOpening && !m_decl.table.isEmpty())
        // Rows another page (or installation) wrote while this page was not shown: read again
        // when the page opens (prepare), not at each commit.
        m_staleWatch = new CommitWatch(m_dataModule, {m_decl.table.toUpper()}, [this](const CommitNotice& notice) {
            if (!m_decl.vehicleBound || notice.touches({m_decl.table.toUpper()}, m_filterVehicle))
                m_rowsStale = true;
        }, this);
    connect(&m_dataModule.siteFilter(), &SiteFilter::changed, this, [this] {
        guardedAs("dbsiteslistSelect", [&] { followSite(); });
    });
    if (m_dataModule.siteFilter().isChosen())
        followSite();
}

void RecordPage::followSite()
{
    const SiteFilter& sites = m_dataModule.siteFilter();
    const auto test = sites.test();
    const QString site = QStringLiteral("SITE");
    setListScope(QStringLiteral("PEOPLE"), site, test);
    setListScope(QStringLiteral("PARTNER"), site, test);
    setListScope(QStringLiteral("VEHICLE"), site, test, true);
    if (m_decl.siteColumn.isEmpty())
        return;
    Dataset::Filter filter;
    if (test) {
        const QString column = m_decl.siteColumn;
        filter = [test, column](const Dataset::RowView& row) { return test(row.value(column)); };
    }
    setScopeFilter(std::move(filter), true);
}

void RecordPage::followCommit(const CommitNotice& notice)
{
    guardedAs(procedure(m_decl.dataset, "AfterCommit"), [&] {
        Dataset& ds = dataset();
        if (!ds.isOpen() || hasUnsavedEdits())
            return;
        if (m_decl.vehicleBound && !notice.touches({m_decl.table.toUpper()}, m_filterVehicle))
            return;
        ds.refresh();
        // As after a Refresh: the page's own figures (a list's sum) follow the rows read.
        pageExtras();
        afterChange();
    });
}

void RecordPage::followRename(const CommitNotice& notice)
{
    // The rows of a renamed vehicle carry its new name (the cascade): the page shows them under
    // it. A page with unsaved rows keeps them as they are.
    const QString renamed = notice.renamed().value(m_filterVehicle);
    if (renamed.isEmpty())
        return;
    guardedAs(procedure(m_decl.dataset, "Filter"), [&] {
        if (dataset().hasChanges() || m_newInProgress)
            return;
        filterByVehicle(renamed);
    });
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
    return m_dataModule.dataset(m_decl.dataset);
}

void RecordPage::connectForm()
{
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
        if (ds.currentRow() >= 0 && ds.id(ds.currentRow()) > 0)
            RecordPrint::run(m_decl.print, RowValues(ds, ds.currentRow()), this);
    });
    for (QRadioButton* r : {m_form->allRadio(), m_form->activeRadio(), m_form->inactiveRadio()})
        if (r)
            connect(r, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    radioToggled();
            });
    m_form->grid()->gridModel()->setRowColour([this](int row) {
        quint32 colour = RowColouring::Default;
        guardedAs(procedure(m_decl.grid, "PrepareCanvas"), [&] {
            if (Config::instance().read(ConfigKeys::ColouredGrid))
                colour = rowColour(row);
        });
        return colour;
    });
    connect(m_form->grid(), &RecordGrid::rowClicked, this, &RecordPage::cellClick);
    if (!m_decl.gridMenu.isEmpty())
        m_form->grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const GridMenuItem& item : m_decl.gridMenu) {
        auto* action = new QAction(m_form->grid());
        action->setObjectName(item.objectName);
        CaptionRegistry::instance().addProperty(action, "text", item.captionId);
        action->setEnabled(false);
        m_form->grid()->addAction(action);
    }
    if (QTabWidget* tabs = m_form->tabs())
        connect(tabs, &QTabWidget::currentChanged, this, [this] { emit currentTabChanged(currentTab()); });
    for (const auto& [plus, field] : m_form->addButtons())
        connect(plus, &QPushButton::clicked, this, [this, field = field] { addClick(*field); });
    for (const auto& [plus, tool] : m_form->toolAddButtons())
        connect(plus, &QPushButton::clicked, this, [this, tool = tool] { addToolClick(*tool); });
    for (const FieldDecl& field : m_decl.fields) {
        if (field.kind != FieldKind::Picture)
            continue;
        onClick(field.pictureLinks.change, [this, &field] { pictureChangeClick(field); });
        onClick(field.pictureLinks.clear, [this, &field] { pictureClearClick(field); });
    }
    connect(m_form->binder(), &EditBinder::edited, this, [this] { dirtyMarker(); });
    connect(m_form->grid()->gridModel(), &RecordGridModel::edited, this, [this] { dirtyMarker(); });
}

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
    for (QWidget* w = panel->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(panel, 0, 0);
    if (firstField)
        firstField->setFocus(Qt::OtherFocusReason);
}

void RecordPage::addDetailPage(RecordPage* page, const QString& captionId)
{
    if (!m_form->detailTabs())
        return;
    m_form->addDetailTab(page, captionId);
    addLinePage(page);
    if (page->m_decl.owner.dataset != m_decl.dataset)
        return;
    // The figures this page shows from its lines follow their commits.
    m_lineTables.insert(page->m_decl.table.toUpper());
    delete m_lineWatch;
    m_lineWatch = new CommitWatch(m_dataModule, m_lineTables, [this](const CommitNotice&) { followLines(); }, this);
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

QWidget* RecordPage::editor(const QString& column) const
{
    return m_form->binder()->editor(column);
}

QPushButton* RecordPage::button(const QString& objectName) const
{
    return objectName.isEmpty() ? nullptr : findChild<QPushButton*>(objectName);
}

QLineEdit* RecordPage::figure(const QString& objectName) const
{
    return m_form->figure(objectName);
}

QWidget* RecordPage::tool(const QString& objectName) const
{
    return objectName.isEmpty() ? nullptr : findChild<QWidget*>(objectName);
}

PlainValues& RecordPage::toolValues() const
{
    return m_form->toolValues();
}

QAction* RecordPage::menuAction(const QString& objectName) const
{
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
    return (objectName + QLatin1String(suffix)).toLatin1();
}

QString RecordPage::vehicle() const
{
    return Session::instance().currentVehicle();
}

void RecordPage::setButtonsAtRest()
{
    enable(m_decl.buttons.newButton, true);
    enable(m_decl.buttons.save, false);
    enable(m_decl.buttons.remove, false);
    enable(m_decl.buttons.cancel, false);
    enable(m_decl.buttons.refresh, false);
    enable(m_decl.print.button, false);
}

void RecordPage::setNewRecordMarker(bool on)
{
    m_newInProgress = on;
    m_form->markRequired(on);
}

void RecordPage::setRadiosEnabled(bool on)
{
    m_form->setRadiosEnabled(on);
}

// --- filter radios ----------------------------------------------------------------------

void RecordPage::radioToggled()
{
    m_filterVehicle = vehicle();
    bindRows();
    applyFilter();
}

void RecordPage::filterByVehicle(const QString& vehicle)
{
    m_filterVehicle = vehicle;
    if (QRadioButton* all = m_form->allRadio()) {
        const QSignalBlocker block(all);
        all->setChecked(true);
    }
    bindRows();
    applyFilter();
    ConsumptionUnit::showIn(*m_form->grid(), m_dataModule, vehicle);
    readDueOdometerBase();
}

void RecordPage::applyFilter()
{
    // The vehicle's or owner's rows are all that is read (bindRows); the radios, the page's
    // own term and the scope narrow them here.
    const QString stateColumn = m_decl.radios.column;
    // active<N> lists the rows whose flag is set ("Active", or "Closed" on a page with CLOSED),
    // inactive<N> the others ("Inactive", "Open"); an empty flag counts as false.
    int state = 0; // 0 all, 1 flag set, 2 flag not set
    const QRadioButton* active = m_form->activeRadio();
    const QRadioButton* inactive = m_form->inactiveRadio();
    if (active && active->isChecked())
        state = 1;
    else if (inactive && inactive->isChecked())
        state = 2;
    const Dataset::Filter scope = m_scopeFilter;
    const Dataset::Filter extra = m_extraFilter;
    if (state == 0 && !scope && !extra) {
        dataset().clearFilter();
        return;
    }
    dataset().setFilter([=](const Dataset::RowView& row) {
        if (extra && !extra(row))
            return false;
        if (state != 0) {
            if (StoredFormat::toBool(row.value(stateColumn)) != (state == 1))
                return false;
        }
        return !scope || scope(row);
    });
}

void RecordPage::setScopeFilter(Dataset::Filter filter, bool siteMessage)
{
    m_scopeFilter = std::move(filter);
    m_siteMessage = siteMessage;
    applyFilter();
}

void RecordPage::setListScope(const QString& table, const QString& column,
                              std::function<bool(const QVariant&)> accept, bool optIn)
{
    if (accept)
        m_listScopes.insert(table.toUpper(), {column, std::move(accept), optIn});
    else
        m_listScopes.remove(table.toUpper());
}

void RecordPage::setExtraFilter(Dataset::Filter filter)
{
    m_extraFilter = std::move(filter);
    applyFilter();
}

void RecordPage::setFixedValues(const QList<FixedValue>& values)
{
    const auto same = [](const FixedValue& a, const FixedValue& b) {
        return a.column.compare(b.column, Qt::CaseInsensitive) == 0 && a.value == b.value;
    };
    if (std::equal(values.begin(), values.end(), m_decl.fixedValues.begin(), m_decl.fixedValues.end(), same))
        return;
    m_decl.fixedValues = values;
    // The rows of the old condition go with their edits when the dataset is read anew.
    setNewRecordMarker(false);
    setButtonsAtRest();
    bindRows();
    applyFilter();
    afterChange();
}

void RecordPage::bindRows()
{
    const bool byOwner = m_decl.owner.present();
    if (!byOwner && !m_decl.vehicleBound)
        return;
    const OwnedRows::Condition condition =
        byOwner ? OwnedRows::of(m_decl.owner.column, m_ownerKey, m_decl.fixedValues)
                : OwnedRows::of(QStringLiteral("VEHICLEID"), m_filterVehicle, m_decl.fixedValues);
    m_dataModule.setCondition(m_decl.dataset, condition.where, condition.params, OwnedRows::orderBy(m_decl.readOrder));
}

void RecordPage::ownerRowChanged()
{
    guardedAs(procedure(m_decl.dataset, "Filter"), [&] {
        const Dataset& owner = m_dataModule.dataset(m_decl.owner.dataset);
        const int row = owner.isOpen() ? owner.currentRow() : -1;
        QString key;
        if (row >= 0 && owner.id(row) > 0)
            key = owner.originalValue(row, owner.column(m_decl.owner.keyColumn)).toString();
        if (key == m_ownerKey)
            return;
        m_ownerKey = key;
        bindRows();
        applyFilter();
        // Before the database is open (the pages are built with the window) there are no rows
        // to drop yet.
        if (!m_dataModule.isConnected())
            return;
        // The edit of the former owner's row goes (the move was asked about before).
        cancelRecord();
    });
}

bool RecordPage::hasUnsavedEdits() const
{
    const Dataset& ds = dataset();
    return ds.isOpen() && (ds.hasChanges() || m_newInProgress || m_form->binder()->hasUnparsed());
}

void RecordPage::ownerMoveRequested(Dataset::MoveRequest& request)
{
    if (request.refused || !m_dataModule.isConnected() || !hasUnsavedEdits())
        return;
    guardedAs(procedure(m_decl.owner.dataset, "BeforeScroll"), [&] {
        // One question for all the owner's pages; without ConfirmNoSave the edits just go.
        if (!request.confirmed && Config::instance().read(ConfigKeys::ConfirmNoSave)) {
            if (Dialogs::instance().question(tr_("msg_7"), tr_("msg_240")) != Dialogs::Answer::Yes) {
                request.refused = true;
                return;
            }
        }
        request.confirmed = true;
        dropEdits();
    });
}

void RecordPage::dropEdits()
{
    setNewRecordMarker(false);
    setButtonsAtRest();
    cancelRecord();
}

void RecordPage::putOwnedValues(int row)
{
    Dataset& ds = dataset();
    if (m_decl.vehicleBound || m_decl.emptyVehicleTakesCurrent) {
        const int column = ds.columnIndex(QStringLiteral("VEHICLEID"));
        const QString current = vehicle();
        if (column >= 0 && ds.value(row, column).toString().isEmpty() && !current.isEmpty())
            ds.setValue(row, column, current);
    }
    if (m_decl.owner.present()) {
        ds.setValue(row, m_decl.owner.column, m_ownerKey);
        const Dataset& owner = m_dataModule.dataset(m_decl.owner.dataset);
        const int ownerRow = owner.currentRow();
        if (ownerRow >= 0)
            for (const CopiedColumn& copy : m_decl.owner.copies)
                ds.setValue(row, copy.column, owner.originalValue(ownerRow, owner.column(copy.ownerColumn)));
    }
    for (const FixedValue& f : m_decl.fixedValues)
        ds.setValue(row, f.column, f.value);
}

void RecordPage::runOwnerTotals(Connection& connection)
{
    if (m_decl.owner.present() && m_decl.owner.totals && !m_ownerKey.isEmpty())
        m_decl.owner.totals(connection, m_ownerKey);
}

QList<RecordPage*> RecordPage::ownedPages() const
{
    QList<RecordPage*> pages;
    for (const auto& lines : m_linePages)
        if (lines && lines->m_decl.owner.dataset == m_decl.dataset)
            pages << lines.data();
    return pages;
}

namespace {

// The lines of a detail page that belong to the owner row of this key.
OwnedRows::Condition linesOf(const RecordPageDecl& lines, const QString& key)
{
    return OwnedRows::of(lines.owner.column, key, lines.fixedValues);
}

} // namespace

bool RecordPage::linesRefuseDelete(int row)
{
    const Dataset& ds = dataset();
    for (const RecordPage* lines : ownedPages()) {
        const OwnerDelete& onDelete = lines->m_decl.owner.onDelete;
        if (onDelete.lines != OwnerDelete::Lines::Refuse)
            continue;
        const QString key = ds.originalValue(row, ds.column(lines->m_decl.owner.keyColumn)).toString();
        if (OwnedRows::exist(m_dataModule.connection(), lines->m_decl.table, linesOf(lines->m_decl, key))) {
            Dialogs::instance().warning(tr_(onDelete.captionId), tr_(onDelete.textId));
            return true;
        }
    }
    return false;
}

void RecordPage::removeLines(Connection& connection, int row)
{
    const Dataset& ds = dataset();
    for (const RecordPage* lines : ownedPages()) {
        if (lines->m_decl.owner.onDelete.lines != OwnerDelete::Lines::Remove)
            continue;
        const QString key = ds.originalValue(row, ds.column(lines->m_decl.owner.keyColumn)).toString();
        OwnedRows::remove(connection, lines->m_decl.table, linesOf(lines->m_decl, key));
    }
}

void RecordPage::followLines()
{
    guardedAs(procedure(m_decl.dataset, "AfterLines"), [&] {
        Dataset& ds = dataset();
        // An edit under way keeps its rows; the next Cancel or Save reads them.
        if (!ds.isOpen() || hasUnsavedEdits())
            return;
        ds.refresh();
        afterChange();
    });
}

void RecordPage::readDueOdometerBase()
{
    m_dueOdometerBase.reset();
    if (m_decl.dueOdometerColumn.isEmpty() || !m_dataModule.isConnected())
        return;
    const Connection& connection = m_dataModule.connection();
    if (m_decl.dueOdometerBase == DueOdometerBase::None)
        return;
    if (m_decl.dueOdometerBase == DueOdometerBase::CurrentVehicleLast) {
        if (!vehicle().isEmpty())
            m_dueOdometerBase = Odometer::lastOdometer(connection, vehicle());
        return;
    }
    if (m_decl.owner.present()) {
        // The owner vehicle's own highest reading; none while it has no reading above 0. An
        // owner that is no vehicle (an order, a trip) gives no base.
        if (m_decl.owner.keyColumn != QLatin1String("IDNAME"))
            return;
        if (m_ownerKey.isEmpty())
            return;
        const auto highest = Odometer::highestReading(connection, m_ownerKey);
        if (highest && *highest != 0)
            m_dueOdometerBase = highest;
    } else if (m_decl.vehicleBound) {
        m_dueOdometerBase = Odometer::lastOdometer(connection, vehicle());
    }
}

void RecordPage::afterChange()
{
    readDueOdometerBase();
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

void RecordPage::addLinePage(RecordPage* lines)
{
    m_linePages.append(lines);
}

void RecordPage::enableScrollGuard()
{
    m_scrollGuard = m_dataModule.setUnsavedDataGuard(m_decl.dataset, [this] {
        guardedAs(procedure(m_decl.dataset, "BeforeScroll"), [&] {
            const QPushButton* save = button(m_decl.buttons.save);
            if (!save || !save->isEnabled() || !Session::instance().startupDone())
                return;
            Dialogs::instance().warning(tr_("msg_7"), tr_("msg_240"));
            dataset().cancelUpdates();
            setNewRecordMarker(false);
            setButtonsAtRest();
            setRadiosEnabled(true);
        });
    }, this);
}

// --- ModulePage -------------------------------------------------------------------------

bool RecordPage::prepare()
{
    // A commit of this very turn counts too.
    if (m_staleWatch)
        m_staleWatch->flush();
    if (m_decl.readRowsAtOpening || m_rowsStale) {
        guardedAs(procedure(m_decl.dataset, "Open"), [&] {
            Dataset& ds = dataset();
            if (ds.isOpen() && !hasUnsavedEdits()) {
                const bool stale = std::exchange(m_rowsStale, false);
                ds.refresh();
                // As after a Refresh: the page's own figures follow the rows read.
                if (stale)
                    pageExtras();
            }
        });
    }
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
    guardedAs(m_decl.listLoader.toLatin1(), [&] { loadLists(); });
}

void RecordPage::loadLists()
{
    QList<ListLoader::Picker> pickers;
    for (const auto& [combo, field] : m_form->pickers())
        pickers.append({combo, field->list, field->roleSource});
    for (const auto& [combo, tool] : m_form->toolPickers())
        pickers.append({combo, tool->list, tool->roleSource});
    ListLoader(m_dataModule.connection(), m_listScopes).fill(pickers);
}

void RecordPage::addClick(const FieldDecl& field)
{
    guardedAs(procedure(field.addButton, "Click"), [&] {
        const auto reload = [this] { loadLists(); };
        const auto select = [this, &field](const QString& value) { setEditorText(field.column, value); };
        if (field.roleSource)
            ListAddButton::addRoleEntry(m_dataModule, *field.roleSource, reload, select);
        else
            ListAddButton::addLookupValue(m_dataModule, field.list, reload, select);
    });
}

void RecordPage::addToolClick(const ToolDecl& tool)
{
    guardedAs(procedure(tool.addButton, "Click"), [&] {
        if (tool.roleSource) {
            ListAddButton::addRoleEntry(m_dataModule, *tool.roleSource, [this] { loadLists(); });
            return;
        }
        auto* picker = findChild<PickCombo*>(tool.objectName);
        ListAddButton::addLookupValue(m_dataModule, tool.list, [this] { loadLists(); },
                                      [picker](const QString& value) {
                                          if (picker)
                                              picker->setValue(value);
                                      });
    });
}

// --- pictures -----------------------------------------------------------------------------

void RecordPage::pictureChangeClick(const FieldDecl& field)
{
    guardedAs(procedure(field.pictureLinks.change, "Click"), [&] {
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0)
            return;
        QString folder = Config::instance().read(ConfigKeys::AttachmentFolderName);
        if (folder.isEmpty())
            folder = QCoreApplication::applicationDirPath();
        const QString file = Dialogs::instance().openFile(
            QString(), folder, QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)"));
        if (file.isEmpty())
            return;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(ErrorClass::InOutError, QStringLiteral("Unable to open file \"%1\"").arg(file));
        const QByteArray bytes = in.readAll();
        // A file that is no picture is the user's choice to correct, not a failure: the row
        // keeps its picture.
        if (QImage::fromData(bytes).isNull()) {
            Refusal::refuse(nullptr, tr_("pic_notapicture").arg(QFileInfo(file).fileName()));
            return;
        }
        // The file's bytes as they are; the next Save writes them.
        ds.setBlob(row, ds.column(field.column), bytes);
        markDirty();
    });
}

void RecordPage::pictureClearClick(const FieldDecl& field)
{
    guardedAs(procedure(field.pictureLinks.clear, "Click"), [&] {
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0)
            return;
        const qint64 id = ds.id(row);
        const int column = ds.column(field.column);
        OutsideWrite clear;
        clear.button = field.pictureLinks.clear;
        clear.right = Rights::Operation::Save;
        clear.closedLock = true;
        // Only the picture: the row's other edits stay pending for Save or Cancel, and the
        // audit columns stay as they are, so that Save still finds the row unchanged. A row
        // changed by another user since it was read is a conflict: nothing is cleared.
        clear.pendingConflict = false;
        clear.write = [&ds, id, row, column](Connection&) {
            if (id > 0)
                ds.writeBlob(row, column, QByteArray());
        };
        if (!writeOutsideSave(clear))
            return;
        if (ds.rowState(row) == Dataset::RowState::Unchanged)
            ds.refresh();
        else if (!ds.blob(row, column).isEmpty())
            ds.setBlob(row, column, QByteArray()); // a picture chosen but not saved yet goes too
        m_form->binder()->refill(field.column);
    });
}

// --- New --------------------------------------------------------------------------------

void RecordPage::newClick()
{
    const QByteArray name = procedure(m_decl.buttons.newButton, "Click");
    if (!m_decl.newShowsError) {
        guardedAs(name, [&] { newRecord(); });
        return;
    }
    try {
        newRecord();
    } catch (...) {
        LogCurrentException(QString::fromLatin1(name));
        Dialogs::instance().error(tr_("msg_1"), QStringLiteral("%1: %2 (%3)")
                                                    .arg(QString::fromLatin1(name), ErrorLog::ErrMsg, ErrorLog::ErrClass));
    }
}

void RecordPage::newRecord()
{
    if (QTabWidget* tabs = m_form->tabs())
        tabs->setCurrentIndex(0);
    // A new record is already in progress; where a left row is written at once, New
    // leaves it and starts the next.
    if (m_newInProgress && !(m_decl.writeOnLeave && writeLeftRow()))
        return;
    // A row of an owner that is not stored could not refer to it.
    if ((m_decl.owner.present() && m_ownerKey.isEmpty()) || !newAllowed())
        return;
    beforeNew();
    // The right is checked before the radios change, so that a refusal leaves the page as it was.
    if (!RecordChecks::operationAllowed(Rights::Operation::Create))
        return;
    if (m_decl.owner.lock.coversNew && ownerLockRefused())
        return;
    // The new row leaves the current one: unsaved lines of it are asked about as by a move.
    Dataset::MoveRequest leave;
    for (RecordPage* lines : ownedPages())
        lines->ownerMoveRequested(leave);
    if (leave.refused)
        return;
    if (QRadioButton* all = m_form->allRadio())
        all->setChecked(true);
    setRadiosEnabled(false);
    if (m_decl.vehicleBound && vehicle().isEmpty())
        Dialogs::instance().warning(tr_("msg_24"), tr_("msg_36"));

    Dataset& ds = dataset();
    if (ds.rowCount() == 0)
        cancelRecord();
    const int row = ds.appendRow();
    // The schema's column defaults first, and ACTIVE ticked.
    for (const auto& [column, value] : ColumnDefaults::ofNewRow(m_dataModule.connection(), m_decl.table))
        if (ds.columnIndex(column) >= 0)
            ds.setValue(row, column, value);
    putOwnedValues(row);
    if (!m_decl.siteColumn.isEmpty() && m_dataModule.siteFilter().isChosen())
        ds.setValue(row, m_decl.siteColumn, m_dataModule.siteFilter().site());
    for (const FieldDecl& field : m_decl.fields)
        if (field.newValue)
            ds.setValue(row, field.column, field.newValue(*this));
    onNew(row);

    setNewRecordMarker(true);
    enable(m_decl.buttons.save, true);
    enable(m_decl.buttons.cancel, true);
    enable(m_decl.buttons.remove, false);
    enable(m_decl.print.button, false);
    if (QWidget* key = editor(m_decl.keyField))
        key->setFocus();
    else if (m_decl.arrangement == Arrangement::EditedInGrid)
        m_form->grid()->setFocus();
    loadLists();
}

bool RecordPage::newWith(const QVariantMap& values)
{
    bool filled = false;
    guardedAs(procedure(m_decl.buttons.newButton, "Click"), [&] {
        // Checked first, so that a new record already in progress takes no values either.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        newRecord();
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (!m_newInProgress || row < 0 || ds.rowState(row) != Dataset::RowState::Inserted)
            return;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (ds.columnIndex(it.key()) < 0) {
                cancelRecord();
                throw AppError(ErrorClass::InvalidArgument,
                               QStringLiteral("%1 has no column %2").arg(m_decl.dataset, it.key()));
            }
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const int column = ds.columnIndex(it.key());
            if (ds.isBlobColumn(column))
                ds.setBlob(row, column, it.value().toByteArray());
            else
                ds.setValue(row, column, it.value());
        }
        enable(m_decl.buttons.save, true);
        enable(m_decl.buttons.cancel, true);
        filled = true;
    });
    return filled;
}

// --- Save -------------------------------------------------------------------------------

bool RecordPage::saveClick()
{
    bool saved = false;
    guardedAs(procedure(m_decl.buttons.save, "Click"), [&] {
        try {
            saved = save();
        } catch (const AppError& error) {
            // A name taken already or a vehicle gone meanwhile is the user's to correct.
            if (!ConstraintRefusal::tell(error, m_dataModule.connection(), dataset(), m_decl.table,
                                         {dataset().currentRow()}, ConstraintRefusal::fieldsOf(*this)))
                throw;
        }
    });
    return saved;
}

bool RecordPage::save()
{
    WaitCursor wait;
    Dataset& ds = dataset();
    const int recordNumber = ds.currentRow();
    const qint64 id = recordNumber >= 0 ? ds.id(recordNumber) : 0;
    if (!saveAllowed(recordNumber, id, true))
        return false;
    const qint64 savedId = writeRows(recordNumber, id);

    ds.refresh();
    setNewRecordMarker(false);
    // A new row had no ID to go back to; it is selected once stored, without a message.
    restorePosition(savedId, recordNumber, id > 0);
    m_dataModule.rememberDataVersion();
    setButtonsAtRest();
    // The saved row is the selected one: it can be deleted at once.
    const int current = ds.currentRow();
    const bool savedRowShown = current >= 0 && ds.id(current) == savedId;
    enable(m_decl.buttons.remove, savedRowShown);
    setRadiosEnabled(true);
    pageExtras();
    // The page's own controls (print, perform, attach, ...) follow the saved row as after a
    // click on it. (A click into a grid that is edited in place starts an edit: not after Save.)
    if (savedRowShown && m_decl.arrangement != Arrangement::EditedInGrid) {
        enable(m_decl.print.button, true);
        onRowClick(current);
    }
    afterChange();
    if (!m_decl.savedTextId.isEmpty())
        Dialogs::instance().information(tr_(m_decl.savedCaptionId), tr_(m_decl.savedTextId));
    return true;
}

bool RecordPage::saveAllowed(int recordNumber, qint64 id, bool cancelOnLock)
{
    Dialogs& dialogs = Dialogs::instance();
    if (!RecordChecks::operationAllowed(Rights::Operation::Save))
        return false;
    if (((m_decl.vehicleBound || m_decl.emptyVehicleTakesCurrent) && vehicle().isEmpty())
        || (m_decl.owner.present() && m_ownerKey.isEmpty())) {
        dialogs.warning(tr_("msg_24"), tr_("msg_72"));
        return false;
    }
    if (closedRecordRefused(id) || ownerLockRefused()) {
        if (cancelOnLock)
            cancelRecord();
        return false;
    }
    if (recordNumber < 0)
        return false; // nothing to save
    const Dataset& ds = dataset();
    for (const QString& column : m_decl.required) {
        // Fields edited in the grid have no editor: the row's value counts.
        const QString text = editor(column) ? editorText(column) : ds.value(recordNumber, column).toString();
        if (text.isEmpty()) {
            dialogs.warning(tr_("msg_1"), tr_("msg_39"));
            return false;
        }
    }
    // A typed text that is no number or date, or a negative number where none may stand.
    if (!m_form->binder()->acceptTyped(m_decl.notNegative))
        return false;
    return checkSave(recordNumber);
}

qint64 RecordPage::writeRows(int recordNumber, qint64 id)
{
    Dataset& ds = dataset();
    for (const auto& [combo, field] : m_form->pickers())
        if (combo->value().isEmpty())
            ds.setValue(recordNumber, field->column, QVariant()); // EmptyPickToNull
    const QString user = Session::instance().currentUser();
    const QDateTime now = Clock::now();
    const auto stamp = [&](int row) {
        putOwnedValues(row);
        RecordChecks::AuditStamp(ds, row, user, now);
    };
    stamp(recordNumber);
    // In the grid other rows may have been changed too; each is stamped as its own.
    if (m_decl.arrangement == Arrangement::EditedInGrid)
        for (int r = 0; r < ds.rowCount(); ++r)
            if (r != recordNumber && ds.rowState(r) != Dataset::RowState::Unchanged)
                stamp(r);

    // SaveSequence: the page's writes, the row, the odometer hand-off and the owner's totals
    // in one transaction.
    Connection& connection = m_dataModule.connection();
    Transaction tx(connection);
    // The hand-off compares with the vehicle's last odometer as it was before this record
    // (of the vehicle's stored name, whose records a rename takes along).
    const int vehicleOfRecord = ds.columnIndex(m_decl.odometerVehicleColumn);
    QString recordVehicle;
    std::optional<double> lastOdometer;
    if (!m_decl.odometerSource.isEmpty() && vehicleOfRecord >= 0) {
        recordVehicle = ds.value(recordNumber, vehicleOfRecord).toString();
        const QString stored = id > 0 ? ds.originalValue(recordNumber, vehicleOfRecord).toString() : QString();
        lastOdometer = Odometer::lastOdometer(connection, stored.isEmpty() ? recordVehicle : stored);
    }
    writeBeforeRow(connection, recordNumber);
    ds.applyUpdates();
    const qint64 savedId = ds.id(recordNumber);
    if (!recordVehicle.isEmpty()) {
        const OdoStamp odoStamp{user, now};
        const bool readAll = Config::instance().read(ConfigKeys::OdometerReadAll);
        for (const QString& column : m_decl.odometerColumns)
            if (ds.columnIndex(column) >= 0)
                Odometer::handOff(connection, recordVehicle, ds.value(recordNumber, column), lastOdometer, readAll,
                                  tr_(m_decl.odometerSource), odoStamp);
    }
    writeAfterRow(connection, recordNumber);
    runOwnerTotals(connection);
    tx.commit();
    return savedId;
}

bool RecordPage::writeLeftRow()
{
    Dataset& ds = dataset();
    if (m_leavingRow || !ds.isOpen() || !ds.hasChanges())
        return true;
    // Only a changed row is written as it is left; an edit refused earlier stays with its row.
    if (ds.currentRow() >= 0 && ds.rowState(ds.currentRow()) == Dataset::RowState::Unchanged)
        return true;
    m_leavingRow = true;
    const auto release = qScopeGuard([this] { m_leavingRow = false; });
    bool written = false;
    // Leaving the row saves it as Save does; a refusal keeps the change for Save or Cancel.
    guardedAs(procedure(m_decl.buttons.save, "Click"), [&] {
        const int row = ds.currentRow();
        const qint64 id = row >= 0 ? ds.id(row) : 0;
        if (!saveAllowed(row, id, false))
            return;
        try {
            writeRows(row, id);
        } catch (const AppError& error) {
            // A value taken already is the user's to correct: the edit stays in the buffer. The
            // row being left may no longer be the current one: every changed row is a suspect.
            QList<int> rows{row};
            for (int r = 0; r < ds.rowCount(); ++r)
                if (r != row && ds.rowState(r) != Dataset::RowState::Unchanged)
                    rows << r;
            if (!ConstraintRefusal::tell(error, m_dataModule.connection(), ds, m_decl.table, rows,
                                         ConstraintRefusal::fieldsOf(*this)))
                throw;
            return;
        }
        m_dataModule.rememberDataVersion();
        setNewRecordMarker(false);
        written = true;
    });
    return written;
}

// --- writes outside Save ------------------------------------------------------------------

bool RecordPage::openTiedNew(const QString& module, const std::function<QVariantMap(int row)>& values)
{
    const Dataset& ds = dataset();
    const int closed = ds.columnIndex(QStringLiteral("CLOSED"));
    const auto open = [&](int row) {
        return row >= 0 && ds.id(row) > 0 && (closed < 0 || !StoredFormat::toBool(ds.originalValue(row, closed)));
    };
    int row = ds.currentRow();
    if (!open(row))
        return false;
    const qint64 id = ds.id(row);
    if (hasUnsavedEdits() && !save())
        return false;
    row = ds.currentRow();
    if (row < 0 || ds.id(row) != id)
        return false;
    ModuleOpener* opener = Session::instance().moduleOpener();
    return opener && opener->openNew(module, values(row));
}

bool RecordPage::writeOutsideSave(const OutsideWrite& write)
{
    // A second run while the first one waits in a dialog is no new request.
    if (m_writing)
        return false;
    QPointer<QPushButton> b = button(write.button);
    if (b && !m_writeButtons.contains(b)) {
        // The second press of a double click is no second click.
        b->installEventFilter(this);
        m_writeButtons.insert(b);
    }
    m_writing = true;
    const bool wasEnabled = b && b->isEnabled();
    if (b)
        b->setEnabled(false);
    const auto release = qScopeGuard([&] {
        m_writing = false;
        if (b && wasEnabled)
            b->setEnabled(true);
    });

    Dataset& ds = dataset();
    const int row = ds.currentRow();
    const qint64 id = row >= 0 ? ds.id(row) : 0;
    if (!RecordChecks::operationAllowed(write.right) || !checkOutsideWrite(write))
        return false;
    if (write.closedLock && (closedRecordRefused(id) || ownerLockRefused()))
        return false;
    if (m_decl.vehicleBound && vehicle().isEmpty()) {
        Dialogs::instance().warning(tr_("msg_24"), tr_("msg_72"));
        return false;
    }
    // As New: without a stored owner row there is nothing to add to.
    if (m_decl.owner.present() && m_ownerKey.isEmpty())
        return false;
    if (write.pendingConflict && (ds.hasChanges() || m_newInProgress)) {
        if (!unsavedDataGuard(false))
            return false;
        cancelRecord();
    }
    if (write.collect && !write.collect())
        return false;

    Connection& connection = m_dataModule.connection();
    try {
        if (write.pendingConflict) {
            // The buffer holds only what the write puts into it; those rows carry who and when.
            // They belong to the vehicle or owner as New's rows do.
            RecordChecks::writeOrDrop(connection, ds, [&] {
                write.write(connection);
                const QString user = Session::instance().currentUser();
                const QDateTime now = Clock::now();
                for (int r = 0; r < ds.rowCount(); ++r) {
                    const Dataset::RowState state = ds.rowState(r);
                    if (state == Dataset::RowState::Unchanged)
                        continue;
                    if (state == Dataset::RowState::Inserted)
                        putOwnedValues(r);
                    RecordChecks::AuditStamp(ds, r, user, now);
                }
                ds.applyUpdates();
                runOwnerTotals(connection);
            });
        } else {
            // A write around the dataset: its pending edits stay for Save or Cancel.
            Transaction tx(connection);
            write.write(connection);
            runOwnerTotals(connection);
            tx.commit();
        }
    } catch (const AppError& error) {
        // The vehicle or owner row was renamed or deleted by another user meanwhile.
        if (!ConstraintRefusal::tellOwnerGone(error, *this))
            throw;
        return false;
    }
    m_dataModule.rememberDataVersion();
    if (write.rereadRows) {
        ds.cancelUpdates();
        ds.refresh();
    }
    afterChange();
    return true;
}

bool RecordPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_writeButtons.contains(watched))
        return true;
    return QWidget::eventFilter(watched, event);
}

void RecordPage::restorePosition(qint64 id, int recordNumber, bool announce)
{
    Dataset& ds = dataset();
    if (m_decl.restoreById && id > 0) {
        if (ds.locateId(id))
            return;
        if (!announce) {
            if (recordNumber >= 0 && ds.rowCount() > 0)
                ds.setCurrentRow(std::min(recordNumber, ds.rowCount() - 1));
            return;
        }
        // The row is hidden by the filter now.
        if (QRadioButton* all = m_form->allRadio(); all && !all->isChecked()) {
            all->setChecked(true);
            Dialogs::instance().information(tr_("msg_122"), tr_("msg_228"));
            if (ds.locateId(id))
                return;
        }
        if (m_extraFilter && liftOwnFilter()) {
            Dialogs::instance().information(tr_("msg_122"), tr_("msg_228"));
            if (ds.locateId(id))
                return;
        }
        if (m_scopeFilter && m_siteMessage)
            Dialogs::instance().information(tr_("msg_122"), tr_("msg_229"));
        return;
    }
    if (recordNumber >= 0 && ds.rowCount() > 0)
        ds.setCurrentRow(std::min(recordNumber, ds.rowCount() - 1));
}

// --- Delete -----------------------------------------------------------------------------

void RecordPage::deleteClick()
{
    guardedAs(procedure(m_decl.buttons.remove, "Click"), [&] {
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        const qint64 id = row >= 0 ? ds.id(row) : 0;
        if (!RecordChecks::operationAllowed(Rights::Operation::Delete))
            return;
        if (closedRecordRefused(id) || ownerLockRefused()) {
            cancelRecord();
            return;
        }
        // A page's own fixed question, or the question naming the row.
        const QString question = m_decl.deleteTextId.isEmpty() ? DeleteQuestion::ofPage(m_decl, *grid(), row)
                                                               : tr_(m_decl.deleteTextId);
        if (row < 0 || linesRefuseDelete(row) || !checkDelete(row)
            || (m_decl.beforeDeleteQuestion && !m_decl.beforeDeleteQuestion(*this, row))
            || !RecordChecks::confirmDelete(question, m_decl.deleteCaptionId))
            return;
        // Refused (a row still referred to): the row stays the current one and the user is told why.
        Connection& connection = m_dataModule.connection();
        bool othersChanged = false;
        const bool deleted = RecordChecks::deleteOrRefuse(connection, ds, m_decl.table, id, [&] {
            writeWithDelete(connection, row);
            removeLines(connection, row);
            ds.deleteRow(row);
            ds.applyUpdates();
            othersChanged = writeAfterDelete(connection);
            runOwnerTotals(connection);
        });
        if (!deleted)
            return;
        if (othersChanged)
            ds.refresh();
        setButtonsAtRest();
        m_dataModule.rememberDataVersion();
        m_form->grid()->viewport()->update();
        pageExtras();
        afterChange();
    });
}

// --- Cancel, Refresh, Main ---------------------------------------------------------------

void RecordPage::cancelClick()
{
    guardedAs(procedure(m_decl.buttons.cancel, "Click"), [&] { cancelRecord(); });
}

void RecordPage::cancelRecord()
{
    Dataset& ds = dataset();
    const int recordNumber = ds.currentRow();
    const qint64 id = recordNumber >= 0 ? ds.id(recordNumber) : 0;
    // Reading the rows again drops every buffered change, an appended row too. Rows that did
    // not change since are shared with the old read instead of being read once more.
    if (ds.isOpen()) {
        ds.cancelUpdates();
        ds.refresh();
    } else {
        ds.open();
    }
    setButtonsAtRest();
    m_dataModule.rememberDataVersion();
    setNewRecordMarker(false);
    setRadiosEnabled(true);
    pageExtras();
    afterChange();
    restorePosition(id, recordNumber, true);
}

bool RecordPage::unsavedDataGuard(bool saveButtons)
{
    const bool confirm = Config::instance().read(ConfigKeys::ConfirmNoSave);
    QList<RecordPage*> pages{this};
    for (const auto& lines : m_linePages)
        if (lines)
            pages << lines.data();
    if (!confirm)
        return true;
    const auto saveEnabled = [](const RecordPage* page) {
        const QPushButton* save = page->button(page->m_decl.buttons.save);
        return save && save->isEnabled();
    };
    const auto ask = [] { return Dialogs::instance().question(tr_("msg_156"), tr_("msg_155")) == Dialogs::Answer::Yes; };
    if (m_decl.unsavedQuestion == UnsavedQuestion::Once) {
        QList<RecordPage*> pending;
        for (RecordPage* page : pages)
            if ((saveButtons && saveEnabled(page)) || page->dataset().hasChanges())
                pending << page;
        if (pending.isEmpty())
            return true;
        if (!ask())
            return false;
        for (RecordPage* page : pending)
            page->cancelRecord();
        return true;
    }
    // Each in turn: a Yes cancels that page's changes, so it is not asked about again.
    const auto keep = [&](RecordPage* page) {
        if (!ask())
            return true;
        page->cancelRecord();
        return false;
    };
    if (saveButtons) {
        for (RecordPage* page : pages)
            if (saveEnabled(page) && keep(page))
                return false;
    }
    for (RecordPage* page : pages)
        if (page->dataset().hasChanges() && keep(page))
            return false;
    return true;
}

bool RecordPage::dropUnsavedChanges()
{
    if (!unsavedDataGuard(false))
        return false;
    cancelRecord();
    for (const auto& lines : m_linePages)
        if (lines)
            lines->cancelRecord();
    return true;
}

void RecordPage::refreshClick()
{
    guardedAs(procedure(m_decl.buttons.refresh, "Click"), [&] {
        WaitCursor wait;
        Dataset& ds = dataset();
        const int recordNumber = ds.currentRow();
        if (!dropUnsavedChanges())
            return;
        m_dataModule.RefreshAll();
        if (m_decl.refreshLoadsLists)
            loadLists();
        setButtonsAtRest();
        pageExtras();
        restorePosition(0, recordNumber, false);
    });
}

bool RecordPage::homeClick()
{
    bool left = false;
    guardedAs(procedure(m_decl.buttons.home, "Click"), [&] {
        WaitCursor wait;
        if (!unsavedDataGuard(true))
            return;
        for (const auto& lines : m_linePages)
            if (lines)
                lines->cancelRecord();
        cancelRecord();
        if (ModuleOpener* opener = Session::instance().moduleOpener())
            opener->showMainPage();
        left = true;
    });
    return left;
}

// --- First, Last, Export, row click, DirtyMarker ------------------------------------------

void RecordPage::firstClick()
{
    guardedAs(procedure(m_decl.buttons.first, "Click"), [&] { dataset().first(); });
}

void RecordPage::lastClick()
{
    guardedAs(procedure(m_decl.buttons.last, "Click"), [&] { dataset().last(); });
}

void RecordPage::exportClick()
{
    guardedAs(procedure(m_decl.buttons.exportButton, "Click"), [&] {
        ExportToSpreadsheet(m_decl.exporter ? *m_decl.exporter : FPSExport1(), spreadsheetSource(dataset()),
                            QCoreApplication::applicationDirPath());
    });
}

void RecordPage::cellClick()
{
    guardedAs(procedure(m_decl.grid, "CellClick"), [&] {
        Dataset& ds = dataset();
        if (m_newInProgress) {
            ds.last(); // an unsaved new row cannot be left by clicking
            return;
        }
        const int row = ds.currentRow();
        if (row < 0 || ds.id(row) < 1) {
            setButtonsAtRest();
            ds.cancelUpdates();
            return;
        }
        onRowClick(row);
        enable(m_decl.buttons.newButton, true);
        enable(m_decl.buttons.remove, true);
        enable(m_decl.buttons.refresh, true);
        enable(m_decl.print.button, true);
    });
}

void RecordPage::dirtyMarker()
{
    guardedAs(m_decl.changeHandler.toLatin1(), [&] { markDirty(); });
}

void RecordPage::markDirty()
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // A typed text that does not parse changes no value, yet Save must be there to refuse it.
    if (row < 0 || (ds.rowState(row) != Dataset::RowState::Modified && !m_form->binder()->hasUnparsed()))
        return; // a new row: New has enabled Save and Cancel already
    enable(m_decl.buttons.cancel, true);
    if (ds.id(row) > 0)
        enable(m_decl.buttons.save, true);
}

bool RecordPage::ownerLockRefused()
{
    const OwnerLock& lock = m_decl.owner.lock;
    if (!m_decl.owner.present() || !lock.on || m_ownerKey.isEmpty())
        return false;
    if (lock.whileFrozen && !Session::instance().closedFrozen())
        return false;
    const Dataset& owner = m_dataModule.dataset(m_decl.owner.dataset);
    const int row = owner.currentRow();
    if (row < 0 || owner.columnIndex(QStringLiteral("CLOSED")) < 0
        || !RecordChecks::closedLocked(m_dataModule.connection(), owner.table(), owner.id(row)))
        return false;
    Dialogs::instance().warning(tr_(lock.captionId), tr_(lock.textId));
    return true;
}

bool RecordPage::closedRecordRefused(qint64 id)
{
    const Dataset& ds = dataset();
    if (!m_decl.closedLock || !Session::instance().closedFrozen() || ds.columnIndex(QStringLiteral("CLOSED")) < 0
        || !RecordChecks::closedLocked(m_dataModule.connection(), m_decl.table, id))
        return false;
    Dialogs::instance().warning(tr_("msg_24"), tr_("msg_16"));
    return true;
}

// --- colours ----------------------------------------------------------------------------

quint32 RecordPage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    const bool reminderPalette = m_decl.palette == RowColouring::Palette::Reminder;
    if (reminderPalette && m_decl.stateColumn.isEmpty() && m_decl.dueDateColumn.isEmpty()
        && m_decl.dueOdometerColumn.isEmpty())
        return RowColouring::Default;
    RowColouring::RowFacts facts;
    if (!m_decl.stateColumn.isEmpty()) {
        const bool flag = StoredFormat::toBool(ds.value(row, m_decl.stateColumn));
        const bool closedColumn = m_decl.stateColumn.compare(QLatin1String("CLOSED"), Qt::CaseInsensitive) == 0;
        facts.inactiveOrClosed = closedColumn ? flag : !flag;
    }
    const Config& config = Config::instance();
    if (!m_decl.dueDateColumn.isEmpty()) {
        const QString text = ds.value(row, m_decl.dueDateColumn).toString();
        if (!text.isEmpty()) {
            const auto due = StoredFormat::parseDate(text);
            if (due)
                facts.dueDate = DueRule::byDate(*due, Clock::today(), config.read(ConfigKeys::DefaultReminderDay));
            else if (!reminderPalette)
                facts.dueDate = DueRule::Due::NotNear;
        }
    }
    if (!m_decl.dueOdometerColumn.isEmpty()) {
        const QVariant due = ds.value(row, m_decl.dueOdometerColumn);
        // The reminder palette takes the odometer step only when the base odometer is known.
        if (!due.isNull() && !due.toString().isEmpty() && (m_dueOdometerBase || !reminderPalette))
            facts.dueOdometer = m_dueOdometerBase ? DueRule::byOdometer(due.toDouble(), *m_dueOdometerBase,
                                                                        config.read(ConfigKeys::DefaultReminderOdometer))
                                                  : DueRule::Due::NotNear;
    }
    return RowColouring::colour(facts, m_decl.palette);
}
