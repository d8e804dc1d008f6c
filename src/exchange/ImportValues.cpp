/*
 * Reads the cell values of an import file. A date is cut into three parts by its pattern and by
 * the file's separator, and each part is read by its kind. The date is kept only when it is a real
 * calendar day. Two-digit years fall in the hundred years that end twenty years after today.
 * Numbers go to StoredFormat's reader. Only the pattern list holds state, and it is built on the
 * first call.
 */
#include "exchange/ImportValues.h"

#include "data/StoredFormat.h"

#include <array>

namespace ImportValues {

namespace {

// The list is indexed 0 to 11, so a match at index i is month i + 1.
const std::array<const char*, 12> monthNames = {"january", "february", "march",     "april",   "may",      "june",
                                                "july",    "august",   "september", "october", "november", "december"};

bool isPatternSeparator(QChar c) { return c == u'.' || c == u'/' || c == u'-'; }

// 1..12 for an English month name, whole or in its first three letters.
std::optional<int> monthOfName(QStringView text)
{
    // The comparison is done in lower case, so the file's case never matters. A three-letter text
    // must be the start of a name, so "sep" gives 9 but "sept" matches nothing.
    const QString lower = text.toString().toLower();
    for (std::size_t i = 0; i < monthNames.size(); ++i) {
        const QString name = QString::fromLatin1(monthNames[i]);
        if (lower == name || (lower.size() == 3 && name.startsWith(lower)))
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

// Only ASCII digits are accepted, and callers allow four at most, so the sum cannot overflow.
// Signs, blanks and empty text give nothing.
std::optional<int> digits(QStringView text, int minLength, int maxLength)
{
    if (text.size() < minLength || text.size() > maxLength)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

const QStringList& datePatterns()
{
    static const QStringList patterns = {
        "yyyy.mm.dd",  "dd.mm.yyyy", "d/m/yy",     "d/m/yyyy",    "d/mm/yyyy",   "dd/mm/yy",   "dd/mm/yyyy",
        "dd-mmm-yy",   "dd-mmm-yyyy", "d-mmmm-yy", "d-mmmm-yyyy", "d-mmm-yy",    "d-mmm-yyyy", "mm/dd/yy",
        "mm/dd/yyyy",  "mmm-dd-yy",  "mmm-dd-yyyy", "yy/mm/dd",    "yyyy/mm/dd", "yyyy-mm-dd", "dd-mm-yyyy"};
    return patterns;
}

// Worked example: with today.year() 2000, last is 2020. Then 20 gives 2020 - 0 = 2020, and 21
// gives 2020 - 99 = 1921. Adding 100 keeps the remainder non-negative when twoDigits is larger
// than last.
int centuryYear(int twoDigits, const QDate& today)
{
    const int last = today.year() + 20;
    int year = last - ((last - twoDigits) % 100 + 100) % 100;
    return year;
}

std::optional<QDate> parseDate(const QString& text, const QString& pattern, QChar separator, const QDate& today)
{
    // The pattern's three parts and the text's three parts, as views of them: a file's every
    // date passes here.
    std::array<QStringView, 3> kinds;
    int kindCount = 0;
    qsizetype from = 0;
    // Running i up to size() inclusive closes the last part at the end. A fourth part returns
    // nothing at once.
    for (qsizetype i = 0; i <= pattern.size(); ++i) {
        if (i < pattern.size() && !isPatternSeparator(pattern.at(i)))
            continue;
        if (kindCount == 3)
            return std::nullopt;
        kinds[std::size_t(kindCount++)] = QStringView(pattern).sliced(from, i - from);
        from = i + 1;
    }
    const QStringView trimmed = QStringView(text).trimmed();
    std::array<QStringView, 3> parts;
    int partCount = 0;
    from = 0;
    // The trimmed text is cut only at the given separator, not at the pattern's own separators. An
    // empty part, from two separators in a row, later fails in digits or monthOfName.
    for (qsizetype i = 0; i <= trimmed.size(); ++i) {
        if (i < trimmed.size() && trimmed.at(i) != separator)
            continue;
        if (partCount == 3)
            return std::nullopt;
        parts[std::size_t(partCount++)] = trimmed.sliced(from, i - from);
        from = i + 1;
    }
    if (kindCount != 3 || partCount != 3)
        return std::nullopt;

    std::optional<int> day;
    std::optional<int> month;
    std::optional<int> year;
    // Each pattern part fills one field. A kind that appears twice overwrites its field and leaves
    // another field unset, and any unknown kind rejects the whole pattern.
    for (int i = 0; i < 3; ++i) {
        const QStringView kind = kinds[std::size_t(i)];
        const QStringView part = parts[std::size_t(i)];
        if (kind == u"d" || kind == u"dd") {
            day = digits(part, 1, 2);
        } else if (kind == u"m" || kind == u"mm") {
            month = digits(part, 1, 2);
        } else if (kind == u"mmm" || kind == u"mmmm") {
            month = monthOfName(part);
        } else if (kind == u"yyyy") {
            year = digits(part, 4, 4);
        } else if (kind == u"yy") {
            // A yy part that is not exactly two digits leaves year unset, and the check below
            // rejects it.
            if (const auto two = digits(part, 2, 2))
                year = centuryYear(*two, today);
        } else {
            return std::nullopt;
        }
    }
    if (!day || !month || !year)
        return std::nullopt;
    // QDate rejects a day beyond the month's length, so three parts that are each in range can
    // still give nothing.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<double> parseNumber(const QString& text, QChar decimalSeparator)
{
    return StoredFormat::parseNumber(text, decimalSeparator);
}

std::optional<bool> parseBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1")
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
        return false;
    return std::nullopt;
}

QString withoutBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c);
    return out;
}

QString withoutLeadingInvisible(const QString& text)
{
    qsizetype start = 0;
    // Only format characters at the very start are removed; one later in the text stays. When
    // nothing is removed, the text is returned as given.
    while (start < text.size() && text.at(start).category() == QChar::Other_Format)
        ++start;
    return start == 0 ? text : text.mid(start);
}

} // namespace ImportValues
