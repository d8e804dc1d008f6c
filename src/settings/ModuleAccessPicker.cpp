/*
 * Shows a user's module-access code as a tree of check boxes. Each offered module is a child item
 * carrying its number in ModuleNumberRole, grouped under auto-tristate group items. setChoices
 * rebuilds the tree and then shows the current code. setCode stores a code and shows it. code()
 * returns the stored text until the user changes a box; after that it rebuilds the code from the
 * ticked numbers plus any token that names no offered module. m_showing keeps programmatic check
 * changes from counting as edits.
 */
#include "settings/ModuleAccessPicker.h"

#include "shell/CaptionRegistry.h"
#include "strings/Catalogue.h"

#include <algorithm>

namespace {

// The module number is kept on each item under this role; moduleItem, checkedNumbers and showCode
// read it back.
constexpr int ModuleNumberRole = Qt::UserRole + 1;

// A caption that follows the language where the catalogue holds it.
void followCaption(QTreeWidget* tree, QTreeWidgetItem* item, const QString& id, const QString& text)
{
    item->setText(0, text);
    // Only ids the catalogue holds are registered to follow the language; other captions keep the
    // text given here.
    if (!id.isEmpty() && Catalogue::contains(id))
        CaptionRegistry::instance().add(tree, id, [item](const QString& t) { item->setText(0, t); });
}

} // namespace

ModuleAccessPicker::ModuleAccessPicker(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMinimumHeight(260);
    // itemChanged also fires for setCheckState calls and for a group's automatic tristate update;
    // m_showing keeps those from marking the code edited.
    connect(this, &QTreeWidget::itemChanged, this, [this] {
        if (m_showing)
            return;
        m_edited = true;
        emit codeEdited();
    });
}

void ModuleAccessPicker::setChoices(const QList<Rights::ModuleChoice>& choices)
{
    m_showing = true;
    clear();
    QTreeWidgetItem* group = nullptr;
    QString groupText;
    for (const Rights::ModuleChoice& choice : choices) {
        // A new group starts whenever the group text differs from the previous choice's, so the
        // same group given twice, but not one after the other, appears as two group items.
        if (!group || choice.group != groupText) {
            group = new QTreeWidgetItem(this);
            groupText = choice.group;
            followCaption(this, group, choice.groupId, choice.group);
            // ItemIsAutoTristate makes the group's box follow its children and set or clear all of
            // them when clicked.
            group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
        }
        auto* item = new QTreeWidgetItem(group);
        followCaption(this, item, choice.captionId, choice.caption);
        item->setData(0, ModuleNumberRole, choice.number);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    expandAll();
    m_showing = false;
    // The rebuilt items are unchecked; showCode then ticks them from the current m_code.
    showCode();
}

// A linear search through every group's children that returns the first item with the number.
QTreeWidgetItem* ModuleAccessPicker::moduleItem(int number) const
{
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, ModuleNumberRole).toInt() == number)
                return group->child(i);
    }
    return nullptr;
}

QList<int> ModuleAccessPicker::checkedNumbers() const
{
    QList<int> numbers;
    for (int g = 0; g < topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->checkState(0) == Qt::Checked)
                numbers.append(group->child(i)->data(0, ModuleNumberRole).toInt());
    }
    return numbers;
}

QString ModuleAccessPicker::code() const
{
    if (!m_edited)
        return m_code;
    QList<int> numbers = checkedNumbers();
    // Numbers are sorted ascending, whatever order the tree shows them in.
    std::sort(numbers.begin(), numbers.end());
    QStringList tokens;
    for (int number : numbers)
        tokens.append(QString::number(number));
    // What names no module offered here keeps its place in the code.
    for (const QString& token : Rights::codeTokens(m_code)) {
        bool isNumber = false;
        const int number = token.toInt(&isNumber);
        // Example: stored ",30,99,abc," with 30 offered but unticked, 31 ticked, and 99 not
        // offered gives the tokens 31, 99, abc.
        if (!(isNumber && moduleItem(number)) && !tokens.contains(token))
            tokens.append(token);
    }
    return Rights::codeOf(tokens);
}

void ModuleAccessPicker::setCode(const QString& code)
{
    m_code = code;
    m_edited = false;
    showCode();
}

void ModuleAccessPicker::showCode()
{
    m_showing = true;
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            const int number = item->data(0, ModuleNumberRole).toInt();
            // An empty code ticks the default modules instead of none.
            const bool granted = m_code.isEmpty() ? Rights::defaultModuleNumbers().contains(number)
                                                  : Rights::moduleGranted(m_code, number);
            item->setCheckState(0, granted ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_showing = false;
}
