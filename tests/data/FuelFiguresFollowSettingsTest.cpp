// The figures a save leaves on a vehicle's fill-ups are those a run over every fill-up gives
// with the settings of the installation that saved: after its O_Offset, the vehicle's method,
// the DefaultDecimal mask, the units or the vehicle's fuel types changed, and when two
// installations with different offsets save in turn. Unchanged settings keep the shortened run.
#include "data/Config.h"
#include "data/FuelAverage.h"
#include "data/FuelStat.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

// The names of this file stay its own in a unity build's group.
namespace followed_settings {
namespace {

const QString car = QStringLiteral("Car 1");
const QString petrol = QStringLiteral("Petrol");

using Figures = std::tuple<QVariant, QVariant, QVariant>; // MILEAGE, CONSUMPTION, DISTANCEPERUNIT
using StoredFigures = std::map<qint64, Figures>;

StoredFigures storedFigures(const Connection& db)
{
    StoredFigures rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, MILEAGE, CONSUMPTION, DISTANCEPERUNIT FROM FUEL ORDER BY ID"));
    while (q.next())
        rows[q.value(0).toLongLong()] = {q.value(1), q.value(2), q.value(3)};
    return rows;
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
    Transaction tx(db); // rolled back
    FuelAverage::run(db, car, savingSettings(db, afterDelete));
    return storedFigures(db);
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
// odometers it had before and after, in one transaction.
enum class Save { AppendedAtTheEnd, PartialInTheMiddle, DeletedInTheMiddle };
const char* nameOf(Save save)
{
    static const char* const names[] = {"AppendedAtTheEnd", "PartialInTheMiddle", "DeletedInTheMiddle"};
    return names[int(save)];
}

FuelAverage::Result save(Connection& db, Save kind, double appendAt = 4900)
{
    Transaction tx(db);
    Dataset::WrittenRow written;
    if (kind == Save::AppendedAtTheEnd) {
        written.id = Builders::addFill(db, {.vehicle = car, .odometer = appendAt, .quantity = 33, .full = true});
        written.after = {appendAt};
    } else {
        const qint64 id = db.scalar(QStringLiteral("SELECT ID FROM FUEL WHERE VEHICLEID = ? AND ODOMETER = ?"),
                                    {car, kind == Save::PartialInTheMiddle ? 2800.0 : 3200.0})
                              .toLongLong();
        written.id = id;
        written.before = {kind == Save::PartialInTheMiddle ? 2800.0 : 3200.0};
        if (kind == Save::PartialInTheMiddle) {
            db.exec(QStringLiteral("UPDATE FUEL SET QUANTITY = QUANTITY + 1 WHERE ID = ?"), {id});
            written.after = written.before;
        } else {
            db.exec(QStringLiteral("DELETE FROM FUEL WHERE ID = ?"), {id});
        }
    }
    FuelAverage::Result result = FuelAverage::refigure(db, car, {written}, 0).average;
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

void setVehicle(Connection& db, const char* assignments)
{
    db.exec(QStringLiteral("UPDATE VEHICLE SET %1 WHERE IDNAME = ?").arg(QLatin1String(assignments)), {car});
}

const SettingChange settingChanges[] = {
    {"Offset", [](Connection&) { Config::instance().write(ConfigKeys::O_Offset, 1.05); }},
    {"MethodDistancePerQuantity", [](Connection& db) { setVehicle(db, "CONSUMPTION = '1'"); }},
    {"MethodMpgEquivalent", [](Connection& db) { setVehicle(db, "CONSUMPTION = '5'"); }},
    {"Decimals", [](Connection&) { Config::instance().write(ConfigKeys::DefaultDecimal, QStringLiteral("0.0")); }},
    {"Units",
     [](Connection& db) { setVehicle(db, "DISTANCEUNIT = 'mi', QUANTITYUNIT1 = 'gal (US)', QUANTITYUNIT2 = 'kg'"); }},
    {"SecondFuelTypeSet", [](Connection& db) { setVehicle(db, "FUELTYPE2 = 'LPG'"); }},
    {"OffsetMethodAndUnits",
     [](Connection& db) {
         Config::instance().write(ConfigKeys::O_Offset, 1.05);
         setVehicle(db, "CONSUMPTION = '1', DISTANCEUNIT = 'mi', QUANTITYUNIT1 = 'gal (UK)'");
     }},
};

class FuelFiguresFollowSettingsTest : public ::testing::TestWithParam<std::tuple<SettingChange, Save>> {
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

TEST_P(FuelFiguresFollowSettingsTest, OneSaveLeavesEveryFillUpAsTheFullRunWithTheNewSettings)
{
    const auto& [setting, kind] = GetParam();
    InForce inForce(here);
    setting.change(db());
    save(db(), kind);
    EXPECT_EQ(storedFigures(db()), fullRecompute(db(), kind == Save::DeletedInTheMiddle));
}

INSTANTIATE_TEST_SUITE_P(Changes, FuelFiguresFollowSettingsTest,
                         ::testing::Combine(::testing::ValuesIn(settingChanges),
                                            ::testing::Values(Save::AppendedAtTheEnd, Save::PartialInTheMiddle,
                                                              Save::DeletedInTheMiddle)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
                         });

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

} // namespace
} // namespace followed_settings
