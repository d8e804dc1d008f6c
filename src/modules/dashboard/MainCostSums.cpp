/*
 * Keeps the Main page's cost sums for one vehicle and one set of boxes, together with the
 * per-table parts they are summed from, so that a commit reads again only the tables it touched.
 * read fills every part; afterwards the CommitWatch runs follow inside guarded, and follow ignores
 * notices until a first read and while the data module is disconnected.
 */
#include "modules/dashboard/MainCostSums.h"

#include "data/CommitWatch.h"
#include "data/CostBoxesConfig.h"
#include "data/DataModule.h"
#include "shell/ErrorLog.h"

MainCostSums::MainCostSums(DataModule& dataModule, QObject* parent) : QObject(parent), m_dataModule(dataModule)
{
    m_watch = new CommitWatch(m_dataModule, MakeFullStat::tables(), [this](const CommitNotice& notice) {
        guarded("MakeFullStat", [&] { follow(notice); });
    }, this);
}

void MainCostSums::read(const QString& vehicle, const CostBoxes& boxes)
{
    m_watch->drop();
    const Connection& connection = m_dataModule.connection();
    MakeFullStat::Parts parts;
    MakeFullStat::read(connection, vehicle, boxes, MakeFullStat::tables(), parts);
    m_units = ConsumptionUnit::ofVehicle(connection, vehicle);
    m_parts = std::move(parts);
    m_sums = MakeFullStat::sums(m_parts);
    m_vehicle = vehicle;
    m_boxes = boxes;
    m_read = true;
}

const CostSums& MainCostSums::sums(const QString& vehicle)
{
    // Boxes are not compared: a later call for the same vehicle returns the kept sums read with
    // the earlier boxes.
    if (!m_read || vehicle != m_vehicle)
        read(vehicle, CostBoxesConfig::read());
    return m_sums;
}

void MainCostSums::flush()
{
    m_watch->flush();
}

void MainCostSums::follow(const CommitNotice& notice)
{
    if (!m_read || !m_dataModule.isConnected())
        return;
    // A rename of the kept vehicle reads everything again under the new name, with the same boxes.
    const QString renamed = notice.renamed().value(m_vehicle);
    if (!renamed.isEmpty()) {
        read(renamed, m_boxes);
        emit changed();
        return;
    }
    QSet<QString> touched;
    for (const QString& table : MakeFullStat::tables())
        if (notice.touches({table}, m_vehicle))
            touched.insert(table);
    if (touched.isEmpty())
        return;
    const Connection& connection = m_dataModule.connection();
    // The touched tables and the existing parts go in together, so only those tables are read
    // again before all parts are summed.
    MakeFullStat::read(connection, m_vehicle, m_boxes, touched, m_parts);
    if (touched.contains(QStringLiteral("VEHICLE")))
        m_units = ConsumptionUnit::ofVehicle(connection, m_vehicle);
    m_sums = MakeFullStat::sums(m_parts);
    emit changed();
}
