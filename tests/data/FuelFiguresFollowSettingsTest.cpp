// The figures a save leaves on a vehicle's fill-ups are those a run over every fill-up gives
// with the settings of the installation that saved: after its O_Offset, the vehicle's method,
// the DefaultDecimal mask or the vehicle's fuel types changed, also where the
// fill-ups next to the save keep their figures under the new settings; when two installations
// with different offsets save in turn; on a file whose figures were of other settings before
// the connection opened or became so by another connection's commit; after a save whose
// transaction was taken back; after a rename brought other fill-ups under the vehicle's name;
// at a delete after a chain start kept its distance per unit. Unchanged settings keep the
// shortened run.
#include "data/AppError.h"
#include "data/Config.h"
#include "data/FuelAverage.h"
#include "data/FuelStat.h"
#include "support/Builders.h"
#include "support/FileSizeLimit.h"
#include "support/StoredFuelFigures.h"
#include "support/TempDatabase.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>

// The names of this file stay its own in a unity build's group.
namespace followed_settings {
namespace {

const QString car = QStringLiteral("Car 1");
const QString petrol = QStringLiteral("Petrol");

using StoredFigures = StoredFuelFigures::ById;

StoredFigures storedFigures(const Connection& db)
{
    return StoredFuelFigures::read(db);
}

// The settings a save of this installation computes with (its configuration, the vehicle's row).
FuelAverageSettings savingSettings(const Connection& db, bool afterDelete)
{
    const FuelStatFigures stat = FuelStat::compute(db, car);
    FuelAverageSettings s = FuelAverage::settings(stat.consumptionMethod, stat.fuelType1, stat.fuelType2);
    s.afterDelete = afterDelete;
    return s;
}

// What the run over every fill-up stores with those settings, the stored figures left as they are.
StoredFigures fullRecompute(Connection& db, bool afterDelete)
{
    return StoredFuelFigures::fullRun(db, car, afterDelete);
}

// One installation: its own connection to the shared file and its own configuration, in force
// while it saves.
struct Installation {
    explicit Installation(const QString& path) : db(path) {}
    Connection db;
    std::unique_ptr<IniFile> config = std::make_unique<IniFile>();
};

class InForce {
public:
    explicit InForce(Installation& installation) : m_installation(installation)
    {
        m_previous = Config::install(std::move(installation.config));
    }
    ~InForce() { m_installation.config = Config::install(std::move(m_previous)); }
    InForce(const InForce&) = delete;
    InForce& operator=(const InForce&) = delete;

private:
    Installation& m_installation;
    std::unique_ptr<IniFile> m_previous;
};

// A save as the Fuel page makes it: the row written and the figures recomputed from the
// odometers it had before and after, in one transaction (beforeCommit runs just before its
// commit).
enum class Save { AppendedAtTheEnd, PartialInTheMiddle, DeletedInTheMiddle, FirstBecomesLpg };
const char* nameOf(Save save)
{
    static const char* const names[] = {"AppendedAtTheEnd", "PartialInTheMiddle", "DeletedInTheMiddle",
                                        "FirstBecomesLpg"};
    return names[int(save)];
}

qint64 fillUpAt(const Connection& db, double odometer)
{
    return db.scalar(QStringLiteral("SELECT ID FROM FUEL WHERE VEHICLEID = ? AND ODOMETER = ?"), {car, odometer})
        .toLongLong();
}

FuelAverage::Result save(Connection& db, Save kind, double appendAt = 4900,
                         const std::function<void()>& beforeCommit = {})
{
    Transaction tx(db);
    Dataset::WrittenRow written;
    if (kind == Save::AppendedAtTheEnd) {
        written.id = Builders::addFill(db, {.vehicle = car, .odometer = appendAt, .quantity = 33, .full = true});
        written.after = {appendAt};
    } else {
        // The stored fill-up the save changes, by its odometer, and the change.
        static const struct {
            double odometer;
            const char* change;
        } changes[] = {
            {0, nullptr},
            {2800, "UPDATE FUEL SET QUANTITY = QUANTITY + 1 WHERE ID = ?"},
            {3200, "DELETE FROM FUEL WHERE ID = ?"},
            {1000, "UPDATE FUEL SET FUELTYPE = 'LPG' WHERE ID = ?"},
        };
        const auto& c = changes[int(kind)];
        written.id = fillUpAt(db, c.odometer);
        written.before = {c.odometer};
        if (kind != Save::DeletedInTheMiddle)
            written.after = written.before;
        db.exec(QLatin1String(c.change), {written.id});
    }
    FuelAverage::Result result = FuelAverage::refigure(db, car, {written}, 0).average;
    if (beforeCommit)
        beforeCommit();
    tx.commit();
    return result;
}

// The chain of two fuel types, closed by a missed Petrol fill-up: the segment below a fill-up
// appended at the end is one that only breaks the chain.
void addChain(Connection& db)
{
    Builders::addPetrolAndLpgChain(db, car);
    Builders::addFill(db, {.vehicle = car, .odometer = 4500, .quantity = 20, .full = true, .missed = true});
}

struct SettingChange {
    const char* name;
    std::function<void(Connection&)> change; // with the saving installation's configuration in force
};
void PrintTo(const SettingChange& c, std::ostream* out)
{
    *out << c.name;
}

// The saves a case is tried with, and the name of a setting change tried with one.
auto eachSave()
{
    return ::testing::Values(Save::AppendedAtTheEnd, Save::PartialInTheMiddle, Save::DeletedInTheMiddle);
}
std::string changeAndSave(const ::testing::TestParamInfo<std::tuple<SettingChange, Save>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
}

void setVehicle(Connection& db, const char* assignments)
{
    db.exec(QStringLiteral("UPDATE VEHICLE SET %1 WHERE IDNAME = ?").arg(QLatin1String(assignments)), {car});
}

void setDecimals(const char* mask)
{
    Config::instance().write(ConfigKeys::DefaultDecimal, QLatin1String(mask));
}

// The units are no case of their own: they only name what the figures are counted in, so no
// stored figure follows them and a unit change alone leaves the saves as they were.
const SettingChange settingChanges[] = {
    {"Offset", [](Connection&) { Config::instance().write(ConfigKeys::O_Offset, 1.05); }},
    {"MethodDistancePerQuantity", [](Connection& db) { setVehicle(db, "CONSUMPTION = '1'"); }},
    {"MethodMpgEquivalent", [](Connection& db) { setVehicle(db, "CONSUMPTION = '5'"); }},
    {"Decimals", [](Connection&) { setDecimals("0.0"); }},
    {"SecondFuelTypeSet", [](Connection& db) { setVehicle(db, "FUELTYPE2 = 'LPG'"); }},
    {"OffsetMethodAndUnits",
     [](Connection& db) {
         Config::instance().write(ConfigKeys::O_Offset, 1.05);
         setVehicle(db, "CONSUMPTION = '1', DISTANCEUNIT = 'mi', QUANTITYUNIT1 = 'gal (UK)'");
     }},
};

// The chain of two fuel types on a vehicle with Petrol only, its figures current, as this
// installation's connection knows.
class TwoTypeChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The vehicle starts with Petrol only: its LPG fill-ups have no figures yet.
        Builders::addVehicle(db(), {.idName = car, .fuelType1 = petrol});
        addChain(db());
        InForce inForce(here);
        Transaction tx(db());
        FuelAverage::run(db(), car, savingSettings(db(), false)); // the stored figures are up to date
        tx.commit();
    }
    Connection& db() { return here.db; }

