#include "shell/CurrentVehicleFollow.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"

#include <QSqlQuery>

namespace {

const char* const ActiveVehicles = "tblActiveVehicle";
const QString Name = QStringLiteral("IDNAME");

} // namespace

CurrentVehicleFollow::CurrentVehicleFollow(DataModule& dataModule, QObject* parent)
    : QObject(parent), m_dataModule(dataModule)
{
    m_watch = new CommitWatch(
        m_dataModule, {QStringLiteral("VEHICLE")},
        [this](const QSet<QString>&) { guarded("CurrentVehicleFollow", [&] { follow(); }); }, this);
    if (m_dataModule.isConnected())
        m_names = storedNames();
}

void CurrentVehicleFollow::flush()
{
    m_watch->flush();
}

QHash<qint64, QString> CurrentVehicleFollow::storedNames() const
{
    QHash<qint64, QString> names;
    QSqlQuery q = m_dataModule.connection().query(QStringLiteral("SELECT ID, IDNAME FROM VEHICLE"));
    while (q.next())
        names.insert(q.value(0).toLongLong(), q.value(1).toString());
    return names;
}

void CurrentVehicleFollow::follow()
{
    if (!m_dataModule.isConnected())
        return;
    Dataset& active = m_dataModule.dataset(QLatin1String(ActiveVehicles));
    // The names before the commit: as last followed, and as the active list still holds them.
    QHash<qint64, QString> before = m_names;
    for (int row = 0; row < active.rowCount(); ++row)
        before.insert(active.id(row), active.value(row, Name).toString());
    const QString current = Session::instance().currentVehicle();
    const qint64 currentId = before.key(current, 0);

    const QHash<qint64, QString> after = storedNames();
    m_names = after;
    bool renamed = false;
    for (auto it = before.constBegin(); it != before.constEnd() && !renamed; ++it)
        renamed = after.contains(it.key()) && after.value(it.key()) != it.value();

    active.refresh();
    m_dataModule.dataset(QStringLiteral("qryVehicle")).refresh();

    if (!current.isEmpty() && active.find(Name, current) < 0) {
        // Renamed: the new name; gone from the active list: the first active vehicle or none.
        const QString newName = currentId > 0 ? after.value(currentId) : QString();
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
    if (renamed)
        m_dataModule.RefreshAll();
}
