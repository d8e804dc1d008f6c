/*
 * Converts date and time formats from the configuration's notation into Qt's. convert walks the
 * text once: copyQuoted copies quoted runs, and every other character goes to a letter map
 * (dateLetter or timeLetter), with the placeholder replaced by the configured separator. toQtDate
 * and toQtTime only pick the placeholder and the map, and say whether am/pm markers count.
 * applyConfigured reads the configuration, runs both conversions and stores the results in the
 * current display formats.
 */
#include "app/DateFormatText.h"

#include "data/Config.h"
#include "data/DisplayFormats.h"

namespace DateFormatText {

namespace {

// Text in double or single quotes passes unchanged, quotes included in Qt's single-quote form.
bool copyQuoted(const QString& format, qsizetype& i, QString& out)
{
    // Anything but a quote leaves i untouched and returns false, so the caller tries its other
    // cases.
    const QChar q = format.at(i);
    if (q != QLatin1Char('"') && q != QLatin1Char('\''))
        return false;
    const qsizetype end = format.indexOf(q, i + 1);
    // An unterminated quote runs to the end of the format, and i is then moved to the end.
    const QString inner = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
    // Empty quotes add nothing, because to Qt an empty pair of single quotes means a literal
    // quote. Single quotes inside are doubled for the same reason.
    if (!inner.isEmpty())
        out += QLatin1Char('\'') + QString(inner).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    i = end < 0 ? format.size() : end + 1;
    return true;
}

// The Qt letter for a format letter (given in lower case), or a null QChar for none.
using LetterMap = QChar (*)(QChar letter, bool twelveHour);

// Walks a format: quoted text passes, "am/pm" and "a/p" (time formats) become Qt's markers,
// mapped letters become their Qt letters, the placeholder becomes the separator, other letters
// are quoted so Qt shows them as they stand, everything else passes.
QString convert(const QString& format, QChar placeholder, QChar separator, LetterMap map, bool timeFormat)
{
    // Matching works on a lower-cased copy, so letters and markers count in any case. Unmapped
    // letters are copied from the original to keep their case.
    const QString lower = format.toLower();
    // One am/pm or a/p marker anywhere makes every h a 12-hour h, even an h that comes before the
    // marker.
    const bool twelveHour =
        timeFormat && (lower.contains(QStringLiteral("am/pm")) || lower.contains(QStringLiteral("a/p")));
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        if (copyQuoted(format, i, out))
            continue;
        if (timeFormat && lower.mid(i, 5) == QLatin1String("am/pm")) {
            out += QStringLiteral("AP");
            i += 5;
            continue;
        }
        if (timeFormat && lower.mid(i, 3) == QLatin1String("a/p")) {
            out += QStringLiteral("A");
            i += 3;
            continue;
        }
        const QChar c = lower.at(i);
        // Example: toQtTime("hh:mm AM/PM", ':') gives h, h, ':', m, m and ' ', then AP for the
        // marker, so the result is "hh:mm AP".
        const QChar mapped = map(c, twelveHour);
        if (!mapped.isNull())
            out += mapped;
        else if (c == placeholder)
            out += separator == QLatin1Char('\'') ? QStringLiteral("''") : QString(separator);
        else if (c.isLetter())
            out += QLatin1Char('\'') + QString(format.at(i)) + QLatin1Char('\'');
        else
            out += format.at(i);
        // Each branch above consumes exactly one character; the quoted and marker cases continue
        // with their own advance.
        ++i;
    }
    return out;
}

QChar dateLetter(QChar c, bool)
{
    if (c == QLatin1Char('d') || c == QLatin1Char('y'))
        return c;
    // Only d, y and m map. m becomes M because in Qt's notation m means minutes.
    return c == QLatin1Char('m') ? QLatin1Char('M') : QChar();
}

QChar timeLetter(QChar c, bool twelveHour)
{
    if (c == QLatin1Char('h'))
        return twelveHour ? QLatin1Char('h') : QLatin1Char('H');
    // In a time format both m and n are minutes, so a time format has no month letter.
    if (c == QLatin1Char('m') || c == QLatin1Char('n'))
        return QLatin1Char('m');
    if (c == QLatin1Char('s') || c == QLatin1Char('z'))
        return c;
    return QChar();
}

} // namespace

QString toQtDate(const QString& format, QChar separator)
{
    return convert(format, QLatin1Char('/'), separator, dateLetter, false);
}

QString toQtTime(const QString& format, QChar separator)
{
    return convert(format, QLatin1Char(':'), separator, timeLetter, true);
}

void applyConfigured()
{
    const Config& config = Config::instance();
    DisplayFormats formats = DisplayFormats::current();
    // The system formats come from a default-constructed DisplayFormats. The other fields of the
    // current formats are kept either way.
    if (config.read(ConfigKeys::UseDefaultDateFormat)) {
        const DisplayFormats system;
        formats.shortDateFormat = system.shortDateFormat;
        formats.longTimeFormat = system.longTimeFormat;
    } else {
        QString dateFormat = config.read(ConfigKeys::DefaultDateFormat);
        // An empty configured date format falls back to the default value of its key.
        if (dateFormat.isEmpty())
            dateFormat = QString::fromUtf8(ConfigKeys::DefaultDateFormat.info().defaultValue);
        const QString dateSep = config.read(ConfigKeys::DefaultDateSeparatorFormat);
        const QString timeSep = config.read(ConfigKeys::DefaultTimeSeparatorFormat);
        // Only the first character of a separator setting is used; an empty setting falls back to
        // / for dates and : for times.
        formats.shortDateFormat = toQtDate(dateFormat, dateSep.isEmpty() ? QLatin1Char('/') : dateSep.at(0));
        formats.longTimeFormat =
            toQtTime(config.read(ConfigKeys::DefaultLongTimeFormat), timeSep.isEmpty() ? QLatin1Char(':') : timeSep.at(0));
    }
    DisplayFormats::setCurrent(formats);
}

} // namespace DateFormatText
