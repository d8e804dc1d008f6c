#include "Bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <QFile>

#include <unistd.h>

#include <cstdio>

std::vector<BenchCase>& benchCases()
{
    static std::vector<BenchCase> cases;
    return cases;
}

double bestSeconds(const std::function<void()>& work, int runs)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

double sqliteCliSeconds(const QString& file, const QString& sql)
{
    return bestSeconds([&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sqlite3"), {file, sql});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            std::fprintf(stderr, "sqlite3 failed: %s\n", qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
    });
}

void printFigure(const QString& label, double value, const char* unit)
{
    std::printf("  %-52s %12.3f %s\n", qPrintable(label), value, unit);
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
    return 0;
}
