#include "pages/record/RecordPage.h"

#include "data/AppError.h"
#include "data/ColumnDefaults.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Odometer.h"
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
#include "pages/record/PickCombo.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RowColouring.h"
#include "shell/Clock.h"
#include "shell/Session.h"
#include "pages/record/SpreadsheetExport.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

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
    if (m_decl.keyField.isEmpty() && !m_decl.required.isEmpty())
        m_decl.keyField = m_decl.required.first();
    if (m_decl.changeHandler.isEmpty())
        m_decl.changeHandler = QStringLiteral("db") + m_decl.table.toLower() + QStringLiteral("Change");
    if (m_decl.stateColumn.isEmpty())
        m_decl.stateColumn = m_decl.radios.column;
    buildForm();
    setButtonsAtRest();
    if (m_decl.owner.present()) {
        Dataset& owner = m_dataModule.dataset(m_decl.owner.dataset);
        connect(&owner, &Dataset::currentRowChanged, this, [this] { ownerRowChanged(); });
        connect(&owner, &Dataset::reset, this, [this] { ownerRowChanged(); });
        if (hasScrollGuard(m_decl.dataset))
            enableScrollGuard();
        applyFilter();
        ownerRowChanged();
    }
}

RecordPage::~RecordPage()
{
    // The guard calls back into this page; it goes before the page's parts do. The data
    // module may be gone already, and a newer page's guard stays where it is.
    QObject::disconnect(m_scrollGuard);
}

Dataset& RecordPage::dataset() const
{
    return m_dataModule.dataset(m_decl.dataset);
}

// --- the form ---------------------------------------------------------------------------

void RecordPage::buildForm()
{
    auto* layout = new QVBoxLayout(this);
    buildToolbar(layout);
    buildRadios(layout);
    QGridLayout* figures = buildFigures();
    if (figures && m_decl.figurePlace == FigurePlace::AboveGrid)
        layout->addLayout(figures);
    buildGridAndPanels(layout, m_decl.figurePlace == FigurePlace::AboveForm ? figures : nullptr);
    buildFields();
    buildInnerTabs();
    buildTools();
    // The parts that sit in a layout go in once their fields are, so that the layout takes
    // their full size.
    if (m_decl.figurePlace == FigurePlace::AboveForm && !m_decl.figures.isEmpty()) {
        QWidget* editArea = m_tabs ? static_cast<QWidget*>(m_tabs) : m_panels.first();
        static_cast<QVBoxLayout*>(editArea->parentWidget()->layout())->addWidget(editArea, 1);
    }
    // The first widths once every part is in, so that the parts' sizes are known.
    if (auto* gridSide = qobject_cast<QSplitter*>(m_grid->parentWidget());
        gridSide && gridSide->orientation() == Qt::Horizontal && !m_decl.splitSizes.isEmpty())
        gridSide->setSizes(m_decl.splitSizes);
}

void RecordPage::buildToolbar(QVBoxLayout* layout)
{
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
    m_afterRefresh = m_toolbar->count();
    addButton(names.first, "rec_first", [this] { firstClick(); });
    addButton(names.last, "rec_last", [this] { lastClick(); });
    addButton(names.exportButton, "rec_export", [this] { exportClick(); });
    m_toolbar->addStretch(1);
    addButton(names.home, "rec_main", [this] { homeClick(); });
}

