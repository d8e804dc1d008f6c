#pragma once
// The reliability index calculation of the current vehicle: the guards (the function switched
// on, a model year, a vehicle, a fuel type, a fuel reference), then the vehicle's events with
// their values and the running index, the four factor sums and the index itself, coloured
// against the configured limits for the window's tool bar (indexShown).
//
// The main window holds it: the Main page's "Update reliability" runs it whether or not the
// Reliability Index page has been opened, and that page shows its outcome. The fuel reference
// is the page's edit (typed, or the automatic average when CalculateFuelReference is on); it
// belongs to the vehicle it was made for and empties when another one becomes current.
#include "rules/ReliabilityIndex.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class DataModule;

struct ReliabilityOutcome {
    bool enabled = false;   // ReliabilityEnabled was on: the page's table starts again
    QStringList messageIds; // what stopped the calculation, in order
    std::optional<ReliabilityIndex::Result> result;
    QString index;          // the index as shown (the configured decimals)
    quint32 colourBgr = 0;
};

class ReliabilityCalculation : public QObject {
    Q_OBJECT
public:
    explicit ReliabilityCalculation(DataModule& dataModule, QObject* parent = nullptr);

    const QString& reference() const { return m_reference; }
    void setReference(const QString& reference);

    void run();
    const ReliabilityOutcome& outcome() const { return m_outcome; }

signals:
    void referenceChanged(const QString& reference);
    void calculated(const ReliabilityOutcome& outcome);
    // The tool bar's index: its text (empty: cleared), its colour ($BBGGRR) and whether the
    // index and its caption show at all.
    void indexShown(const QString& text, quint32 colourBgr, bool visible);

private:
    void finish();

    DataModule& m_dataModule;
    QString m_reference;
    ReliabilityOutcome m_outcome;
};
