#include "shell/CurrentVehicleFollow.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"

namespace {

const char* const ActiveVehicles = "tblActiveVehicle";
const QString Name = QStringLiteral("IDNAME");

} // namespace

CurrentVehicleFollow::CurrentVehicleFollow(DataModule& dataModule, QObject* parent)
    : QObject(parent), m_dataModule(dataModule)
{
    m_watch = new CommitWatch(
        m_dataModule, {QStringLiteral("VEHICLE")},
        [this](const CommitNotice& notice) { guarded("CurrentVehicleFollow", [&] { follow(notice); }); }, this);
}

void CurrentVehicleFollow::follow(const CommitNotice& notice)
{
    if (!m_dataModule.isConnected())
        return;
    Dataset& active = m_dataModule.dataset(QLatin1String(ActiveVehicles));
    const QString current = Session::instance().currentVehicle();
    active.refresh();
    m_dataModule.dataset(QStringLiteral("qryVehicle")).refresh();

    if (!current.isEmpty() && active.find(Name, current) < 0) {
        // Renamed: the new name; gone from the active list: the first active vehicle or none.
        const QString newName = notice.renamed().value(current);
        QString next;
        if (!newName.isEmpty() && active.find(Name, newName) >= 0)
            next = newName;
        else if (active.rowCount() > 0)
            next = active.value(0, Name).toString();
        if (!next.isEmpty())
            active.setCurrentRow(active.find(Name, next));
        Session::instance().setCurrentVehicle(next);
    }
    // The records of a renamed vehicle hold the new name now, in every dataset.
    if (!notice.renamed().isEmpty())
        m_dataModule.RefreshAll();
}
