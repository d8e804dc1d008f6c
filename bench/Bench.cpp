/*
 * Implements the harness that Bench.h declares. Static registrations fill one registry, and main
 * walks it in registration order, running each case unless names on the command line pick others
 * or the case waits to be named. Each run's seconds are collected and timingOf reduces them to
 * median, fastest and slowest. The outside floors (trovadex_rawread, the sqlite3 shell, a case in
 * its own process) run through QProcess and are read back from their output. FloorDatabase,
 * PrintedDialogs and BenchSession set state in their constructors that their destructors undo.
 */
#include "Bench.h"

#include "shell/Session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

std::vector<BenchCase>& benchCases()
{
    // A function-local static, so the registry exists before any BenchRegistration in another file
    // pushes into it, whatever order the files' statics are initialized in.
    static std::vector<BenchCase> cases;
    return cases;
}

// Takes the vector by value, so sorting it leaves the caller's order alone.
Timing timingOf(std::vector<double> seconds)
{
    Timing t;
    // No runs gives all zeros. printTiming then skips the ratio and printRatioTo prints 0.00x, so
    // a failed floor shows no ratio.
    if (seconds.empty())
        return t;
    std::sort(seconds.begin(), seconds.end());
    // For five runs index 2 is the middle one. For an even count, say four, index 2 is the upper
    // of the two middle values, not their mean.
    t.median = seconds[seconds.size() / 2];
    t.min = seconds.front();
    t.max = seconds.back();
    return t;
}

// Each call is timed on its own, so only the work inside the lambda counts; runs of 0 gives the
// empty Timing.
Timing timed(const std::function<void()>& work, int runs)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        seconds.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    return timingOf(seconds);
}

void runAlone(const char* caseName)
{
    QProcess alone;
    alone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same executable with the case's name as its one argument, so main runs only that
    // case and the name satisfies its onlyWhenNamed flag; stderr passes through, stdout is
    // captured.
    alone.start(QApplication::applicationFilePath(), {QString::fromLatin1(caseName)});
    if (!alone.waitForFinished(-1) || alone.exitCode() != 0)
        throw std::runtime_error(std::string(caseName) + ": its own process failed");
    // Only lines indented by two spaces are figures. The child's case-name line and its
    // peak-memory line are dropped, so its figures appear under the calling case.
    for (const QByteArray& line : alone.readAllStandardOutput().split('\n')) {
        if (line.startsWith("  "))
            std::printf("%s\n", line.constData());
    }
}

Timing rawReadSeconds(const QString& file, const QString& sql, Floor floor, int runs)
{
    QProcess p;
    QStringList arguments{file, sql, QString::number(runs)};
    if (floor == Floor::Program)
        arguments << QStringLiteral("program");
    p.start(QStringLiteral(TROVADEX_RAWREAD), arguments);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "trovadex_rawread failed: %s\n", qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        // A failed reader yields the empty Timing, so the figures beside it lose their ratio
        // instead of ending the case.
        return {};
    }
    std::vector<double> seconds;
    // Lines that do not parse as numbers are skipped, the empty piece after the last newline among
    // them.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const double s = line.toDouble(&ok);
        if (ok)
            seconds.push_back(s);
    }
    return timingOf(seconds);
}

Timing sqliteCliSeconds(const QString& file, const QString& sql, int runs)
{
    // Every run starts a new sqlite3 process, so process start-up and opening the file are inside
    // each timed run.
    return timed([&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sqlite3"), {file, sql});
        // A failing shell is only reported, and its run still counts as a time.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            std::fprintf(stderr, "sqlite3 failed: %s\n", qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
    }, runs);
}

qint64 peakResidentBytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, hence the factor 1024.
    return qint64(usage.ru_maxrss) * 1024;
}

Resident residentNow()
{
    Resident now;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return now;
    // Lines look like "RssAnon: 12345 kB", and the second word is in kB. Anonymous pages count as
    // own; file-backed and shared-memory pages both add to files.
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2)
            continue;
        const qint64 bytes = words[1].toLongLong() * 1024;
        if (words[0] == "RssAnon:")
            now.own = bytes;
        else if (words[0] == "RssFile:" || words[0] == "RssShmem:")
            now.files += bytes;
    }
    return now;
}

void printFigure(const QString& label, double value, const char* unit)
{
    // The label is padded to 58 columns so values line up across cases.
    std::printf("  %-58s %10.3f %s\n", qPrintable(label), value, unit);
}

