#include "modules/dashboard/DueItemScan.h"
#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>

namespace {

enum class TestKind { Date, Odometer };

struct DueTest {
    const char* column;
    TestKind kind;
    const char* nameId; // the hit's fixed name, or nullptr for the row's name column
};

enum class RowCondition { Active, NotClosed, InUse, None };

// One table of the scan. Table and column names are fixed texts of this file.
struct DueSource {
    const char* table;
    RowCondition condition;
    const char* moduleId;
    const char* vehicleColumn; // nullptr: no vehicle
    const char* personColumn;  // nullptr: no person
    const char* nameColumn;    // nullptr: every test names its hit
    std::vector<DueTest> tests;
};

// The tables in the order of the scan.
const std::vector<DueSource>& sources()
{
    using enum TestKind;
    using enum RowCondition;
    static const std::vector<DueSource> list{
        {"VEHICLE", Active, "msg_59", "IDNAME", nullptr, nullptr,
         {{"RENEWAL", Date, "msg_104"},
          {"NEXTINSPECTION", Date, "msg_105"},
          {"FIXDATE", Date, "msg_172"},
          {"MAXODOMETER", Odometer, "msg_173"}}},
        {"SERVICE", NotClosed, "msg_61", "VEHICLEID", nullptr, "NAME",
         {{"DUEDATE", Date, nullptr}, {"DUEODOMETER", Odometer, nullptr}}},
        {"EXPENSE", NotClosed, "msg_62", "VEHICLEID", nullptr, "NAME", {{"REMINDER", Date, nullptr}}},
        {"DOCUMENT", Active, "msg_107", "VEHICLEID", "PEOPLEID", "NAME", {{"EXPIRATION", Date, nullptr}}},
        {"WORKORDER", NotClosed, "msg_99", "VEHICLEID", nullptr, "NAME", {{"DUEDATE", Date, nullptr}}},
        {"NOTE", NotClosed, "msg_70", "VEHICLEID", nullptr, "NAME", {{"REMINDER", Date, nullptr}}},
        {"PURCHASEORDER", NotClosed, "msg_108", nullptr, "PURCHASER", "POID", {{"EXPECTEDDATE", Date, nullptr}}},
        {"MAINTENANCE", Active, "msg_97", "VEHICLEID", nullptr, "NAME",
         {{"NEXTDATE", Date, nullptr}, {"NEXTODO", Odometer, nullptr}}},
        {"REMINDER", Active, "msg_117", "VEHICLEID", nullptr, "NAME",
         {{"ENDDATE", Date, nullptr}, {"ENDODO", Odometer, nullptr}}},
        {"LICENCE", Active, "msg_133", "VEHICLEID", nullptr, "NAME", {{"EXPDATE", Date, nullptr}}},
        {"INSURANCE", Active, "msg_167", "VEHICLEID", nullptr, "COMPANY", {{"DUEDATE", Date, nullptr}}},
        {"TRAINING", NotClosed, "msg_135", nullptr, "PERSON", "NAME", {{"EXPIRATION", Date, nullptr}}},
        {"PENALTY", NotClosed, "msg_136", "VEHICLEID", "PERSON", "NAME", {{"EXPIRATION", Date, nullptr}}},
        {"WARRANTY", NotClosed, "msg_140", "VEHICLEID", nullptr, "NAME",
         {{"EXPDATE", Date, nullptr}, {"EXPODO", Odometer, nullptr}}},
        {"TIRE", InUse, "msg_64", "VEHICLEID", nullptr, "MANUFACTURER", {{"CHECKDATE", Date, nullptr}}},
        {"EMISSION", Active, "msg_176", "VEHICLEID", nullptr, "CERTNO", {{"DUEDATE", Date, nullptr}}},
    };
    return list;
}

// A stored Boolean as SQL: non-zero numbers and the texts "1"/"true" are true, NULL is false.
QString truthy(const QString& column)
{
    return QStringLiteral("IFNULL(CASE WHEN typeof(%1) IN ('integer', 'real') THEN %1 <> 0 "
                          "ELSE lower(%1) IN ('1', 'true') END, 0)")
        .arg(column);
}

QString conditionSql(RowCondition condition)
{
    switch (condition) {
    case RowCondition::Active: return truthy(QStringLiteral("t.ACTIVE"));
    case RowCondition::NotClosed: return QStringLiteral("NOT ") + truthy(QStringLiteral("t.CLOSED"));
    case RowCondition::InUse: return truthy(QStringLiteral("t.INUSE"));
    case RowCondition::None: break;
    }
    return QStringLiteral("1");
}

QString column(const char* name)
{
    return name ? QStringLiteral("t.%1").arg(QLatin1String(name)) : QStringLiteral("NULL");
}

struct SourceQuery {
    QString sql;
    QVariantList params;
    bool hasOdometerTest = false;
};

SourceQuery buildQuery(const DueSource& source, const QDate& dateLimit)
{
    SourceQuery query;
    QStringList select{QStringLiteral("t.ID"), column(source.vehicleColumn), column(source.personColumn),
                       column(source.nameColumn)};
    QStringList present;
    QStringList hits;
    for (const DueTest& test : source.tests) {
        const QString col = column(test.column);
        select << col;
        present << QStringLiteral("%1 IS NOT NULL").arg(col);
        if (test.kind == TestKind::Date) {
            // The plain comparison with the next day lets an index on the column narrow the
            // rows; date() then also reads a stored date-time by its day.
            hits << QStringLiteral("(%1 < ? AND date(%1) <= ?)").arg(col);
            query.params << StoredFormat::dateText(dateLimit.addDays(1)) << StoredFormat::dateText(dateLimit);
        } else {
            // Compared with the vehicle's current odometer by the caller, which looks each
            // vehicle up once instead of once per row.
            query.hasOdometerTest = true;
            hits << QStringLiteral("IFNULL(%1, '') <> ''").arg(col);
        }
    }
    // Cheapest first: most rows have no due value (a plain NULL test, which also lets an
    // index of the due column narrow the rows), then the row condition, and only then the
    // date tests with their date() call.
    query.sql = QStringLiteral("SELECT %1 FROM %2 t WHERE (%3) AND %4 AND (%5) ORDER BY t.ID")
                    .arg(select.join(QStringLiteral(", ")), QLatin1String(source.table),
                         present.join(QStringLiteral(" OR ")), conditionSql(source.condition),
                         hits.join(QStringLiteral(" OR ")));
    return query;
}

std::optional<double> number(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The highest reading of each vehicle asked for: one seek in the (VEHICLEID, ODOMETER) index
// per vehicle, remembered for the rest of the scan.
class CurrentOdometers {
public:
    explicit CurrentOdometers(const Connection& connection)
        : m_statement(connection.handle(), QStringLiteral("SELECT MAX(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?"))
    {
    }
    std::optional<double> of(const QVariant& vehicle)
    {
        const QString key = vehicle.toString();
        const auto it = m_known.constFind(key);
        if (it != m_known.constEnd())
            return *it;
        sqlite3_reset(m_statement.get());
        m_statement.bind({vehicle});
        std::optional<double> current;
        if (m_statement.step())
            current = number(m_statement.value(0));
        m_known.insert(key, current);
        return current;
    }

private:
    SqliteStatement m_statement;
    QHash<QString, std::optional<double>> m_known;
};

// A stored date: "yyyy-MM-dd" read digit by digit (a scan meets thousands of them), any
// other text as StoredFormat reads it.
std::optional<QDate> dueDate(const QString& text)
{
    const QChar* c = text.constData();
    const auto digit = [c](int i) { return c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9'); };
    const auto number = [c](int from, int to) {
        int n = 0;
        for (int i = from; i < to; ++i)
            n = n * 10 + (c[i].unicode() - '0');
        return n;
    };
    if (text.size() >= 10 && (text.size() == 10 || c[10] == QLatin1Char(' ')) && digit(0) && digit(1) && digit(2)
        && digit(3) && c[4] == QLatin1Char('-') && digit(5) && digit(6) && c[7] == QLatin1Char('-') && digit(8)
        && digit(9)) {
        const QDate d(number(0, 4), number(5, 7), number(8, 10));
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    return StoredFormat::parseDate(text);
}

// A cell as the list shows it: numbers as plain number texts.
QString text(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double)
        return StoredFormat::formatNumber(v.toDouble(), 10, DisplayFormats::current().decimalSeparator);
    return v.toString();
}

QString plain(double v)
{
    return StoredFormat::formatNumber(v, 10, DisplayFormats::current().decimalSeparator);
}

// One test on a row's value: a date within the reminder days (or past), an odometer within the
// reminder distance of the vehicle's current odometer (or past it); current is asked only for
// an odometer test of a row that has a due value. The hit carries its due value, overdue flag
// and where it comes from.
template <class Current>
std::optional<DueItem> evaluate(const DueSource& source, const DueTest& test, const QVariant& value,
                                Current current, const DueScanSettings& s)
{
    DueItem item;
    if (test.kind == TestKind::Date) {
        const auto due = dueDate(value.toString());
        if (!due || *due > s.today.addDays(s.reminderDays))
            return std::nullopt;
        item.dueDate = *due;
        item.overdue = *due <= s.today;
    } else {
        const auto due = number(value);
        const std::optional<double> odometer = due ? current() : std::nullopt;
        if (!due || !odometer || *odometer == 0 || *due - s.reminderOdometer > *odometer)
            return std::nullopt;
        item.dueOdometer = *due;
        item.overdue = *due <= *odometer;
    }
    item.table = QLatin1String(source.table);
    item.column = QLatin1String(test.column);
    return item;
}

void scanSource(const Connection& connection, const DueSource& source, const DueScanSettings& s,
                CurrentOdometers& odometers, std::vector<DueItem>& found)
{
    const QDate dateLimit = s.today.addDays(s.reminderDays);
    const SourceQuery query = buildQuery(source, dateLimit);
    SqliteStatement st(connection.handle(), query.sql);
    st.bind(query.params);
    const QString module = tr_(source.moduleId);
    const int firstTest = 4;
    while (st.step()) {
        for (int i = 0; i < int(source.tests.size()); ++i) {
            const DueTest& test = source.tests[std::size_t(i)];
            std::optional<DueItem> hit = evaluate(source, test, st.value(firstTest + i),
                                                  [&] { return odometers.of(st.value(1)); }, s);
            if (!hit)
                continue;
            DueItem& item = *hit;
            item.recordId = st.value(0).toLongLong();
            item.module = module;
            item.vehicle = text(st.value(1));
            item.person = text(st.value(2));
            item.name = test.nameId ? tr_(test.nameId) : text(st.value(3));
            found.push_back(std::move(*hit));
        }
    }
}

// Tracked parts whose stock is above its maximum, below its minimum, or still held while the
// part is inactive. A part without any stock batch is not looked at.
void scanPartStock(const Connection& connection, std::vector<DueItem>& found)
{
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT t.ID, t.PARTNUMBER, t.MINIMUMSTOCK, t.MAXIMUMSTOCK, t.ACTIVE, "
                                      "(SELECT SUM(i.INSTOCK) FROM PARTINVENTORY i WHERE i.PARTNUMBER = t.PARTNUMBER) "
                                      "FROM PART t WHERE %1 ORDER BY t.ID")
                           .arg(truthy(QStringLiteral("t.INVENTORYTRACKED"))));
    const QString module = tr_("msg_77");
    while (st.step()) {
        const auto stock = number(st.value(5));
        if (!stock)
            continue;
        const QString partNumber = st.value(1).toString();
        const auto minimum = number(st.value(2));
        const auto maximum = number(st.value(3));
        const auto add = [&](const char* nameId, const QString& quantity) {
            DueItem item;
            item.recordId = st.value(0).toLongLong();
            item.module = module;
            item.name = partNumber + QStringLiteral(": ") + tr_(nameId);
            item.quantity = quantity;
            item.raisesAlarm = false;
            item.table = QStringLiteral("PART");
            found.push_back(std::move(item));
        };
        if (maximum && *maximum < *stock)
            add("msg_187", plain(*maximum) + QLatin1Char('<') + plain(*stock));
        if (minimum && *stock < *minimum)
            add("msg_188", plain(*minimum) + QLatin1Char('>') + plain(*stock));
        if (!StoredFormat::toBool(st.value(4)))
            add("msg_189", plain(*stock));
    }
}

// The current vehicle's service total above its MAXSERVICECOST.
void scanServiceCostLimit(const Connection& connection, const DueScanSettings& s, std::vector<DueItem>& found)
{
    if (s.currentVehicle.isEmpty() || !s.serviceTotal)
        return;
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, IDNAME, MAXSERVICECOST FROM VEHICLE WHERE IDNAME = ?"));
    st.bind({s.currentVehicle});
    if (!st.step())
        return;
    const auto limit = number(st.value(2));
    if (!limit || !(*limit < *s.serviceTotal))
        return;
    DueItem item;
    item.recordId = st.value(0).toLongLong();
    item.module = tr_("msg_59");
    item.vehicle = st.value(1).toString() + QLatin1Char('*');
    item.name = tr_("msg_174");
    item.cost = *limit;
    item.overdue = true;
    item.raisesAlarm = false;
    item.table = QStringLiteral("VEHICLE");
    found.push_back(std::move(item));
}

// The consumptions' own reminders, scanned after the stock.
const DueSource& consumptionsSource()
{
    static const DueSource consumptions{
        "CONSUMPTIONS", RowCondition::None, "msg_253", "TYPE", nullptr, "VALUE", {{"REMINDER", TestKind::Date, nullptr}}};
    return consumptions;
}

// What of the alarm to look at again: a source's tests, for some vehicles or (nullopt) all.
struct AlarmScope {
    const DueSource* source;
    std::vector<int> tests;
    std::optional<QSet<QString>> vehicles;
};

// Every source with every test for every row, or what a notice may have changed: the tests of
// the tables it wrote, and the odometer tests after new readings, for the vehicles it names.
std::vector<AlarmScope> alarmScopes(const CommitNotice* notice)
{
    std::vector<const DueSource*> all;
    for (const DueSource& source : sources())
        all.push_back(&source);
    all.push_back(&consumptionsSource());
    std::vector<AlarmScope> scopes;
    const QString readings = QStringLiteral("ODOREADING");
    for (const DueSource* source : all) {
        AlarmScope scope{source, {}, QSet<QString>()};
        const auto widen = [&scope](const std::optional<QSet<QString>>& vehicles) {
            if (!vehicles || !scope.vehicles)
                scope.vehicles.reset();
            else
                scope.vehicles->unite(*vehicles);
        };
        const QString table = QLatin1String(source->table);
        for (int i = 0; i < int(source->tests.size()); ++i) {
            const bool odometer = source->tests[std::size_t(i)].kind == TestKind::Odometer;
            if (!notice) {
                scope.tests.push_back(i);
                scope.vehicles.reset();
                continue;
            }
            const bool rows = notice->wrote(table);
            const bool odometers = odometer && notice->wrote(readings);
            if (rows)
                widen(notice->vehicles({table}));
            if (odometers)
                widen(notice->vehicles({readings}));
            if (rows || odometers)
                scope.tests.push_back(i);
        }
        if (!scope.tests.empty() && (!scope.vehicles || !scope.vehicles->isEmpty()))
            scopes.push_back(std::move(scope));
    }
    return scopes;
}

} // namespace

