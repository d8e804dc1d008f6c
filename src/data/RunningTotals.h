#pragma once
// The sums of one vehicle's rows that a save needs below what it changes: the fuel cost and
// quantity by fuel type with the quantity the consumption run counts as used, the expense
// totals by origin code, the service costs by type, and the costs of licences, income, tires,
// tire operations, trips, accidents and breakdowns (the Main page's cost analysis). Kept in
// memory by each connection, so that a save, or the figures that follow it, never reads every
// row the vehicle has.
//
// A vehicle's sums of a table are read once, when they are first asked for: one statement over
// the vehicle's rows, through the index that carries the summed columns. From then on every
// row this connection inserts, updates or deletes in that table takes its old values out and
// puts its new ones in, as SQLite's pre-update hook tells it (cascades included), inside the
// writing transaction: a rollback puts the sums back as they were before it, a commit keeps
// them; a commit that fails after SQLite had asked the commit hook puts them back as a rollback
// does. The sums are forgotten, and read again when next asked for, when the file's data
// version says another connection committed (another installation, a job, the SQL page),
// when a table changes its shape, and when a statement failed inside a transaction (SQLite
// takes back the rows of a failed statement without telling the hook). The places of the
// columns, which the hook's values are taken by, are read again when a statement of this
// connection created, dropped or altered a table, and when the schema version moved with
// another connection's commit.
//
// Numbers are read as the statements they replace read them: a cost or quantity as SQL's SUM
// takes it (a text by its leading number), the used quantity as the consumption run reads a
// fill-up (a text only when it is a whole number, a missed fill-up not at all). Sums are
// compensated, so that adding and taking away the same values leaves no residue. A value or a
// sum that is no finite number (an infinite cost, a sum beyond the largest double) would leave
// one: the vehicle's sums of that table are forgotten when a write meets one.
#include "data/KeptPragma.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_value;

class RunningTotals {
public:
    // The tables whose sums are kept. Fuel is grouped by FUELTYPE, Expense by MID, Service by
    // TYPE; the others form one group (key "").
    enum class Table { Fuel, Expense, Licence, Income, Tire, Tires, TireTrack, Trip, Accident, Breakdown, Service };
    static constexpr int tableCount = 11;
    static constexpr int maxValues = 5;

    // What a group sums, in this order:
    //   Fuel: COST, QUANTITY, the used QUANTITY (fill-ups not marked MISSED, as the run reads it)
    //   Expense: TOTAL; Licence: PRICE; Tires: PURPRICE; Service: PARTCOST, MATERIALCOST,
    //   LABORCOST, OTHERCOST, TOTALCOST; the others: COST.
    enum FuelValue { FuelCost = 0, FuelQuantity = 1, FuelUsed = 2 };

    // One compensated sum (Neumaier), so that values put in and taken out again leave none.
    class Sum {
    public:
        void add(double x);
        // A sum that overflowed is that infinity, as SQL's SUM gives it: its compensation, no
        // number then, is left out.
        double value() const { return std::isfinite(m_compensation) ? m_sum + m_compensation : m_sum; }
        bool finite() const { return std::isfinite(m_sum) && std::isfinite(m_compensation); }

    private:
        double m_sum = 0;
        double m_compensation = 0;
    };

    // The rows of one vehicle that share a key.
    struct Group {
        qint64 rows = 0;
        std::array<Sum, maxValues> sums;
        // 0 once no row is left.
        double value(int i) const { return rows > 0 ? sums[std::size_t(i)].value() : 0.0; }
    };
    // By key: the key column's value as text (NULL and "" are one key); "" for one group.
    using Groups = QHash<QString, Group>;

    explicit RunningTotals(sqlite3* db);
    ~RunningTotals();
    RunningTotals(const RunningTotals&) = delete;
    RunningTotals& operator=(const RunningTotals&) = delete;

