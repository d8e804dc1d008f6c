/*
 * Rebuilds Qt form layouts that already hold their widgets. Rows are taken out of a QFormLayout
 * and re-added to new forms, row containers or tab controls, so the widgets are kept and only
 * their layout homes change. Finding an editor's row climbs from the editor to the ancestor that a
 * form holds directly, so editors already wrapped in a container are still found. New group box
 * titles and tab captions are registered with the caption registry by catalogue id.
 */
#include "modules/vehicles/PanelLayout.h"

#include "shell/CaptionRegistry.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The form row that holds a widget: the widget itself or the row container it sits in.
QFormLayout* formOf(QWidget* widget, QWidget** rowWidget)
{
    // Climbs the parents until a widget is a direct item of its parent's form layout. For example,
    // an editor inside an addBeside container is found through that container.
    for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget()) {
        auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout());
        if (form && form->indexOf(w) >= 0) {
            *rowWidget = w;
            return form;
        }
    }
    // Null when no ancestor sits in a form; rowWidget is then left unset.
    return nullptr;
}

// Moves up to `rows` rows from the top of `from` into a new form on `box`, stopping early when
// `from` runs empty. The layout items are deleted, but their widgets are added to the new form,
// which reparents them. A field with no label is added as a row spanning both columns.
QFormLayout* takeInto(QFormLayout* from, int rows, QWidget* box)
{
    auto* to = new QFormLayout(box);
    for (int i = 0; i < rows && from->rowCount() > 0; ++i) {
        const QFormLayout::TakeRowResult taken = from->takeRow(0);
        QWidget* label = taken.labelItem ? taken.labelItem->widget() : nullptr;
        QWidget* field = taken.fieldItem ? taken.fieldItem->widget() : nullptr;
        delete taken.labelItem;
        delete taken.fieldItem;
        if (label)
            to->addRow(label, field);
        else if (field)
            to->addRow(field);
    }
    return to;
}

} // namespace

void PanelLayout::groupRows(QWidget* panel, const QList<Group>& groups, int columns)
{
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    // A panel without a form layout, or a column count below one, is left as it is.
    if (!form || columns < 1)
        return;
    // The form's rows are taken out into the boxes; the panel then gets the columns of boxes.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    QList<QVBoxLayout*> stacks;
    QList<int> heights;
    // Each column's stack gets a stretch factor of 1, so the columns share the width equally.
    for (int c = 0; c < columns; ++c) {
        stacks << new QVBoxLayout;
        heights << 0;
        row->addLayout(stacks.last(), 1);
    }
    const auto addBox = [&](const QString& captionId, int rows) {
        QWidget* box = nullptr;
        if (captionId.isEmpty()) {
            box = new QWidget(holder);
        } else {
            auto* group = new QGroupBox(holder);
            CaptionRegistry::instance().addProperty(group, "title", captionId);
            box = group;
        }
        takeInto(form, rows, box);
        // The box goes to the column with the fewest rows so far, the first one on a tie. For
        // example, with two columns and groups of 5, 3 and 2 rows, the heights go 5|0, then 5|3,
        // then 5|5.
        const auto lowest = std::min_element(heights.begin(), heights.end());
        const auto column = std::distance(heights.begin(), lowest);
        stacks.at(column)->addWidget(box);
        *lowest += rows;
    };
    for (const Group& g : groups)
        addBox(g.captionId, g.rows);
    // Rows that no group claimed go into a last untitled box, placed by the same rule.
    if (form->rowCount() > 0)
        addBox(QString(), form->rowCount());
    // The trailing stretch keeps the boxes at the top of each column.
    for (QVBoxLayout* stack : stacks)
        stack->addStretch(1);
    // The emptied form is deleted first because a widget holds only one layout, and the panel
    // needs a new one.
    delete form;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(holder);
}

void PanelLayout::addBeside(QWidget* editor, QWidget* extra)
{
    QWidget* rowWidget = nullptr;
    QFormLayout* form = formOf(editor, &rowWidget);
    if (!form)
        return;
    int row = -1;
    QFormLayout::ItemRole role{};
    form->getWidgetPosition(rowWidget, &row, &role);
    // The whole row is taken out and inserted again at the same index, with a container in the
    // field place, so the label keeps its row.
    const QFormLayout::TakeRowResult taken = form->takeRow(row);
    QWidget* label = taken.labelItem ? taken.labelItem->widget() : nullptr;
    delete taken.labelItem;
    delete taken.fieldItem;
    // Adding rowWidget to the container's layout reparents it from the form's widget into the
    // container.
    auto* container = new QWidget(form->parentWidget());
    auto* h = new QHBoxLayout(container);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(rowWidget, 1);
    h->addWidget(extra);
    form->insertRow(row, label, container);
}

void PanelLayout::hideRow(QWidget* editor)
{
    QWidget* rowWidget = nullptr;
    // A widget that sits in no form is ignored.
    if (QFormLayout* form = formOf(editor, &rowWidget))
        form->setRowVisible(rowWidget, false);
}

QTabWidget* PanelLayout::moveTabs(QTabWidget* outer, const QList<int>& indexes, const QStringList& captionIds,
                                  QWidget* host, const QString& objectName)
{
    // The pages are collected before any removal because removing a tab shifts the indexes of the
    // tabs after it.
    QList<QWidget*> pages;
    for (int index : indexes)
        pages << outer->widget(index);
    for (QWidget* page : pages)
        outer->removeTab(outer->indexOf(page));
    auto* inner = new QTabWidget(host);
    inner->setObjectName(objectName);
    for (int i = 0; i < pages.size(); ++i) {
        inner->addTab(pages.at(i), QString());
        // Each tab starts with empty text, which the registry callback sets through the tab's
        // index i in the inner control. A missing caption id is passed as an empty QString.
        CaptionRegistry::instance().add(pages.at(i), captionIds.value(i),
                                        [inner, i](const QString& text) { inner->setTabText(i, text); });
    }
    // Without a layout on host, the new control is only parented to host, not laid out.
    if (QLayout* layout = host->layout())
        layout->addWidget(inner);
    return inner;
}
