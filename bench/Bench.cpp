#include "Bench.h"

#include "shell/Session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

std::vector<BenchCase>& benchCases()
{
    static std::vector<BenchCase> cases;
    return cases;
}

Timing timingOf(std::vector<double> seconds)
{
    Timing t;
    if (seconds.empty())
        return t;
    std::sort(seconds.begin(), seconds.end());
    t.median = seconds[seconds.size() / 2];
    t.min = seconds.front();
    t.max = seconds.back();
    return t;
}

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

Timing rawReadSeconds(const QString& file, const QString& sql, Floor floor, int runs)
{
    QProcess p;
    QStringList arguments{file, sql, QString::number(runs)};
    if (floor == Floor::Program)
        arguments << QStringLiteral("program");
    p.start(QStringLiteral(TROVADEX_RAWREAD), arguments);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "trovadex_rawread failed: %s\n", qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        return {};
    }
    std::vector<double> seconds;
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
    return timed([&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sqlite3"), {file, sql});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            std::fprintf(stderr, "sqlite3 failed: %s\n", qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
    }, runs);
}

qint64 peakResidentBytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

void printFigure(const QString& label, double value, const char* unit)
{
    std::printf("  %-58s %10.3f %s\n", qPrintable(label), value, unit);
}

void printTiming(const QString& label, const Timing& t, const Timing* floor, const Timing* cli, const Timing* bareFloor)
{
    std::printf("  %-58s %10.3f ms [%.3f .. %.3f]", qPrintable(label), t.median * 1000, t.min * 1000, t.max * 1000);
    if (floor && floor->median > 0)
        std::printf("  %.2fx C loop", t.median / floor->median);
    if (bareFloor && bareFloor->median > 0)
        std::printf("  %.2fx bare C loop", t.median / bareFloor->median);
    if (cli && cli->median > 0)
        std::printf("  %.2fx sqlite3", t.median / cli->median);
    std::printf("\n");
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList wanted = app.arguments().mid(1);
    for (const BenchCase& c : benchCases()) {
        if (!wanted.isEmpty() && !wanted.contains(QString::fromLatin1(c.name)))
            continue;
        std::printf("%s\n", c.name);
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

PrintedDialogs::PrintedDialogs() : m_previous(Dialogs::setInstance(this)) {}

PrintedDialogs::~PrintedDialogs()
{
    Dialogs::setInstance(m_previous);
}

Dialogs::Answer PrintedDialogs::message(const QString& caption, const QString& text, Kind, Answers)
{
    std::fprintf(stderr, "  dialog: %s: %s\n", qPrintable(caption), qPrintable(text));
    return Answer::Ok;
}

BenchSession::BenchSession(const QString& currentVehicle)
{
    Session& session = Session::instance();
    session.reset();
    session.setRights(QString(), QString(), true);
    session.setCurrentUser(QStringLiteral("admin"));
    session.setCurrentVehicle(currentVehicle);
}

BenchSession::~BenchSession()
{
    Session::instance().reset();
}
