#include "pages/record/RecordPage.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "data/export/SpreadsheetExporter.h"
#include "shell/CaptionRegistry.h"
#include "pages/record/ConsumptionUnit.h"
#include "pages/record/DateEdit.h"
#include "shell/Dialogs.h"
#include "pages/record/EditBinder.h"
#include "shell/ErrorLog.h"
#include "pages/record/ListAddButton.h"
#include "pages/record/ListLoader.h"
#include "pages/record/ModuleOpener.h"
#include "pages/record/OdometerHooks.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RowColouring.h"
#include "shell/Session.h"
#include "pages/record/SpreadsheetExport.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Runs a handler body in the error guard under a name held as text.
template <class Body>
bool guardedAs(const QByteArray& procedure, Body&& body)
{
    return guarded(procedure.constData(), std::forward<Body>(body));
}

} // namespace

RecordPage::RecordPage(DataModule& dataModule, RecordPageDecl decl, QWidget* parent)
    : QWidget(parent), m_dataModule(dataModule), m_decl(std::move(decl))
{
    if (m_decl.keyField.isEmpty() && !m_decl.required.isEmpty())
        m_decl.keyField = m_decl.required.first();
    if (m_decl.changeHandler.isEmpty())
        m_decl.changeHandler = QStringLiteral("db") + m_decl.table.toLower() + QStringLiteral("Change");
    if (m_decl.stateColumn.isEmpty())
        m_decl.stateColumn = m_decl.radios.column;
    buildForm();
    setButtonsAtRest();
}

RecordPage::~RecordPage() = default;

Dataset& RecordPage::dataset() const
{
    return m_dataModule.dataset(m_decl.dataset);
}

// --- the form ---------------------------------------------------------------------------