void RecordPage::buildRadios(QVBoxLayout* layout)
{
    if (!m_decl.radios.present())
        return;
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

QGridLayout* RecordPage::buildFigures()
{
    if (m_decl.figures.isEmpty())
        return nullptr;
    auto* grid = new QGridLayout;
    int lastColumn = 0;
    for (const FigureDecl& f : m_decl.figures) {
        if (!f.captionId.isEmpty()) {
            auto* label = new QLabel(this);
            CaptionRegistry::instance().addProperty(label, "text", f.captionId);
            grid->addWidget(label, f.row, 2 * f.column, f.captionRows, 1);
        }
        auto* edit = new QLineEdit(this);
        edit->setObjectName(f.objectName);
        edit->setReadOnly(true);
        grid->addWidget(edit, f.row, 2 * f.column + 1);
        m_figures.insert(f.objectName, edit);
        lastColumn = std::max(lastColumn, 2 * f.column + 1);
    }
    // Above the grid the figures keep their width; above the form they take the row.
    if (m_decl.figurePlace == FigurePlace::AboveGrid)
        grid->setColumnStretch(lastColumn + 1, 1);
    return grid;
}

void RecordPage::buildGridAndPanels(QVBoxLayout* layout, QGridLayout* figures)
{
    // The dataset object exists before the database opens; only its rows wait.
    Dataset& ds = m_dataModule.dataset(m_decl.dataset);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);
    QSplitter* gridSide = splitter;
    if (m_decl.arrangement == Arrangement::GridBesideForm) {
        gridSide = new QSplitter(Qt::Horizontal, splitter);
        splitter->addWidget(gridSide);
    }
    m_grid = new RecordGrid(ds, gridSide);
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
    // Above its form the grid keeps room for a few rows however tall the form is; the page
    // scrolls inside the work area instead of squeezing the grid.
    if (gridSide == splitter) {
        constexpr int shownRows = 6;
        m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height()
                                 + shownRows * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth());
    }

    // Every part is created inside its place at once, so that it counts for the page's size
    // before the page is first shown.
    QWidget* side = nullptr;
    if (figures) {
        side = new QWidget(gridSide);
        auto* sideLayout = new QVBoxLayout(side);
        sideLayout->setContentsMargins(0, 0, 0, 0);
        sideLayout->addLayout(figures);
    }
    QWidget* editParent = side ? side : static_cast<QWidget*>(gridSide);
    QWidget* editArea = nullptr;
    if (!m_decl.tabs.isEmpty()) {
        m_tabs = new QTabWidget(editParent);
        m_tabs->setObjectName(m_decl.pageControl);
        editArea = m_tabs;
        connect(m_tabs, &QTabWidget::currentChanged, this, [this] { emit currentTabChanged(currentTab()); });
    }
    QSet<int> inner;
    for (const InnerTabs& tabs : m_decl.innerTabs)
        for (int t : tabs.tabs)
            inner.insert(t);
    const int tabCount = std::max<int>(1, int(m_decl.tabs.size()));
    for (int t = 0; t < tabCount; ++t) {
        auto* panel = new QWidget(m_tabs ? static_cast<QWidget*>(m_tabs) : editParent);
        m_panels << panel;
        if (!m_tabs) {
            editArea = panel;
        } else if (!inner.contains(t)) {
            const int index = m_tabs->addTab(panel, QString());
            CaptionRegistry::instance().add(panel, m_decl.tabs.at(t), [tabs = m_tabs, index](const QString& text) {
                tabs->setTabText(index, text);
            });
        }
    }
    // Beside the figures the edit area goes into its place once its fields are in (buildForm).
    if (side)
        editArea = side;
    gridSide->addWidget(editArea);
    if (gridSide != splitter)
        gridSide->setStretchFactor(1, 1);
    if (!m_decl.detailPages.isEmpty()) {
        m_detailTabs = new QTabWidget(splitter);
        m_detailTabs->setObjectName(m_decl.detailPages);
        splitter->addWidget(m_detailTabs);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        m_detailTabs->hide(); // until a page is added
    }
}

