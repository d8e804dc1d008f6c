/*
 * Builds a module page from its declaration: a tool bar, a grid of framed groups and a body,
 * stacked in one vertical layout, with every caption registered so it follows the language. The
 * constructor makes the tabs first so that the groups they name land on them, then adds the
 * declared tools and labels. Subclasses add their own rows and body afterwards through addRow and
 * addBody. group() makes each framed group on first use and remembers its form and foot row by
 * caption id. A tool's click or toggle goes through runTool to the handler set with onTool.
 */
#include "pages/record/ToolPage.h"

#include "data/Dataset.h"
#include "pages/record/ModuleOpener.h"
#include "pages/record/UnsavedData.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace PageTool {

PageToolDecl button(const QString& objectName, const QString& captionId)
{
    // The group is left empty, so a tool goes to the tool bar unless inGroup sets a group
    // afterwards.
    return PageToolDecl{objectName, captionId, ToolKind::Button, QString()};
}

PageToolDecl check(const QString& objectName, const QString& captionId)
{
    return PageToolDecl{objectName, captionId, ToolKind::CheckBox, QString()};
}

} // namespace PageTool

namespace PageLabel {

PageLabelDecl caption(const QString& objectName, const QString& captionId)
{
    return PageLabelDecl{objectName, captionId, QString()};
}

} // namespace PageLabel

ToolPage::ToolPage(ToolPageDecl decl, QWidget* parent) : QWidget(parent), m_decl(std::move(decl))
{
    auto* layout = new QVBoxLayout(this);
    m_layout = layout;
    m_toolbar = new QHBoxLayout;
    layout->addLayout(m_toolbar);
    m_toolbar->addStretch(1);
    // The Main button is added after the stretch, so it stays at the right end while addRow
    // inserts tools left of the stretch.
    if (!m_decl.home.isEmpty() && m_decl.homeOnToolBar)
        m_toolbar->addWidget(homeButton(this, m_decl.home));
    m_groups = new QGridLayout;
    layout->addLayout(m_groups);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    // Keeps the tool bar and the groups at the top until a body takes the height.
    layout->addStretch(1);

    if (!m_decl.tabs.isEmpty()) {
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(m_decl.tabsName);
        m_body->addWidget(m_tabs, 1);
        // The body takes the spare height. The outer layout's last item, its trailing stretch, has
        // its factor set to 0.
        m_layout->setStretchFactor(m_body, 1);
        m_layout->setStretch(m_layout->count() - 1, 0);
        for (const PageTabDecl& tab : m_decl.tabs) {
            auto* sheet = new QWidget;
            sheet->setObjectName(tab.objectName);
            auto* column = new QVBoxLayout(sheet);
            auto* grid = new QGridLayout;
            column->addLayout(grid);
            column->addStretch(1);
            const int index = m_tabs->addTab(sheet, QString());
            // The tab's index is looked up on each text change rather than captured from addTab.
            CaptionRegistry::instance().add(sheet, tab.captionId, [tabs = m_tabs, sheet](const QString& text) {
                tabs->setTabText(tabs->indexOf(sheet), text);
            });
            m_tabGroups.append(grid);
            m_tabGroupCount.append(0);
            // m_groupTab is filled before group() runs; that is how group() knows to put the box
            // on this tab's grid. These groups are made here, in the order the tab names them.
            for (const QString& g : tab.groups) {
                m_groupTab.insert(g, index);
                group(g);
            }
        }
    }

    for (const PageToolDecl& t : m_decl.tools) {
        QWidget* control = nullptr;
        if (t.kind == ToolKind::CheckBox) {
            auto* box = new QCheckBox(this);
            box->setObjectName(t.objectName);
            CaptionRegistry::instance().addProperty(box, "text", t.captionId);
            connect(box, &QCheckBox::toggled, this, [this, name = t.objectName] { runTool(name); });
            control = box;
        } else {
            auto* button = captionedButton(this, t.objectName, t.captionId);
            connect(button, &QPushButton::clicked, this, [this, name = t.objectName] { runTool(name); });
            control = button;
        }
        m_tools.insert(t.objectName, control);
        // A foot tool goes into its group's foot row, just left of that row's trailing stretch, so
        // foot tools keep their declared order. group() runs first so the foot row exists. A foot
        // tool without a group falls through to addRow, which puts it on the tool bar.
        if (t.foot && !t.group.isEmpty()) {
            group(t.group);
            QBoxLayout* foot = m_groupFeet.value(t.group);
            foot->insertWidget(foot->count() - 1, control);
        } else {
            addRow(t.group, QString(), control);
        }
    }
    for (const PageLabelDecl& l : m_decl.labels) {
        auto* label = new QLabel(this);
        label->setObjectName(l.objectName);
        // Labels in a group wrap; a label on the tool bar stays on one line.
        label->setWordWrap(!l.group.isEmpty());
        CaptionRegistry::instance().addProperty(label, "text", l.captionId);
        m_labels.insert(l.objectName, label);
        addRow(l.group, QString(), label);
    }
}

