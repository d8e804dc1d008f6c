/*
 * Keeps a settings file in memory as two parallel lists, the raw bytes of each line and their
 * decoded text, plus a lookup index by section and key that is built lazily. Reads go through that
 * index; each write first reloads the file, applies one Change and writes the whole file back
 * through QSaveFile. A change whose save fails is kept in m_unsaved and applied again after every
 * reload until a later save succeeds. Section and key names compare without case, and values are
 * escaped for backslash, LF and CR.
 */
#include "data/IniFile.h"

#include "data/AppError.h"
#include "data/StoredFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The name of a "[Section]" line, or nothing.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    // The name runs up to the first "]" and is trimmed, so "[ Main ]x" gives "Main"; text after
    // the bracket is ignored.
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    // Only a leading ";" or "#" makes a comment, after leading whitespace; a ";" later in a line
    // is part of the value.
    return t.startsWith(u';') || t.startsWith(u'#');
}

// The key of a "Key=value" line, or an empty string.
QString keyOf(const QString& line)
{
    if (isComment(line))
        return {};
    const qsizetype eq = line.indexOf(u'=');
    // No "=", or "=" as the first character, gives an empty key, and every caller skips such
    // lines; "  Name = x" gives "Name".
    return eq <= 0 ? QString() : line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of the file, each as its bytes without the line end, or nothing when the file
// cannot be read.
std::optional<QList<QByteArray>> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The empty part after a final line end is dropped, so that save, which ends every line with
    // "\n", writes the same number of lines back.
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString lineText(QByteArray bytes)
{
    // Only the text drops the CR; the bytes keep it, so an unchanged CRLF line is written back
    // exactly as it was read.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    reloadFromDisk();
}

void IniFile::reloadFromDisk()
{
    // With an empty path nothing is read or saved, and the lines live only in memory.
    if (m_path.isEmpty())
        return;
    std::optional<QList<QByteArray>> lines = readLines(m_path);
    // An unreadable or missing file leaves the lines as they were, which on the first read means
    // none.
    if (!lines)
        return;
    m_bytes = std::move(*lines);
    // Every line is replaced, so the index built over the old lines no longer holds.
    m_index.reset();
    m_lines.clear();
    m_lines.reserve(m_bytes.size());
    for (const QByteArray& bytes : std::as_const(m_bytes))
        m_lines.append(lineText(bytes));
    // What this run could not write yet stays in force over the file's lines.
    for (const Change& c : std::as_const(m_unsaved))
        apply(c);
}

// Both lists must stay aligned line for line, and every edit drops the index.
void IniFile::setLine(qsizetype index, const QString& line)
{
    m_index.reset();
    m_lines[index] = line;
    m_bytes[index] = line.toUtf8();
}

void IniFile::insertLine(qsizetype index, const QString& line)
{
    m_index.reset();
    m_lines.insert(index, line);
    m_bytes.insert(index, line.toUtf8());
}

void IniFile::apply(const Change& c)
{
    const Position pos = find(c.section, c.key);
    // A Change without a stored value removes the key's first line in the section; a key that is
    // not there needs nothing.
    if (!c.stored) {
        if (pos.line >= 0) {
            m_index.reset();
            m_lines.removeAt(pos.line);
            m_bytes.removeAt(pos.line);
        }
        return;
    }
    if (pos.line >= 0) {
        const QString& line = m_lines[pos.line];
        // The line is rewritten only when the text after its first "=" differs, so an unchanged
        // line keeps its bytes, a CR included.
        if (line.mid(line.indexOf(u'=') + 1) != *c.stored)
            setLine(pos.line, line.left(line.indexOf(u'=') + 1) + *c.stored); // the key keeps its spelling
    } else if (pos.sectionEnd >= 0) {
        insertLine(pos.sectionEnd, c.key + u'=' + *c.stored);
    } else {
        // A new section goes at the end of the file, after a blank line unless the file is empty
        // or already ends with a blank line.
        if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty())
            insertLine(m_lines.size(), QString());
        insertLine(m_lines.size(), u'[' + c.section + u']');
        insertLine(m_lines.size(), c.key + u'=' + *c.stored);
    }
}

void IniFile::change(const Change& c)
{
    // Reloading first keeps whatever was written to the file since it was last read, and this
    // change is applied on top of it.
    reloadFromDisk();
    apply(c);
    try {
        save();
    } catch (...) {
        // Kept for the rest of the run: later re-readings of the file apply it again.
        m_unsaved.append(c);
        // The change is already applied in memory and stays there; m_unsaved is cleared only after
        // a save succeeds, which also writes the changes kept before.
        throw;
    }
    m_unsaved.clear();
}

IniFile::Position IniFile::find(const QString& section, const QString& key) const
{
    Position pos;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            // The insertion point starts right after the first header of the section and moves
            // past each key found in it, even in a later repeat of the section; comments and blank
            // lines never move it.
            if (inSection && pos.sectionEnd < 0)
                pos.sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const QString k = keyOf(line);
        if (k.isEmpty())
            continue;
        if (sameName(k, key)) {
            pos.line = i;
            return pos;
        }
        // For "[A]", "x=1", "", "[B]" a new key y of A gets index 2, right after x=1 and before
        // the blank line.
        pos.sectionEnd = i + 1; // a new key goes after the section's last key
    }
    return pos;
}

