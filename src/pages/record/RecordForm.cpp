#include "pages/record/RecordForm.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/Dataset.h"
#include "pages/record/DateEdit.h"
#include "pages/record/EditBinder.h"
#include "pages/record/FlowRow.h"
#include "pages/record/PickCombo.h"
#include "pages/record/PictureView.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RecordGridModel.h"
#include "pages/record/RowColouring.h"
#include "shell/CaptionRegistry.h"

#include <QCheckBox>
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
#include <QVBoxLayout>

#include <algorithm>

RecordForm::RecordForm(QWidget& page, const RecordPageDecl& decl, Dataset& dataset)
    : m_page(page), m_decl(decl), m_dataset(dataset)
{
    auto* layout = new QVBoxLayout(&page);
    buildToolbar(layout);
    buildRadios(layout);
    QGridLayout* figures = buildFigures();
    if (figures && m_decl.figurePlace == FigurePlace::AboveGrid)
        layout->addLayout(figures);
    buildGridAndPanels(layout, m_decl.figurePlace == FigurePlace::AboveForm ? figures : nullptr);
    buildFields(dataset);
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

void RecordForm::buildToolbar(QVBoxLayout* layout)
{
    // The record buttons and the page's tools wrap onto a second row where the window is too
    // narrow for them side by side; Main stays on the right of the first.
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    m_toolbar = new FlowRow;
    bar->addLayout(m_toolbar, 1);
    // The page connects the buttons; a name left empty leaves the button out.
    const auto button = [this](const QString& name, const QString& captionId) {
        return name.isEmpty() ? nullptr : captionedButton(&m_page, name, captionId);
    };
    const auto addButton = [&](const QString& name, const QString& captionId) {
        if (QPushButton* b = button(name, captionId))
            m_toolbar->addWidget(b);
    };
    const ButtonNames& names = m_decl.buttons;
    addButton(names.newButton, QStringLiteral("rec_new"));
    addButton(names.save, names.saveCaptionId.isEmpty() ? QStringLiteral("rec_save") : names.saveCaptionId);
    addButton(names.remove, QStringLiteral("rec_delete"));
    addButton(names.cancel, QStringLiteral("rec_cancel"));
    addButton(names.refresh, QStringLiteral("rec_refresh"));
    m_afterRefresh = m_toolbar->count();
    addButton(names.first, QStringLiteral("rec_first"));
    addButton(names.last, QStringLiteral("rec_last"));
    addButton(names.exportButton, QStringLiteral("rec_export"));
    if (QPushButton* home = button(names.home, QStringLiteral("rec_main")))
        bar->addWidget(home, 0, Qt::AlignTop);
}

void RecordForm::buildRadios(QVBoxLayout* layout)
{
    if (!m_decl.radios.present())
        return;
    auto* radios = new QHBoxLayout;
    const bool closed = m_decl.radios.column.compare(QLatin1String("CLOSED"), Qt::CaseInsensitive) == 0;
    const auto radio = [&](const QString& name, const QString& captionId) {
        auto* r = new QRadioButton(&m_page);
        r->setObjectName(name);
        CaptionRegistry::instance().addProperty(r, "text", captionId);
        radios->addWidget(r);
        return r;
    };
    const auto caption = [](const QString& declared, const char* common) {
        return declared.isEmpty() ? QString::fromLatin1(common) : declared;
    };
    m_all = radio(m_decl.radios.all, QStringLiteral("rec_all"));
    m_active = radio(m_decl.radios.active, caption(m_decl.radios.activeCaptionId, closed ? "rec_closed" : "rec_active"));
    m_inactive =
        radio(m_decl.radios.inactive, caption(m_decl.radios.inactiveCaptionId, closed ? "rec_open" : "rec_inactive"));
    radios->addStretch(1);
    const QSignalBlocker block(m_all);
    m_all->setChecked(true);
    layout->addLayout(radios);
}

QGridLayout* RecordForm::buildFigures()
{
    if (m_decl.figures.isEmpty())
        return nullptr;
    auto* grid = new QGridLayout;
    int lastColumn = 0;
    for (const FigureDecl& f : m_decl.figures) {
        if (!f.captionId.isEmpty()) {
            auto* label = new QLabel(&m_page);
            CaptionRegistry::instance().addProperty(label, "text", f.captionId);
            grid->addWidget(label, f.row, 2 * f.column, f.captionRows, 1);
        }
        auto* edit = new QLineEdit(&m_page);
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

void RecordForm::buildGridAndPanels(QVBoxLayout* layout, QGridLayout* figures)
{
    // The dataset object exists before the database opens; only its rows wait.
    auto* splitter = new QSplitter(Qt::Vertical, &m_page);
    layout->addWidget(splitter, 1);
    QSplitter* gridSide = splitter;
    if (m_decl.arrangement == Arrangement::GridBesideForm) {
        gridSide = new QSplitter(Qt::Horizontal, splitter);
        splitter->addWidget(gridSide);
    }
    m_grid = new RecordGrid(m_dataset, gridSide);
    m_grid->setObjectName(m_decl.grid);
    m_grid->setColumns(m_decl.gridColumns);
    for (const ShownWords& words : m_decl.shownWords)
        m_grid->gridModel()->setShownWords(words.column, words.shown);
    // A page of one row keeps its grid as the row's place, off screen.
    if (m_decl.arrangement == Arrangement::FormOnly)
        m_grid->hide();
    // Above its form the grid keeps room for a few rows however tall the form is; the page
    // scrolls inside the work area instead of squeezing the grid.
    if (gridSide == splitter && m_decl.arrangement != Arrangement::FormOnly) {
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
    if (!m_decl.details.tabControl.isEmpty()) {
        m_detailTabs = new QTabWidget(splitter);
        m_detailTabs->setObjectName(m_decl.details.tabControl);
        splitter->addWidget(m_detailTabs);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        m_detailTabs->hide(); // until a page is added
    }
}

void RecordForm::buildFields(Dataset& dataset)
{
    m_binder = new EditBinder(dataset, &m_page);
    m_binder->setProcedureName(m_decl.changeHandler);
    if (m_decl.arrangement == Arrangement::EditedInGrid) {
        // The fields are the grid's cells: no editors, no edit area, the cell is selected.
        QStringList columns;
        for (const FieldDecl& field : m_decl.fields)
            columns << field.column;
        m_grid->gridModel()->setEditableColumns(columns);
        m_grid->gridModel()->setMarkCurrentRow(false);
        m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        for (QWidget* panel : std::as_const(m_panels))
            panel->hide();
        return;
    }
    // Per tab, its boxes in the order their first field comes; the fields without a group
    // go into an untitled box after the groups. A box is a form, or a table of cells.
    QList<QList<QPair<QString, QLayout*>>> boxes(m_panels.size());
    QList<QList<int>> rowCounts(m_panels.size());
    const auto boxFor = [&](int tab, const QString& group, bool cells) {
        auto& list = boxes[tab];
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).first != group)
                continue;
            if (cells != bool(qobject_cast<QGridLayout*>(list.at(i).second)))
                throw AppError(ErrorClass::InvalidArgument,
                               QStringLiteral("The box %1 holds both cells and form rows").arg(group));
            return std::pair{list.at(i).second, i};
        }
        QLayout* layout = nullptr;
        if (cells) {
            auto* grid = new QGridLayout;
            grid->setVerticalSpacing(0);
            layout = grid;
        } else {
            layout = new QFormLayout;
        }
        list.append({group, layout});
        rowCounts[tab].append(0);
        return std::pair{layout, list.size() - 1};
    };
    for (int i = 0; i < m_decl.fields.size(); ++i) {
        const FieldDecl& field = m_decl.fields.at(i);
        QWidget* editor = buildEditor(field);
        // Bound first: binding gives number and date edits their width, which decides how the
        // buttons beside them sit.
        m_binder->bind(withShownWords(field, editor), editor);
        QWidget* row = field.kind == FieldKind::Picture ? withPictureLinks(field, editor)
                                                        : withBesideButtons(field, editor);
        QList<QWidget*> companions;
        if (!field.addButton.isEmpty()) {
            QPushButton* plus = addPlusButton(row, field.addButton);
            m_addButtons.append({plus, &field});
            companions << plus;
        }
        for (const BesideButton& beside : field.beside)
            companions << row->findChild<QPushButton*>(beside.objectName);
        // A picture that may not change keeps its links from changing it too.
        for (const QString& link : {field.pictureLinks.change, field.pictureLinks.clear})
            if (field.kind == FieldKind::Picture && !link.isEmpty())
                companions << row->findChild<QPushButton*>(link);
        const int tab = std::clamp(field.tabIndex, 0, int(m_panels.size()) - 1);
        if (field.cellRow >= 0) {
            const auto [layout, box] = boxFor(tab, field.group, true);
            placeInCell(field, static_cast<QGridLayout*>(layout), row, companions);
            if (field.enabledWhen)
                m_binder->addCompanions(field.column, companions);
            rowCounts[tab][box] = std::max(rowCounts[tab][box], field.cellRow + 1);
            continue;
        }
        const auto [layout, box] = boxFor(tab, field.group, false);
        auto* form = static_cast<QFormLayout*>(layout);
        // A radio group carries its caption as its title, a picture spans its tab.
        if (field.kind == FieldKind::Radio || field.kind == FieldKind::Picture) {
            form->addRow(row);
        } else {
            auto* label = new QLabel(&m_page);
            if (!field.captionId.isEmpty())
                CaptionRegistry::instance().addProperty(label, "text", field.captionId);
            m_labels.insert(field.column, label);
            form->addRow(label, row);
            companions << label;
        }
        if (field.hidden)
            form->setRowVisible(row, false);
        if (field.enabledWhen)
            m_binder->addCompanions(field.column, companions);
        ++rowCounts[tab][box];
    }
    // A table of cells keeps its cells' sizes: the room left goes below and right of them.
    for (const auto& tabBoxes : std::as_const(boxes))
        for (const auto& [group, layout] : tabBoxes)
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                grid->setRowStretch(grid->rowCount(), 1);
                grid->setColumnStretch(grid->columnCount(), 1);
            }
    for (int tab = 0; tab < m_panels.size(); ++tab)
        layOutTab(tab, boxes.at(tab), rowCounts.at(tab));
    m_binder->showUnparsedIn(m_grid->gridModel());
    // A page of a grid only: no edit area.
    if (m_decl.fields.isEmpty() && !m_tabs)
        m_panels.first()->hide();
}

