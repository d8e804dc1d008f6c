// The Search page: the column list follows the table, Search runs the built statement with the
// value bound and shows it with the value written in, and Query runs the shown statement again.
#include "modules/reports/SearchPage.h"
#include "pages/record/PickCombo.h"
#include "data/JobRunner.h"
#include "support/PageTest.h"
#include "shell/ErrorLog.h"
#include "support/ProgressCancel.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <functional>

namespace {

class SearchPageTest : public PageTest<SearchPage> {
protected:
    // The page reads its rows by jobs of the window's runner.
    SearchPage& openPage() { return PageTest<SearchPage>::openPage(jobs); }
    void SetUp() override
    {
        PageTest<SearchPage>::SetUp();
        Builders::addVehicle(conn(), {.idName = QStringLiteral("ABC1")});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("XAB2")});
        Builders::insertRow(conn(), QStringLiteral("PEOPLE"), {{"FULLNAME", QStringLiteral("O'Neil")}});
        openPage();
    }
    Dataset& result() { return dm.dataset(QStringLiteral("qryAdHocNoConn")); }

    JobRunner jobs{dm};
    void search(const QString& table, const QString& column, const QString& op, const QString& value)
    {
        pick(QStringLiteral("cbsearchtable"), table);
        pick(QStringLiteral("cbsearchcolumn"), column);
        pick(QStringLiteral("cbsearchoperator"), op);
        type(QStringLiteral("edtsearchstring"), value);
        click(QStringLiteral("btnTableSearch"));
    }
};

