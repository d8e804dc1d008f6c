/*
 * Keeps the due items that raise the alarm and emits changed, telling whether the list is
 * non-empty, each time the list is replaced. The list comes from a full scan of its own through
 * refresh, or refreshSoon via a zero-interval single-shot timer. It can also come from a list
 * handed over by take, or from a partial rescan after each commit that the CommitWatch reports on
 * the scanned tables. Both full paths stop the pending timer and call drop on the watch before
 * setting the list.
 */
#include "modules/dashboard/DueAlarm.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"

#include <algorithm>

DueAlarm::DueAlarm(DataModule& dataModule, QObject* parent) : QObject(parent), m_dataModule(dataModule)
{
    m_watch = new CommitWatch(m_dataModule, DueItemScan::tables(), [this](const CommitNotice& notice) {
        guarded("DueAlarm", [&] { follow(notice); });
    }, this);
    m_soon.setSingleShot(true);
    // With a zero interval the refresh runs at the next event-loop turn, and several refreshSoon
    // calls before then restart the timer and give one refresh.
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &DueAlarm::refresh);
}

void DueAlarm::refreshSoon()
{
    m_soon.start();
}

void DueAlarm::refresh()
{
    // Stopping the timer cancels a pending refreshSoon that would otherwise scan again.
    m_soon.stop();
    guarded("DueAlarm", [&] {
        if (!m_dataModule.isConnected())
            return;
        m_watch->drop();
        setHits(DueItemScan::alarmHits(m_dataModule.connection(),
                                       DueScanSettings::fromConfig(Clock::today(), QString(), std::nullopt)));
    });
}

void DueAlarm::take(const std::vector<DueItem>& items)
{
    m_soon.stop();
    m_watch->drop();
    std::vector<DueItem> hits;
    // Only items with raisesAlarm are kept; the stock and service-cost items carry false and drop
    // out.
    std::copy_if(items.begin(), items.end(), std::back_inserter(hits), [](const DueItem& item) { return item.raisesAlarm; });
    setHits(std::move(hits));
}

void DueAlarm::follow(const CommitNotice& notice)
{
    if (!m_dataModule.isConnected())
        return;
    // What the commit may have changed is looked at again; the other hits stay.
    std::vector<DueItem> hits = DueItemScan::alarmHits(
        m_dataModule.connection(), DueScanSettings::fromConfig(Clock::today(), QString(), std::nullopt), &notice);
    // A kept hit inside the notice's scope is dropped because the fresh scan has just re-examined
    // it. After a commit that wrote SERVICE for vehicle A, for example, an old SERVICE hit for A
    // gives way to the new result, while one for vehicle B stays.
    for (const DueItem& kept : m_hits)
        if (!DueItemScan::withinNotice(kept, notice))
            hits.push_back(kept);
    setHits(std::move(hits));
}

void DueAlarm::setHits(std::vector<DueItem> hits)
{
    m_hits = std::move(hits);
    // changed is emitted on every replacement, even when the raised state stays the same.
    emit changed(isRaised());
}
