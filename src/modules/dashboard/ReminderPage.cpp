/*
 * Shows a ReminderList in a read-only table, with tools that refresh the list and mail it. The
 * constructor connects both tools to the list and builds the table with an untitled first column.
 * It redraws the table each time the list emits changed. prepare() refreshes when the page opens.
 * showItems() copies the items, writes one row per item, recomputes the alarm and emits
 * alarmChanged on every fill. A CommitWatch refreshes the list only while the page is visible.
 */
#include "modules/dashboard/ReminderPage.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "modules/dashboard/ReminderList.h"
#include "shell/CaptionRegistry.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

namespace {

ToolPageDecl reminderDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome29");
    d.tools = {PageTool::button(QStringLiteral("btnReminderRefresh"), QStringLiteral("rec_refresh")),
               PageTool::button(QStringLiteral("btnReminderEmail"), QStringLiteral("reminder_email"))};
    return d;
}

} // namespace

ReminderPage::ReminderPage(DataModule& dataModule, ReminderList* list, QWidget* parent)
    : ToolPage(reminderDecl(), parent), m_dataModule(dataModule), m_list(list),
      m_overdueIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning))
{
    // With no list passed in, the page owns one, and that list makes its own cost sums.
    if (!m_list)
        m_list = new ReminderList(m_dataModule, nullptr, this);
    onTool(QStringLiteral("btnReminderRefresh"), [this] { m_list->refresh(); });
    onTool(QStringLiteral("btnReminderEmail"), [this] { m_list->send(window()); });

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("remindertable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    // Column 0 is narrow and untitled. Item texts start at RecordId, so a cell's text index is
    // column minus RecordId.
    m_table->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    m_table->setColumnWidth(0, 12);
    for (int c = RecordId; c < ColumnCount; ++c)
        CaptionRegistry::instance().addHeader(m_table, c, QStringLiteral("reminderlist_%1").arg(c));
    m_table->horizontalHeader()->setStretchLastSection(true);
    addBody(m_table, 1);

    // The page shows the list as it stands and follows it.
    connect(m_list, &ReminderList::changed, this, [this] { showItems(m_list->items()); });
    // A list filled before the page existed, at start-up or login, shows at once rather than after
    // the next changed signal.
    if (!m_list->items().empty())
        showItems(m_list->items());
    // On screen, the list follows each commit of a table the scan reads; hidden, it is read
    // again when the page opens.
    new CommitWatch(m_dataModule, DueItemScan::tables(), [this](const CommitNotice&) {
        if (isVisible())
            btnReminderRefreshClick();
    }, this);
}

bool ReminderPage::prepare()
{
    btnReminderRefreshClick();
    return true;
}

ReminderMail& ReminderPage::reminderMail() const
{
    return m_list->mail();
}

void ReminderPage::showItems(std::vector<DueItem> items)
{
    m_items = std::move(items);
    // Repainting stays off while cells are rebuilt, so the table draws once at the end.
    m_table->setUpdatesEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(int(m_items.size()));
    for (int r = 0; r < int(m_items.size()); ++r) {
        const DueItem& item = m_items[std::size_t(r)];
        const QStringList texts = ReminderList::texts(item);
        for (int column = RecordId; column < ColumnCount; ++column) {
            const QString& text = texts.at(column - RecordId);
            // An empty text gets no table item, so that cell stays null. This is why the icon
            // lookup below can find nothing.
            if (text.isEmpty())
                continue;
            auto* shown = new QTableWidgetItem(text); // the table owns it
            // Numbers stand right-aligned, as in the record pages' grids.
            if (column == RecordId || column == DueOdometer || column == Cost || column == Quantity)
                shown->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, column, shown);
        }
        // The overdue icon goes into the cell that is past due.
        if (item.overdue) {
            // The first present value among due date, due odometer and cost picks the column. An
            // item with only a due odometer marks column 7, DueOdometer. With none present, the
            // value is -1, the column > 0 test fails and no icon is set.
            const int column = item.dueDate ? DueDate : item.dueOdometer ? DueOdometer : item.cost ? Cost : -1;
            if (QTableWidgetItem* due = column > 0 ? m_table->item(r, column) : nullptr)
                due->setIcon(m_overdueIcon);
        }
    }
    m_table->setUpdatesEnabled(true);
    m_alarm = DueItemScan::alarm(m_items);
    // This is emitted after every fill, even when the alarm did not change.
    emit alarmChanged(m_alarm);
}
