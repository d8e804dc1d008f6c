// The program's window on a large file, worked as a user works it: the Save click on the Fuel
// page until every event it caused is processed (the commit notice and its listeners: the
// Main page's figures and sums, the due-item icon, the lists; the grid repainted), for a
// vehicle with 10,000, 100,000 and 1,000,000 fill-ups, appended and changed in the middle;
// and choosing another vehicle on the Main page each time.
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
};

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
    const auto clickSave = [&](std::vector<double>& clicked, std::vector<double>& done) {
        const int dialogs = w.dialogs();
        QElapsedTimer t;
        t.start();
        save->click();
        const double c = double(t.nsecsElapsed()) / 1e9;
        processEvents();
        const double all = double(t.nsecsElapsed()) / 1e9;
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
    for (const int fillUps : {10000, 100000, 1000000}) {
        table.emplace_back(fillUps, saves(oneVehicleFleet(fillUps)));
        std::fflush(stdout);
    }
    const SaveFigures& base = table.front().second;
    for (const auto& [fillUps, f] : table) {
        const QString of = QStringLiteral("%L1 fill-ups").arg(fillUps);
        printRatio(QStringLiteral("Save click to events processed, appended, %1 (<= 15)").arg(of), f.appended,
                   base.appended);
        printTiming(QStringLiteral("  of it: until the click returned"), f.appendedClick);
        printRatio(QStringLiteral("Save click to events processed, in the middle, %1 (<= 15)").arg(of), f.middle,
                   base.middle);
        printTiming(QStringLiteral("  of it: until the click returned"), f.middleClick);
        printRatio(QStringLiteral("  the consumption run after an appended fill-up, %1").arg(of), f.run, base.run);
        printRatio(QStringLiteral("  the Main page's sums, %1").arg(of), f.sums, base.sums);
    }
}

// Another vehicle chosen on the Main page each time (each with 10,000 fill-ups of 200,000),
// until the events it caused are processed.
TROVADEX_BENCH(VehiclePick)
{
    FleetSize size;
    size.vehicles = 20;
    Window w(fleetDatabase(size));
    auto* main = w.window().findChild<MainPage*>();
    int next = 2;
    const Timing pick = timed([&] {
        main->selectVehicle(QStringLiteral("VEH-%1").arg(next++, 4, 10, QLatin1Char('0')));
        processEvents();
    }, 2 * kRuns);
    if (Session::instance().currentVehicle() != QStringLiteral("VEH-%1").arg(next - 1, 4, 10, QLatin1Char('0')))
        throw std::runtime_error("the vehicle was not chosen");
    printTiming(QStringLiteral("vehicle pick on the Main page, another each time (< 50)"), pick);
}
