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
#include <QString>

#include <functional>
#include <vector>

struct BenchCase {
    const char* name;
    void (*run)();
};
std::vector<BenchCase>& benchCases();

struct BenchRegistration {
    BenchRegistration(const char* name, void (*run)()) { benchCases().push_back({name, run}); }
};

#define TROVADEX_BENCH(name)                                        \
    static void name();                                             \
    static const BenchRegistration name##Registration(#name, name); \
    static void name()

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

// One line of figures: "  label  value unit".
void printFigure(const QString& label, double value, const char* unit);
// "  label  median ms [min .. max]", with its ratio to each floor given (median to median):
// the C loop with the program's pragmas, the bare C loop, the sqlite3 shell.
void printTiming(const QString& label, const Timing& t, const Timing* floor = nullptr,
                 const Timing* cli = nullptr, const Timing* bareFloor = nullptr);
