#include "modules/fuel/store/FillUpOrder.h"

#include "data/Connection.h"
#include "data/DisplayFormats.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

namespace FillUpOrder {

namespace {

// The fill-ups that take part: another row of the vehicle with a date and an odometer.
const char* const kTakesPart = "VEHICLEID = ?1 AND ID <> ?2 AND \"DATE\" <> '' AND ODOMETER IS NOT NULL "
                               "AND ODOMETER <> ''";

// The first text above every text that begins with prefix (prefix with its last character
// one higher); an empty text when there is none.
QString afterPrefix(const QString& prefix)
{
    QString next = prefix;
    while (!next.isEmpty()) {
        const QChar last = next.back();
        next.chop(1);
        if (last.unicode() < 0xFFFF) {
            next += QChar(char16_t(last.unicode() + 1));
            return next;
        }
    }
    return next;
}

// The day (first ten characters of the date) of the vehicle's nearest fill-up that takes
// part, dated below `bound` or else at or above it: one seek in the (VEHICLEID, DATE) index.
// Null when there is none.
QVariant neighbourDay(const Connection& connection, const QString& vehicle, qint64 ownId, const QString& bound,
                      bool below)
{
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT substr(\"DATE\", 1, 10) FROM FUEL WHERE %1 AND \"DATE\" %2 ?3 "
                                      "ORDER BY \"DATE\" %3 LIMIT 1")
                           .arg(QString::fromLatin1(kTakesPart), below ? QStringLiteral("<") : QStringLiteral(">="),
                                below ? QStringLiteral("DESC") : QString()));
    st.bind({vehicle, ownId, bound});
    return st.step() ? st.value(0) : QVariant();
}

} // namespace

std::optional<FillUpOrderBreak> contradicting(const Connection& connection, const QString& vehicle,
                                              const QDate& date, double odometer, qint64 ownId)
{
    const QString day = StoredFormat::dateText(date);
    // The day of the nearest fill-up dated before this one and of the nearest dated after it
    // (a fill-up of the same day is neither). Stored dates compare as texts, so "before the
    // day" is every date below it and "after the day" every date from the first text above
    // the ones that begin with it.
    const QVariant before = neighbourDay(connection, vehicle, ownId, day, true);
    const QString dayAfter = afterPrefix(day);
    const QVariant after = neighbourDay(connection, vehicle, ownId, dayAfter, false);
    if (before.isNull() && after.isNull())
        return std::nullopt;
    // The fill-ups of those two days that contradict this one: a higher odometer before it, a
    // lower one after it. While the other fill-ups of the vehicle are in order among
    // themselves, a contradicting fill-up of any other day means one on these days too, and
    // the nearest in date is among them. Nearest in date first, then the lowest ID.
    const QString beforeDay = before.isNull() ? day : before.toString();
    const QString afterDay = after.isNull() ? dayAfter : after.toString();
    SqliteStatement q(
        connection.handle(),
        QStringLiteral("SELECT D, ODOMETER FROM ("
                       "SELECT substr(\"DATE\", 1, 10) AS D, ODOMETER, ID FROM FUEL WHERE %1 "
                       "AND \"DATE\" >= ?3 AND \"DATE\" < ?4 AND ODOMETER > ?7 "
                       "UNION ALL "
                       "SELECT substr(\"DATE\", 1, 10), ODOMETER, ID FROM FUEL WHERE %1 "
                       "AND \"DATE\" >= ?5 AND \"DATE\" < ?6 AND ODOMETER < ?7) "
                       "ORDER BY abs(julianday(D) - julianday(?8)), ID LIMIT 1")
            .arg(QString::fromLatin1(kTakesPart)));
    q.bind({vehicle, ownId, beforeDay, day, afterDay, afterPrefix(afterDay), odometer, day});
    if (!q.step())
        return std::nullopt;
    return FillUpOrderBreak{q.value(0).toString(), q.value(1).toDouble()};
}

std::optional<QString> question(const Connection& connection, const QString& vehicle, const QVariant& date,
                                const QVariant& odometer, qint64 ownId)
{
    const auto day = StoredFormat::parseDate(date.toString());
    const auto reading = StoredFormat::toNumber(odometer);
    if (!day || !reading)
        return std::nullopt;
    const auto other = contradicting(connection, vehicle, *day, *reading, ownId);
    if (!other)
        return std::nullopt;
    const DisplayFormats& formats = DisplayFormats::current();
    const auto shown = [&](double value) { return StoredFormat::formatNumber(value, 10, formats.decimalSeparator); };
    const auto otherDay = StoredFormat::parseDate(other->date);
    return tr_("fillup_order").arg(otherDay ? otherDay->toString(formats.shortDateFormat) : other->date,
                                   shown(other->odometer), day->toString(formats.shortDateFormat), shown(*reading));
}

} // namespace FillUpOrder