QString IniFile::indexKey(const QString& section, const QString& key)
{
    // "\n" cannot occur inside a line, so no two section and key pairs give the same index key.
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

qsizetype IniFile::lineOf(const QString& section, const QString& key) const
{
    // The lines of every key by section and key, made once for the lines as they are: the
    // pages read settings while they paint, far more often than anything is written.
    if (!m_index) {
        m_index.emplace();
        QString inSection;
        bool sectionSeen = false;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QString& line = m_lines[i];
            if (const auto name = sectionName(line)) {
                inSection = *name;
                sectionSeen = true;
                continue;
            }
            // Keys before the first section header are never found, just as in find.
            if (!sectionSeen)
                continue;
            const QString k = keyOf(line);
            if (k.isEmpty())
                continue;
            const QString at = indexKey(inSection, k);
            // A repeated section adds its keys under the same name, and the first line of a key
            // wins, which matches what find returns.
            if (!m_index->contains(at)) // the first match wins
                m_index->insert(at, i);
        }
    }
    return m_index->value(indexKey(section, key), -1);
}

std::optional<QString> IniFile::rawValue(const QString& section, const QString& key) const
{
    const qsizetype at = lineOf(section, key);
    if (at < 0)
        return std::nullopt;
    const QString& line = m_lines[at];
    // The value is all the text after the first "=", not trimmed, then unescaped.
    return unescapeValue(line.mid(line.indexOf(u'=') + 1));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return rawValue(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const auto value = rawValue(section, key);
    if (!value)
        return defaultValue;
    bool ok = false;
    // Surrounding spaces are allowed, but "12x" or an empty value gives the default.
    const int n = value->trimmed().toInt(&ok, 10);
    return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const auto value = rawValue(section, key);
    if (!value || value->isEmpty())
        return defaultValue;
    // Only a first character "1" means true, so "true" reads as false; an empty value gives the
    // default.
    return value->front() == u'1';
}

double IniFile::readFloat(const QString& section, const QString& key, double defaultValue,
                          QChar decimalSeparator) const
{
    const auto value = rawValue(section, key);
    if (!value)
        return defaultValue;
    return StoredFormat::parseNumber(*value, decimalSeparator).value_or(defaultValue);
}

QDate IniFile::readDate(const QString& section, const QString& key, const QDate& defaultValue,
                        const QString& dateFormat) const
{
    const auto value = rawValue(section, key);
    if (!value)
        return defaultValue;
    const QDate date = QDate::fromString(value->trimmed(), dateFormat);
    // A text that does not match dateFormat gives an invalid date and so the default.
    return date.isValid() ? date : defaultValue;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return lineOf(section, key) >= 0;
}

QStringList IniFile::readKeys(const QString& section) const
{
    QStringList keys;
    bool inSection = false;
    for (const QString& line : m_lines) {
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        const QString k = keyOf(line);
        // The keys come in order of first appearance, in that spelling, with repeats dropped
        // without regard to case, across repeated sections.
        if (!k.isEmpty() && !keys.contains(k, Qt::CaseInsensitive))
            keys.append(k);
    }
    return keys;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    change({section, key, escapeValue(value)});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value, QChar decimalSeparator)
{
    // Fifteen significant digits in 'g' form; the point is replaced by the separator, so 1.5 with
    // "," becomes "1,5".
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', decimalSeparator);
    writeString(section, key, text);
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& value,
                        const QString& dateFormat)
{
    writeString(section, key, value.toString(dateFormat));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    // Reloading first lets the existence check see the file as it is now, so a missing key writes
    // nothing.
    reloadFromDisk();
    if (!valueExists(section, key))
        return;
    change({section, key, std::nullopt});
}

void IniFile::save() const
{
    if (m_path.isEmpty())
        return;
    // A configuration in the user's folder may be the first file there.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit; when fail
    // throws before that, the old file is left as it was.
    QSaveFile file(m_path);
    const auto fail = [&] {
        throw AppError(ErrorClass::InOutError,
                       QStringLiteral("Cannot write %1: %2").arg(m_path, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    // The new file replaces the old one on commit and takes these permissions with it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail();
    QByteArray bytes;
    // Every line gets a "\n", so the saved file always ends with a line end.
    for (const QByteArray& line : m_bytes) {
        bytes += line;
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size())
        fail();
    if (!file.commit())
        fail();
}

QString IniFile::escapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    // A backslash, LF or CR becomes a two-character sequence, so every value fits on one line and
    // unescapeValue gives it back unchanged.
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString IniFile::unescapeValue(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        // A trailing lone backslash, or one before any other character such as "\t", is copied as
        // it stands.
        if (c == u'\\' && i + 1 < stored.size()) {
            const QChar next = stored[i + 1];
            if (next == u'\\' || next == u'n' || next == u'r') {
                out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : QChar(u'\\');
                ++i;
                continue;
            }
        }
        out += c; // any other backslash stays as typed
    }
    return out;
}