const QSet<QString>& DueItemScan::tables()
{
    static const QSet<QString> read = [] {
        // The scanned tables, the readings for the current odometers, the tracked parts with
        // their stock and the service total of the cost limit.
        QSet<QString> names{QStringLiteral("ODOREADING"), QStringLiteral("PART"), QStringLiteral("PARTINVENTORY"),
                            QStringLiteral("SERVICE"), QStringLiteral("VEHICLE")};
        for (const DueSource& source : sources())
            names.insert(QLatin1String(source.table));
        names.insert(QLatin1String(consumptionsSource().table));
        return names;
    }();
    return read;
}

DueScanSettings DueScanSettings::fromConfig(const QDate& today, const QString& currentVehicle,
                                            std::optional<double> serviceTotal)
{
    const Config& c = Config::instance();
    DueScanSettings s;
    s.today = today;
    s.reminderDays = c.read(ConfigKeys::DefaultReminderDay);
    s.reminderOdometer = c.read(ConfigKeys::DefaultReminderOdometer);
    s.currentVehicle = currentVehicle;
    s.serviceTotal = serviceTotal;
    return s;
}

std::vector<DueItem> DueItemScan::run(const Connection& connection, const DueScanSettings& settings)
{
    std::vector<DueItem> found;
    found.reserve(1024);
    const auto& list = sources();
    CurrentOdometers odometers(connection);
    for (const DueSource& source : list)
        scanSource(connection, source, settings, odometers, found);
    scanPartStock(connection, found);
    scanSource(connection, consumptionsSource(), settings, odometers, found);
    scanServiceCostLimit(connection, settings, found);
    // Each hit goes on top of the list: the last one found comes first.
    std::reverse(found.begin(), found.end());
    return found;
}

