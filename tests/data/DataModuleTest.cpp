// DataModule on a copy of the default database: the named datasets and their statements,
// the start-up opening, RefreshAll with the data version, and the unsaved-data guards.
#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/DatasetModel.h"
#include "support/TempDatabase.h"

#include <QSet>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Each test opens a fresh copy of the default database, so writes never carry over between tests.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override { m_dm.open(m_db.path()); }

    TempDatabase m_db;
    DataModule m_dm;
};

TEST_F(DataModuleTest, EveryNamedDatasetOpensOnTheSchema)
{
    const auto& table = DataModule::datasetTable();
    QSet<QString> names;
    QSet<int> sources;
    QSet<int> startOrders;
    for (const auto& info : table) {
        names.insert(QString::fromLatin1(info.name));
        sources.insert(info.source);
        if (info.startOrder > 0)
            startOrders.insert(info.startOrder);
    }
    // Both the names and the source numbers must be unique across the table.
    EXPECT_EQ(names.size(), int(table.size()));
    EXPECT_EQ(sources.size(), int(table.size()));
    EXPECT_EQ(startOrders.size(), 72); // the 73 of the start-up less the data-version read

    for (const auto& info : table) {
        const QString name = QString::fromLatin1(info.name);
        Dataset& ds = m_dm.dataset(name);
        EXPECT_EQ(ds.statement(), QString::fromLatin1(info.statement)) << info.name;
        // qryAdHocNoConn is kept in the table even though it cannot be opened, and its statement
        // is still compared above.
        if (name == QLatin1String("qryAdHocNoConn")) {
            EXPECT_THROW(ds.open(), AppError); // no statement until a routine gives one
            continue;
        }
        EXPECT_NO_THROW(ds.open()) << info.name;
        EXPECT_TRUE(ds.isOpen()) << info.name;
        // Datasets that read SETTINGS are exempt, because that table is keyed by parameter and has
        // no ID column.
        if (!ds.statement().contains(QLatin1String("SETTINGS"), Qt::CaseInsensitive)) {
            EXPECT_GE(ds.columnIndex(QStringLiteral("ID")), 0) << info.name << " has no ID";
        }
    }
    EXPECT_EQ(m_dm.dataset(QStringLiteral("tblVehicle")).statement(), QStringLiteral("SELECT * FROM VEHICLE"));
    EXPECT_THROW(m_dm.dataset(QStringLiteral("tblNoSuch")), AppError);
    EXPECT_EQ(m_dm.setting(QStringLiteral("DBVERSION")).toInt(), 36);
}

TEST_F(DataModuleTest, StartUpOpensLazilyAndReopenReplacesTheStatement)
{
    EXPECT_FALSE(m_dm.isOpen(QStringLiteral("tblFuel")));
    m_dm.openDatasets();
    EXPECT_TRUE(m_dm.isOpen(QStringLiteral("tblFuel")));
    EXPECT_FALSE(m_dm.isOpen(QStringLiteral("tblSettings"))); // opened on demand only
    EXPECT_TRUE(m_dm.dataset(QStringLiteral("tblList")).isOpen());
    EXPECT_GT(m_dm.dataset(QStringLiteral("tblList")).rowCount(), 0);
    EXPECT_FALSE(m_dm.dataset(QStringLiteral("tblSettings")).isOpen());

    // reopen replaces the statement, binds the given parameter and opens the dataset; the name
    // keeps the new statement afterwards.
    Dataset& stats = m_dm.reopen(QStringLiteral("tblStatistics"),
                                 QStringLiteral("SELECT USERNAME FROM USERS WHERE USERNAME = ?"), {QStringLiteral("admin")});
    EXPECT_EQ(stats.rowCount(), 1);
    EXPECT_EQ(m_dm.dataset(QStringLiteral("tblStatistics")).statement(),
              QStringLiteral("SELECT USERNAME FROM USERS WHERE USERNAME = ?"));

    // A dataset closed by a routine stays closed.
    m_dm.dataset(QStringLiteral("tblMessage")).close();
    EXPECT_FALSE(m_dm.isOpen(QStringLiteral("tblMessage")));
    EXPECT_FALSE(m_dm.dataset(QStringLiteral("tblMessage")).isOpen());
}

TEST_F(DataModuleTest, AnotherConnectionsWriteRaisesTheDataVersionAndRefreshAllTakesIt)
{
    m_dm.openDatasets();
    Dataset& sites = m_dm.dataset(QStringLiteral("tblSite"));
    const int before = sites.rowCount();
    // The remembered version is the baseline that the writes below are compared with.
    m_dm.rememberDataVersion();
    const qint64 own = m_dm.lastDataVersion();

    // The program's own write leaves the data version where it was.
    m_dm.connection().exec(QStringLiteral("INSERT INTO SITE (NAME, ACTIVE) VALUES ('Own', 1)"));
    EXPECT_EQ(m_dm.currentDataVersion(), own);

    DataModule other;
    other.open(m_db.path());
    other.connection().exec(QStringLiteral("INSERT INTO SITE (NAME, ACTIVE) VALUES ('North', 1)"));
    EXPECT_NE(m_dm.currentDataVersion(), own);
    // Another connection's write changes the current version but leaves the open dataset's rows
    // untouched until RefreshAll.
    EXPECT_EQ(sites.rowCount(), before);

    m_dm.RefreshAll();
    EXPECT_EQ(m_dm.lastDataVersion(), m_dm.currentDataVersion());
    EXPECT_NE(m_dm.lastDataVersion(), own);
    // The refreshed dataset holds both new rows, the own 'Own' and the other connection's 'North',
    // hence before + 2.
    EXPECT_EQ(sites.rowCount(), before + 2);
    EXPECT_GE(sites.find(QStringLiteral("NAME"), QStringLiteral("North")), 0);
}