FieldDecl RecordForm::withShownWords(const FieldDecl& field, QWidget* editor) const
{
    const auto words = std::find_if(m_decl.shownWords.cbegin(), m_decl.shownWords.cend(), [&](const ShownWords& w) {
        return w.column.compare(field.column, Qt::CaseInsensitive) == 0;
    });
    if (words == m_decl.shownWords.cend())
        return field;
    // Only shown: a field the user edits would write the shown word back.
    if (field.kind != FieldKind::ReadOnly)
        throw AppError(ErrorClass::InvalidArgument,
                       QStringLiteral("The words of %1 are shown in an editable field").arg(field.column));
    FieldDecl shown = field;
    shown.value = Values::readOnly(words->shown);
    // The words in the language in force, again after each switch.
    CaptionRegistry::instance().add(editor, field.captionId,
                                    [binder = m_binder, column = field.column](const QString&) { binder->refill(column); });
    return shown;
}

QPushButton* RecordForm::addPlusButton(QWidget* row, const QString& objectName)
{
    auto* plus = new QPushButton(QStringLiteral("+"), row);
    plus->setObjectName(objectName);
    plus->setFixedWidth(plus->sizeHint().height());
    row->layout()->addWidget(plus);
    return plus;
}

QWidget* RecordForm::withPictureLinks(const FieldDecl& field, QWidget* picture)
{
    auto* holder = new QWidget(&m_page);
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(picture);
    auto* links = new QHBoxLayout;
    const PictureLinks& names = field.pictureLinks;
    for (const auto& [name, captionId] : {std::pair{names.change, names.changeCaption}, {names.clear, names.clearCaption}}) {
        if (name.isEmpty())
            continue;
        auto* link = new QPushButton(holder);
        link->setObjectName(name);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        CaptionRegistry::instance().addProperty(link, "text", captionId);
        links->addWidget(link);
    }
    // The picture's own buttons (the rows' "+" and "-") stand in the same row.
    addBesideButtons(field, holder, links);
    links->addStretch(1);
    v->addLayout(links);
    return holder;
}