TEST_F(SearchPageTest, SearchShowsTheStatementAndQueryRunsItAgain)
{
    EXPECT_FALSE(enabled(QStringLiteral("btnTableSearch")));
    search(QStringLiteral("VEHICLE"), QStringLiteral("IDNAME"), QStringLiteral("starts with"), QStringLiteral("AB"));
    EXPECT_EQ(text(QStringLiteral("edtSearchSQL")), QStringLiteral("SELECT * FROM \"VEHICLE\" WHERE \"IDNAME\" LIKE 'AB' || '%'"));
    ASSERT_EQ(result().rowCount(), 1);
    EXPECT_EQ(result().value(0, QStringLiteral("IDNAME")).toString(), QStringLiteral("ABC1"));

    search(QStringLiteral("PEOPLE"), QStringLiteral("FULLNAME"), QStringLiteral("="), QStringLiteral("O'Neil"));
    ASSERT_EQ(result().rowCount(), 1);
    result().close();
    click(QStringLiteral("btnSearchQuery"));
    EXPECT_EQ(result().rowCount(), 1);

    // Query takes what reads, and refuses the rest.
    type(QStringLiteral("edtSearchSQL"), QStringLiteral("DELETE FROM PEOPLE"));
    dialogs.expect(Kind::Warning, QString());
    click(QStringLiteral("btnSearchQuery"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE FULLNAME = 'O''Neil'")), 1);
}

TEST_F(SearchPageTest, AnotherTableEmptiesTheGridAndTheColumn)
{
    search(QStringLiteral("VEHICLE"), QStringLiteral("GROUP"), QStringLiteral("<>"), QStringLiteral("zzz"));
    EXPECT_TRUE(result().isOpen());
    pick(QStringLiteral("cbsearchtable"), QStringLiteral("FUEL"));
    EXPECT_FALSE(result().isOpen());
    EXPECT_EQ(widget<PickCombo>(QStringLiteral("cbsearchcolumn"))->value(), QString());
    EXPECT_TRUE(widget<PickCombo>(QStringLiteral("cbsearchcolumn"))->items().contains(QStringLiteral("ODOMETER")));
    EXPECT_FALSE(enabled(QStringLiteral("btnTableSearch")));
}

TEST_F(SearchPageTest, DateSearchComparesTheDatePart)
{
    Builders::addFill(conn(), {.vehicle = QStringLiteral("ABC1"), .odometer = 1, .date = QDate(2019, 12, 31)});
    Builders::addFill(conn(), {.vehicle = QStringLiteral("ABC1"), .odometer = 2, .date = QDate(2020, 1, 1)});
    widget<QCheckBox>(QStringLiteral("cbSearchDate"))->setChecked(true);
    search(QStringLiteral("FUEL"), QStringLiteral("DATE"), QStringLiteral(">="), QStringLiteral("2020-01-01"));
    EXPECT_EQ(text(QStringLiteral("edtSearchSQL")), QStringLiteral("SELECT * FROM \"FUEL\" WHERE DATE(\"DATE\") >= '2020-01-01'"));
    EXPECT_EQ(result().rowCount(), 1);
}

// A statement that never ends (a recursive WITH without a bound) reads in a job: the window
// stays alive, its progress window's Cancel stops the read, the user is told so in plain words
// and the page works on.
TEST_F(SearchPageTest, AReadThatNeverEndsIsCancelled)
{
    type(QStringLiteral("edtSearchSQL"), QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"));
    {
        // Only this read's window is cancelled; the read after it runs to its end however long.
        ProgressCancel cancel;
        dialogs.expect(Kind::Warning, QStringLiteral("The query was cancelled"));
        click(QStringLiteral("btnSearchQuery"));
        EXPECT_EQ(cancel.pressed(), 1);
    }
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_FALSE(result().isOpen());

    type(QStringLiteral("edtSearchSQL"), QStringLiteral("SELECT * FROM VEHICLE"));
    click(QStringLiteral("btnSearchQuery"));
    EXPECT_EQ(result().rowCount(), 2);
}

// A query whose one value would take gigabytes stops at once with a plain message instead of
// filling the memory for a minute; the page works on.
TEST_F(SearchPageTest, AValueLongerThanTheLimitStopsTheQuery)
{
    type(QStringLiteral("edtSearchSQL"), QStringLiteral("SELECT printf('%.*c', 20000000, 'x')"));
    dialogs.expect(Kind::Warning, QStringLiteral("longer than 8 MB"));
    click(QStringLiteral("btnSearchQuery"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_FALSE(result().isOpen());

    type(QStringLiteral("edtSearchSQL"), QStringLiteral("SELECT * FROM VEHICLE"));
    click(QStringLiteral("btnSearchQuery"));
    EXPECT_EQ(result().rowCount(), 2);
}

// A query the database stops while it runs (an integer overflow) is told plainly in the database's
// words, nothing logged; the page works on.
TEST_F(SearchPageTest, AQueryTheDatabaseStopsIsAPlainWarning)
{
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    type(QStringLiteral("edtSearchSQL"), QStringLiteral("SELECT abs(-9223372036854775807 - 1) FROM VEHICLE"));
    dialogs.expect(Kind::Warning, QStringLiteral("The database stopped the statement; nothing it did was kept: integer overflow"));
    click(QStringLiteral("btnSearchQuery"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_FALSE(result().isOpen());

    type(QStringLiteral("edtSearchSQL"), QStringLiteral("SELECT * FROM VEHICLE"));
    click(QStringLiteral("btnSearchQuery"));
    EXPECT_EQ(result().rowCount(), 2);
}

// A damaged file is no mistake of the user's: whether Search or Query reads it, the fault is
// logged under the button's name and told as damage of the file, with what to do.
TEST_F(SearchPageTest, ADamagedFileIsLoggedAndToldAsDamage)
{
    for (int i = 0; i < 20; ++i)
        Builders::insertRow(conn(), QStringLiteral("NOTE"), {{"NAME", QStringLiteral("note %1").arg(i)}});
    TestFiles::damageTable(db.path(), QStringLiteral("NOTE"));
    const auto expectLogged = [this](const char* procedure, const std::function<void()>& read) {
        const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
        ErrorLog::ErrProc.clear();
        dialogs.expect(Kind::Error, QStringLiteral("The database file %1 may be damaged: SQLite found it not as it "
                                                   "should be (database disk image is malformed)")
                                        .arg(QDir::toNativeSeparators(db.path())));
        read();
        EXPECT_EQ(dialogs.pending(), 0u) << procedure;
        EXPECT_EQ(ErrorLog::ErrProc, QLatin1String(procedure));
        EXPECT_EQ(ErrorLog::ErrClass, ErrorClass::DatabaseDamaged);
        EXPECT_GT(QFileInfo(ErrorLog::fileName()).size(), logSize) << procedure;
        EXPECT_FALSE(result().isOpen());
    };
    expectLogged("btnSearchQueryClick", [this] {
        type(QStringLiteral("edtSearchSQL"), QStringLiteral("SELECT * FROM NOTE"));
        click(QStringLiteral("btnSearchQuery"));
    });
    expectLogged("btnTableSearchClick", [this] {
        search(QStringLiteral("NOTE"), QStringLiteral("NAME"), QStringLiteral("contains"), QStringLiteral("note"));
    });
}

} // namespace
