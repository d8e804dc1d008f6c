#include "modules/dashboard/ReminderPage.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "modules/dashboard/MainCostSums.h"
#include "modules/dashboard/ReminderMail.h"
#include "shell/CaptionRegistry.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "shell/Clock.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

namespace {

QString plainNumber(double value)
{
    return StoredFormat::formatNumber(value, 10, DisplayFormats::current().decimalSeparator);
}

QString money(double value)
{
    return DecimalMask::fromConfig().format(value, DisplayFormats::current().decimalSeparator);
}

ToolPageDecl reminderDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome29");
    d.tools = {PageTool::button(QStringLiteral("btnReminderRefresh"), QStringLiteral("rec_refresh")),
               PageTool::button(QStringLiteral("btnReminderEmail"), QStringLiteral("reminder_email"))};
    return d;
}

} // namespace

ReminderPage::ReminderPage(DataModule& dataModule, MainCostSums* costs, QWidget* parent)
    : ToolPage(reminderDecl(), parent), m_dataModule(dataModule), m_costs(costs),
      m_overdueIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning))
{
    if (!m_costs)
        m_costs = new MainCostSums(m_dataModule, this);
    onTool(QStringLiteral("btnReminderRefresh"), [this] { refresh(); });
    m_mail = new ReminderMail(m_dataModule, this);
    onTool(QStringLiteral("btnReminderEmail"), [this] { m_mail->send(listTexts(), window()); });

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("remindertable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    m_table->setColumnWidth(0, 12);
    for (int c = RecordId; c < ColumnCount; ++c)
        CaptionRegistry::instance().addHeader(m_table, c, QStringLiteral("reminderlist_%1").arg(c));
    m_table->horizontalHeader()->setStretchLastSection(true);
    addBody(m_table, 1);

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

void ReminderPage::finishReminderEmail()
{
    m_mail->finish();
}

QList<QStringList> ReminderPage::listTexts() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        QStringList cells;
        for (int c = RecordId; c < ColumnCount; ++c) {
            const QTableWidgetItem* item = m_table->item(r, c);
            cells.append(item ? item->text() : QString());
        }
        rows.append(cells);
    }
    return rows;
}

void ReminderPage::refresh()
{
    WaitCursor wait;
    showItems({});
    const QString vehicle = Session::instance().currentVehicle();
    const Connection& connection = m_dataModule.connection();
    // The Main page's service total of the current vehicle, for its service cost limit, as
    // the sums stand after the commits heard so far.
    std::optional<double> serviceTotal;
    if (!vehicle.isEmpty()) {
        m_costs->flush();
        serviceTotal = m_costs->sums(vehicle).s5;
    }
    showItems(DueItemScan::run(connection, DueScanSettings::fromConfig(Clock::today(), vehicle, serviceTotal)));
    emit scanned(m_items);
}

void ReminderPage::showItems(std::vector<DueItem> items)
{
    m_items = std::move(items);
    const QString dateFormat = DisplayFormats::current().shortDateFormat;
    m_table->setUpdatesEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(int(m_items.size()));
    for (int r = 0; r < int(m_items.size()); ++r) {
        const DueItem& item = m_items[std::size_t(r)];
        const auto cell = [&](int column, const QString& text) {
            if (text.isEmpty())
                return;
            auto* shown = new QTableWidgetItem(text); // the table owns it
            // Numbers stand right-aligned, as in the record pages' grids.
            if (column == RecordId || column == DueOdometer || column == Cost || column == Quantity)
                shown->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, column, shown);
        };
        cell(RecordId, QString::number(item.recordId));
        cell(Module, item.module);
        cell(Vehicle, item.vehicle);
        cell(Person, item.person);
        cell(Name, item.name);
        if (item.dueDate)
            cell(DueDate, item.dueDate->toString(dateFormat));
        if (item.dueOdometer)
            cell(DueOdometer, plainNumber(*item.dueOdometer));
        if (item.cost)
            cell(Cost, money(*item.cost));
        cell(Quantity, item.quantity);
        // The overdue icon goes into the cell that is past due.
        if (item.overdue) {
            const int column = item.dueDate ? DueDate : item.dueOdometer ? DueOdometer : item.cost ? Cost : -1;
            if (QTableWidgetItem* due = column > 0 ? m_table->item(r, column) : nullptr)
                due->setIcon(m_overdueIcon);
        }
    }
    m_table->setUpdatesEnabled(true);
    m_alarm = DueItemScan::alarm(m_items);
    emit alarmChanged(m_alarm);
}