TEST_F(DataModuleTest, RefreshAllStopsAtAFailureAndKeepsTheLastDataVersion)
{
    m_dm.connection().exec(QStringLiteral("CREATE TABLE SCRATCH (ID INTEGER PRIMARY KEY, X)"));
    m_dm.reopen(QStringLiteral("qryAdHoc"), QStringLiteral("SELECT * FROM SCRATCH"));
    Dataset& fuelLater = m_dm.reopen(QStringLiteral("tblFuel"), QStringLiteral("SELECT * FROM FUEL"));
    // -5 is a marker value: if it is still there after the failure, the failing RefreshAll never
    // stored a data version.
    m_dm.setLastDataVersion(-5);

    DataModule other;
    other.open(m_db.path());
    // Dropping SCRATCH from another connection makes qryAdHoc's reload fail.
    other.connection().exec(QStringLiteral("DROP TABLE SCRATCH"));
    other.connection().exec(QStringLiteral("INSERT INTO SITE (NAME) VALUES ('After')"));
    // tblSite is reopened after 'After' is inserted, so sitesBefore counts that row, and only
    // 'Later' would show a refresh.
    Dataset& sites = m_dm.reopen(QStringLiteral("tblSite"), QStringLiteral("SELECT * FROM SITE"));
    const int sitesBefore = sites.rowCount();
    other.connection().exec(QStringLiteral("INSERT INTO SITE (NAME) VALUES ('Later')"));

    EXPECT_THROW(m_dm.RefreshAll(), AppError); // qryAdHoc (src0) fails first
    EXPECT_EQ(m_dm.lastDataVersion(), -5);
    EXPECT_EQ(sites.rowCount(), sitesBefore); // src57 was not reached
    EXPECT_TRUE(fuelLater.isOpen());
}

// A dataset with a change not applied: RefreshAll refuses it by default, and when asked to
// keep it leaves that dataset as it is while the others read another connection's rows and
// the data version is remembered.
TEST_F(DataModuleTest, RefreshAllKeepsPendingChangesOnlyWhenAsked)
{
    m_dm.openDatasets();
    Dataset& sites = m_dm.dataset(QStringLiteral("tblSite"));
    Dataset& lists = m_dm.dataset(QStringLiteral("tblList"));
    // appendRow plus setValue leaves a change that is not applied, which is what the default
    // RefreshAll refuses.
    sites.setValue(sites.appendRow(), QStringLiteral("NAME"), QStringLiteral("Typed"));
    const int sitesBefore = sites.rowCount();
    const int listsBefore = lists.rowCount();
    m_dm.setLastDataVersion(-5);
    DataModule other;
    other.open(m_db.path());
    other.connection().exec(QStringLiteral("INSERT INTO SITE (NAME) VALUES ('North')"));
    other.connection().exec(QStringLiteral("INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES ('9', 'Tolls', 1)"));

    EXPECT_THROW(m_dm.RefreshAll(), AppError);
    EXPECT_EQ(m_dm.lastDataVersion(), -5);
    m_dm.RefreshAll(DataModule::PendingChanges::Keep);
    EXPECT_EQ(m_dm.lastDataVersion(), m_dm.currentDataVersion());
    EXPECT_TRUE(sites.hasChanges());
    // The kept dataset is left as it was: the typed row is still there and 'North' has not been
    // read.
    EXPECT_EQ(sites.rowCount(), sitesBefore);
    EXPECT_EQ(lists.rowCount(), listsBefore + 1);
}