void RecordForm::addBesideButtons(const FieldDecl& field, QWidget* row, QBoxLayout* layout)
{
    for (const BesideButton& beside : field.beside) {
        auto* b = new QPushButton(beside.text, row);
        b->setObjectName(beside.objectName);
        b->setFixedWidth(b->sizeHint().height());
        layout->addWidget(b);
    }
}

QWidget* RecordForm::withBesideButtons(const FieldDecl& field, QWidget* editor)
{
    if (field.beside.isEmpty() && field.addButton.isEmpty())
        return editor;
    auto* row = new QWidget(&m_page);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // An edit of limited width (numbers, dates) keeps it, with its buttons right beside it.
    const bool limited = editor->maximumWidth() < QWIDGETSIZE_MAX;
    h->addWidget(editor, limited ? 0 : 1);
    addBesideButtons(field, row, h);
    if (limited)
        h->addStretch(1);
    return row;
}

void RecordForm::placeInCell(const FieldDecl& field, QGridLayout* grid, QWidget* row, QList<QWidget*>& companions)
{
    QWidget* cell = row;
    if (auto* box = qobject_cast<QCheckBox*>(m_binder->editor(field.column)); box && !field.captionId.isEmpty()) {
        CaptionRegistry::instance().addProperty(box, "text", field.captionId);
    } else if (!field.captionId.isEmpty()) {
        cell = new QWidget(&m_page);
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(cell);
        CaptionRegistry::instance().addProperty(label, "text", field.captionId);
        m_labels.insert(field.column, label);
        h->addWidget(label);
        row->setParent(cell);
        h->addWidget(row, 1);
        companions << label;
    }
    grid->addWidget(cell, field.cellRow, field.cellColumn);
    cell->setVisible(!field.hidden);
}

