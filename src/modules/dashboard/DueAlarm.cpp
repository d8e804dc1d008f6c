#include "modules/dashboard/DueAlarm.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "modules/dashboard/DueItemScan.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"

DueAlarm::DueAlarm(DataModule& dataModule, QObject* parent) : QObject(parent), m_dataModule(dataModule)
{
    m_watch = new CommitWatch(m_dataModule, DueItemScan::tables(), [this](const QSet<QString>&) { refresh(); }, this);
}

void DueAlarm::flush()
{
    m_watch->flush();
}

void DueAlarm::refresh()
{
    guarded("DueAlarm", [&] {
        if (!m_dataModule.isConnected())
            return;
        const bool raised = DueItemScan::anyAlarm(m_dataModule.connection(),
                                                  DueScanSettings::fromConfig(Clock::today(), QString(), std::nullopt));
        m_raised = raised;
        emit changed(raised);
    });
}