void RecordPage::buildFields()
{
    m_binder = new EditBinder(dataset(), this);
    m_binder->setProcedureName(m_decl.changeHandler);
    // Per tab, its boxes in the order their first field comes; the fields without a group
    // go into an untitled box after the groups.
    QList<QList<QPair<QString, QFormLayout*>>> boxes(m_panels.size());
    QList<QList<int>> rowCounts(m_panels.size());
    const auto formFor = [&](int tab, const QString& group) {
        auto& list = boxes[tab];
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list.at(i).first == group)
                return std::pair{list.at(i).second, i};
        list.append({group, new QFormLayout});
        rowCounts[tab].append(0);
        return std::pair{list.last().second, list.size() - 1};
    };
    for (int i = 0; i < m_decl.fields.size(); ++i) {
        const FieldDecl& field = m_decl.fields.at(i);
        QWidget* editor = buildEditor(field);
        // Bound first: binding gives number and date edits their width, which decides how the
        // buttons beside them sit.
        m_binder->bind(field, editor);
        QWidget* row = withBesideButtons(field, editor);
        if (!field.addButton.isEmpty()) {
            auto* plus = new QPushButton(QStringLiteral("+"), row);
            plus->setObjectName(field.addButton);
            plus->setFixedWidth(plus->sizeHint().height());
            row->layout()->addWidget(plus);
            connect(plus, &QPushButton::clicked, this, [this, i] { addClick(m_decl.fields.at(i)); });
        }
        auto* label = new QLabel(this);
        if (!field.captionId.isEmpty())
            CaptionRegistry::instance().addProperty(label, "text", field.captionId);
        m_labels.insert(field.column, label);
        const int tab = std::clamp(field.tabIndex, 0, int(m_panels.size()) - 1);
        const auto [form, box] = formFor(tab, field.group);
        form->addRow(label, row);
        if (field.hidden)
            form->setRowVisible(row, false);
        ++rowCounts[tab][box];
    }
    for (int tab = 0; tab < m_panels.size(); ++tab)
        layOutTab(tab, boxes.at(tab), rowCounts.at(tab));
    m_binder->showUnparsedIn(m_grid->gridModel());
    // A page of a grid only: no edit area.
    if (m_decl.fields.isEmpty() && !m_tabs)
        m_panels.first()->hide();
    connect(m_binder, &EditBinder::edited, this, [this] { dirtyMarker(); });
}

QWidget* RecordPage::withBesideButtons(const FieldDecl& field, QWidget* editor)
{
    if (field.beside.isEmpty() && field.addButton.isEmpty())
        return editor;
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // An edit of limited width (numbers, dates) keeps it, with its buttons right beside it.
    const bool limited = editor->maximumWidth() < QWIDGETSIZE_MAX;
    h->addWidget(editor, limited ? 0 : 1);
    for (const BesideButton& beside : field.beside) {
        auto* b = new QPushButton(beside.text, row);
        b->setObjectName(beside.objectName);
        b->setFixedWidth(b->sizeHint().height());
        h->addWidget(b);
    }
    if (limited)
        h->addStretch(1);
    return row;
}

void RecordPage::layOutTab(int tab, const QList<QPair<QString, QFormLayout*>>& boxes, const QList<int>& rowCounts)
{
    QWidget* panel = m_panels.at(tab);
    const bool grouped = std::any_of(boxes.begin(), boxes.end(), [](const auto& box) { return !box.first.isEmpty(); });
    if (!grouped) {
        if (boxes.isEmpty())
            new QFormLayout(panel);
        else
            panel->setLayout(boxes.first().second);
        return;
    }
    // The groups side by side in columns, each below the others of the column that has the
    // fewest rows so far; the untitled box of the other fields comes last.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget(panel);
    auto* columns = new QHBoxLayout(holder);
    columns->setContentsMargins(0, 0, 0, 0);
    QList<QVBoxLayout*> stacks;
    QList<int> heights;
    for (int c = 0; c < std::max(1, m_decl.groupColumns); ++c) {
        stacks << new QVBoxLayout;
        heights << 0;
        columns->addLayout(stacks.last(), 1);
    }
    QList<int> order;
    for (int i = 0; i < boxes.size(); ++i)
        if (!boxes.at(i).first.isEmpty())
            order << i;
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes.at(i).first.isEmpty())
            order << i;
    for (int i : order) {
        const auto& [captionId, form] = boxes.at(i);
        QWidget* box = nullptr;
        if (captionId.isEmpty()) {
            box = new QWidget(holder);
        } else {
            auto* group = new QGroupBox(holder);
            group->setObjectName(captionId);
            CaptionRegistry::instance().addProperty(group, "title", captionId);
            box = group;
        }
        box->setLayout(form);
        const auto lowest = std::min_element(heights.begin(), heights.end());
        stacks.at(std::distance(heights.begin(), lowest))->addWidget(box);
        *lowest += rowCounts.at(i);
    }
    for (QVBoxLayout* stack : stacks)
        stack->addStretch(1);
    layout->addWidget(holder);
}