void RecordForm::addPanelCell(int tab, int row, int column, QWidget* widget, int rowSpan)
{
    QWidget* panel = m_panels.value(tab);
    auto* grid = panel ? qobject_cast<QGridLayout*>(panel->layout()) : nullptr;
    if (!grid)
        throw AppError(ErrorClass::InvalidArgument, QStringLiteral("Tab %1 is not laid out in cells").arg(tab));
    grid->addWidget(widget, row, column, rowSpan, 1);
}

void RecordForm::layOutTab(int tab, const QList<QPair<QString, QLayout*>>& boxes, const QList<int>& rowCounts)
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

void RecordForm::buildInnerTabs()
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

void RecordForm::buildTools()
{
    int afterRefresh = m_afterRefresh;
    for (const ToolDecl& tool : m_decl.tools) {
        QWidget* control = nullptr;
        QWidget* named = nullptr; // the control that carries the tool's name
        if (const ValueKindPtr value = tool.valueKind()) {
            control = named = m_toolValues.add(tool.objectName, tool.captionId, value, &m_page);
        } else {
            control = named = captionedButton(&m_page, tool.objectName, tool.captionId);
        }
        if (tool.kind == ToolKind::Picker) {
            auto* combo = static_cast<PickCombo*>(named);
            m_toolPickers.append({combo, &tool});
            if (!tool.addButton.isEmpty()) {
                control = new QWidget(&m_page);
                auto* h = new QHBoxLayout(control);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(combo, 1);
                m_toolAddButtons.append({addPlusButton(control, tool.addButton), &tool});
            }
        }
        if (tool.place == ToolPlace::Panel) {
            // A button spans the row with its caption, a radio box with its title; other
            // controls are captioned beside.
            const bool spans = tool.kind == ToolKind::Button || tool.kind == ToolKind::Radio;
            addPanelRow(tool.tab, spans ? QString() : tool.captionId, control);
        } else {
            // A picker or an edit on the tool bar has its caption left of it.
            QList<QWidget*> parts{control};
            if ((tool.kind == ToolKind::Picker || tool.kind == ToolKind::Edit || tool.kind == ToolKind::Number)
                && !tool.captionId.isEmpty()) {
                auto* label = new QLabel(&m_page);
                CaptionRegistry::instance().addProperty(label, "text", tool.captionId);
                label->setBuddy(named);
                parts.prepend(label);
            }
            // A caption wraps with its control.
            for (QWidget* part : parts) {
                const bool caption = part != parts.last();
                m_toolbar->insertWidget(tool.place == ToolPlace::AfterRefresh ? afterRefresh++ : m_toolbar->count(), part,
                                        caption);
            }
        }
    }
}

