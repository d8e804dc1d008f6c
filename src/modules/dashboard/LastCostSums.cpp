/*
 * Keeps one cost-sum reading per data module in a hidden child object, found again by its object
 * name, so that repeated calls skip MakeFullStat. The kept reading is returned only when the
 * connection, the vehicle, the boxes, the connection's change count and the file's data version
 * all equal those of the reading; otherwise it reads again and overwrites the kept copy.
 */
#include "modules/dashboard/LastCostSums.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "modules/dashboard/MakeFullStat.h"

#include <QObject>

namespace {

// The reading, a child of the data module, so that it ends with it.
class Kept : public QObject {
    Q_OBJECT
public:
    explicit Kept(DataModule& dataModule) : QObject(&dataModule) { setObjectName(QStringLiteral("lastCostSums")); }

    // Compared by address, so a different Connection object never matches, even for the same file;
    // being null at first, it makes the first call always read.
    const Connection* connection = nullptr;
    QString vehicle;
    CostBoxes boxes;
    qint64 ownChanges = -1;
    qint64 dataVersion = -1;
    CostSums sums;
};

} // namespace

CostSums LastCostSums::sums(DataModule& dataModule, const QString& vehicle, const CostBoxes& boxes)
{
    const Connection& connection = dataModule.connection();
    // Only direct children are searched; the first call creates the reading.
    auto* kept = dataModule.findChild<Kept*>(QStringLiteral("lastCostSums"), Qt::FindDirectChildrenOnly);
    if (!kept)
        kept = new Kept(dataModule);
    // Both counters are taken before the reading, so a write during it makes the next call read
    // again.
    const qint64 ownChanges = connection.totalChanges();
    const qint64 dataVersion = connection.dataVersion();
    if (kept->connection == &connection && kept->vehicle == vehicle && kept->boxes == boxes &&
        kept->ownChanges == ownChanges && kept->dataVersion == dataVersion)
        return kept->sums;
    kept->sums = MakeFullStat::sums(connection, vehicle, boxes);
    kept->connection = &connection;
    kept->vehicle = vehicle;
    kept->boxes = boxes;
    kept->ownChanges = ownChanges;
    kept->dataVersion = dataVersion;
    return kept->sums;
}

#include "LastCostSums.moc"
