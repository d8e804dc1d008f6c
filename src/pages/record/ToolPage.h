#pragma once
// The base of the module pages that are no record page (calculators, charts, comparison, query
// maker, SQL, import, online data, administration, settings, backup, messages, reports): a
// tool bar with the page's declared tools on the left and its Main button on the right, framed
// groups below it that hold declared tools, captioned labels and the page's own captioned
// controls, and the page's body under them. Every caption follows the language through the
// caption registry.
//
// A tool's handler runs in the error guard under "<objectName>Click"; Main runs under
// "<Main button>Click", asks about the edits of a grid the page keeps (keepEditsOf) and the
// page's leave check, and then shows the Main page.
//
//   ToolPageDecl loanDecl()
//   {
//       ToolPageDecl d;
//       d.home = "btnHome36";
//       d.tools = {PageTool::button("btnCalcLoan", "loan_calculate").inGroup("loan_inputs")};
//       d.labels = {PageLabel::caption("lblloanhint", "loan_hint").inGroup("loan_inputs")};
//       return d;
//   }
//
//   LoanPage::LoanPage(QWidget* parent) : ToolPage(loanDecl(), parent)
//   {
//       addRow("loan_inputs", "loan_amount", m_amount = new QLineEdit);
//       addBody(m_table = new QTableWidget, 1);
//       onTool("btnCalcLoan", [this] { calculate(); });
//   }
//
// The places are named: an empty group is the tool bar, any other the framed group of that
// caption id, made where it is first named (declared tools, then labels, then addRow). A page
// of several tools may declare a tab control: the groups a tab names sit on that tab, made in
// the order it names them; the tab control takes the body's first place.
#include "pages/record/ModulePage.h"
#include "pages/record/RecordPageDecl.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class Dataset;
class QBoxLayout;
class QFormLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// A control of the page's own: a button, or a check box whose handler runs when it toggles.
struct PageToolDecl {
    QString objectName;
    QString captionId;
    ToolKind kind = ToolKind::Button;
    QString group; // caption id of the framed group; empty: the tool bar
    bool foot = false; // in the group's foot row, under every field of the group

    PageToolDecl& inGroup(const QString& groupCaptionId)
    {
        group = groupCaptionId;
        return *this;
    }
    // Under the group's fields (a Calculate under its inputs), whenever the page adds them.
    PageToolDecl& atFoot()
    {
        foot = true;
        return *this;
    }
};

// A label whose text is a catalogue text.
struct PageLabelDecl {
    QString objectName;
    QString captionId;
    QString group; // caption id of the framed group; empty: the tool bar

    PageLabelDecl& inGroup(const QString& groupCaptionId)
    {
        group = groupCaptionId;
        return *this;
    }
};

namespace PageTool {
PageToolDecl button(const QString& objectName, const QString& captionId);
PageToolDecl check(const QString& objectName, const QString& captionId);
} // namespace PageTool

namespace PageLabel {
PageLabelDecl caption(const QString& objectName, const QString& captionId);
} // namespace PageLabel

// A tab of the page's tab control and the framed groups on it.
struct PageTabDecl {
    QString objectName; // the tab's page
    QString captionId;
    QStringList groups; // caption ids of its groups, in their order
    int groupColumns = 1;
};

struct ToolPageDecl {
    QString home; // the Main button "btnHome<N>"
    // The Main button stands at the tool bar's right end; a page whose parts carry a Main each
    // (its tabs) places them itself instead (homeButton), the first under the name above.
    bool homeOnToolBar = true;
    QList<PageToolDecl> tools;
    QList<PageLabelDecl> labels;
    int groupColumns = 1; // the framed groups are laid out in this many columns
    QString tabsName;      // the tab control's object name
    QList<PageTabDecl> tabs;
};

class ToolPage : public QWidget, public ModulePage {
    Q_OBJECT
public:
    explicit ToolPage(ToolPageDecl decl, QWidget* parent = nullptr);

    // A declared tool, a declared tool that is a button, and a declared label, by object name.
    QWidget* tool(const QString& objectName) const { return m_tools.value(objectName); }
    QPushButton* button(const QString& objectName) const;
    QLabel* label(const QString& objectName) const { return m_labels.value(objectName); }
    // The declared tab control; nullptr without tabs.
    QTabWidget* tabs() const { return m_tabs; }

    // Runs a declared tool's handler in its guard, as a click on the tool does, whether the
    // tool is on screen or not. False when the handler failed (it has been logged).
    bool runTool(const QString& objectName);

public slots:
    // Main: the page's leave check, then the Main page. True when the page was left.
    bool homeClick();

protected:
    // The handler of a declared tool: a button's click, a check box's toggle.
    void onTool(const QString& objectName, std::function<void()> handler);
    // A control of the page's own at a named place, with its caption left of it (no caption:
    // across the group's width).
    void addRow(const QString& group, const QString& captionId, QWidget* control);
    // The page's body below the groups, in the order added.
    void addBody(QWidget* widget, int stretch = 0);
    // A Main button for a part of the page that carries its own (a tab): it runs Main.
    QPushButton* homeButton(QWidget* parent, const QString& objectName);

    // The dataset whose rows the page lets the user edit in place (a grid): Main asks the
    // record pages' unsaved-data question about its changes not written yet before the leave
    // check; No keeps the page and the changes.
    void keepEditsOf(const Dataset& dataset) { m_edits = &dataset; }
    // Main's leave check: a page that holds input it would lose asks here and drops it when
    // the user lets it go. False keeps the page on screen.
    virtual bool mayLeave() { return true; }

private:
    QFormLayout* group(const QString& captionId);

    ToolPageDecl m_decl;
    QVBoxLayout* m_layout = nullptr;
    QBoxLayout* m_toolbar = nullptr;
    int m_barTools = 0; // the tool bar's own controls, left of its stretch
    QGridLayout* m_groups = nullptr;
    QVBoxLayout* m_body = nullptr;
    QHash<QString, QFormLayout*> m_groupForms;
    QHash<QString, QBoxLayout*> m_groupFeet; // each group's foot row
    int m_pageGroupCount = 0;                // the groups on the page itself
    QTabWidget* m_tabs = nullptr;
    QHash<QString, int> m_groupTab;  // the tab of each group a tab names
    QList<QGridLayout*> m_tabGroups; // each tab's groups
    QList<int> m_tabGroupCount;
    QHash<QString, QWidget*> m_tools;
    QHash<QString, QLabel*> m_labels;
    QHash<QString, std::function<void()>> m_handlers;
    const Dataset* m_edits = nullptr;
};
