// The DB Import page's Load of a large file: a fuel file of 200,000 records (about 13 MB, ten
// of its 23 columns filled) loaded into the page's grid, in a process of its own so that the
// peak memory is the load's: the first load's time, the memory it raised the process's peak by
// and the memory held afterwards, then the time of further loads of the same file.
#include "Bench.h"

#include "data/DataModule.h"
#include "data/JobRunner.h"
#include "exchange/ImportGrid.h"
#include "exchange/ImportPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int loadedRecords = 200000;

QString writeFuelFile(const QString& path)
{
    QByteArray text = QByteArray(22, ';') + "\r\n";
    const char* products[] = {"Super 95", "Super 98", "Diesel"};
    const char* stations[] = {"North Station", "South Station", "Hill Fuel", "Corner"};
    const QDate first(1970, 1, 1);
    for (int i = 0; i < loadedRecords; ++i) {
        text += first.addDays(i).toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + ';' + QByteArray::number(i % 7) +
                ';' + QByteArray::number(10000 + i * 500) + ";500;" + QByteArray::number(30 + i % 20) + ".5;1.55;" +
                QByteArray::number(47 + i % 30) + ".25;" + products[i % 3] + ";True;" + stations[i % 4] +
                QByteArray(13, ';') + "\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write the import file");
    return path;
}

// The open dialog answers with the file; every other dialog is printed and answered Ok.
class LoadDialogs : public PrintedDialogs {
public:
    explicit LoadDialogs(QString file) : m_file(std::move(file)) {}
    QString openFile(const QString&, const QString&, const QString&) override { return m_file; }

private:
    QString m_file;
};

} // namespace

TROVADEX_BENCH_ALONE(ImportGridLoadAlone)
{
    QTemporaryDir dir;
    const QString file = writeFuelFile(dir.filePath(QStringLiteral("fuel.qmf")));
    const QString database = dir.filePath(QStringLiteral("import.db3"));
    if (!QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), database))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(database, QFile::permissions(database) | QFile::WriteOwner);
    BenchSession session{QString()};
    LoadDialogs dialogs(file);
    DataModule dm;
    dm.open(database);
    JobRunner jobs(dm);
    ImportPage page(dm, jobs, dir.path());
    page.resize(1000, 760);
    page.show();
    QApplication::processEvents();

    const qint64 peakBefore = peakResidentBytes();
    const qint64 ownBefore = residentNow().own;
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        page.btnPart1Click();
        QApplication::processEvents();
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (page.grid()->rowCount() != loadedRecords + 1)
            throw std::runtime_error("the grid does not hold every record of the file");
        if (run == 0) {
            printFigure(QStringLiteral("  the file"), double(QFile(file).size()) / (1024.0 * 1024.0), "MiB");
            printFigure(QStringLiteral("  first load, painted"), seconds.front(), "s");
            printFigure(QStringLiteral("  the process's peak memory raised by the first load"),
                        double(peakResidentBytes() - peakBefore) / (1024.0 * 1024.0), "MiB");
            printFigure(QStringLiteral("  the process's own memory held after it"),
                        double(residentNow().own - ownBefore) / (1024.0 * 1024.0), "MiB");
        }
    }
    printTiming(QStringLiteral("  load of the file, painted"), timingOf(seconds));
    printFigure(QStringLiteral("  peak resident memory of the process"), double(peakResidentBytes()) / (1024.0 * 1024.0),
                "MiB");
}

TROVADEX_BENCH(ImportGridLoad)
{
    runAlone("ImportGridLoadAlone");
}