    TempDatabase file;
    Installation here{file.path()};
};

class FuelFiguresFollowSettingsTest : public TwoTypeChain,
                                      public ::testing::WithParamInterface<std::tuple<SettingChange, Save>> {};

TEST_P(FuelFiguresFollowSettingsTest, OneSaveLeavesEveryFillUpAsTheFullRunWithTheNewSettings)
{
    const auto& [setting, kind] = GetParam();
    InForce inForce(here);
    setting.change(db());
    save(db(), kind);
    EXPECT_EQ(storedFigures(db()), fullRecompute(db(), kind == Save::DeletedInTheMiddle));
}

INSTANTIATE_TEST_SUITE_P(Changes, FuelFiguresFollowSettingsTest,
                         ::testing::Combine(::testing::ValuesIn(settingChanges), eachSave()), changeAndSave);

// Figures stored with the settings in force: a save walks only the fill-ups around it.
TEST_F(FuelFiguresFollowSettingsTest, UnchangedSettingsKeepTheShortenedRun)
{
    InForce inForce(here);
    setVehicle(db(), "FUELTYPE2 = 'LPG'");
    save(db(), Save::AppendedAtTheEnd, 4700); // the first save brings the LPG fill-ups up to date
    for (const Save kind : {Save::AppendedAtTheEnd, Save::PartialInTheMiddle, Save::DeletedInTheMiddle}) {
        const int stored = db().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt();
        const FuelAverage::Result result = save(db(), kind);
        EXPECT_TRUE(result.shortened) << nameOf(kind);
        EXPECT_LT(result.rowsRead, stored) << nameOf(kind);
        EXPECT_EQ(storedFigures(db()), fullRecompute(db(), kind == Save::DeletedInTheMiddle)) << nameOf(kind);
    }
}

