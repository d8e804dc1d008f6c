// The program's window on a large file, worked as a user works it: the Save click on the Fuel
// page until every event it caused is processed (the commit notice and its listeners: the
// Main page's figures and sums, the due-item icon, the lists; the grid repainted), for a
// vehicle with 10,000, 100,000 and 1,000,000 fill-ups, appended and changed in the middle;
// and choosing another vehicle on the Main page each time. Each figure stands beside its
// floor, measured in the same run: for a save the least SQL that makes the same change (in C,
// with the program's pragmas, on another copy of the file); for a vehicle pick the statements
// the pick ran, run again through SQLite's C interface.
//
// Each run works on a private copy of the generated file.
#include "Bench.h"
#include "FleetDatabase.h"

#include "app/MainPage.h"
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/IniFile.h"
#include "data/FuelStat.h"
#include "data/MainFigures.h"
#include "data/MakeFullStat.h"
#include "data/FuelAverage.h"
#include "modules/fuel/FuelPage.h"
#include "shell/Dialogs.h"
#include "shell/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TROVADEX_PROFILED(on) \
    do {                          \
        if (on)                   \
            CALLGRIND_TOGGLE_COLLECT; \
    } while (false)
#else
#define TROVADEX_PROFILED(on) (void)(on)
#endif

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Any dialog would wait for a user: it is printed and answered at once (a question with No,
// so a save that asks is not counted as one).
class CountedDialogs : public Dialogs {
public:
    Answer message(const QString& caption, const QString& text, Kind, Answers) override
    {
        std::fprintf(stderr, "  dialog: %s: %s\n", qPrintable(caption), qPrintable(text));
        ++shown;
        return Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return QString(); }
    int shown = 0;
};

// Until every event posted by what ran is processed: the commit notice's listeners run one
// turn of the event loop after the commit, and may post more.
void processEvents()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The program's window on a copy of a database file, logged in as admin.
class Window {
public:
    explicit Window(const QString& database)
    {
        if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("database")))
            throw std::runtime_error("cannot make a folder for the window");
        const QString file = QDir(m_folder.path()).filePath(QStringLiteral("database/Trovadex.db3"));
        if (!QFile::copy(database, file))
            throw std::runtime_error("cannot copy the database");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        m_previous = Dialogs::setInstance(&m_dialogs);
        m_window = std::make_unique<MainWindow>(portableOptions(m_folder.path()));
        registerModulePages(*m_window);
        m_window->resize(1280, 1024);
        m_window->show();
        processEvents();
        find<QComboBox>("username")->setCurrentText(QStringLiteral("admin"));
        find<QLineEdit>("password")->setText(QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        click("btnLogin");
        processEvents();
        if (Session::instance().currentUser().isEmpty())
            throw std::runtime_error("the login failed");
    }
    ~Window()
    {
        m_window.reset();
        Session::instance().reset();
        Config::install(std::make_unique<IniFile>());
        Dialogs::setInstance(m_previous);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    template <class T = QWidget>
    T* find(const char* name) const
    {
        T* w = m_window->findChild<T*>(QLatin1String(name));
        if (!w)
            throw std::runtime_error(std::string("no widget ") + name);
        return w;
    }
    void click(const char* name) const { find<QAbstractButton>(name)->click(); }
    MainWindow& window() const { return *m_window; }
    int dialogs() const { return m_dialogs.shown; }
    QString databaseFile() const { return QDir(m_folder.path()).filePath(QStringLiteral("database/Trovadex.db3")); }

private:
    QTemporaryDir m_folder;
    CountedDialogs m_dialogs;
    Dialogs* m_previous = nullptr;
    std::unique_ptr<MainWindow> m_window;
};

struct SaveFigures {
    Timing appended;
    Timing appendedClick; // of it: until the click returned
    Timing middle;
    Timing middleClick;
    // The parts that read every fill-up of the vehicle: the used quantity of the consumption
    // run after an appended fill-up (with the rest of the run), and the Main page's sums.
    Timing run;
    Timing sums;
    // The floor: the same changes as the least SQL, each in its transaction.
    Timing appendedFloor;
    Timing middleFloor;
};

// The least SQL that makes the changes the saves make, in C with the program's pragmas, on a
// copy of the file: an appended fill-up is one INSERT of the row with its figures; a quantity
// changed in the middle is one UPDATE of the row and one of the full fill-up after it, whose
// figures change; each change in one transaction.
void writeFloor(const QString& database, const QString& fuelType, SaveFigures& figures)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("floor.db3"));
    if (!QFile::copy(database, file))
        throw std::runtime_error("cannot copy the database for the floor");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    FloorDatabase db(file);
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        return std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>(st, sqlite3_finalize);
    };
    const auto stepOnce = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        sqlite3_reset(st);
    };
    double odometer = 0;
    std::vector<qint64> middle;
    {
        auto highest = prepare("SELECT MAX(ODOMETER), COUNT(*) FROM FUEL WHERE VEHICLEID = 'VEH-0001'");
        sqlite3_step(highest.get());
        odometer = sqlite3_column_double(highest.get(), 0);
        const qint64 count = sqlite3_column_int64(highest.get(), 1);
        auto ids = prepare("SELECT ID FROM FUEL WHERE VEHICLEID = 'VEH-0001' ORDER BY ODOMETER, \"DATE\", ID "
                           "LIMIT 100 OFFSET ?");
        sqlite3_bind_int64(ids.get(), 1, count / 2);
        while (sqlite3_step(ids.get()) == SQLITE_ROW)
            middle.push_back(sqlite3_column_int64(ids.get(), 0));
    }
    auto insert = prepare("INSERT INTO FUEL (VEHICLEID, \"DATE\", ODOMETER, QUANTITY, COST, \"FULL\", FUELTYPE, MILEAGE, "
                          "CONSUMPTION, DISTANCEPERUNIT, CREATEDBY, CREATEDON) VALUES ('VEH-0001', '2025-03-01', ?, "
                          "38.5, 61.6, 1, ?, 480, 8.02, 12.47, 'admin', '2025-03-01 10:00:00.000')");
    const QByteArray type = fuelType.toUtf8();
    std::vector<double> seconds;
    for (int i = 0; i < 2 * kRuns + 1; ++i) {
        odometer += 480;
        QElapsedTimer t;
        t.start();
        db.exec("BEGIN IMMEDIATE");
        sqlite3_bind_double(insert.get(), 1, odometer);
        sqlite3_bind_text(insert.get(), 2, type.constData(), int(type.size()), SQLITE_STATIC);
        stepOnce(insert.get());
        db.exec("COMMIT");
        if (i > 0) // as in the program, the first is not counted
            seconds.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    figures.appendedFloor = timingOf(seconds);
    seconds.clear();
    auto quantity = prepare("UPDATE FUEL SET QUANTITY = ?, MODIFIEDBY = 'admin', "
                            "MODIFIEDON = '2025-03-01 10:00:00.000' WHERE ID = ?");
    auto closing = prepare("UPDATE FUEL SET CONSUMPTION = ?, DISTANCEPERUNIT = ? WHERE ID = ?");
    for (int i = 0; i < 2 * kRuns && std::size_t(3 * i + 1) < middle.size(); ++i) {
        QElapsedTimer t;
        t.start();
        db.exec("BEGIN IMMEDIATE");
        sqlite3_bind_double(quantity.get(), 1, 30 + i);
        sqlite3_bind_int64(quantity.get(), 2, middle[std::size_t(3 * i)]);
        stepOnce(quantity.get());
        sqlite3_bind_double(closing.get(), 1, 7.5 + i);
        sqlite3_bind_double(closing.get(), 2, 13.3);
        sqlite3_bind_int64(closing.get(), 3, middle[std::size_t(3 * i + 1)]);
        stepOnce(closing.get());
        db.exec("COMMIT");
        seconds.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    figures.middleFloor = timingOf(seconds);
}

// Saves through the Fuel page of VEH-0001 in a window on this file.
SaveFigures saves(const QString& database)
{
    Window w(database);
    if (Session::instance().currentVehicle() != QLatin1String("VEH-0001"))
        throw std::runtime_error("VEH-0001 is not the current vehicle");
    w.click("mbtn31"); // the Fuel page
    processEvents();
    auto* page = w.window().findChild<FuelPage*>();
    QAbstractButton* save = w.find<QAbstractButton>("btnSaveFuel");
    Dataset& rows = page->dataset();
    std::printf("  %s: %d fill-ups on the Fuel page\n", qPrintable(Session::instance().currentVehicle()), rows.rowCount());

    const QString vehicle = Session::instance().currentVehicle();
    double odometer = w.window().dataModule().connection()
                          .scalar(QStringLiteral("SELECT MAX(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"), {vehicle})
                          .toDouble();
    const QString today = QDate(2025, 3, 1).toString(DisplayFormats::current().shortDateFormat);
    // The click and what follows it; the time until the click returned, and until its events
    // were processed.
    // Under callgrind (valgrind --collect-atstart=no), TROVADEX_BENCH_PROFILE=1 collects the
    // counted saves alone.
    const bool profiled = qEnvironmentVariableIsSet("TROVADEX_BENCH_PROFILE");
    bool counting = false;
    const auto clickSave = [&](std::vector<double>& clicked, std::vector<double>& done) {
        const int dialogs = w.dialogs();
        QElapsedTimer t;
        TROVADEX_PROFILED(profiled && counting);
        t.start();
        save->click();
        const double c = double(t.nsecsElapsed()) / 1e9;
        processEvents();
        const double all = double(t.nsecsElapsed()) / 1e9;
        TROVADEX_PROFILED(profiled && counting);
        if (w.dialogs() != dialogs || rows.hasChanges())
            throw std::runtime_error("the fill-up was not saved");
        clicked.push_back(c);
        done.push_back(all);
    };
    // A new fill-up after the last one, typed as a user does.
    const auto newFillUp = [&] {
        odometer += 480;
        w.click("btnNewFuel");
        page->setEditorText(QStringLiteral("DATE"), today);
        page->setEditorText(QStringLiteral("ODOMETER"), QString::number(odometer, 'f', 1));
        page->setEditorText(QStringLiteral("QUANTITY"), QStringLiteral("38.5"));
        page->setEditorText(QStringLiteral("COST"), QStringLiteral("61.6"));
        page->setEditorText(QStringLiteral("FULL"), QStringLiteral("1"));
        page->setEditorText(QStringLiteral("FUELTYPE"), w.window().dataModule().mainFigures().fuelType1());
    };

    SaveFigures figures;
    std::vector<double> clicked, done;
    // The first save of the window is not counted: it reads what a page reads once (the
    // rows' index by ID, statements prepared for the first time).
    newFillUp();
    clickSave(clicked, done);
    clicked.clear();
    done.clear();
    counting = true;
    for (int i = 0; i < 2 * kRuns; ++i) {
        newFillUp();
        clickSave(clicked, done);
    }
    figures.appendedClick = timingOf(clicked);
    figures.appended = timingOf(done);
    clicked.clear();
    done.clear();
    // A stored fill-up in the middle changed: its quantity, so the figures from the full
    // fill-up before it to the one after it are recomputed.
    for (int i = 0; i < 2 * kRuns; ++i) {
        rows.setCurrentRow(rows.rowCount() / 2 + 3 * i);
        page->rowClick();
        page->setEditorText(QStringLiteral("QUANTITY"), QString::number(30 + i));
        clickSave(clicked, done);
    }
    figures.middleClick = timingOf(clicked);
    figures.middle = timingOf(done);

    Connection& db = w.window().dataModule().connection();
    const FuelStatFigures stat = FuelStat::compute(db, vehicle);
    const FuelAverageSettings settings = FuelAverage::settings(stat.consumptionMethod, stat.fuelType1, stat.fuelType2);
    figures.run = timed([&] {
        Transaction tx(db); // rolled back
        FuelAverage::runFrom(db, vehicle, settings, FuelAverage::Span{odometer, odometer});
    });
    figures.sums = timed([&] { MakeFullStat::sums(db, vehicle, CostBoxes()); });
    writeFloor(database, stat.fuelType1, figures);
    return figures;
}

void printRatio(const QString& label, const Timing& t, const Timing& base)
{
    std::printf("  %-58s %10.3f ms [%.3f .. %.3f]  %.2fx the 10,000 figure\n", qPrintable(label), t.median * 1000,
                t.min * 1000, t.max * 1000, base.median > 0 ? t.median / base.median : 0.0);
}

} // namespace