TEST_F(DataModuleTest, UnsavedDataGuardsRunBeforeTheRowChanges)
{
    const QString guarded[] = {"tblVehicle", "tblReminder", "tblPicture", "tblLicense",
                               "tblWarranty", "tblInsurance", "tblEmission", "tblSpecification"};
    for (const QString& name : guarded)
        EXPECT_NO_THROW(m_dm.setUnsavedDataGuard(name, [] {})) << name.toStdString();
    // Only the datasets listed above accept a guard; any other name throws.
    EXPECT_THROW(m_dm.setUnsavedDataGuard(QStringLiteral("tblFuel"), [] {}), AppError);

    m_dm.connection().exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, ACTIVE) VALUES ('V1', 1), ('V2', 1)"));
    m_dm.openDatasets();
    Dataset& vehicles = m_dm.dataset(QStringLiteral("tblVehicle"));
    int calls = 0;
    int rowSeen = -2;
    m_dm.setUnsavedDataGuard(QStringLiteral("tblVehicle"), [&] {
        ++calls;
        rowSeen = vehicles.currentRow();
        vehicles.cancelUpdates();
    });
    // The change on row 0 is pending when the move is asked, so the guard sees the old row,
    // cancels the change, and the move then completes to row 1.
    vehicles.setValue(0, QStringLiteral("MAKER"), QStringLiteral("unsaved"));
    vehicles.setCurrentRow(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rowSeen, 0);
    EXPECT_EQ(vehicles.currentRow(), 1);
    EXPECT_FALSE(vehicles.hasChanges());

    // A replaced guard runs instead of the old one; an empty one removes it.
    int second = 0;
    m_dm.setUnsavedDataGuard(QStringLiteral("tblVehicle"), [&] { ++second; });
    // Although nothing is changed here, the replacing guard still runs on this move, while after
    // its removal last() calls nothing.
    vehicles.first();
    m_dm.setUnsavedDataGuard(QStringLiteral("tblVehicle"), nullptr);
    vehicles.last();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second, 1);
}

// A guard with an owner never outlives it, and an older owner's removal leaves the guard that
// replaced its own.
TEST_F(DataModuleTest, AnUnsavedDataGuardGoesWithItsOwner)
{
    m_dm.connection().exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, ACTIVE) VALUES ('V1', 1), ('V2', 1)"));
    m_dm.openDatasets();
    Dataset& vehicles = m_dm.dataset(QStringLiteral("tblVehicle"));
    const QString name = QStringLiteral("tblVehicle");

    int firstCalls = 0;
    int secondCalls = 0;
    auto firstOwner = std::make_unique<QObject>();
    auto secondOwner = std::make_unique<QObject>();
    // A returned connection that tests true shows that the guard was installed and can be removed
    // through it.
    const QMetaObject::Connection first = m_dm.setUnsavedDataGuard(name, [&] { ++firstCalls; }, firstOwner.get());
    EXPECT_TRUE(first);
    vehicles.last();
    EXPECT_EQ(firstCalls, 1);

    m_dm.setUnsavedDataGuard(name, [&] { ++secondCalls; }, secondOwner.get());
    // Disconnecting the first guard's connection after it was replaced leaves the second guard in
    // place.
    QObject::disconnect(first); // what the first owner does when it goes
    firstOwner.reset();
    vehicles.first();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);

    secondOwner.reset(); // gone without removing its guard itself
    vehicles.last();
    EXPECT_EQ(secondCalls, 1);
    // With its owner gone, no guard is left, so removing one returns an empty connection.
    EXPECT_FALSE(m_dm.setUnsavedDataGuard(name, nullptr));
}

TEST_F(DataModuleTest, GridModelShowsTheViewWithNumbersAndTitles)
{
    m_dm.connection().exec(QStringLiteral("INSERT INTO EXCHANGE (CURRENCYFROM, CURRENCYTO, RATIO) VALUES "
                                          "('EUR', 'HUF', 395.123456), ('USD', 'HUF', 360), ('EUR', 'USD', 1.1)"));
    Dataset& rates = m_dm.reopen(QStringLiteral("tblExchange"), QStringLiteral("SELECT * FROM EXCHANGE"));
    DatasetModel model(rates);
    // With a comma separator, the display form rounds to four decimals and drops trailing zeros:
    // 395.123456 shows as 395,1235 and 1.1 as 1,1, while EditRole keeps the full double.
    model.setDecimalSeparator(QLatin1Char(','));
    // The title is given under the lowercase name yet appears on RATIO, so title lookup ignores
    // case; columns without a title show their name.
    model.setColumnTitle(QStringLiteral("ratio"), QStringLiteral("Ratio"));
    const int ratio = rates.column(QStringLiteral("RATIO"));
    EXPECT_EQ(model.headerData(ratio, Qt::Horizontal).toString(), QStringLiteral("Ratio"));
    EXPECT_EQ(model.headerData(rates.column(QStringLiteral("CURRENCYTO")), Qt::Horizontal).toString(),
              QStringLiteral("CURRENCYTO"));

    rates.setFilter([&](const Dataset::RowView& row) { return row.text(rates.column(QStringLiteral("CURRENCYFROM"))) == "EUR"; });
    rates.setSort({{QStringLiteral("RATIO"), Qt::AscendingOrder}});
    // The filter keeps the two EUR rows and the ascending sort puts ratio 1.1 before 395.123456.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, ratio)).toString(), QStringLiteral("1,1"));
    EXPECT_EQ(model.data(model.index(1, ratio)).toString(), QStringLiteral("395,1235"));
    EXPECT_DOUBLE_EQ(model.data(model.index(1, ratio), Qt::EditRole).toDouble(), 395.123456);

    rates.setValue(0, QStringLiteral("RATIO"), 2);
    // An integral value is shown without a decimal separator or any decimals.
    EXPECT_EQ(model.data(model.index(0, ratio)).toString(), QStringLiteral("2"));
}

} // namespace
