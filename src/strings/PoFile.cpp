/*
 * Parses PO text line by line into PoEntry values, with a small state machine: the entry being
 * built, whether its msgid and msgstr have been seen, and the Field that a continuation line
 * extends. The finish lambda closes an entry on a blank line, on a comment, msgctxt or msgid after
 * a msgstr, and at the end of the text. It keeps only entries with a non-empty msgid and a msgstr.
 * It also reads Plural-Forms from the header entry, so only plural entries after the header carry
 * that value. load only reads the file and hands its text to parse.
 */
#include "strings/PoFile.h"

#include <QFile>
#include <QStringList>

namespace {

// The text between the first and the last quote of a line, with its escapes resolved.
QString quotedText(const QString& line)
{
    const qsizetype first = line.indexOf(u'"');
    const qsizetype last = line.lastIndexOf(u'"');
    // A line with no quote or a single quote gives an empty text, e.g. `msgid "abc` yields "".
    if (first < 0 || last <= first)
        return {};
    QString out;
    for (qsizetype i = first + 1; i < last; ++i) {
        QChar c = line[i];
        // A backslash right before the closing quote has nothing to escape and is kept as it is.
        if (c == u'\\' && i + 1 < last) {
            c = line[++i];
            switch (c.unicode()) {
            case 'n': c = u'\n'; break;
            case 't': c = u'\t'; break;
            case 'r': c = u'\r'; break;
            default: break; // \" \\ and anything else stand for the character itself
            }
        }
        out += c;
    }
    return out;
}

enum class Field { None, Context, Id, Str, PluralStr, Ignored };

// The value of the header's "Plural-Forms:" line ("nplurals=2; plural=(n != 1);").
QString pluralFormsOf(const QString& header)
{
    static const QLatin1StringView key("Plural-Forms:");
    // The key matches in any case, and the first such line wins; a header without it gives an
    // empty value.
    for (const QString& line : header.split(u'\n'))
        if (line.trimmed().startsWith(key, Qt::CaseInsensitive))
            return line.trimmed().mid(key.size()).trimmed();
    return {};
}

} // namespace

std::vector<PoEntry> PoFile::parse(const QString& content)
{
    std::vector<PoEntry> entries;
    PoEntry entry;
    bool hasId = false;
    bool hasStr = false;
    bool fuzzyFlag = false;
    Field field = Field::None;
    QString pluralForms;

    const auto finish = [&] {
        // The header is told apart by its empty msgid and empty context; it then falls through to
        // the drop below.
        if (hasId && hasStr && entry.msgid.isEmpty() && entry.context.isEmpty())
            pluralForms = pluralFormsOf(entry.msgstr);
        if (hasId && hasStr && !entry.msgid.isEmpty()) {
            // A plural entry has no plain msgstr, so its first form stands in as msgstr.
            if (!entry.plurals.isEmpty()) {
                entry.msgstr = entry.plurals.first();
                entry.pluralForms = pluralForms;
            }
            entries.push_back(entry);
        }
        entry = PoEntry{};
        hasId = hasStr = false;
        field = Field::None;
    };

    const QStringList lines = content.split(u'\n');
    for (QString line : lines) {
        // Trimming also drops the carriage return of CRLF files and any indentation.
        line = line.trimmed();
        if (line.isEmpty()) {
            finish();
            fuzzyFlag = false;
            continue;
        }
        if (line.startsWith(u'#')) {
            // The previous entry is closed and the fuzzy flag cleared before this comment is read,
            // so a "#, fuzzy" here marks the next entry.
            if (hasStr) { // a comment after a msgstr begins the next entry
                finish();
                fuzzyFlag = false;
            }
            // The flag may share the line with others, e.g. "#, fuzzy, c-format".
            if (line.startsWith(QStringLiteral("#,")) && line.contains(QStringLiteral("fuzzy")))
                fuzzyFlag = true;
            continue; // comments and obsolete entries
        }
        if (line.startsWith(u'"')) {
            const QString more = quotedText(line);
            // A continuation line under no field, or under an ignored one, is dropped.
            if (field == Field::Context)
                entry.context += more;
            else if (field == Field::Id)
                entry.msgid += more;
            else if (field == Field::Str)
                entry.msgstr += more;
            else if (field == Field::PluralStr)
                entry.plurals.last() += more;
            continue;
        }
        // The keyword is the text before the first space, e.g. "msgstr[1]" from `msgstr[1] "x"`.
        const QString keyword = line.section(u' ', 0, 0);
        if ((keyword == QStringLiteral("msgctxt") || keyword == QStringLiteral("msgid")) && hasStr) {
            finish();
            fuzzyFlag = false;
        }
        if (keyword == QStringLiteral("msgctxt")) {
            entry.context = quotedText(line);
            entry.fuzzy = fuzzyFlag;
            field = Field::Context;
        } else if (keyword == QStringLiteral("msgid")) {
            entry.msgid = quotedText(line);
            entry.fuzzy = fuzzyFlag;
            hasId = true;
            field = Field::Id;
        } else if (keyword == QStringLiteral("msgstr")) {
            entry.msgstr = quotedText(line);
            hasStr = true;
            field = Field::Str;
        } else if (keyword == QStringLiteral("msgstr[%1]").arg(entry.plurals.size())) {
            entry.plurals.append(quotedText(line));
            hasStr = true;
            field = Field::PluralStr;
        } else {
            field = Field::Ignored; // msgid_plural, a form out of order
        }
    }
    // Closes the last entry when the text does not end with a blank line.
    finish();
    return entries;
}

std::vector<PoEntry> PoFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The bytes are decoded as UTF-8 whatever charset the header names.
    return parse(QString::fromUtf8(file.readAll()));
}