void RecordPage::buildForm()
{
    // The dataset object exists before the database opens; only its rows wait.
    Dataset& ds = m_dataModule.dataset(m_decl.dataset);
    auto* layout = new QVBoxLayout(this);

    m_toolbar = new QHBoxLayout;
    layout->addLayout(m_toolbar);
    const auto addButton = [this](const QString& name, const char* captionId, auto slot) {
        if (name.isEmpty())
            return;
        auto* b = captionedButton(this, name, QLatin1String(captionId));
        connect(b, &QPushButton::clicked, this, slot);
        m_toolbar->addWidget(b);
    };
    const ButtonNames& names = m_decl.buttons;
    addButton(names.newButton, "rec_new", [this] { newClick(); });
    addButton(names.save, "rec_save", [this] { saveClick(); });
    addButton(names.remove, "rec_delete", [this] { deleteClick(); });
    addButton(names.cancel, "rec_cancel", [this] { cancelClick(); });
    addButton(names.refresh, "rec_refresh", [this] { refreshClick(); });
    addButton(names.first, "rec_first", [this] { firstClick(); });
    addButton(names.last, "rec_last", [this] { lastClick(); });
    addButton(names.exportButton, "rec_export", [this] { exportClick(); });
    m_toolbar->addStretch(1);
    addButton(names.home, "rec_main", [this] { homeClick(); });

    if (m_decl.radios.present()) {
        auto* radios = new QHBoxLayout;
        const bool closed = m_decl.radios.column.compare(QLatin1String("CLOSED"), Qt::CaseInsensitive) == 0;
        const auto radio = [&](const QString& name, const char* captionId) {
            auto* r = new QRadioButton(this);
            r->setObjectName(name);
            CaptionRegistry::instance().addProperty(r, "text", QLatin1String(captionId));
            connect(r, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    radioToggled();
            });
            radios->addWidget(r);
            return r;
        };
        m_all = radio(m_decl.radios.all, "rec_all");
        m_active = radio(m_decl.radios.active, closed ? "rec_open" : "rec_active");
        m_inactive = radio(m_decl.radios.inactive, closed ? "rec_closed" : "rec_inactive");
        radios->addStretch(1);
        const QSignalBlocker block(m_all);
        m_all->setChecked(true);
        layout->addLayout(radios);
    }

    auto* splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);
    m_grid = new RecordGrid(ds, splitter);
    m_grid->setObjectName(m_decl.grid);
    m_grid->setColumns(m_decl.gridColumns);
    m_grid->gridModel()->setRowColour([this](int row) {
        quint32 colour = RowColouring::Default;
        guardedAs(procedure(m_decl.grid, "PrepareCanvas"), [&] {
            if (Config::instance().read(ConfigKeys::ColouredGrid))
                colour = rowColour(row);
        });
        return colour;
    });
    connect(m_grid, &RecordGrid::rowClicked, this, &RecordPage::cellClick);

    QWidget* editArea = nullptr;
    const int tabCount = std::max<int>(1, int(m_decl.tabs.size()));
    if (!m_decl.tabs.isEmpty()) {
        m_tabs = new QTabWidget(splitter);
        m_tabs->setObjectName(m_decl.pageControl);
        editArea = m_tabs;
    }
    for (int t = 0; t < tabCount; ++t) {
        auto* panel = new QWidget(m_tabs ? static_cast<QWidget*>(m_tabs) : static_cast<QWidget*>(splitter));
        new QFormLayout(panel);
        m_panels << panel;
        if (m_tabs) {
            m_tabs->addTab(panel, QString());
            CaptionRegistry::instance().add(panel, m_decl.tabs.at(t), [tabs = m_tabs, t](const QString& text) {
                tabs->setTabText(t, text);
            });
        } else {
            editArea = panel;
        }
    }
    splitter->addWidget(editArea);

    m_binder = new EditBinder(ds, this);
    m_binder->setProcedureName(m_decl.changeHandler);
    for (int i = 0; i < m_decl.fields.size(); ++i) {
        const FieldDecl& field = m_decl.fields.at(i);
        QWidget* editor = buildEditor(field);
        QWidget* row = editor;
        if (!field.addButton.isEmpty()) {
            row = new QWidget(this);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(editor, 1);
            auto* plus = new QPushButton(QStringLiteral("+"), row);
            plus->setObjectName(field.addButton);
            plus->setFixedWidth(plus->sizeHint().height());
            h->addWidget(plus);
            connect(plus, &QPushButton::clicked, this, [this, i] { addClick(m_decl.fields.at(i)); });
        }
        auto* label = new QLabel(this);
        if (!field.captionId.isEmpty())
            CaptionRegistry::instance().addProperty(label, "text", field.captionId);
        QWidget* panel = m_panels.value(std::clamp(field.tabIndex, 0, int(m_panels.size()) - 1));
        static_cast<QFormLayout*>(panel->layout())->addRow(label, row);
        m_binder->bind(field, editor);
    }
    m_binder->showUnparsedIn(m_grid->gridModel());
    connect(m_binder, &EditBinder::edited, this, [this] { dirtyMarker(); });
}

QWidget* RecordPage::buildEditor(const FieldDecl& field)
{
    QWidget* editor = nullptr;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Number:
        editor = new QLineEdit(this);
        break;
    case FieldKind::ReadOnly: {
        auto* line = new QLineEdit(this);
        line->setReadOnly(true);
        editor = line;
        break;
    }
    case FieldKind::Memo:
        editor = new QPlainTextEdit(this);
        break;
    case FieldKind::Date:
        editor = new DateEdit(DateEdit::Mode::Date, this);
        break;
    case FieldKind::DateTime:
        editor = new DateEdit(DateEdit::Mode::DateTime, this);
        break;
    case FieldKind::Check:
        editor = new QCheckBox(this);
        break;
    case FieldKind::Pick: {
        auto* combo = new PickCombo(this);
        m_pickers.append({combo, &field});
        editor = combo;
        break;
    }
    }
    editor->setObjectName(field.objectName);
    return editor;
}

QWidget* RecordPage::editor(const QString& column) const
{
    return m_binder->editor(column);
}

QPushButton* RecordPage::button(const QString& objectName) const
{
    return objectName.isEmpty() ? nullptr : findChild<QPushButton*>(objectName);
}

QWidget* RecordPage::panel(int tab) const
{
    return m_panels.value(tab);
}

QString RecordPage::editorText(const QString& column) const
{
    return m_binder->text(column);
}

void RecordPage::setEditorText(const QString& column, const QString& text)
{
    m_binder->setText(column, text);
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
}

