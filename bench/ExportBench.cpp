// The Export of the Notes page over 200,000 notes of one vehicle, to a workbook (.xlsx): from
// the click to the success message, the rows written as a job behind the progress window. Printed
// beside the floor (the same rows read by the C loop) and with the longest time the window's
// thread was kept from its event loop meanwhile (its timer of 10 ms late), which stays small
// because the writing runs off that thread.
#include "Bench.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/JobRunner.h"
#include "data/export/SpreadsheetExporter.h"
#include "data/export/SpreadsheetFile.h"
#include "modules/documents/NotePage.h"
#include "shell/Dialogs.h"
#include "shell/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kNotes = 200000;
const QString kVehicle = QStringLiteral("VEH-0001");

// The save dialog answered with the target (its type as the name says), Yes to replacing the
// file of the run before, Ok to the success message, which is counted.
class ExportDialogs : public Dialogs {
public:
    explicit ExportDialogs(QString target) : m_target(std::move(target)), m_previous(Dialogs::setInstance(this)) {}
    ~ExportDialogs() override { Dialogs::setInstance(m_previous); }
    ExportDialogs(const ExportDialogs&) = delete;
    ExportDialogs& operator=(const ExportDialogs&) = delete;

    Answer message(const QString& caption, const QString& text, Kind kind, Answers) override
    {
        if (kind == Kind::Question)
            return Answer::Yes;
        if (kind == Kind::Information)
            ++successes;
        else
            std::fprintf(stderr, "  dialog: %s: %s\n", qPrintable(caption), qPrintable(text));
        return Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return m_target; }
    QString saveFileAs(const QString&, const QString&, const QString&, QString&) override { return m_target; }

    int successes = 0;

private:
    QString m_target;
    Dialogs* m_previous;
};

// The default database with one vehicle and its notes: a title, a longer text, a date, an
// odometer, the person who reported it, a reminder and the closed flag.
QString notesDatabase(const QString& folder)
{
    const QString file = folder + QStringLiteral("/notes.db3");
    if (!QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), file))
        throw std::runtime_error("cannot copy the default database");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Connection c(file);
    c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, ACTIVE) VALUES (?, 1)"), {kVehicle});
    c.exec(QStringLiteral("INSERT INTO PEOPLE (FULLNAME, ACTIVE) VALUES ('Kovács Éva', 1)"));
    c.exec(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "INSERT INTO NOTE (VEHICLEID, \"DATE\", ODOMETER, NAME, NOTE, RESULT, REMINDER, CRITICAL, REPORTEDBY, "
               "CLOSED, CREATEDBY, CREATEDON) "
               "SELECT ?, date('2000-01-01', '+' || (i / 20) || ' days'), 1000 + i * 2.5, 'Note ' || i, "
               "'Found on the ' || i || 'th look: the left rear tyre wears on its inner edge', i % 3 + 1, "
               "date('2001-01-01', '+' || (i / 20) || ' days'), i % 5 = 0, 'Kovács Éva', i % 2, 'admin', "
               "strftime('%Y-%m-%d %H:%M:%f', '2000-01-01', '+' || i || ' minutes') FROM n"),
           {kNotes, kVehicle});
    c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return file;
}

} // namespace

TROVADEX_BENCH(NotesExport)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    const QString file = notesDatabase(folder.path());
    const QString target = folder.filePath(QStringLiteral("notes.xlsx"));

    Session& session = Session::instance();
    session.reset();
    session.setRights(QString(), QString(), true);
    session.setCurrentUser(QStringLiteral("admin"));
    session.setCurrentVehicle(kVehicle);
    ExportDialogs dialogs(target);

    DataModule dm;
    dm.open(file);
    dm.openDatasets();
    JobRunner jobs(dm);
    session.setJobRunner(&jobs);
    NotePage page(dm);
    page.resize(1000, 760);
    page.filterByVehicle(kVehicle);
    page.rowClick();
    page.prepare();
    page.show();
    QApplication::processEvents();
    const int rows = page.rowCount();
    if (rows != kNotes)
        throw std::runtime_error("the page does not show every note");

    // The window's thread: a timer of 10 ms, and how late its ticks came during the export.
    double longestHeld = 0;
    std::vector<double> held;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestHeld = std::max(longestHeld, double(sinceTick.nsecsElapsed()) / 1e9);
        sinceTick.restart();
    });
    auto* button = page.findChild<QPushButton*>(QStringLiteral("btnExport15"));
    if (!button)
        throw std::runtime_error("no Export button");
    const Timing exported = timed([&] {
        longestHeld = 0;
        sinceTick.start();
        tick.start();
        button->click(); // returns once the export has ended
        tick.stop();
        held.push_back(longestHeld);
    });
    // The same workbook written on the calling thread from the dataset itself, as the export
    // wrote it before it ran as a job.
    const QString direct = folder.filePath(QStringLiteral("direct.xlsx"));
    const Timing inPlace = timed([&] { SpreadsheetFile::write(FPSExport1().table(spreadsheetSource(page.dataset())), direct); });
    if (dialogs.successes != kRuns)
        throw std::runtime_error("an export did not finish");
    const double megabytes = double(QFileInfo(target).size()) / 1e6;
    session.setJobRunner(nullptr);
    session.reset();

    const Timing floor = rawReadSeconds(file, QStringLiteral("SELECT * FROM NOTE WHERE VEHICLEID = 'VEH-0001'"));
    std::printf("  %d notes of %s, a workbook of %.1f MB\n", rows, qPrintable(kVehicle), megabytes);
    printTiming(QStringLiteral("C loop reading the vehicle's notes (the floor)"), floor);
    printTiming(QStringLiteral("Notes page: Export of 200,000 rows to .xlsx"), exported, &floor);
    printTiming(QStringLiteral("the same rows written on the window's thread"), inPlace, &floor);
    const Timing heldTiming = timingOf(held);
    std::printf("  %-58s %10.3f ms [%.3f .. %.3f]\n", "the window's thread held at most, during the export",
                heldTiming.median * 1000, heldTiming.min * 1000, heldTiming.max * 1000);
}
