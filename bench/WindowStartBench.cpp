// The program's window from its creation until it is ready to log in (its start-up has run and
// the login panel waits for a password), on the empty template and on a file with a million
// fill-ups, beside the floor: the statements that start-up ran, replayed by the C loop with the
// program's pragmas.
#include "Bench.h"
#include "FleetDatabase.h"

#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "data/Config.h"
#include "data/IniFile.h"
#include "shell/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The statements of every connection opened while a trace is installed, with their values.
QStringList* tracedStatements = nullptr;

int traceStatement(unsigned type, void*, void* statement, void* text)
{
    // A trigger's program announces itself as a comment; it runs within its statement.
    if (type != SQLITE_TRACE_STMT || !tracedStatements || static_cast<const char*>(text)[0] == '-')
        return 0;
    if (char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        tracedStatements->append(QString::fromUtf8(expanded));
        sqlite3_free(expanded);
    }
    return 0;
}

int traceConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traceStatement, nullptr);
    return SQLITE_OK;
}

using AutoExtension = void (*)();

// Traces the statements of the connections opened while it lives.
class StartTrace {
public:
    explicit StartTrace(QStringList& into)
    {
        tracedStatements = &into;
        sqlite3_auto_extension(reinterpret_cast<AutoExtension>(&traceConnection));
    }
    ~StartTrace()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<AutoExtension>(&traceConnection));
        tracedStatements = nullptr;
    }
    StartTrace(const StartTrace&) = delete;
    StartTrace& operator=(const StartTrace&) = delete;
};

// A portable installation in a temporary folder: the database beside the configuration.
class Installation {
public:
    explicit Installation(const QString& database)
    {
        if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("database")))
            throw std::runtime_error("cannot make a folder for the window");
        if (!QFile::copy(database, databaseFile()))
            throw std::runtime_error("cannot copy the database");
        QFile::setPermissions(databaseFile(), QFile::ReadOwner | QFile::WriteOwner);
    }
    QString databaseFile() const { return m_folder.filePath(QStringLiteral("database/Trovadex.db3")); }
    ShellOptions options() const { return portableOptions(m_folder.path()); }

private:
    QTemporaryDir m_folder;
};

// As main() does: the window with its module pages, shown, until the login panel waits.
std::unique_ptr<MainWindow> startWindow(const ShellOptions& options)
{
    auto window = std::make_unique<MainWindow>(options);
    registerModulePages(*window);
    window->resize(1280, 1024);
    window->show();
    while (!window->startupDone())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    auto* password = window->findChild<QLineEdit*>(QStringLiteral("password"));
    if (!password || !password->isVisible() || !password->isEnabled())
        throw std::runtime_error("the login panel does not wait for a password");
    return window;
}

void windowStart(const char* label, const QString& database)
{
    PrintedDialogs dialogs;
    Installation installation(database);
    QStringList statements;
    {
        // The first start writes the configuration file and is not counted.
        const StartTrace trace(statements);
        startWindow(installation.options()).reset();
    }
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<MainWindow> window = startWindow(installation.options());
        seconds.push_back(double(t.nsecsElapsed()) / 1e9);
        window.reset();
        Session::instance().reset();
    }
    Config::install(std::make_unique<IniFile>());
    // The reads are replayed; a start-up that writes (none before a login) would not be
    // repeatable on the same file.
    QStringList reads;
    for (const QString& statement : std::as_const(statements)) {
        const QString verb = statement.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (verb == QLatin1String("SELECT") || verb == QLatin1String("WITH") || verb == QLatin1String("PRAGMA"))
            reads.append(statement);
    }
    QTemporaryDir scratch;
    QFile script(scratch.filePath(QStringLiteral("start.sql")));
    if (!script.open(QIODevice::WriteOnly) || script.write(reads.join(QStringLiteral(";\n")).toUtf8()) < 0)
        throw std::runtime_error("cannot write the start-up's statements");
    script.close();
    const Timing floor = rawReadSeconds(installation.databaseFile(), QLatin1Char('@') + script.fileName());
    std::printf("  %s: %lld statements at start-up, %lld of them reads\n", label,
                static_cast<long long>(statements.size()), static_cast<long long>(reads.size()));
    printTiming(QStringLiteral("C loop over the start-up's statements (the floor)"), floor);
    printTiming(QStringLiteral("window ready to log in (target <= 300 ms)"), timingOf(seconds), &floor);
}

} // namespace

TROVADEX_BENCH(WindowStart)
{
    windowStart("empty template", QStringLiteral(TROVADEX_DEFAULT_DB));
    windowStart("a million fill-ups", oneVehicleFleet(1000000));
}
