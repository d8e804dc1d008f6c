#pragma once
// A tiny harness for the benchmarks: each bench file registers its cases with
// TROVADEX_BENCH(name) { ... }, and trovadex_bench runs them all (or those named on the
// command line) and prints their figures.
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

// Wall-clock seconds of the fastest of `runs` calls.
double bestSeconds(const std::function<void()>& work, int runs = 3);
// Resident memory of the process now; a difference around a step is the memory the step
// took (measure before freed memory gets reused).
qint64 residentBytes();
// Seconds the sqlite3 command line takes to print the rows of sql into /dev/null (best of 3).
double sqliteCliSeconds(const QString& file, const QString& sql);
// One line of figures: "  label  value unit".
void printFigure(const QString& label, double value, const char* unit);
