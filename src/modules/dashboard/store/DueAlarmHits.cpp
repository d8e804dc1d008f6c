// The alarm's own look at the due items: the hits that raise it, read in one statement, and
// after a commit only where the commit may have changed them.
#include "modules/dashboard/store/DueItemScan.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "modules/dashboard/store/DueSources.h"

#include <algorithm>

namespace dueScan {
namespace {

// What of the alarm to look at again: a source's tests, for some vehicles or (nullopt) all.
struct AlarmScope {
    // The source whose tests are looked at again.
    const DueSource* source;
    // Indexes into source->tests.
    std::vector<int> tests;
    // nullopt means every row. An empty set means no vehicle, and a scope left empty is dropped.
    std::optional<QSet<QString>> vehicles;
};

// Every source with every test for every row, or what a notice may have changed: the tests of
// the tables it wrote, and the odometer tests after new readings, for the vehicles it names.
std::vector<AlarmScope> alarmScopes(const CommitNotice* notice)
{
    std::vector<const DueSource*> all;
    for (const DueSource& source : sources())
        all.push_back(&source);
    // The consumptions source comes after the regular sources, the same order that run() scans
    // them in.
    all.push_back(&consumptionsSource());
    std::vector<AlarmScope> scopes;
    const QString readings = QStringLiteral("ODOREADING");
    for (const DueSource* source : all) {
        // The vehicle set starts empty, meaning no rows yet. Each affected test then widens it.
        AlarmScope scope{source, {}, QSet<QString>()};
        // If either side is nullopt, the scope becomes unrestricted; otherwise the sets are
        // united. {A} with {B} gives {A,B}, and {A} with nullopt gives nullopt.
        const auto widen = [&scope](const std::optional<QSet<QString>>& vehicles) {
            if (!vehicles || !scope.vehicles)
                scope.vehicles.reset();
            else
                scope.vehicles->unite(*vehicles);
        };
        const QString table = QLatin1String(source->table);
        for (int i = 0; i < int(source->tests.size()); ++i) {
            const bool odometer = source->tests[std::size_t(i)].kind == TestKind::Odometer;
            // Without a notice, every test is taken and the scope covers all rows.
            if (!notice) {
                scope.tests.push_back(i);
                scope.vehicles.reset();
                continue;
            }
            const bool rows = notice->wrote(table);
            // Only odometer tests depend on new readings, because the current odometer is the
            // highest ODOREADING of the vehicle.
            const bool odometers = odometer && notice->wrote(readings);
            if (rows)
                widen(notice->vehicles({table}));
            if (odometers)
                widen(notice->vehicles({readings}));
            if (rows || odometers)
                scope.tests.push_back(i);
        }
        // A scope is dropped when no test is affected, or when the notice named an empty set of
        // vehicles.
        if (!scope.tests.empty() && (!scope.vehicles || !scope.vehicles->isEmpty()))
            scopes.push_back(std::move(scope));
    }
    return scopes;
}

} // namespace
} // namespace dueScan

// Builds one UNION ALL statement from the scopes. evaluate() then decides for each returned row
// whether it is a hit.
std::vector<DueItem> DueItemScan::alarmHits(const Connection& connection, const DueScanSettings& settings,
                                            const CommitNotice* notice)
{
    using namespace dueScan;
    // One SELECT per source and test, joined into one statement: the row, its vehicle, the
    // tested value and, for an odometer test, the vehicle's current odometer.
    const std::vector<AlarmScope> scopes = alarmScopes(notice);
    // With reminderDays 15, the limit is today plus 15 days. Each date test compares its column
    // with the day after the limit and then with the limit itself.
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
                    // An empty vehicle name matches rows whose vehicle is NULL or ''. It gets no
                    // placeholder, and the parameter loop below skips it too, so parameters and
                    // marks stay in step.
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
            // Only odometer tests on sources that have a vehicle column fetch the current
            // odometer. Every other test selects NULL in that column.
            const QString current = date || !source.vehicleColumn
                ? QStringLiteral("NULL")
                : QStringLiteral("(SELECT MAX(o.ODOMETER) FROM ODOREADING o WHERE o.VEHICLEID = %1)")
                      .arg(column(source.vehicleColumn));
            const QString hit = date ? QStringLiteral("%1 < ? AND date(%1) <= ?").arg(col)
                                     : QStringLiteral("IFNULL(%1, '') <> ''").arg(col);
            // The result columns are: 0 the index into parts, 1 the row ID, 2 the vehicle, 3 the
            // tested value, 4 the current odometer. Column 0 maps each row of the union back to
            // its source and test.
            selects << QStringLiteral("SELECT %1, t.ID, %2, %3, %4 FROM %5 t WHERE %3 IS NOT NULL AND %6 AND %7%8")
                           .arg(QString::number(parts.size()), column(source.vehicleColumn), col, current,
                                QLatin1String(source.table), conditionSql(source.condition), hit, vehicleFilter);
            // Parameters are pushed in the order their placeholders appear in the SQL: first the
            // two date values, then the vehicles of the filter.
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
    // With no scopes there is nothing to query, so the result is an empty list.
    if (selects.isEmpty())
        return hits;
    SqliteStatement st(connection.handle(), selects.join(QStringLiteral(" UNION ALL ")));
    st.bind(params);
    while (st.step()) {
        const auto& [source, test] = parts.at(std::size_t(st.value(0).toInt()));
        // The current odometer is read from column 4 only when evaluate() asks for it.
        std::optional<DueItem> hit = evaluate(*source, *test, st.value(3), [&] { return number(st.value(4)); }, settings);
        if (!hit)
            continue;
        // Only the record id and the vehicle are set here. Module, person and name keep their
        // defaults.
        hit->recordId = st.value(1).toLongLong();
        hit->vehicle = text(st.value(2));
        hits.push_back(std::move(*hit));
    }
    return hits;
}

bool DueItemScan::withinNotice(const DueItem& hit, const CommitNotice& notice)
{
    using namespace dueScan;
    // The answer comes from the first scope whose table matches the hit's table.
    for (const AlarmScope& scope : alarmScopes(&notice)) {
        if (hit.table != QLatin1String(scope.source->table))
            continue;
        const bool tested = std::any_of(scope.tests.begin(), scope.tests.end(), [&](int t) {
            return hit.column == QLatin1String(scope.source->tests[std::size_t(t)].column);
        });
        // A scope with no vehicle restriction accepts the hit whatever its vehicle.
        return tested && (!scope.vehicles || scope.vehicles->contains(hit.vehicle));
    }
    return false;
}