void printTiming(const QString& label, const Timing& t, const Timing* floor, const Timing* cli, const Timing* bareFloor)
{
    std::printf("  %-58s %10.3f ms [%.3f .. %.3f]", qPrintable(label), t.median * 1000, t.min * 1000, t.max * 1000);
    // Each ratio is printed only for a floor that is given and has a positive median; a median of
    // 12 ms against a floor of 10 ms prints 1.20x C loop.
    if (floor && floor->median > 0)
        std::printf("  %.2fx C loop", t.median / floor->median);
    if (bareFloor && bareFloor->median > 0)
        std::printf("  %.2fx bare C loop", t.median / bareFloor->median);
    if (cli && cli->median > 0)
        std::printf("  %.2fx sqlite3", t.median / cli->median);
    std::printf("\n");
}

void printRatioTo(const QString& label, const Timing& t, const Timing& floor, const char* what)
{
    std::printf("  %-58s %10.3f ms [%.3f .. %.3f]  %.2fx %s\n", qPrintable(label), t.median * 1000, t.min * 1000,
                t.max * 1000, floor.median > 0 ? t.median / floor.median : 0.0, what);
}

FloorDatabase::FloorDatabase(const QString& file)
{
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The error message is copied before the handle that sqlite3_open_v2 may leave is closed,
        // since closing frees it.
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open the floor's database: " + message);
    }
    // WAL journal, a 500 ms busy wait, foreign keys on, a page cache of 32768 KiB (a negative
    // cache_size is in KiB) and a memory map of up to 256 MiB.
    exec("pragma journal_mode=wal; pragma busy_timeout=500; pragma foreign_keys = 1; "
         "pragma cache_size = -32768; pragma mmap_size = 268435456;");
}

FloorDatabase::~FloorDatabase()
{
    sqlite3_close(m_db);
}

void FloorDatabase::exec(const char* sql) const
{
    char* error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error. The message it
    // allocates is freed before the throw, and a null message becomes empty.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "";
        sqlite3_free(error);
        throw std::runtime_error("the floor's statement failed: " + message);
    }
}

void FloorDatabase::read(const QByteArray& sql) const
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("the floor's statement failed: ") + sqlite3_errmsg(m_db));
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each cell goes through the accessor for its stored type and the value is discarded,
            // so the fetch is paid but nothing is kept; NULL cells fetch nothing.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                (void)sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                (void)sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
                (void)sqlite3_column_text(st, c);
                break;
            case SQLITE_BLOB:
                (void)sqlite3_column_blob(st, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
}

int main(int argc, char** argv)
{
    // Unless a platform is set, Qt draws offscreen, so pages can be built without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList wanted = app.arguments().mid(1);
    for (const BenchCase& c : benchCases()) {
        const bool named = wanted.contains(QString::fromLatin1(c.name));
        // With no names, every case runs except those marked onlyWhenNamed. With names, only the
        // named cases run, in registration order rather than the order given.
        if ((!wanted.isEmpty() || c.onlyWhenNamed) && !named)
            continue;
        std::printf("%s\n", c.name);
        // Flushing around each case keeps its lines in order when stdout is a pipe shared with
        // stderr.
        std::fflush(stdout);
        c.run();
        std::fflush(stdout);
    }
    std::printf("peak resident memory of the benchmark process: %.1f MB\n", double(peakResidentBytes()) / 1e6);
    return 0;
}

ShellOptions portableOptions(const QString& folder)
{
    ShellOptions options;
    options.programFolder = folder;
    options.userConfigFolder = folder;
    options.userDataFolder = QDir(folder).filePath(QStringLiteral("data"));
    options.startProgram = [] {};
    options.quitProgram = [] {};
    options.screenSize = [] { return QSize(1920, 1080); };
    options.trayIcon = false;
    return options;
}

// Installs itself in the initializer list and keeps the service it replaced, which the destructor
// restores, so nested instances unwind in reverse.
PrintedDialogs::PrintedDialogs() : m_previous(Dialogs::setInstance(this)) {}

PrintedDialogs::~PrintedDialogs()
{
    Dialogs::setInstance(m_previous);
}

Dialogs::Answer PrintedDialogs::message(const QString& caption, const QString& text, Kind, Answers)
{
    std::fprintf(stderr, "  dialog: %s: %s\n", qPrintable(caption), qPrintable(text));
    // Ok whatever buttons were offered.
    return Answer::Ok;
}

BenchSession::BenchSession(const QString& currentVehicle)
{
    Session& session = Session::instance();
    // m_dialogs is built before this body runs, so dialogs are already printed; reset first clears
    // whatever an earlier bench left.
    session.reset();
    session.setRights(QString(), QString(), true);
    session.setCurrentUser(QStringLiteral("admin"));
    session.setCurrentVehicle(currentVehicle);
}

BenchSession::~BenchSession()
{
    // Runs before m_dialogs is destroyed, so the previous dialogs service comes back last.
    Session::instance().reset();
}