void RecordPage::setNewRecordMarker(bool on)
{
    m_newInProgress = on;
    const QColor yellow = RowColouring::toColor(RowColouring::NewRecordMarker);
    for (const QString& column : m_decl.required) {
        QWidget* w = editor(column);
        if (!w)
            continue;
        if (auto* date = qobject_cast<DateEdit*>(w))
            w = date->lineEdit();
        if (on) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, yellow);
            p.setColor(QPalette::Button, yellow);
            w->setPalette(p);
        } else {
            w->setPalette(QPalette()); // back to the control's own colour
        }
    }
}

void RecordPage::setRadiosEnabled(bool on)
{
    for (QRadioButton* r : {m_all, m_active, m_inactive})
        if (r)
            r->setEnabled(on);
}

// --- filter radios ----------------------------------------------------------------------

void RecordPage::radioToggled()
{
    m_filterVehicle = vehicle();
    applyFilter();
}

void RecordPage::filterByVehicle(const QString& vehicle)
{
    m_filterVehicle = vehicle;
    if (m_all) {
        const QSignalBlocker block(m_all);
        m_all->setChecked(true);
    }
    applyFilter();
    ConsumptionUnit::showIn(*m_grid, m_dataModule, vehicle);
}

void RecordPage::applyFilter()
{
    const bool byVehicle = m_decl.vehicleBound;
    const QString vehicle = m_filterVehicle;
    const QString stateColumn = m_decl.radios.column;
    const bool closedColumn = stateColumn.compare(QLatin1String("CLOSED"), Qt::CaseInsensitive) == 0;
    // The "Active"/"Open" radio lists rows whose state is "on"; an empty flag counts as false.
    int state = 0; // 0 all, 1 active/open, 2 inactive/closed
    if (m_active && m_active->isChecked())
        state = 1;
    else if (m_inactive && m_inactive->isChecked())
        state = 2;
    const Dataset::Filter scope = m_scopeFilter;
    if (!byVehicle && state == 0 && !scope) {
        dataset().clearFilter();
        return;
    }
    dataset().setFilter([=](const Dataset::RowView& row) {
        if (byVehicle && row.value(QStringLiteral("VEHICLEID")).toString() != vehicle)
            return false;
        if (state != 0) {
            const bool flag = StoredFormat::toBool(row.value(stateColumn));
            const bool activeOrOpen = closedColumn ? !flag : flag;
            if (activeOrOpen != (state == 1))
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

void RecordPage::addLinePage(RecordPage* lines)
{
    m_linePages.append(lines);
}

void RecordPage::enableScrollGuard()
{
    m_dataModule.setUnsavedDataGuard(m_decl.dataset, [this] {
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
    });
}

// --- ModulePage -------------------------------------------------------------------------

bool RecordPage::prepare()
{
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
    for (const auto& [combo, field] : m_pickers)
        pickers.append({combo, field->list, field->roleSource});
    ListLoader(m_dataModule.connection()).fill(pickers);
}

void RecordPage::addClick(const FieldDecl& field)
{
    guardedAs(procedure(field.addButton, "Click"), [&] {
        const auto reload = [this] { loadLists(); };
        if (field.roleSource)
            ListAddButton::addRoleEntry(m_dataModule, *field.roleSource, reload);
        else
            ListAddButton::addLookupValue(m_dataModule, field.list, reload,
                                          [this, &field](const QString& value) { setEditorText(field.column, value); });
    });
}

// --- New --------------------------------------------------------------------------------

void RecordPage::newClick()
{
    guardedAs(procedure(m_decl.buttons.newButton, "Click"), [&] {
        if (m_tabs)
            m_tabs->setCurrentIndex(0);
        if (m_newInProgress)
            return;
        // The right is checked before the radios change, so that a refusal leaves the page as it was.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        if (m_all)
            m_all->setChecked(true);
        setRadiosEnabled(false);
        const QString current = vehicle();
        if (m_decl.vehicleBound && current.isEmpty())
            Dialogs::instance().warning(tr_("msg_24"), tr_("msg_36"));

        Dataset& ds = dataset();
        if (ds.rowCount() == 0)
            cancelRecord();
        const int row = ds.appendRow();
        if (m_decl.vehicleBound && !current.isEmpty())
            ds.setValue(row, QStringLiteral("VEHICLEID"), current);
        for (const FieldDecl& field : m_decl.fields)
            if (field.newValue)
                ds.setValue(row, field.column, field.newValue(*this));
        onNew(row);

        setNewRecordMarker(true);
        enable(m_decl.buttons.save, true);
        enable(m_decl.buttons.cancel, true);
        enable(m_decl.buttons.remove, false);
        if (QWidget* key = editor(m_decl.keyField))
            key->setFocus();
        loadLists();
    });
}

// --- Save -------------------------------------------------------------------------------

bool RecordPage::saveClick()
{
    bool saved = false;
    guardedAs(procedure(m_decl.buttons.save, "Click"), [&] { saved = save(); });
    return saved;
}

bool RecordPage::save()
{
    WaitCursor wait;
    Dataset& ds = dataset();
    const int recordNumber = ds.currentRow();
    const qint64 id = recordNumber >= 0 ? ds.id(recordNumber) : 0;
    Dialogs& dialogs = Dialogs::instance();

    if (!RecordChecks::operationAllowed(Rights::Operation::Save))
        return false;
    if (m_decl.vehicleBound && vehicle().isEmpty()) {
        dialogs.warning(tr_("msg_24"), tr_("msg_72"));
        return false;
    }
    if (m_decl.closedLock && Session::instance().closedFrozen() && ds.columnIndex(QStringLiteral("CLOSED")) >= 0
        && RecordChecks::closedLocked(m_dataModule.connection(), m_decl.table, id)) {
        dialogs.warning(tr_("msg_24"), tr_("msg_16"));
        cancelRecord();
        return false;
    }
    if (recordNumber < 0)
        return false; // nothing to save
    for (const QString& column : m_decl.required) {
        if (editorText(column).isEmpty()) {
            dialogs.warning(tr_("msg_1"), tr_("msg_39"));
            return false;
        }
    }
    // A typed text that is no number or date, or a negative number where none may stand.
    if (!m_binder->acceptTyped(m_decl.notNegative))
        return false;
    if (!checkSave(recordNumber))
        return false;

    for (const auto& [combo, field] : m_pickers)
        if (combo->value().isEmpty())
            ds.setValue(recordNumber, field->column, QVariant()); // EmptyPickToNull
    const int vehicleColumn = ds.columnIndex(QStringLiteral("VEHICLEID"));
    if (vehicleColumn >= 0 && ds.value(recordNumber, vehicleColumn).toString().isEmpty() && !vehicle().isEmpty())
        ds.setValue(recordNumber, vehicleColumn, vehicle());
    RecordChecks::AuditStamp(ds, recordNumber, Session::instance().currentUser(), QDateTime::currentDateTime());

    // SaveSequence: the page's writes, the row and the odometer hand-off in one transaction.
    qint64 savedId = id;
    {
        Connection& connection = m_dataModule.connection();
        Transaction tx(connection);
        writeBeforeRow(connection, recordNumber);
        ds.applyUpdates();
        savedId = ds.id(recordNumber);
        const int odometer = ds.columnIndex(QStringLiteral("ODOMETER"));
        if (!m_decl.odometerSource.isEmpty() && odometer >= 0) {
            const QVariant value = ds.value(recordNumber, odometer);
            if (!value.isNull() && !value.toString().isEmpty())
                OdometerHooks::run(connection, ds.value(recordNumber, QStringLiteral("VEHICLEID")).toString(),
                                     value.toDouble(), tr_(m_decl.odometerSource));
        }
        writeAfterRow(connection, recordNumber);
        tx.commit();
    }

    ds.refresh();
    setNewRecordMarker(false);
    // A new row had no ID to go back to; it is selected once stored, without a message.
    restorePosition(savedId, recordNumber, id > 0);
    m_dataModule.rememberDataVersion();
    setButtonsAtRest();
    setRadiosEnabled(true);
    pageExtras();
    if (m_decl.vehicleBound)
        OdometerHooks::calcOdo();
    return true;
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
        if (m_all && !m_all->isChecked()) {
            m_all->setChecked(true);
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
        if (m_decl.closedLock && Session::instance().closedFrozen() && ds.columnIndex(QStringLiteral("CLOSED")) >= 0
            && RecordChecks::closedLocked(m_dataModule.connection(), m_decl.table, id)) {
            Dialogs::instance().warning(tr_("msg_24"), tr_("msg_16"));
            cancelRecord();
            return;
        }
        if (row < 0 || !RecordChecks::confirmDelete())
            return;
        // Refused (a row still referred to): the row stays the current one and the user is told why.
        Connection& connection = m_dataModule.connection();
        bool othersChanged = false;
        const bool deleted = RecordChecks::deleteOrRefuse(connection, ds, m_decl.table, id, [&] {
            writeWithDelete(connection, row);
            ds.deleteRow(row);
            ds.applyUpdates();
            othersChanged = writeAfterDelete(connection);
        });
        if (!deleted)
            return;
        if (othersChanged)
            ds.refresh();
        setButtonsAtRest();
        m_dataModule.rememberDataVersion();
        m_grid->viewport()->update();
        pageExtras();
        if (m_decl.vehicleBound)
            OdometerHooks::calcOdo();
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
    if (m_decl.vehicleBound)
        OdometerHooks::calcOdo();
    restorePosition(id, recordNumber, true);
}

bool RecordPage::unsavedDataGuard(bool saveButtons)
{
    const bool confirm = Config::instance().read(ConfigKeys::ConfirmNoSave);
    QList<RecordPage*> pages{this};
    for (const auto& lines : m_linePages)
        if (lines)
            pages << lines.data();
    const auto keep = [&](RecordPage* page) {
        if (Dialogs::instance().question(tr_("msg_156"), tr_("msg_155")) != Dialogs::Answer::Yes)
            return true;
        page->cancelRecord();
        return false;
    };
    if (!confirm)
        return true;
    if (saveButtons) {
        for (RecordPage* page : pages) {
            const QPushButton* save = page->button(page->m_decl.buttons.save);
            if (save && save->isEnabled() && keep(page))
                return false;
        }
    }
    for (RecordPage* page : pages)
        if (page->dataset().hasChanges() && keep(page))
            return false;
    return true;
}

void RecordPage::refreshClick()
{
    guardedAs(procedure(m_decl.buttons.refresh, "Click"), [&] {
        WaitCursor wait;
        Dataset& ds = dataset();
        const int recordNumber = ds.currentRow();
        if (!unsavedDataGuard(false))
            return;
        cancelRecord();
        for (const auto& lines : m_linePages)
            if (lines)
                lines->cancelRecord();
        m_dataModule.RefreshAll();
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
        Dataset& ds = dataset();
        SpreadsheetSource source;
        for (int c = 0; c < ds.columnCount(); ++c) {
            source.columnNames << ds.columnName(c);
            source.declaredTypes << ds.columnType(c);
        }
        source.rowCount = ds.rowCount();
        source.value = [&ds](qsizetype row, int column) { return ds.value(int(row), column); };
        ExportToSpreadsheet(m_decl.exporter ? *m_decl.exporter : FPSExport1(), source,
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
    });
}

void RecordPage::dirtyMarker()
{
    guardedAs(m_decl.changeHandler.toLatin1(), [&] {
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        // A typed text that does not parse changes no value, yet Save must be there to refuse it.
        if (row < 0 || (ds.rowState(row) != Dataset::RowState::Modified && !m_binder->hasUnparsed()))
            return; // a new row: New has enabled Save and Cancel already
        enable(m_decl.buttons.cancel, true);
        if (ds.id(row) > 0)
            enable(m_decl.buttons.save, true);
    });
}

// --- colours ----------------------------------------------------------------------------

quint32 RecordPage::rowColour(int row) const
{
    const Dataset& ds = dataset();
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
            facts.dueDate = due ? DueRule::byDate(*due, QDate::currentDate(), config.read(ConfigKeys::DefaultReminderDay))
                                : DueRule::Due::NotNear;
        }
    }
    if (!m_decl.dueOdometerColumn.isEmpty()) {
        const QVariant due = ds.value(row, m_decl.dueOdometerColumn);
        if (!due.isNull() && !due.toString().isEmpty()) {
            const auto last = OdometerHooks::lastOdometer();
            facts.dueOdometer = last ? DueRule::byOdometer(due.toDouble(), *last,
                                                           config.read(ConfigKeys::DefaultReminderOdometer))
                                     : DueRule::Due::NotNear;
        }
    }
    return RowColouring::commonColour(facts);
}