// Two installations on one file whose offsets differ: each save leaves every fill-up as the
// saving installation computes it, never a mix of the two offsets.
TEST_F(FuelFiguresFollowSettingsTest, TwoInstallationsWithOtherOffsetsSavingInTurn)
{
    Installation there(file.path());
    {
        InForce inForce(there);
        Config::instance().write(ConfigKeys::O_Offset, 1.05);
    }
    const struct {
        Installation* by;
        Save kind;
        double appendAt;
    } saves[] = {
        {&there, Save::AppendedAtTheEnd, 4900},   {&here, Save::AppendedAtTheEnd, 5300},
        {&there, Save::PartialInTheMiddle, 0},    {&here, Save::PartialInTheMiddle, 0},
        {&there, Save::DeletedInTheMiddle, 0},    {&here, Save::AppendedAtTheEnd, 5700},
    };
    for (const auto& s : saves) {
        InForce inForce(*s.by);
        save(s.by->db, s.kind, s.appendAt);
        const char* who = s.by == &here ? "offset 1" : "offset 1.05";
        EXPECT_EQ(storedFigures(s.by->db), fullRecompute(s.by->db, s.kind == Save::DeletedInTheMiddle))
            << nameOf(s.kind) << " by the installation with " << who;
        const double offset = Config::instance().read(ConfigKeys::O_Offset);
        // The Petrol fill-up before the last one at 4500 (a missed one keeps its mileage) is 300
        // above the one at 3800.
        EXPECT_DOUBLE_EQ(
            s.by->db.scalar(QStringLiteral("SELECT MILEAGE FROM FUEL WHERE ODOMETER = 4100")).toDouble(), 300 * offset)
            << who;
    }
}

// A Petrol fill-up that starts the chain keeps the distance per unit it had when it closed a
// segment; a run after a delete takes it away, so the next delete, wherever it is, leaves every
// fill-up as the run over all of them after a delete does.
TEST_F(FuelFiguresFollowSettingsTest, ADeleteAfterAChainStartKeptItsDistancePerUnitLeavesEveryFillUpAsTheFullRun)
{
    InForce inForce(here);
    save(db(), Save::FirstBecomesLpg);
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT DISTANCEPERUNIT FROM FUEL WHERE ODOMETER = 1300")).toDouble(), 15.0)
        << "the fill-up at 1300 starts the Petrol chain now";
    ASSERT_EQ(storedFigures(db()), fullRecompute(db(), false));
    save(db(), Save::DeletedInTheMiddle);
    EXPECT_EQ(storedFigures(db()), fullRecompute(db(), true));
}

// Two vehicles swap names: the fill-ups under the name whose figures this connection made
// current are another vehicle's now, whose figures far below the save are of another offset.
TEST_F(FuelFiguresFollowSettingsTest, TheFillUpsThatARenameBringsUnderANameAreWalkedAtItsNextSave)
{
    InForce inForce(here);
    const QString other = QStringLiteral("Car 2");
    {
        Connection another(file.path());
        Builders::addVehicle(another, {.idName = other, .fuelType1 = petrol});
        Builders::addPetrolAndLpgChain(another, other);
        FuelAverage::run(another, other, savingSettings(another, false)); // the settings of Car 1, the same
        another.exec(QStringLiteral("UPDATE FUEL SET MILEAGE = MILEAGE * 1.05 WHERE VEHICLEID = ? AND ODOMETER < 2000"),
                     {other});
    }
    save(db(), Save::AppendedAtTheEnd); // Car 1's figures current, as the connection knows
    db().exec(QStringLiteral("UPDATE VEHICLE SET IDNAME = 'Car 3' WHERE IDNAME = ?"), {car});
    db().exec(QStringLiteral("UPDATE VEHICLE SET IDNAME = ? WHERE IDNAME = ?"), {car, other});
    save(db(), Save::PartialInTheMiddle);
    EXPECT_EQ(storedFigures(db()), fullRecompute(db(), false));
}

