// Opening the Document page and a vehicle's Pictures tab over a fleet whose 500 documents and
// 500 pictures keep a file of 300 KB each, and a row click on each, with what the opening adds
// to the resident memory. The files' bytes are read for the current row only. The floor is
// the read of the columns the pages list (every column but the file's), by the C loop.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"
#include "modules/documents/DocumentPage.h"
#include "modules/vehicles/PicturePage.h"
#include "pages/record/PictureView.h"
#include "shell/Dialogs.h"
#include "shell/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Any dialog would wait for a user: it is printed and answered at once.
class AnsweredDialogs : public Dialogs {
public:
    Answer message(const QString& caption, const QString& text, Kind, Answers) override
    {
        std::fprintf(stderr, "  dialog: %s: %s\n", qPrintable(caption), qPrintable(text));
        return Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return QString(); }
};

// The resident set now (not its peak), from /proc.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1e6 : 0;
}

// The columns a page lists: every column of its dataset but the stored files.
QStringList listedColumns(const Dataset& ds)
{
    QStringList columns;
    for (int c = 0; c < ds.columnCount(); ++c)
        if (!ds.isBlobColumn(c))
            columns << QLatin1Char('"') + ds.columnName(c) + QLatin1Char('"');
    return columns;
}

double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    QApplication::processEvents(); // painted as the user sees it
    return double(t.nsecsElapsed()) / 1e9;
}

struct Figures {
    std::vector<double> open;
    std::vector<double> click;
    std::vector<double> memory;
};

void print(const char* what, const Figures& f, const Timing* floor)
{
    printTiming(QStringLiteral("%1 opened (target < 100, <= 2x the floor)").arg(QLatin1String(what)), timingOf(f.open),
                floor);
    printTiming(QStringLiteral("%1: a row click (target < 100)").arg(QLatin1String(what)), timingOf(f.click));
    const Timing grown = timingOf(f.memory);
    std::printf("  %-58s %10.3f MB [%.3f .. %.3f]\n",
                qPrintable(QStringLiteral("%1: resident memory grown (target < 10)").arg(QLatin1String(what))),
                grown.median, grown.min, grown.max);
}

} // namespace

TROVADEX_BENCH(DocumentsAndPictures)
{
    const FileRowsSize size;
    const QString file = fileRowsDatabase(size);
    AnsweredDialogs dialogs;
    Dialogs* previous = Dialogs::setInstance(&dialogs);
    Session& session = Session::instance();
    session.reset();
    session.setRights(QString(), QString(), true);
    session.setCurrentUser(QStringLiteral("admin"));
    session.setCurrentVehicle(QStringLiteral("VEH-0001"));

    Figures documents;
    Figures pictures;
    int documentRows = 0;
    int pictureRows = 0;
    QStringList documentColumns;
    QStringList pictureColumns;
    for (int run = 0; run < kRuns; ++run) {
        DataModule dm;
        // As in the program: the pages are built before the database opens.
        DocumentPage documentPage(dm);
        documentPage.resize(1000, 760);
        PicturePage pictureTab(dm);
        pictureTab.resize(900, 500);
        dm.open(file);
        dm.openDatasets();
        Dataset& vehicles = dm.dataset(QStringLiteral("tblVehicle"));

        // The Document module opened: its rows read, its lists filled, the page shown.
        double before = residentMegabytes();
        documents.open.push_back(secondsOf([&] {
            documentPage.rowClick();
            documentPage.prepare();
            documentPage.show();
        }));
        documents.memory.push_back(residentMegabytes() - before);
        documentRows = documentPage.dataset().rowCount();
        documentColumns = listedColumns(documentPage.dataset());
        documents.click.push_back(secondsOf([&] {
            documentPage.dataset().setCurrentRow(documentRows / 2 + run);
            documentPage.rowClick();
        }));

        // The vehicle page's row moved to the vehicle: its Pictures tab reads its rows, shows
        // the first row's picture on the inner tab "Picture".
        before = residentMegabytes();
        pictures.open.push_back(secondsOf([&] {
            vehicles.setCurrentRow(vehicles.find(QStringLiteral("IDNAME"), QStringLiteral("VEH-0001")));
            pictureTab.show();
            pictureTab.showTab(1);
            pictureTab.dataset().first();
            pictureTab.rowClick();
        }));
        pictures.memory.push_back(residentMegabytes() - before);
        pictureRows = pictureTab.dataset().rowCount();
        pictureColumns = listedColumns(pictureTab.dataset());
        pictures.click.push_back(secondsOf([&] {
            pictureTab.dataset().setCurrentRow(pictureRows / 2 + run);
            pictureTab.rowClick();
        }));
        if (pictureTab.findChild<PictureView*>(QStringLiteral("dbpicture"))->pixmap().isNull())
            throw std::runtime_error("no picture shown");
    }
    std::printf("  %d documents, %d pictures of VEH-0001 (of %d), files of %d KB\n", documentRows, pictureRows,
                size.pictures, size.fileBytes / 1024);
    const Timing documentAll = rawReadSeconds(file, QStringLiteral("SELECT * FROM DOCUMENT"));
    const Timing documentFloor = rawReadSeconds(
        file, QStringLiteral("SELECT %1 FROM DOCUMENT").arg(documentColumns.join(QStringLiteral(", "))));
    const Timing pictureFloor = rawReadSeconds(
        file, QStringLiteral("SELECT %1 FROM PICTURE WHERE VEHICLEID = 'VEH-0001'").arg(pictureColumns.join(QStringLiteral(", "))));
    printTiming(QStringLiteral("C loop reading \"SELECT * FROM DOCUMENT\" (files too)"), documentAll);
    printTiming(QStringLiteral("C loop reading the documents' listed columns (the floor)"), documentFloor);
    printTiming(QStringLiteral("C loop reading the vehicle's pictures' listed columns"), pictureFloor);
    print("Document page", documents, &documentFloor);
    print("Pictures tab", pictures, &pictureFloor);
    session.reset();
    Dialogs::setInstance(previous);
}