void RecordPage::buildInnerTabs()
{
    for (const InnerTabs& decl : m_decl.innerTabs) {
        auto* inner = new QTabWidget;
        inner->setObjectName(decl.objectName);
        for (int t : decl.tabs) {
            QWidget* panel = m_panels.value(t);
            if (!panel)
                continue;
            const int index = inner->addTab(panel, QString());
            CaptionRegistry::instance().add(panel, m_decl.tabs.value(t),
                                            [inner, index](const QString& text) { inner->setTabText(index, text); });
        }
        // In the field column of the host's form, below its fields.
        QWidget* host = m_panels.value(decl.hostTab);
        if (auto* form = host ? qobject_cast<QFormLayout*>(host->layout()) : nullptr)
            form->addRow(QString(), inner);
        else
            addPanelRow(decl.hostTab, QString(), inner);
    }
}

void RecordPage::buildTools()
{
    int afterRefresh = m_afterRefresh;
    for (const ToolDecl& tool : m_decl.tools) {
        QWidget* control = nullptr;
        if (tool.kind == ToolKind::CheckBox) {
            control = new QCheckBox(this);
            control->setObjectName(tool.objectName);
            CaptionRegistry::instance().addProperty(control, "text", tool.captionId);
        } else {
            control = captionedButton(this, tool.objectName, tool.captionId);
        }
        if (tool.place == ToolPlace::AfterRefresh) {
            m_toolbar->insertWidget(afterRefresh++, control);
        } else {
            // Before the stretch that keeps Main on the right.
            int stretch = m_toolbar->count() - 1;
            while (stretch > 0 && !m_toolbar->itemAt(stretch)->spacerItem())
                --stretch;
            m_toolbar->insertWidget(stretch, control);
        }
    }
}

void RecordPage::addPanelRow(int tab, const QString& captionId, QWidget* field)
{
    QWidget* panel = m_panels.value(tab);
    if (!panel)
        return;
    // A page of a grid only hides its edit area until it gets a row (the tabs show their own).
    if (!m_tabs && panel->isHidden())
        panel->show();
    if (auto* form = qobject_cast<QFormLayout*>(panel->layout())) {
        if (captionId.isEmpty()) {
            form->addRow(field);
        } else {
            auto* label = new QLabel(this);
            CaptionRegistry::instance().addProperty(label, "text", captionId);
            form->addRow(label, field);
        }
    } else if (auto* box = qobject_cast<QBoxLayout*>(panel->layout())) {
        box->addWidget(field);
    }
}

void RecordPage::addDetailPage(RecordPage* page, const QString& captionId)
{
    if (!m_detailTabs)
        return;
    m_detailTabs->addTab(page, QString());
    CaptionRegistry::instance().add(page, captionId, [tabs = m_detailTabs, page](const QString& caption) {
        tabs->setTabText(tabs->indexOf(page), caption);
    });
    m_detailTabs->show();
    addLinePage(page);
}

int RecordPage::currentTab() const
{
    if (!m_tabs)
        return 0;
    return int(m_panels.indexOf(m_tabs->currentWidget()));
}