// Figures of other settings on Petrol fill-ups far below every save (an older version's, another
// installation's), written before this connection opened or by another connection after this
// one had made every figure current.
struct Mix {
    const char* name;
    const char* assignments;
};
void PrintTo(const Mix& m, std::ostream* out)
{
    *out << m.name;
}
const Mix mixes[] = {
    {"MileageOfAnotherOffset", "MILEAGE = MILEAGE * 1.05"},
    {"ConsumptionOfAnotherMethod", "CONSUMPTION = round(100 / CONSUMPTION, 2)"},
    {"ConsumptionOfOtherDecimals", "CONSUMPTION = round(CONSUMPTION, 1)"},
    {"NoFiguresYet", "MILEAGE = NULL, CONSUMPTION = NULL, DISTANCEPERUNIT = NULL"},
};
enum class Written { BeforeTheConnectionOpened, ByAnotherConnectionMeanwhile };

class FuelFiguresMixedTest : public TwoTypeChain,
                             public ::testing::WithParamInterface<std::tuple<Mix, Save, Written>> {};

TEST_P(FuelFiguresMixedTest, TheNextSaveLeavesEveryFillUpAsTheFullRun)
{
    const auto& [mix, kind, written] = GetParam();
    {
        Connection other(file.path());
        other.exec(QStringLiteral("UPDATE FUEL SET %1 WHERE FUELTYPE = 'Petrol' AND ODOMETER < 2000 "
                                  "AND CONSUMPTION > 0")
                       .arg(QLatin1String(mix.assignments)));
        ASSERT_GT(other.changes(), 0);
    }
    std::optional<Installation> later;
    if (written == Written::BeforeTheConnectionOpened)
        later.emplace(file.path());
    Installation& saving = later ? *later : here;
    InForce inForce(saving);
    save(saving.db, kind);
    EXPECT_EQ(storedFigures(saving.db), fullRecompute(saving.db, kind == Save::DeletedInTheMiddle));
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, FuelFiguresMixedTest,
    ::testing::Combine(::testing::ValuesIn(mixes),
                       eachSave(),
                       ::testing::Values(Written::BeforeTheConnectionOpened, Written::ByAnotherConnectionMeanwhile)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param)) +
               (std::get<2>(info.param) == Written::BeforeTheConnectionOpened ? "_BeforeTheConnectionOpened"
                                                                              : "_ByAnotherConnectionMeanwhile");
    });

// Petrol fill-ups whose figures near the saves (2800 partial, 3200, appended after 4400) stay
// the same under some other settings, and further off do not: after 2000, each segment's
// distance is ten times its quantity (10 l/100 km and 10 km/l, whole under any decimals);
// up to it, each segment of 500 km takes 37.37 l (7.474 l/100 km, 13.3797 km/l).
void addCoincidingChain(Connection& db)
{
    const struct {
        double odometer;
        double quantity;
        bool full;
    } chain[] = {
        {500, 40, true},   {1000, 37.37, true}, {1500, 37.37, true}, {2000, 37.37, true}, {2400, 40, true},
        {2800, 20, false}, {3200, 60, true},    {3600, 40, true},    {4000, 40, true},    {4400, 40, true},
    };
    for (const auto& f : chain)
        Builders::addFill(db, {.vehicle = car, .odometer = f.odometer, .quantity = f.quantity, .full = f.full});
}