bool DueItemScan::alarm(const std::vector<DueItem>& items)
{
    return std::any_of(items.begin(), items.end(), [](const DueItem& item) { return item.raisesAlarm; });
}

std::vector<DueItem> DueItemScan::alarmHits(const Connection& connection, const DueScanSettings& settings,
                                            const CommitNotice* notice)
{
    // One SELECT per source and test, joined into one statement: the row, its vehicle, the
    // tested value and, for an odometer test, the vehicle's current odometer.
    const std::vector<AlarmScope> scopes = alarmScopes(notice);
    const QDate dateLimit = settings.today.addDays(settings.reminderDays);
    std::vector<std::pair<const DueSource*, const DueTest*>> parts;
    QStringList selects;
    QVariantList params;
    for (const AlarmScope& scope : scopes) {
        const DueSource& source = *scope.source;
        QString vehicleFilter;
        if (scope.vehicles) {
            QStringList terms;
            QStringList marks;
            for (const QString& vehicle : *scope.vehicles) {
                if (vehicle.isEmpty()) {
                    terms << QStringLiteral("%1 IS NULL OR %1 = ''").arg(column(source.vehicleColumn));
                    continue;
                }
                marks << QStringLiteral("?");
            }
            if (!marks.isEmpty())
                terms.prepend(QStringLiteral("%1 IN (%2)").arg(column(source.vehicleColumn), marks.join(QLatin1Char(','))));
            vehicleFilter = QStringLiteral(" AND (%1)").arg(terms.join(QStringLiteral(" OR ")));
        }
        for (const int t : scope.tests) {
            const DueTest& test = source.tests[std::size_t(t)];
            const QString col = column(test.column);
            const bool date = test.kind == TestKind::Date;
            const QString current = date || !source.vehicleColumn
                ? QStringLiteral("NULL")
                : QStringLiteral("(SELECT MAX(o.ODOMETER) FROM ODOREADING o WHERE o.VEHICLEID = %1)")
                      .arg(column(source.vehicleColumn));
            const QString hit = date ? QStringLiteral("%1 < ? AND date(%1) <= ?").arg(col)
                                     : QStringLiteral("IFNULL(%1, '') <> ''").arg(col);
            selects << QStringLiteral("SELECT %1, t.ID, %2, %3, %4 FROM %5 t WHERE %3 IS NOT NULL AND %6 AND %7%8")
                           .arg(QString::number(parts.size()), column(source.vehicleColumn), col, current,
                                QLatin1String(source.table), conditionSql(source.condition), hit, vehicleFilter);
            if (date)
                params << StoredFormat::dateText(dateLimit.addDays(1)) << StoredFormat::dateText(dateLimit);
            if (scope.vehicles)
                for (const QString& vehicle : *scope.vehicles)
                    if (!vehicle.isEmpty())
                        params << vehicle;
            parts.emplace_back(&source, &test);
        }
    }
    std::vector<DueItem> hits;
    if (selects.isEmpty())
        return hits;
    SqliteStatement st(connection.handle(), selects.join(QStringLiteral(" UNION ALL ")));
    st.bind(params);
    while (st.step()) {
        const auto& [source, test] = parts.at(std::size_t(st.value(0).toInt()));
        std::optional<DueItem> hit = evaluate(*source, *test, st.value(3), [&] { return number(st.value(4)); }, settings);
        if (!hit)
            continue;
        hit->recordId = st.value(1).toLongLong();
        hit->vehicle = text(st.value(2));
        hits.push_back(std::move(*hit));
    }
    return hits;
}

bool DueItemScan::withinNotice(const DueItem& hit, const CommitNotice& notice)
{
    for (const AlarmScope& scope : alarmScopes(&notice)) {
        if (hit.table != QLatin1String(scope.source->table))
            continue;
        const bool tested = std::any_of(scope.tests.begin(), scope.tests.end(), [&](int t) {
            return hit.column == QLatin1String(scope.source->tests[std::size_t(t)].column);
        });
        return tested && (!scope.vehicles || scope.vehicles->contains(hit.vehicle));
    }
    return false;
}
