/*
 * Turns the due-item scan for the session's current vehicle into a list and hands that list out as
 * cell texts, both for the Reminder page and for the reminder e-mail. refresh() empties the list
 * and emits changed. It then fills the list and emits changed and scanned. rows() passes each item
 * through texts(), and send() gives those rows to the mail object the constructor made.
 */
#include "modules/dashboard/ReminderList.h"

#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "modules/dashboard/MainCostSums.h"
#include "modules/dashboard/ReminderMail.h"
#include "shell/Clock.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"

ReminderList::ReminderList(DataModule& dataModule, MainCostSums* costs, QObject* parent)
    : QObject(parent), m_dataModule(dataModule), m_costs(costs)
{
    // When no cost sums are passed in, the list makes its own as a child object, and the service
    // total then comes from those sums.
    if (!m_costs)
        m_costs = new MainCostSums(m_dataModule, this);
    m_mail = new ReminderMail(m_dataModule, this);
}

void ReminderList::refresh()
{
    WaitCursor wait;
    m_items.clear();
    // The first emit lets viewers show the emptied list while the scan runs. If the scan throws,
    // m_items is still empty.
    emit changed();
    const QString vehicle = Session::instance().currentVehicle();
    // The Main page's service total of the current vehicle, for its service cost limit, as
    // the sums stand after the commits heard so far.
    std::optional<double> serviceTotal;
    // With no current vehicle, serviceTotal stays nullopt for the scan's cost limit.
    if (!vehicle.isEmpty()) {
        m_costs->flush();
        serviceTotal = m_costs->sums(vehicle).s5;
    }
    m_items = DueItemScan::run(m_dataModule.connection(), DueScanSettings::fromConfig(Clock::today(), vehicle, serviceTotal));
    emit changed();
    emit scanned(m_items);
}

QStringList ReminderList::texts(const DueItem& item)
{
    const DisplayFormats& formats = DisplayFormats::current();
    QStringList cells;
    // The cell order follows ReminderPage's columns RecordId to Quantity. An absent due date, due
    // odometer or cost becomes an empty text.
    cells << QString::number(item.recordId) << item.module << item.vehicle << item.person << item.name
          << (item.dueDate ? item.dueDate->toString(formats.shortDateFormat) : QString())
          << (item.dueOdometer ? StoredFormat::formatNumber(*item.dueOdometer, 10, formats.decimalSeparator) : QString())
          << (item.cost ? DecimalMask::fromConfig().format(*item.cost, formats.decimalSeparator) : QString())
          << item.quantity;
    return cells;
}

QList<QStringList> ReminderList::rows() const
{
    QList<QStringList> rows;
    rows.reserve(qsizetype(m_items.size()));
    for (const DueItem& item : m_items)
        rows.append(texts(item));
    return rows;
}

void ReminderList::send(QWidget* window)
{
    m_mail->send(rows(), window);
}
