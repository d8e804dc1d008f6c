#pragma once
// The Consumptions page: meter readings of consumption types that belong to no vehicle (an
// electricity, water or gas meter, a piece of equipment), one row per reading, filtered by the
// type chosen in "consumptionfilter". From the readings of a type it keeps each reading's
// quantity consumed and consumption per day (rules/MeterConsumption), draws them on the
// "Chart" tab with the total average per day, and remembers the last unit price per type in
// the configuration. A reading's reminder date is listed by the due-item scan.
//
// Saving or deleting a reading recomputes the figures of its type in the same transaction, so
// the grid is read once and other types are never touched; the grid stands sorted by value,
// the largest first.
//
// The page of the module "consumptions", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"
#include "rules/MeterConsumption.h"

#include <optional>

class ChartView;
class PickCombo;
class QLabel;

class ConsumptionsPage : public RecordPage {
    Q_OBJECT
public:
    explicit ConsumptionsPage(DataModule& dataModule, QWidget* parent = nullptr);

    ChartView* chart() const { return m_chart; }
    QLabel* totalAverageLabel() const { return m_totalAverage; }

public slots:
    // A type chosen: its readings only, drawn from their stored figures.
    void consumptionfilterChange();
    // The filter off; New waits for a type.
    void btnResetConsumptionFilterClick();
    // "=": the cost is the unit price times the quantity consumed.
    void btncalcconsumptioncostClick();

protected:
    bool newAllowed() const override;
    void onNew(int row) override;
    bool checkSave(int row) override;
    void writeBeforeRow(Connection& connection, int row) override;
    void writeAfterRow(Connection& connection, int row) override;
    void writeWithDelete(Connection& connection, int row) override;
    bool writeAfterDelete(Connection& connection) override;
    void pageExtras() override;

private:
    QString filterType() const;
    // ComparisonStat: the type's figures recomputed inside the operation's transaction; what
    // it draws is shown after the commit.
    void recompute(Connection& connection, const QString& type);
    // The chart and the total average of an outcome.
    void draw(const MeterOutcome& outcome);
    // The grid by value, the largest first.
    void sortByValue();
    // The row's unit price times its quantity consumed, rounded with the mask; none while
    // either is empty.
    std::optional<double> cost(int row) const;

    PickCombo* m_filter = nullptr;
    ChartView* m_chart = nullptr;
    QLabel* m_totalAverage = nullptr;
    std::optional<MeterOutcome> m_recomputed;
    QString m_deletedType;
    qint64 m_savedId = 0;
};
