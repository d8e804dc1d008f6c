// The include rule of the source tree, checked on the real tree and on a small planted one.
#include "layers/IncludeRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace {

// Formats each violation as `file:line: "include": reason`, one per line, so that a failing EXPECT
// prints the whole list after its message. An empty list gives an empty string, and a passing test
// prints nothing.
std::string describe(const std::vector<IncludeRules::Violation>& found)
{
    std::string text;
    for (const auto& v : found)
        text += QStringLiteral("%1:%2: \"%3\": %4\n").arg(v.file).arg(v.line).arg(v.include, v.reason).toStdString();
    return text;
}

// A small tree of files with the given texts in the temporary folder.
void plant(const QTemporaryDir& dir, const std::map<QString, QString>& files)
{
    // ASSERT_TRUE inside a void helper returns from plant alone, not from the test. A tree that
    // failed to plant therefore shows up as this fatal failure, and the test body still runs on.
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    for (const auto& [name, text] : files) {
        // Makes each file's folder first. For a file at the root such as "Loose.cpp", QFileInfo
        // gives the path ".", and mkpath of that succeeds.
        ASSERT_TRUE(root.mkpath(QFileInfo(name).path()));
        // The QFile lives in the loop body, so it closes and flushes at the end of each pass. The
        // checks then read complete files.
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
}

TEST(IncludeRules, TheSourceTreeKeepsItsLayers)
{
    // TROVADEX_SOURCE_DIR must expand to a string literal, which joins the "/src" literal at
    // compile time.
    const QString src = QStringLiteral(TROVADEX_SOURCE_DIR "/src");
    // Guards against a wrong path. check on a folder with no files would find nothing, and the
    // test would pass on no tree at all.
    ASSERT_TRUE(QDir(src).exists(QStringLiteral("data/Connection.h")));
    const auto found = IncludeRules::check(src);
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(IncludeRules, TheSourceTreeAsksTheClock)
{
    // On the real tree, only shell/Clock.cpp may read the system clock, so any hit anywhere else
    // fails the test.
    const auto found = IncludeRules::clockReads(QStringLiteral(TROVADEX_SOURCE_DIR "/src"));
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(IncludeRules, APlantedClockReadIsFound)
{
    // Tests the three exemptions at once. shell/Clock.cpp may read the clock. Mail.cpp's first
    // line names a clock call only in a comment. Its second line asks Clock. Only its third line
    // counts.
    const std::map<QString, QString> files = {
        {"shell/Clock.cpp", "QDateTime now() { return QDateTime::currentDateTime(); }\n"},
        {"modules/dashboard/Mail.cpp", "// not QDate::currentDate() but Clock::today()\nconst auto d = Clock::today();\n"
                                       "const auto t = QDateTime::currentDateTime();\n"},
        {"data/Log.h", "\nauto stamp() { return QTime::currentTime(); }\n"},
    };
    QTemporaryDir dir;
    plant(dir, files);
    std::vector<std::tuple<QString, int, QString>> seen;
    for (const auto& v : IncludeRules::clockReads(dir.path()))
        seen.emplace_back(v.file, v.line, v.include);
    const std::vector<std::tuple<QString, int, QString>> expected = {
        {"data/Log.h", 2, "QTime::currentTime"},
        {"modules/dashboard/Mail.cpp", 3, "QDateTime::currentDateTime"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(IncludeRules, NoPageSideFileOpensATransaction)
{
    const auto found = IncludeRules::pageTransactions(QStringLiteral(TROVADEX_SOURCE_DIR "/src"));
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(IncludeRules, APlantedPageTransactionIsFound)
{
    const std::map<QString, QString> files = {
        {"modules/message/Page.cpp", "// a Transaction tx(connection) in a comment\n"
                                     "class Transaction;\n"
                                     "    Transaction tx(connection);\n"
                                     "void write(Transaction& tx);\n"
                                     "connection.onTransactionEnd([](bool) {});\n"},
        {"modules/message/store/Messages.cpp", "    Transaction tx(connection);\n"},
        {"app/Login.cpp", "std::optional<Transaction> tx;\n"},
        {"settings/Admin.cpp", "QSqlDatabase::database().transaction();\n"},
        {"exchange/Import.cpp", "connection.exec(QStringLiteral(\"BEGIN IMMEDIATE\"));\n"},
        {"pages/record/SavePath.cpp", "    Transaction tx(connection);\n"},
        {"data/Connection.cpp", "    exec(\"BEGIN IMMEDIATE\");\n"},
    };
    QTemporaryDir dir;
    plant(dir, files);
    std::vector<std::pair<QString, int>> seen;
    for (const auto& v : IncludeRules::pageTransactions(dir.path()))
        seen.emplace_back(v.file, v.line);
    // Each page-side layer is hit once: app through an optional Transaction, settings through Qt's
    // own transaction(), exchange through a BEGIN statement, and modules through a Transaction
    // object. The list is in path order.
    const std::vector<std::pair<QString, int>> expected = {
        {"app/Login.cpp", 1},
        {"exchange/Import.cpp", 1},
        {"modules/message/Page.cpp", 3},
        {"settings/Admin.cpp", 1},
    };
    EXPECT_EQ(seen, expected);
}

TEST(IncludeRules, LayersAndTheirAllowedIncludes)
{
    // Deeper folders fold into their layer, as data/export does into "data". Only a folder named
    // exactly "store" makes an area's store, so "stores" stays in the area. Paths in no known top
    // folder, or at the root, give an empty layer.
    EXPECT_EQ(IncludeRules::layerOf("modules/fuel/FuelPage.cpp"), "modules/fuel");
    EXPECT_EQ(IncludeRules::layerOf("pages/record/RecordPage.h"), "pages/record");
    EXPECT_EQ(IncludeRules::layerOf("data/export/Writer.h"), "data");
    EXPECT_EQ(IncludeRules::layerOf("modules/fuel/store/FuelPrices.h"), "modules/fuel/store");
    EXPECT_EQ(IncludeRules::layerOf("modules/fuel/stores/Other.h"), "modules/fuel");
    EXPECT_EQ(IncludeRules::layerOf("tools/Make.cpp"), "");
    EXPECT_EQ(IncludeRules::layerOf("Loose.h"), "");

    // Some rows pin rules that are easy to break. rules may include not even strings. settings and
    // exchange may not include each other, though app includes both. An unknown layer such as
    // "pages/other" is refused in both directions. A store sees only its own area, and only that
    // area sees it.
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"app", "modules/fuel", true},          {"app", "settings", true},
        {"app", "exchange", true},              {"app", "strings", true},
        {"modules/fuel", "modules/fuel", true}, {"modules/fuel", "modules/dashboard", false},
        {"modules/fuel", "pages/record", true}, {"modules/fuel", "settings", false},
        {"modules/fuel", "exchange", false},    {"modules/fuel", "app", false},
        {"settings", "modules/fuel", false},    {"settings", "exchange", false},
        {"exchange", "settings", false},        {"exchange", "pages/record", true},
        {"settings", "data", true},             {"pages/record", "settings", false},
        {"pages/record", "shell", true},        {"pages/record", "rules", true},
        {"shell", "pages/record", false},       {"shell", "rules", true},
        {"shell", "data", true},                {"rules", "shell", false},
        {"rules", "data", false},               {"rules", "strings", false},
        {"data", "rules", true},                {"data", "shell", false},
        {"data", "strings", true},              {"strings", "data", false},
        {"pages/other", "data", false},         {"data", "pages/other", false},
        // An area's store: below its own area's pages alone, above data, rules and strings.
        {"modules/fuel/store", "modules/fuel/store", true},
        {"modules/fuel/store", "modules/dashboard/store", false},
        {"modules/fuel", "modules/fuel/store", true},
        {"modules/dashboard", "modules/fuel/store", false},
        {"modules/fuel/store", "data", true},
        {"modules/fuel/store", "rules", true},
        {"modules/fuel/store", "strings", true},
        {"modules/fuel/store", "modules/fuel", false},
        {"modules/fuel/store", "pages/record", false},
        {"modules/fuel/store", "shell", false},
        {"data", "modules/fuel/store", false},
        {"app", "modules/fuel/store", false},
        {"settings", "modules/fuel/store", false},
    };
    // The streamed "from -> to" names the failing pair, since one test loops over every case.
    for (const auto& c : cases)
        EXPECT_EQ(IncludeRules::allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(IncludeRules, QtHeadersAreKnownByTheirModule)
{
    // The header check stops the test if the Qt folder is wrong. Otherwise every lookup would
    // return empty, and the rows expecting "" would pass for the wrong reason.
    const QString qt = IncludeRules::qtHeadersPath();
    ASSERT_TRUE(QFileInfo(qt + QStringLiteral("/QtWidgets/QWidget")).isFile()) << qt.toStdString();
    // The module is found for a bare class header, a header prefixed with its module, a module's
    // own umbrella header, and a lowercase .h name. QAbstractTableModel and QtEndian both belong
    // to QtCore. Standard and non-Qt headers give an empty module.
    const struct {
        const char* include;
        const char* module;
    } cases[] = {
        {"QWidget", "QtWidgets"},      {"QtWidgets/QWidget", "QtWidgets"}, {"QtWidgets", "QtWidgets"},
        {"QColor", "QtGui"},           {"qcolor.h", "QtGui"},              {"QtGui/QBrush", "QtGui"},
        {"QString", "QtCore"},         {"QtCore/QString", "QtCore"},       {"QAbstractTableModel", "QtCore"},
        {"QSqlQuery", "QtSql"},        {"QtEndian", "QtCore"},             {"queue", ""},
        {"sqlite3.h", ""},             {"openssl/evp.h", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncludeRules::qtModuleOf(QString::fromLatin1(c.include), qt), QString::fromLatin1(c.module))
            << c.include;
}

TEST(IncludeRules, APlantedForbiddenIncludeIsFound)
{
    // Legal lines are planted among illegal ones so that both wrong findings and missed ones show.
    // Examples: "  #  include" with spaces still parses. <queue> is no Qt header.
    // <data/Connection.h> in angle brackets is still taken as a header of ours. A bare
    // "FuelPage.h" beside its page passes. shell and the pages may use widgets and colours.
    const std::map<QString, QString> files = {
        {"data/Connection.h", "#include <QString>\n#include \"strings/Catalogue.h\"\n#include <QSqlQuery>\n"},
        {"data/Quoting.cpp", "#include \"data/Connection.h\"\n  #  include \"shell/Session.h\"\n"
                             "#include <queue>\n#include <QWidget>\n"},
        {"data/Model.h", "#include <QAbstractTableModel>\n#include <QtGui/QBrush>\n#include <data/Connection.h>\n"
                         "#include <shell/Session.h>\n"},
        {"strings/Catalogue.h", "#pragma once\n#include <QtCore/QString>\n#include <QtWidgets>\n"},
        {"shell/Session.h", "#include \"rules/Rule.h\"\n#include <QWidget>\n#include \"data/Connection.h\"\n"},
        {"rules/Rule.h", "#include <QString>\n#include \"data/Connection.h\"\n#include <QColor>\n"},
        {"modules/fuel/FuelPage.cpp", "#include \"modules/fuel/FuelPage.h\"\n#include \"pages/record/Page.h\"\n"
                                      "#include \"modules/dashboard/Panel.h\"\n#include \"FuelPage.h\"\n"
                                      "#include \"settings/SettingsPage.h\"\n#include \"modules/fuel/store/Prices.h\"\n"},
        {"modules/fuel/FuelPage.h", "#include \"data/Connection.h\"\n#include <QWidget>\n"},
        {"modules/dashboard/Panel.h", "#include \"app/Window.h\"\n#include \"modules/fuel/store/Prices.h\"\n"},
        {"modules/fuel/store/Prices.h", "#pragma once\n#include <QString>\n"},
        {"modules/fuel/store/Prices.cpp", "#include \"modules/fuel/store/Prices.h\"\n#include \"data/Connection.h\"\n"
                                          "#include \"rules/Rule.h\"\n#include \"strings/Catalogue.h\"\n"
                                          "#include <QSqlQuery>\n#include \"modules/dashboard/store/Due.h\"\n"
                                          "#include \"modules/fuel/FuelPage.h\"\n#include \"shell/Session.h\"\n"
                                          "#include \"pages/record/Page.h\"\n#include <QWidget>\n"},
        {"modules/dashboard/store/Due.h", "#pragma once\n#include \"data/Connection.h\"\n"},
        {"data/Scan.cpp", "#include \"data/Connection.h\"\n#include \"modules/dashboard/store/Due.h\"\n"},
        {"app/Start.cpp", "#include \"modules/dashboard/Panel.h\"\n#include \"modules/dashboard/store/Due.h\"\n"},
        {"settings/SettingsPage.h", "#include \"exchange/Import.h\"\n#include \"pages/record/Page.h\"\n"},
        {"exchange/Import.h", "#include \"data/Connection.h\"\n"},
        {"pages/record/Page.h", "#include \"shell/Session.h\"\n#include <QColor>\n"},
        {"app/Window.h", "#include \"modules/dashboard/Panel.h\"\n#include \"settings/SettingsPage.h\"\n"},
        {"Loose.cpp", "\n"},
    };
    QTemporaryDir dir;
    plant(dir, files);

    const auto found = IncludeRules::check(dir.path());
    std::vector<std::tuple<QString, int, QString>> seen;
    for (const auto& v : found)
        seen.emplace_back(v.file, v.line, v.include);
    const std::vector<std::tuple<QString, int, QString>> expected = {
        {"Loose.cpp", 0, ""},
        {"app/Start.cpp", 2, "modules/dashboard/store/Due.h"},
        {"data/Model.h", 2, "QtGui/QBrush"},
        {"data/Model.h", 4, "shell/Session.h"},
        {"data/Quoting.cpp", 2, "shell/Session.h"},
        {"data/Quoting.cpp", 4, "QWidget"},
        {"data/Scan.cpp", 2, "modules/dashboard/store/Due.h"},
        {"modules/dashboard/Panel.h", 1, "app/Window.h"},
        {"modules/dashboard/Panel.h", 2, "modules/fuel/store/Prices.h"},
        {"modules/fuel/FuelPage.cpp", 3, "modules/dashboard/Panel.h"},
        {"modules/fuel/FuelPage.cpp", 5, "settings/SettingsPage.h"},
        {"modules/fuel/store/Prices.cpp", 6, "modules/dashboard/store/Due.h"},
        {"modules/fuel/store/Prices.cpp", 7, "modules/fuel/FuelPage.h"},
        {"modules/fuel/store/Prices.cpp", 8, "shell/Session.h"},
        {"modules/fuel/store/Prices.cpp", 9, "pages/record/Page.h"},
        {"modules/fuel/store/Prices.cpp", 10, "QWidget"},
        {"rules/Rule.h", 2, "data/Connection.h"},
        {"rules/Rule.h", 3, "QColor"},
        {"settings/SettingsPage.h", 1, "exchange/Import.h"},
        {"strings/Catalogue.h", 3, "QtWidgets"},
    };
    // describe(found) prints what was actually found, which is easier to read than the tuple diff.
    EXPECT_EQ(seen, expected) << describe(found);
}

// The one planted line alone: a widget header in data/ fails the check of a tree that
// otherwise keeps its layers.
TEST(IncludeRules, AWidgetHeaderPlantedInDataFailsTheCheck)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    // Builds the tree by hand instead of with plant, because the same QFile is reopened later to
    // append.
    ASSERT_TRUE(root.mkpath(QStringLiteral("data")));
    QFile f(root.filePath(QStringLiteral("data/Planted.cpp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#include <QString>\n");
    // Closing flushes the line before check reads the file from disk.
    f.close();
    // A baseline: the tree with only QString passes. The single violation found after the append
    // can then come only from the appended line.
    ASSERT_TRUE(IncludeRules::check(dir.path()).empty());

    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("#include <QWidget>\n");
    f.close();
    const auto found = IncludeRules::check(dir.path());
    ASSERT_EQ(found.size(), 1u) << describe(found);
    EXPECT_EQ(found[0].file, QStringLiteral("data/Planted.cpp"));
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].include, QStringLiteral("QWidget"));
}

} // namespace
