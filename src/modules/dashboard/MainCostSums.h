#pragma once
// The cost sums of the Main page's vehicle (MakeFullStat), kept by the Main page and shared
// with the Reminder page's service-cost limit, so that a vehicle pick or a login reads them
// once. MakeFullStat (read) reads all of them; afterwards the kept sums follow the commit
// notice for themselves: a commit that wrote rows of this vehicle reads again the sums of the
// tables it wrote, a commit of another vehicle reads nothing. The units of the fuel quantities
// come with the vehicle's row.
#include "data/MakeFullStat.h"
#include "rules/CostBoxes.h"
#include "rules/CostSummary.h"
#include "pages/record/ConsumptionUnit.h"

#include <QObject>
#include <QString>

class CommitNotice;
class CommitWatch;
class DataModule;

class MainCostSums : public QObject {
    Q_OBJECT
public:
    explicit MainCostSums(DataModule& dataModule, QObject* parent = nullptr);

    // MakeFullStat: every sum of the vehicle with these boxes, read now.
    void read(const QString& vehicle, const CostBoxes& boxes);
    // The kept sums when they are of this vehicle, else those read now with the boxes of the
    // configuration (and kept).
    const CostSums& sums(const QString& vehicle);

    const QString& vehicle() const { return m_vehicle; }
    const CostSums& sums() const { return m_sums; }
    // The boxes the kept sums were read with.
    const CostBoxes& boxes() const { return m_boxes; }
    const ConsumptionUnit::Units& units() const { return m_units; }
    // Follows a waiting commit now instead of at the next turn of the event loop.
    void flush();

signals:
    // The kept sums changed after a commit.
    void changed();

private:
    void follow(const CommitNotice& notice);

    DataModule& m_dataModule;
    CommitWatch* m_watch = nullptr;
    QString m_vehicle;
    bool m_read = false;
    CostBoxes m_boxes;
    MakeFullStat::Parts m_parts;
    CostSums m_sums;
    ConsumptionUnit::Units m_units;
};