void RecordForm::addPanelRow(int tab, const QString& captionId, QWidget* field)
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
            auto* label = new QLabel(&m_page);
            CaptionRegistry::instance().addProperty(label, "text", captionId);
            form->addRow(label, field);
        }
    } else if (auto* box = qobject_cast<QBoxLayout*>(panel->layout())) {
        box->addWidget(field);
    }
}

void RecordForm::addDetailTab(QWidget* page, const QString& captionId)
{
    if (!m_detailTabs)
        return;
    m_detailTabs->addTab(page, QString());
    CaptionRegistry::instance().add(page, captionId, [tabs = m_detailTabs, page](const QString& caption) {
        tabs->setTabText(tabs->indexOf(page), caption);
    });
    applyDetailSwitch();
}

void RecordForm::applyDetailSwitch()
{
    const DetailsDecl::Switch& detailSwitch = m_decl.details.shownBy;
    const bool on = !detailSwitch.key || Config::instance().read(*detailSwitch.key);
    if (m_detailTabs)
        m_detailTabs->setVisible(on && m_detailTabs->count() > 0);
    for (int tab : detailSwitch.tabs) {
        if (const int index = m_tabs ? m_tabs->indexOf(m_panels.value(tab)) : -1; index >= 0)
            m_tabs->setTabVisible(index, on);
    }
}

int RecordForm::currentTab() const
{
    if (!m_tabs)
        return 0;
    return int(m_panels.indexOf(m_tabs->currentWidget()));
}

void RecordForm::showTab(int tab)
{
    if (m_tabs && m_panels.value(tab) && m_tabs->indexOf(m_panels.at(tab)) >= 0)
        m_tabs->setCurrentWidget(m_panels.at(tab));
}

QWidget* RecordForm::buildEditor(const FieldDecl& field)
{
    QWidget* editor = field.value->make(&m_page);
    if (field.kind == FieldKind::Pick)
        m_pickers.append({static_cast<PickCombo*>(editor), &field});
    // A radio box carries its caption as its title; the other editors get a label beside them.
    if (field.kind == FieldKind::Radio)
        field.value->setCaption(editor, field.captionId);
    editor->setObjectName(field.objectName);
    if (field.disabled)
        field.value->enable(editor, false);
    if (field.height > 0) {
        // A memo of a given height does not grow: were it to claim the form's spare height
        // only up to its limit, the form would spread the rest between its rows.
        editor->setMaximumHeight(field.height);
        editor->setSizePolicy(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    return editor;
}

void RecordForm::setRadiosEnabled(bool on)
{
    for (QRadioButton* r : {m_all, m_active, m_inactive})
        if (r)
            r->setEnabled(on);
}

void RecordForm::markRequired(bool on)
{
    const QColor yellow = RowColouring::toColor(RowColouring::NewRecordMarker);
    for (const QString& column : m_decl.required) {
        QWidget* w = m_binder->editor(column);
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
