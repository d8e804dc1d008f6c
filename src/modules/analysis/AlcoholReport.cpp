// The alcoholmeter's report text.
#include "modules/analysis/AlcoholReport.h"

#include "data/DisplayFormats.h"
#include "pages/record/NumberFormat.h"
#include "strings/Catalogue.h"

#include <algorithm>

namespace {

// Joins the short date and the long time format with a space, using the current display formats.
QString dateTimeText(const QDateTime& moment)
{
    const DisplayFormats& f = DisplayFormats::current();
    return moment.toString(f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat);
}

} // namespace

namespace AlcoholReport {

QStringList lines(const Alcoholmeter::Estimate& e, const std::vector<ListedDrink>& drinks, double pounds,
                  double legalLimit, bool cumulative, const QDateTime& now)
{
    const NumberFormat three = NumberFormat::decimals(3);
    const NumberFormat plain = NumberFormat::plain();
    // Shown whenever the current level is negative, instead of a negative percentage.
    const QString none = QStringLiteral("0% (0\u2030)");
    const auto percent = [&](double bac) {
        // Shows the level both as a percentage and per mille: 0.08 becomes "0.080% (0.800‰)".
        return QStringLiteral("%1% (%2\u2030)").arg(three.text(bac), three.text(10 * bac));
    };
    const double ml = e.ounces * Alcoholmeter::reportMlPerOunce;
    // 0.789 is ethanol's density in grams per millilitre, which turns the pure alcohol volume into
    // grams.
    const double grams = ml * 0.789;
    // The legal time is capped at the sober time and floored at zero: legal 3 and sober 2 give 2,
    // and legal -1 gives 0.
    const double legalHours = e.legalHours > e.soberHours ? e.soberHours : std::max(0.0, e.legalHours);
    // A negative legal time prints as zeros, even though the capped value is used for the moment
    // further down.
    const QString legalText = e.legalHours < 0 ? QStringLiteral("00:00:00") : NumberFormat::elapsed(legalHours);

    QStringList lines;
    lines << tr_("msg_199") << tr_(cumulative ? "msg_213" : "msg_200") << tr_(cumulative ? "msg_214" : "msg_201")
          << dateTimeText(now) << QString() << tr_("msg_202");
    for (const ListedDrink& drink : drinks)
        lines << tr_("alc_drink_line").arg(drink.quantity, drink.percent, drink.volume);
    lines << QString() << tr_("msg_203");
    // The factors are ounces per gram and kilograms per pound.
    lines << tr_("alc_data_amount").arg(three.text(e.ounces)) << tr_("alc_data_ml").arg(three.text(ml))
          << tr_("alc_data_oz").arg(three.text(grams * 0.03527396195)) << tr_("alc_data_g").arg(three.text(grams))
          << tr_("alc_data_weight").arg(three.text(pounds))
          << tr_("alc_data_kg").arg(three.text(pounds * 0.45359237))
          << tr_("alc_data_rate").arg(plain.text(e.rate));
    // The elapsed hours are listed only for a single reading, not a cumulative one.
    if (!cumulative)
        lines << tr_("alc_data_elapsed").arg(plain.text(e.hours));
    lines << tr_("alc_data_limit").arg(plain.text(legalLimit)) << QString();

    const QString later = tr_("msg_215") + plain.text(e.hours);
    lines << tr_(cumulative ? "msg_218" : "msg_209") + percent(e.peak)
          << later + tr_("msg_216") + (e.now < 0 ? none : percent(e.now)) << QString()
          << tr_(cumulative ? "msg_219" : "msg_210") + percent(Alcoholmeter::breath(e.peak))
          << later + tr_("msg_217") + (e.now < 0 ? none : percent(Alcoholmeter::breath(e.now))) << QString()
          << tr_("msg_211") + NumberFormat::elapsed(e.soberHours)
          << tr_("alc_legal_duration").arg(tr_("msg_212"), plain.text(legalLimit), legalText) << QString()
          << tr_("msg_220") + dateTimeText(Alcoholmeter::momentAfter(now, e.hours, e.soberHours))
          << tr_("msg_221") + dateTimeText(Alcoholmeter::momentAfter(now, e.hours, legalHours));
    return lines;
}

} // namespace AlcoholReport