// That chain on a file no other connection has open, its figures current; then this
// installation's connection opens and its first save, knowing nothing of the figures yet,
// walks every fill-up (finding nothing to write, the journal stays empty).
class CoincidingChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            Installation setup(file.path());
            InForce inForce(setup);
            Builders::addVehicle(setup.db, {.idName = car, .fuelType1 = petrol});
            addCoincidingChain(setup.db);
            FuelAverage::run(setup.db, car, savingSettings(setup.db, false));
        }
        here.emplace(file.path());
        InForce inForce(*here);
        FuelAverage::run(db(), car, savingSettings(db(), false));
    }
    Connection& db() { return here->db; }

    TempDatabase file;
    std::optional<Installation> here;
};

const SettingChange coincidingChanges[] = {
    {"MethodDistancePerQuantity", [](Connection& db) { setVehicle(db, "CONSUMPTION = '1'"); }},
    {"OneDecimal", [](Connection&) { setDecimals("0.0"); }},
    {"ThreeDecimals", [](Connection&) { setDecimals("0.000"); }},
    {"NoDecimals", [](Connection&) { setDecimals("0"); }},
    {"MethodAndDecimals",
     [](Connection& db) {
         setVehicle(db, "CONSUMPTION = '1'");
         setDecimals("0.0");
     }},
};

class FuelFiguresCoincidenceTest : public CoincidingChain,
                                   public ::testing::WithParamInterface<std::tuple<SettingChange, Save>> {};

TEST_P(FuelFiguresCoincidenceTest, OneSaveLeavesEveryFillUpAsTheFullRunWithTheNewSettings)
{
    const auto& [setting, kind] = GetParam();
    InForce inForce(*here);
    setting.change(db());
    {
        // The coincidence: the fill-ups above 2000 keep their figures, those up to it do not.
        const StoredFigures stored = storedFigures(db());
        const StoredFigures recomputed = fullRecompute(db(), false);
        int changed = 0;
        QSqlQuery q = db().exec(QStringLiteral("SELECT ID, ODOMETER FROM FUEL"));
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (q.value(1).toDouble() > 2000)
                ASSERT_EQ(stored.at(id), recomputed.at(id)) << "at " << q.value(1).toDouble();
            else
                changed += stored.at(id) == recomputed.at(id) ? 0 : 1;
        }
        ASSERT_GT(changed, 0);
    }
    save(db(), kind);
    EXPECT_EQ(storedFigures(db()), fullRecompute(db(), kind == Save::DeletedInTheMiddle));
}

INSTANTIATE_TEST_SUITE_P(Changes, FuelFiguresCoincidenceTest,
                         ::testing::Combine(::testing::ValuesIn(coincidingChanges), eachSave()), changeAndSave);

// A save after the decimals changed walks every fill-up, and then its transaction is taken
// back: rolled back, or its commit fails (the journal may grow no further). Its figures go, and
// so does what the connection learnt of them: the next save walks every fill-up again.
struct TakenBack {
    const char* name;
    bool atCommit;
};
void PrintTo(const TakenBack& t, std::ostream* out)
{
    *out << t.name;
}

class FuelFiguresTakenBackTest : public CoincidingChain, public ::testing::WithParamInterface<TakenBack> {};

TEST_P(FuelFiguresTakenBackTest, TheNextSaveLeavesEveryFillUpAsTheFullRun)
{
    InForce inForce(*here);
    setDecimals("0.0");
    const StoredFigures before = storedFigures(db());
    if (GetParam().atCommit) {
        const QFileInfo journal(file.path() + QStringLiteral("-wal"));
        ASSERT_EQ(journal.exists() ? journal.size() : 0, 0);
        const FileSizeLimit full(0);
        ASSERT_TRUE(full.isSet());
        EXPECT_THROW(save(db(), Save::AppendedAtTheEnd), AppError);
    } else {
        EXPECT_THROW(save(db(), Save::AppendedAtTheEnd, 4900, [] { throw std::runtime_error("the save fails"); }),
                     std::runtime_error);
    }
    ASSERT_EQ(storedFigures(db()), before);
    save(db(), Save::PartialInTheMiddle);
    EXPECT_EQ(storedFigures(db()), fullRecompute(db(), false));
}

INSTANTIATE_TEST_SUITE_P(Saves, FuelFiguresTakenBackTest,
                         ::testing::Values(TakenBack{"RolledBack", false}, TakenBack{"ItsCommitFailed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace followed_settings
