/*
 * Writes an imported file's records for one vehicle in a single transaction. write() first creates
 * missing list values and partners, or gives an existing partner a missing role. It then sorts the
 * fill-ups by odometer and date, has FuelAverage::figureAdded compute their figures, and inserts
 * every row through prepared statements cached by table and column set. Texts and Settings take
 * their catalogue texts and figure settings once, before writing. changesPartners() lets a caller
 * ask beforehand whether an existing partner would gain a role. A failing row is logged with its
 * file line and the error rethrown before commit.
 */
#include "data/RecordImport.h"

#include "data/AppError.h"
#include "data/FuelAverage.h"
#include "data/FuelStat.h"
#include "data/SqlIdentifier.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <memory>

namespace RecordImport {

// The catalogue texts are looked up once here; the write formats from these copies for every row.
Texts Texts::current()
{
    Texts t;
    t.ready = tr_("imp_ready");
    t.recordAdded = tr_("imp_record_added");
    t.rowFailed = tr_("imp_row_failed");
    t.roleAdded = tr_("imp_role_added");
    for (const char* id : {"imp_added_product", "imp_added_brand", "imp_added_station", "imp_added_garage",
                           "imp_added_type"})
        t.added.insert(QLatin1String(id), tr_(id));
    return t;
}

Settings Settings::current()
{
    Settings s;
    s.texts = Texts::current();
    // The method and both fuel types set here are replaced in write() by the vehicle's FuelStat
    // figures.
    s.figures = FuelAverage::settings(0, QString(), QString());
    return s;
}

namespace {

// The list values and partners of the rows that do not exist yet are created, once each.
void writeReferences(Connection& connection, const std::vector<ImportedRow>& rows, const Texts& texts,
                     QStringList& log)
{
    // What was looked at already: list values by list type, partners by role.
    QSet<std::pair<int, QString>> listsDone;
    QSet<std::pair<QString, QString>> partnersDone;
    const auto added = [&texts](const QString& id) { return texts.added.value(id, id); };
    for (const ImportedRow& row : rows) {
        for (const ImportReference& ref : row.references) {
            // A value is marked done before it is looked up. A value repeated over many rows,
            // whether found or created, is queried only once per list type or role.
            const bool first = ref.listType != 0 ? !listsDone.contains({ref.listType, ref.value})
                                                 : !partnersDone.contains({ref.partnerRole, ref.value});
            if (!first)
                continue;
            if (ref.listType != 0)
                listsDone.insert({ref.listType, ref.value});
            else
                partnersDone.insert({ref.partnerRole, ref.value});
            if (ref.listType != 0) {
                // A value already in LIST under any TYPE counts as present and is not added.
                if (connection.scalar(QStringLiteral("SELECT 1 FROM LIST WHERE VALUE = ?"), {ref.value}).isValid())
                    continue;
                connection.exec(QStringLiteral("INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES (?, ?, 1)"),
                                {QString::number(ref.listType), ref.value});
                log.append(added(ref.addedLogId) + QStringLiteral(" - ") + ref.value);
                continue;
            }
            // The role column name is pasted into the SQL rather than bound, so it is first
            // resolved against PARTNER's columns.
            const QString role = SqlIdentifier::column(connection, QStringLiteral("PARTNER"), ref.partnerRole);
            QSqlQuery found = connection.query(
                QStringLiteral("SELECT ID, COALESCE(%1, 0) FROM PARTNER WHERE NAME = ?").arg(role), {ref.value});
            if (!found.next()) {
                connection.exec(QStringLiteral("INSERT INTO PARTNER (NAME, %1, ACTIVE) VALUES (?, 1, 1)").arg(role),
                                {ref.value});
                log.append(added(ref.addedLogId) + QStringLiteral(" - ") + ref.value);
            } else if (found.value(1).toInt() == 0) {
                const qint64 id = found.value(0).toLongLong();
                // Ends the reading query before the UPDATE runs on the same connection.
                found.finish();
                connection.exec(QStringLiteral("UPDATE PARTNER SET %1 = 1 WHERE ID = ?").arg(role), {id});
                log.append(texts.roleAdded.arg(ref.partnerRole, ref.value));
            }
        }
    }
}

const QString fuelTable = QStringLiteral("FUEL");
const QString figureColumns[] = {QStringLiteral("MILEAGE"), QStringLiteral("CONSUMPTION"),
                                 QStringLiteral("DISTANCEPERUNIT")};

// The columns a row is inserted with: its own, the vehicle's, and for a fill-up its fuel type
// and figures.
QStringList insertColumns(const ImportedRow& row)
{
    // Order: the row's own columns, then VEHICLEID, then for fuel FUELTYPE and any figure column
    // the file lacked. A fuel row of DATE, ODOMETER, MILEAGE gives DATE, ODOMETER, MILEAGE,
    // VEHICLEID, FUELTYPE, CONSUMPTION, DISTANCEPERUNIT.
    QStringList columns;
    for (const auto& value : row.values)
        columns.append(value.first);
    columns.append(QStringLiteral("VEHICLEID"));
    if (row.table == fuelTable) {
        columns.append(QStringLiteral("FUELTYPE"));
        for (const QString& figure : figureColumns)
            if (!columns.contains(figure))
                columns.append(figure);
    }
    return columns;
}

QString insertStatement(const Connection& connection, const QString& table, const QStringList& names)
{
    QStringList columns;
    for (const QString& name : names)
        columns.append(SqlIdentifier::column(connection, table, name));
    // One "?" per column, so the bound values must follow insertColumns' order.
    const QStringList marks(columns.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(SqlIdentifier::table(connection, table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QVariant valueOf(const ImportedRow& row, const QString& column)
{
    for (const auto& value : row.values)
        if (value.first == column)
            return value.second;
    // A column the row lacks reads as an invalid QVariant.
    return QVariant();
}

QVariant stored(const std::optional<double>& v)
{
    // A figure that was not computed is stored as NULL.
    return v ? QVariant(*v) : QVariant();
}

// A fill-up of the file as the consumption run reads a stored one.
FillUp fillUpOf(const ImportedRow& row, const QString& fuelType)
{
    FillUp f;
    f.fuelType = fuelType;
    f.odometer = StoredFormat::toNumber(valueOf(row, QStringLiteral("ODOMETER")));
    // The date is taken in its stored form, which is the tie-break of the odometer sort in
    // write().
    f.date = StoredFormat::bindable(valueOf(row, QStringLiteral("DATE"))).toString();
    // A missing quantity counts as 0.
    f.quantity = StoredFormat::toNumber(valueOf(row, QStringLiteral("QUANTITY"))).value_or(0.0);
    f.full = StoredFormat::toBool(valueOf(row, QStringLiteral("FULL")));
    f.mileage = StoredFormat::toNumber(valueOf(row, QStringLiteral("MILEAGE")));
    return f;
}

// The log's line for each row written, "... %1" with the count so far: the text around the
// count is taken once, not searched for its place marker again for every row.
class RecordAddedLine {
public:
    explicit RecordAddedLine(const QString& text) : m_text(text)
    {
        const qsizetype at = text.indexOf(QLatin1String("%1"));
        // Only a text with one plain marker is split; any other is formatted as it stands.
        if (at >= 0 && !(at + 2 < text.size() && text.at(at + 2).isDigit()) &&
            text.indexOf(u'%', at + 2) < 0 && !text.left(at).contains(u'%')) {
            m_before = text.left(at);
            m_after = text.mid(at + 2);
            m_split = true;
        }
    }
    QString line(int count) const
    {
        if (!m_split)
            return m_text.arg(count);
        QString line;
        // Twelve characters leave room for any int's digits and sign.
        line.reserve(m_before.size() + 12 + m_after.size());
        line.append(m_before).append(QString::number(count)).append(m_after);
        return line;
    }

private:
    QString m_text;
    QString m_before;
    QString m_after;
    bool m_split = false;
};

} // namespace

bool changesPartners(const Connection& connection, const std::vector<ImportedRow>& rows)
{
    QSet<QString> asked;
    for (const ImportedRow& row : rows)
        for (const ImportReference& ref : row.references) {
            // Each role and name pair is asked once, keyed with a newline between them.
            if (ref.partnerRole.isEmpty() || asked.contains(ref.partnerRole + u'\n' + ref.value))
                continue;
            asked.insert(ref.partnerRole + u'\n' + ref.value);
            const QString role = SqlIdentifier::column(connection, QStringLiteral("PARTNER"), ref.partnerRole);
            const QVariant flag = connection.scalar(
                QStringLiteral("SELECT COALESCE(%1, 0) FROM PARTNER WHERE NAME = ?").arg(role), {ref.value});
            // A name with no partner gives an invalid value and does not count. Only an existing
            // partner whose flag is 0 or NULL returns true, at the first such pair.
            if (flag.isValid() && flag.toInt() == 0)
                return true;
        }
    return false;
}

int write(Connection& connection, const QString& vehicle, const std::vector<ImportedRow>& rows, QStringList& log,
          const Settings& settings)
{
    // References and rows share this transaction; nothing is committed unless every row is
    // written.
    Transaction transaction(connection);
    writeReferences(connection, rows, settings.texts, log);
    log.append(settings.texts.ready);

    // The order of writing: the rows of the file as they come, the fill-ups by odometer and
    // date (ties as they come), the order their figures are computed in.
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        order[i] = i;
    // Fill-ups take the vehicle's first fuel type.
    const QVariant fuelType =
        connection.scalar(QStringLiteral("SELECT FUELTYPE1 FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    std::vector<FillUp> fillUps;
    // The all-ones value marks rows that are not fill-ups. Only fuel rows index fillUps through
    // this.
    std::vector<std::size_t> figuredAt(rows.size(), std::size_t(-1)); // by row: its fill-up
    {
        std::vector<std::size_t> fuelRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].table == fuelTable)
                fuelRows.push_back(i);
        if (!fuelRows.empty()) {
            std::vector<FillUp> added;
            added.reserve(fuelRows.size());
            for (const std::size_t i : fuelRows)
                added.push_back(fillUpOf(rows[i], fuelType.toString()));
            // The order figureAdded puts them in, taken here first so that each fill-up stays
            // with its row.
            std::vector<std::size_t> byOdometer(fuelRows.size());
            for (std::size_t k = 0; k < byOdometer.size(); ++k)
                byOdometer[k] = k;
            // std::optional sorts a missing odometer before any value. The stable sort keeps file
            // order where odometer and date are both equal.
            std::stable_sort(byOdometer.begin(), byOdometer.end(), [&](std::size_t a, std::size_t b) {
                if (added[a].odometer != added[b].odometer)
                    return added[a].odometer < added[b].odometer;
                return added[a].date < added[b].date;
            });
            fillUps.reserve(added.size());
            for (const std::size_t k : byOdometer)
                fillUps.push_back(std::move(added[k]));
            // The vehicle's current statistics supply the consumption method and fuel types for
            // the figures.
            const FuelStatFigures stat = FuelStat::compute(connection, vehicle);
            FuelAverageSettings figures = settings.figures;
            figures.method = stat.consumptionMethod;
            figures.fuelType1 = stat.fuelType1;
            figures.fuelType2 = stat.fuelType2;
            FuelAverage::figureAdded(connection, vehicle, fillUps, figures);
            // The fill-ups are written in that order, where the file had them.
            std::size_t next = 0;
            // The places that held fuel rows, in file order, take the fuel rows in sorted order,
            // while other rows keep their places. For file rows 0 (odometer 200), 1 (service) and
            // 2 (odometer 100), fuelRows is {0, 2} and byOdometer is {1, 0}. The order becomes {2,
            // 1, 0}, with figuredAt[2] = 0 and figuredAt[0] = 1.
            for (std::size_t& at : order)
                if (rows[at].table == fuelTable) {
                    const std::size_t k = byOdometer[next++];
                    at = fuelRows[k];
                    figuredAt[at] = next - 1;
                }
        }
    }

    // One prepared statement for each table and set of columns, bound again for each row. The
    // rows of a file share their columns: a row with the columns of the row before it takes
    // that row's statement and places without building them again.
    struct Insert {
        std::shared_ptr<SqliteStatement> statement;
        std::array<int, 3> figurePlaces{}; // where MILEAGE, CONSUMPTION, DISTANCEPERUNIT are bound
    };
    QHash<QString, Insert> statements;
    const ImportedRow* previous = nullptr;
    Insert* insert = nullptr;
    const auto sameColumns = [](const ImportedRow& a, const ImportedRow& b) {
        if (a.table != b.table || a.values.size() != b.values.size())
            return false;
        for (std::size_t c = 0; c < a.values.size(); ++c)
            if (a.values[c].first != b.values[c].first)
                return false;
        return true;
    };
    const RecordAddedLine added(settings.texts.recordAdded);
    log.reserve(log.size() + qsizetype(rows.size()) + 1);
    const int total = int(rows.size());
    int written = 0;
    QVariantList values;
    for (const std::size_t at : order) {
        const ImportedRow& row = rows[at];
        // The key is built and looked up only when the columns differ from the previous row's.
        // Otherwise the previous Insert is reused as it stands.
        if (!previous || !sameColumns(row, *previous)) {
            const QStringList columns = insertColumns(row);
            const QString key = row.table + u',' + columns.join(u',');
            auto found = statements.find(key);
            if (found == statements.end()) {
                Insert made;
                made.statement =
                    std::make_shared<SqliteStatement>(connection.handle(), insertStatement(connection, row.table, columns));
                // indexOf gives -1 for a figure absent from the columns. That happens only on
                // non-fuel rows, which never read the places.
                for (int f = 0; f < 3; ++f)
                    made.figurePlaces[std::size_t(f)] = int(columns.indexOf(figureColumns[f]));
                found = statements.insert(key, made);
            }
            // The pointer is taken again right after any insertion, because a QHash insert may
            // move its values.
            insert = &found.value();
        }
        previous = &row;
        values.clear();
        for (const auto& value : row.values)
            values.append(value.second);
        values.append(vehicle);
        if (row.table == fuelTable) {
            const FillUp& figured = fillUps[figuredAt[at]];
            values.append(fuelType.isValid() ? fuelType : QVariant());
            const QVariant computed[] = {stored(figured.mileage), stored(figured.consumption),
                                         stored(figured.distancePerUnit)};
            // Following the insertColumns example, five values are bound before the figures.
            // MILEAGE, at place 2, replaces the file's value, while CONSUMPTION at 5 and
            // DISTANCEPERUNIT at 6 are appended.
            for (int f = 0; f < 3; ++f) {
                const int place = insert->figurePlaces[std::size_t(f)];
                if (place < int(values.size()))
                    values[place] = computed[f];
                else
                    values.append(computed[f]);
            }
        }
        SqliteStatement& statement = *insert->statement;
        try {
            // The statement may hold the previous row's run, so it is reset before it is bound
            // again.
            sqlite3_reset(statement.get());
            statement.bind(values);
            statement.run();
        } catch (const AppError& e) {
            log.append(settings.texts.rowFailed.arg(row.fileLine).arg(e.message()));
            // The row's file line and error are logged, then the exception leaves before commit().
            throw;
        }
        ++written;
        log.append(added.line(written));
        if (settings.progress && written % progressEvery == 0)
            settings.progress(written, total);
    }
    // A final report gives the true total even when it is not a multiple of progressEvery.
    if (settings.progress)
        settings.progress(written, total);
    transaction.commit();
    return written;
}

} // namespace RecordImport