QPushButton* ToolPage::button(const QString& objectName) const
{
    return qobject_cast<QPushButton*>(tool(objectName));
}

void ToolPage::onTool(const QString& objectName, std::function<void()> handler)
{
    m_handlers.insert(objectName, std::move(handler));
}

bool ToolPage::runTool(const QString& objectName)
{
    const QByteArray procedure = (objectName + QStringLiteral("Click")).toUtf8();
    return guarded(procedure.constData(), [&] {
        // Copied: the handler may declare handlers of its own.
        const std::function<void()> handler = m_handlers.value(objectName);
        if (handler)
            handler();
    });
}

bool ToolPage::homeClick()
{
    bool left = false;
    const QByteArray procedure = (m_decl.home + QStringLiteral("Click")).toUtf8();
    guarded(procedure.constData(), [&] {
        // Unsaved grid edits are asked about first, then the page's own leave check. Refusing
        // either returns with left false and keeps the page.
        if (m_edits && m_edits->isOpen() && m_edits->hasChanges() && !UnsavedData::mayDrop())
            return;
        if (!mayLeave())
            return;
        // Without a module opener nothing is shown, yet left still becomes true.
        if (ModuleOpener* opener = Session::instance().moduleOpener())
            opener->showMainPage();
        left = true;
    });
    return left;
}

void ToolPage::addRow(const QString& groupCaptionId, const QString& captionId, QWidget* control)
{
    QLabel* caption = nullptr;
    if (!captionId.isEmpty()) {
        caption = new QLabel(this);
        CaptionRegistry::instance().addProperty(caption, "text", captionId);
        caption->setBuddy(control);
    }
    if (groupCaptionId.isEmpty()) {
        // On the tool bar, left of its stretch, in the order added.
        if (caption)
            m_toolbar->insertWidget(m_barTools++, caption);
        // m_barTools counts the controls inserted so far, so each new one goes after them and
        // before the stretch and the Main button.
        m_toolbar->insertWidget(m_barTools++, control);
        return;
    }
    QFormLayout* form = group(groupCaptionId);
    if (caption) {
        form->addRow(caption, control);
    } else if (qobject_cast<QPushButton*>(control)) {
        // A button across the row keeps its own width, at the left.
        auto* row = new QHBoxLayout;
        row->addWidget(control);
        row->addStretch(1);
        form->addRow(row);
    } else {
        form->addRow(control);
    }
}

void ToolPage::addBody(QWidget* widget, int stretch)
{
    widget->setParent(this);
    m_body->addWidget(widget, stretch);
    // Only a body with a stretch takes the spare height from the outer trailing stretch; a body
    // with stretch 0 leaves the groups at the top.
    if (stretch > 0) {
        m_layout->setStretchFactor(m_body, 1);
        m_layout->setStretch(m_layout->count() - 1, 0);
    }
}

QPushButton* ToolPage::homeButton(QWidget* parent, const QString& objectName)
{
    auto* home = captionedButton(parent, objectName, QStringLiteral("rec_main"));
    // Every Main button made here, one per tab, runs the same homeClick.
    connect(home, &QPushButton::clicked, this, &ToolPage::homeClick);
    return home;
}

QFormLayout* ToolPage::group(const QString& captionId)
{
    if (QFormLayout* form = m_groupForms.value(captionId))
        return form;
    auto* box = new QGroupBox(this);
    CaptionRegistry::instance().addProperty(box, "title", captionId);
    auto* column = new QVBoxLayout(box);
    auto* form = new QFormLayout;
    column->addLayout(form);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    column->addLayout(foot);
    m_groupFeet.insert(captionId, foot);
    // A group named by a tab goes on that tab's grid; any other group, including one first named
    // by addRow, goes on the page's grid.
    if (m_groupTab.contains(captionId)) {
        const int tab = m_groupTab.value(captionId);
        // Groups fill rows from left to right. With 2 columns, the fourth group (count 3) goes to
        // row 1, column 1. A declared 0 or a negative number counts as 1 column.
        const int columns = std::max(1, m_decl.tabs.at(tab).groupColumns);
        const int count = m_tabGroupCount[tab]++;
        m_tabGroups.at(tab)->addWidget(box, count / columns, count % columns, Qt::AlignTop);
    } else {
        const int columns = std::max(1, m_decl.groupColumns);
        const int count = m_pageGroupCount++;
        m_groups->addWidget(box, count / columns, count % columns, Qt::AlignTop);
    }
    m_groupForms.insert(captionId, form);
    return form;
}