    // The vehicle's groups of the table: those kept, or read now when none are kept (or the
    // data version moved). Valid until the next call or write. Throws AppError.
    const Groups& of(Table table, const QString& vehicle);
    // The group of one key (an empty group when the vehicle has no such row).
    Group group(Table table, const QString& vehicle, const QString& key);

    // How many times the sums of a vehicle's table were read from the file (for tests).
    int reads() const { return m_reads; }

    // What this connection knows of a vehicle's consumption figures (FuelAverage): every
    // fill-up carries the figures that the settings of this fingerprint give, and, where
    // startsClear, no fill-up that starts a chain keeps a distance per unit. Kept as the sums
    // are kept and forgotten with them: when another connection committed, when a table
    // changed its shape, when a statement failed inside the transaction that noted it; the
    // transaction's rollback or failed commit puts back what was known before it. A fill-up
    // that moves to another vehicle makes it unsure for both.
    struct FuelFigures {
        QByteArray settings;
        bool startsClear = false;
        bool operator==(const FuelFigures&) const = default;
    };
    std::optional<FuelFigures> fuelFigures(const QString& vehicle);
    // Notes it (none: forgets it) inside the open transaction, after the figures were written.
    void setFuelFigures(const QString& vehicle, const std::optional<FuelFigures>& known);
    // A row of the table (upper case) now belongs to another vehicle, a rename's cascade among
    // them (from the write collector, inside a step): a fill-up that moved makes what was known
    // of the figures of both vehicles unsure.
    void rowMoved(const QString& table, const QString& from, const QString& to);

    // Called by the connection's write collector from SQLite's hooks (inside a step: nothing
    // here uses the handle beyond the pre-update calls).
    void rowChanging(const char* table, int op);
    void committing();
    void rollingBack();
    // The commit that the commit hook let through went through (the connection took what it
    // wrote).
    void commitDone();
    // It failed instead, and SQLite took back what it had written: the sums go back to what
    // they were before that transaction.
    void commitFailed();
    // A statement created, dropped or altered a table.
    void shapesChanged();

    // A step of a statement on this handle failed (SqliteStatement, Connection): inside a
    // transaction the rows it wrote are taken back without a word to the hook.
    static void stepFailed(sqlite3* db);

    // What is read and summed of one table (defined beside the code).
    struct SummedColumns;

private:
    struct Shape {
        bool known = false;
        int columns = 0;
        std::vector<int> cids; // vehicle, key (or -1), then the columns a group reads
    };
    using Kept = QHash<QString, Groups>; // by vehicle
    // What puts the sums back as they were before a write transaction changed or read them.
    struct Undo {
        QHash<QPair<int, QString>, std::optional<Groups>> before; // none: not kept then
        QHash<QString, std::optional<FuelFigures>> fuelFigures;   // by vehicle; none: not known then
        bool lost = false; // the sums were forgotten meanwhile: a rollback forgets them all
    };

    static const SummedColumns& summedColumns(Table table);
    void forgetAll();
    void forgetShapes();
    void loseUndo();
    void undo(const Undo& undo);
    void checkDataVersion();
    const Shape& shape(Table table);
    void read(Table table, const QString& vehicle, Groups& groups);
    void remember(Table table, const QString& vehicle);
    void apply(Table table, int op);

    sqlite3* m_db;
    KeptPragma m_dataVersion;
    KeptPragma m_schemaVersion;
    std::optional<qint64> m_version;
    std::optional<qint64> m_schema; // the schema version when the data version was last seen to move
    std::array<Kept, tableCount> m_kept;
    std::array<Shape, tableCount> m_shapes;
    QHash<QString, FuelFigures> m_fuelFigures; // by vehicle
    Undo m_undo; // of the open write transaction
    // Of the transaction whose commit the commit hook let through, until it is known to have
    // gone through or failed.
    std::optional<Undo> m_commitUndo;
    bool m_unsure = false;  // a step failed inside the open transaction
    int m_reads = 0;
};
