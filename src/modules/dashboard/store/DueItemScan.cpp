#include "modules/dashboard/store/DueItemScan.h"
#include "data/Config.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "modules/dashboard/store/DueLimitScan.h"
#include "modules/dashboard/store/DueSources.h"
#include "strings/Catalogue.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>

namespace dueScan {
namespace {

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

} // namespace
} // namespace dueScan

const QSet<QString>& DueItemScan::tables()
{
    using namespace dueScan;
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
    using namespace dueScan;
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