TROVADEX_BENCH(FuelSaveTable)
{
    std::vector<std::pair<int, SaveFigures>> table;
    // TROVADEX_BENCH_FILLUPS=10000 runs one size alone (for a profile).
    std::vector<int> sizes{10000, 100000, 1000000};
    if (const int only = qEnvironmentVariableIntValue("TROVADEX_BENCH_FILLUPS"); only > 0)
        sizes = {only};
    for (const int fillUps : sizes) {
        table.emplace_back(fillUps, saves(oneVehicleFleet(fillUps)));
        std::fflush(stdout);
    }
    const SaveFigures& base = table.front().second;
    for (const auto& [fillUps, f] : table) {
        const QString of = QStringLiteral("%L1 fill-ups").arg(fillUps);
        printRatio(QStringLiteral("Save click to events processed, appended, %1 (<= 15)").arg(of), f.appended,
                   base.appended);
        printRatioTo(QStringLiteral("  beside the write floor (target <= 5x at 10,000)"), f.appended, f.appendedFloor,
                     "write floor");
        printTiming(QStringLiteral("  the write floor: one INSERT in C"), f.appendedFloor);
        printTiming(QStringLiteral("  of it: until the click returned"), f.appendedClick);
        printRatio(QStringLiteral("Save click to events processed, in the middle, %1 (<= 15)").arg(of), f.middle,
                   base.middle);
        printRatioTo(QStringLiteral("  beside the write floor (target <= 5x at 10,000)"), f.middle, f.middleFloor,
                     "write floor");
        printTiming(QStringLiteral("  the write floor: two UPDATEs in C"), f.middleFloor);
        printTiming(QStringLiteral("  of it: until the click returned"), f.middleClick);
        printRatio(QStringLiteral("  the consumption run after an appended fill-up, %1").arg(of), f.run, base.run);
        printRatio(QStringLiteral("  the Main page's sums, %1").arg(of), f.sums, base.sums);
    }
}