void RecordPage::showTab(int tab)
{
    if (m_tabs && m_panels.value(tab) && m_tabs->indexOf(m_panels.at(tab)) >= 0)
        m_tabs->setCurrentWidget(m_panels.at(tab));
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

QLineEdit* RecordPage::figure(const QString& objectName) const
{
    return m_figures.value(objectName);
}

QWidget* RecordPage::tool(const QString& objectName) const
{
    return objectName.isEmpty() ? nullptr : findChild<QWidget*>(objectName);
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
    readDueOdometerBase();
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
    const Dataset::Filter extra = m_extraFilter;
    const bool byOwner = m_decl.owner.present();
    const QString ownerColumn = m_decl.owner.column;
    const QString ownerKey = m_ownerKey;
    if (!byVehicle && !byOwner && state == 0 && !scope && !extra) {
        dataset().clearFilter();
        return;
    }
    dataset().setFilter([=](const Dataset::RowView& row) {
        if (byVehicle && row.value(QStringLiteral("VEHICLEID")).toString() != vehicle)
            return false;
        // Without a stored owner row there are no rows to show.
        if (byOwner && (ownerKey.isEmpty() || row.value(ownerColumn).toString() != ownerKey))
            return false;
        if (extra && !extra(row))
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

void RecordPage::setExtraFilter(Dataset::Filter filter)
{
    m_extraFilter = std::move(filter);
    applyFilter();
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
        applyFilter();
        // Before the database is open (the pages are built with the window) there are no rows
        // to drop yet.
        if (!m_dataModule.isConnected())
            return;
        // The edit of the former owner's row goes.
        cancelRecord();
    });
}

void RecordPage::readDueOdometerBase()
{
    m_dueOdometerBase.reset();
    if (m_decl.dueOdometerColumn.isEmpty() || !m_dataModule.isConnected())
        return;
    const Connection& connection = m_dataModule.connection();
    if (m_decl.owner.present()) {
        // The owner vehicle's own highest reading; none while it has no reading above 0.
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
    if (m_grid)
        m_grid->viewport()->update();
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
        // A row of an owner that is not stored could not refer to it.
        if (m_decl.owner.present() && m_ownerKey.isEmpty())
            return;
        beforeNew();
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
        // The schema's column defaults first (ACTIVE ticked where it defaults to 1).
        for (const auto& [column, value] : ColumnDefaults::of(m_dataModule.connection(), m_decl.table))
            if (ds.columnIndex(column) >= 0)
                ds.setValue(row, column, value);
        if (m_decl.vehicleBound && !current.isEmpty())
            ds.setValue(row, QStringLiteral("VEHICLEID"), current);
        if (m_decl.owner.present())
            ds.setValue(row, m_decl.owner.column, m_ownerKey);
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
    if ((m_decl.vehicleBound && vehicle().isEmpty()) || (m_decl.owner.present() && m_ownerKey.isEmpty())) {
        dialogs.warning(tr_("msg_24"), tr_("msg_72"));
        return false;
    }
    if (closedRecordRefused(id)) {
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
    if (m_decl.owner.present())
        ds.setValue(recordNumber, m_decl.owner.column, m_ownerKey);
    if (vehicleColumn >= 0 && ds.value(recordNumber, vehicleColumn).toString().isEmpty() && !vehicle().isEmpty())
        ds.setValue(recordNumber, vehicleColumn, vehicle());
    RecordChecks::AuditStamp(ds, recordNumber, Session::instance().currentUser(), Clock::now());

    // SaveSequence: the page's writes, the row and the odometer hand-off in one transaction.
    qint64 savedId = id;
    {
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
        savedId = ds.id(recordNumber);
        if (!recordVehicle.isEmpty()) {
            const OdoStamp stamp{Session::instance().currentUser(), Clock::now()};
            const bool readAll = Config::instance().read(ConfigKeys::OdometerReadAll);
            for (const QString& column : m_decl.odometerColumns)
                if (ds.columnIndex(column) >= 0)
                    Odometer::handOff(connection, recordVehicle, ds.value(recordNumber, column), lastOdometer, readAll,
                                      tr_(m_decl.odometerSource), stamp);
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
    afterChange();
    return true;
}

// --- writes outside Save ------------------------------------------------------------------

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
    if (!RecordChecks::operationAllowed(write.right))
        return false;
    if (write.closedLock && closedRecordRefused(id))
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
    if (write.pendingConflict) {
        // The buffer holds only what the write puts into it; those rows carry who and when.
        RecordChecks::writeOrDrop(connection, ds, [&] {
            write.write(connection);
            const QString user = Session::instance().currentUser();
            const QDateTime now = Clock::now();
            for (int r = 0; r < ds.rowCount(); ++r)
                if (ds.rowState(r) != Dataset::RowState::Unchanged)
                    RecordChecks::AuditStamp(ds, r, user, now);
        });
    } else {
        // A write around the dataset: its pending edits stay for Save or Cancel.
        Transaction tx(connection);
        write.write(connection);
        tx.commit();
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
        if (closedRecordRefused(id)) {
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
    guardedAs(m_decl.changeHandler.toLatin1(), [&] { markDirty(); });
}

void RecordPage::markDirty()
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // A typed text that does not parse changes no value, yet Save must be there to refuse it.
    if (row < 0 || (ds.rowState(row) != Dataset::RowState::Modified && !m_binder->hasUnparsed()))
        return; // a new row: New has enabled Save and Cancel already
    enable(m_decl.buttons.cancel, true);
    if (ds.id(row) > 0)
        enable(m_decl.buttons.save, true);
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
