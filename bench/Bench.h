#pragma once
// A tiny harness for the benchmarks: each bench file registers its cases with
// TROVADEX_BENCH(name) { ... }, and trovadex_bench runs them all (or those named on the
// command line) and prints their figures.
//
// Every timed figure is the median of at least five runs, printed with the fastest and the
// slowest run, and loads are printed beside the reading floor: the same statement read by
// trovadex_rawread (SQLite's C interface, every cell through its accessor, nothing kept), on
// a file opened as the program opens it (its page cache and memory-mapped reads); the bare
// floor (SQLite's defaults) is printed beside it.
#include "app/ShellOptions.h"
#include "shell/Dialogs.h"

#include <QString>

#include <functional>
#include <vector>

struct BenchCase {
    const char* name;
    void (*run)();
    bool onlyWhenNamed = false; // a case another case runs in a process of its own
};
std::vector<BenchCase>& benchCases();

struct BenchRegistration {
    BenchRegistration(const char* name, void (*run)(), bool onlyWhenNamed = false)
    {
        benchCases().push_back({name, run, onlyWhenNamed});
    }
};

#define TROVADEX_BENCH(name)                                        \
    static void name();                                             \
    static const BenchRegistration name##Registration(#name, name); \
    static void name()
// A case that runs only when named on the command line (by another case, in a new process).
#define TROVADEX_BENCH_ALONE(name)                                        \
    static void name();                                                   \
    static const BenchRegistration name##Registration(#name, name, true); \
    static void name()

// Runs a case registered with TROVADEX_BENCH_ALONE in a process of its own (so that the peak
// memory is the case's) and prints the figure lines it printed. Throws when it fails.
void runAlone(const char* caseName);

// Seconds of several runs of one piece of work.
struct Timing {
    double median = 0;
    double min = 0;
    double max = 0;
};
constexpr int kRuns = 5;
Timing timingOf(std::vector<double> seconds);
// Wall-clock seconds of `runs` calls of work.
Timing timed(const std::function<void()>& work, int runs = kRuns);
// Seconds trovadex_rawread takes to read sql (prepare, step, every column's accessor), on a
// connection with the program's pragmas or on a bare one.
enum class Floor { Program, Bare };
Timing rawReadSeconds(const QString& file, const QString& sql, Floor floor = Floor::Program, int runs = kRuns);
// Seconds the sqlite3 command line takes to print the rows of sql into /dev/null.
Timing sqliteCliSeconds(const QString& file, const QString& sql, int runs = kRuns);
// The largest resident set the process had so far.
qint64 peakResidentBytes();
// The resident set now, in the process's own memory and in pages of files it maps (the
// database file's pages SQLite reads through its memory map among them); 0 where unknown.
struct Resident {
    qint64 own = 0;
    qint64 files = 0;
};
Resident residentNow();

// A connection of SQLite's C interface to a file, with the pragmas every connection of the
// program sets: the floor that the program's writes are measured against.
struct sqlite3;
class FloorDatabase {
public:
    explicit FloorDatabase(const QString& file);
    ~FloorDatabase();
    FloorDatabase(const FloorDatabase&) = delete;
    FloorDatabase& operator=(const FloorDatabase&) = delete;

    sqlite3* get() const { return m_db; }
    // Runs the statements, reading whatever rows they give. Throws std::runtime_error.
    void exec(const char* sql) const;
    // Prepares, steps through every row reading each column, finalizes: what the C loop of
    // trovadex_rawread does with one statement.
    void read(const QByteArray& sql) const;

private:
    sqlite3* m_db = nullptr;
};

// One line of figures: "  label  value unit".
void printFigure(const QString& label, double value, const char* unit);
// "  label  median ms [min .. max]  ratio x what" beside one floor named by what.
void printRatioTo(const QString& label, const Timing& t, const Timing& floor, const char* what);
// "  label  median ms [min .. max]", with its ratio to each floor given (median to median):
// the C loop with the program's pragmas, the bare C loop, the sqlite3 shell.
void printTiming(const QString& label, const Timing& t, const Timing* floor = nullptr,
                 const Timing* cli = nullptr, const Timing* bareFloor = nullptr);

// The options of a window on a portable installation in this folder (its database and its
// configuration there), which neither restarts nor quits the benchmark, on a 1920 x 1080 screen
// without a tray icon.
ShellOptions portableOptions(const QString& folder);

// Any dialog would wait for a user: a bench prints it and answers it at once (Ok, no input,
// no file). While it lives it is the program's dialogs service.
class PrintedDialogs : public Dialogs {
public:
    PrintedDialogs();
    ~PrintedDialogs() override;
    PrintedDialogs(const PrintedDialogs&) = delete;
    PrintedDialogs& operator=(const PrintedDialogs&) = delete;

    Answer message(const QString& caption, const QString& text, Kind kind, Answers buttons) override;
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return QString(); }

private:
    Dialogs* m_previous = nullptr;
};

// The state a bench that drives pages starts from: dialogs printed and answered, "admin"
// logged in with every right, the vehicle current on the Main page. All is reset at its end.
class BenchSession {
public:
    explicit BenchSession(const QString& currentVehicle);
    ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

private:
    PrintedDialogs m_dialogs;
};