namespace {

// The statements run on a connection while it is traced, as SQLite expands them (with their
// values).
struct StatementTrace {
    std::vector<QByteArray>* statements = nullptr;

    static int traced(unsigned, void* self, void* statement, void*)
    {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql) {
            const QByteArray text(sql);
            // A trigger's or a foreign key's own step comes as a comment; its statement is there.
            if (!text.startsWith("--"))
                static_cast<StatementTrace*>(self)->statements->push_back(text);
            sqlite3_free(sql);
        }
        return 0;
    }
};

} // namespace

// Another vehicle chosen on the Main page each time (each with 10,000 fill-ups of 200,000),
// until the events it caused are processed; beside the statements each pick ran, run again in
// C on the same file.
TROVADEX_BENCH(VehiclePick)
{
    FleetSize size;
    size.vehicles = 20;
    Window w(fleetDatabase(size));
    auto* main = w.window().findChild<MainPage*>();
    sqlite3* handle = w.window().dataModule().connection().handle();
    int next = 2;
    std::vector<std::vector<QByteArray>> picks;
    StatementTrace trace;
    // Under callgrind (valgrind --collect-atstart=no), TROVADEX_BENCH_PROFILE=1 collects the
    // picks alone.
    const bool profiled = qEnvironmentVariableIsSet("TROVADEX_BENCH_PROFILE");
    const Timing pick = timed([&] {
        picks.emplace_back();
        trace.statements = &picks.back();
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StatementTrace::traced, &trace);
        TROVADEX_PROFILED(profiled);
        main->selectVehicle(QStringLiteral("VEH-%1").arg(next++, 4, 10, QLatin1Char('0')));
        processEvents();
        TROVADEX_PROFILED(profiled);
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    }, 2 * kRuns);
    if (Session::instance().currentVehicle() != QStringLiteral("VEH-%1").arg(next - 1, 4, 10, QLatin1Char('0')))
        throw std::runtime_error("the vehicle was not chosen");
    std::size_t statements = 0;
    for (const auto& p : picks)
        statements += p.size();
    FloorDatabase floor(w.databaseFile());
    std::size_t at = 0;
    const Timing reads = timed([&] {
        for (const QByteArray& sql : picks[at % picks.size()])
            floor.read(sql);
        ++at;
    }, int(picks.size()));
    printTiming(QStringLiteral("vehicle pick on the Main page, another each time (< 50)"), pick);
    printTiming(QStringLiteral("  its %1 statements a pick, run again in C").arg(double(statements) / double(picks.size()), 0, 'f', 1),
                reads);
    printRatioTo(QStringLiteral("  the pick beside its reads (target <= 1.5x)"), pick, reads, "its reads");
    if (qEnvironmentVariableIsSet("TROVADEX_BENCH_STATEMENTS"))
        for (const QByteArray& sql : picks.back())
            std::printf("    %s\n", sql.left(160).constData());
}
