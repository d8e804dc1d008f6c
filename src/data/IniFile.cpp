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
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(u';') || t.startsWith(u'#');
}

// The key of a "Key=value" line, or an empty string.
QString keyOf(const QString& line)
{
    if (isComment(line))
        return {};
    const qsizetype eq = line.indexOf(u'=');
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
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString lineText(QByteArray bytes)
{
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
    if (m_path.isEmpty())
        return;
    std::optional<QList<QByteArray>> lines = readLines(m_path);
    if (!lines)
        return;
    m_bytes = std::move(*lines);
    m_indexed = false;
    m_lines.clear();
    m_lines.reserve(m_bytes.size());
    for (const QByteArray& bytes : std::as_const(m_bytes))
        m_lines.append(lineText(bytes));
    // What this run could not write yet stays in force over the file's lines.
    for (const Change& c : std::as_const(m_unsaved))
        apply(c);
}

void IniFile::setLine(qsizetype at, const QString& line)
{
    m_lines[at] = line;
    m_bytes[at] = line.toUtf8();
    m_indexed = false;
}

void IniFile::insertLine(qsizetype at, const QString& line)
{
    m_lines.insert(at, line);
    m_bytes.insert(at, line.toUtf8());
    m_indexed = false;
}

void IniFile::apply(const Change& c)
{
    const Position pos = find(c.section, c.key);
    if (!c.stored) {
        if (pos.line >= 0) {
            m_lines.removeAt(pos.line);
            m_bytes.removeAt(pos.line);
            m_indexed = false;
        }
        return;
    }
    if (pos.line >= 0) {
        const QString& line = m_lines[pos.line];
        if (line.mid(line.indexOf(u'=') + 1) != *c.stored)
            setLine(pos.line, line.left(line.indexOf(u'=') + 1) + *c.stored); // the key keeps its spelling
    } else if (pos.sectionEnd >= 0) {
        insertLine(pos.sectionEnd, c.key + u'=' + *c.stored);
    } else {
        if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty())
            insertLine(m_lines.size(), QString());
        insertLine(m_lines.size(), u'[' + c.section + u']');
        insertLine(m_lines.size(), c.key + u'=' + *c.stored);
    }
}

void IniFile::change(const Change& c)
{
    reloadFromDisk();
    apply(c);
    try {
        save();
    } catch (...) {
        // Kept for the rest of the run: later re-readings of the file apply it again.
        m_unsaved.append(c);
        throw;
    }
    m_unsaved.clear();
}

// The key of a section's key in the index.
static QString indexKey(const QString& section, const QString& key)
{
    return section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded();
}

void IniFile::index() const
{
    // A key belongs to the section header above it; a section may come in several parts, and
    // the first line of a key among them all wins. A new key goes after the last key of any
    // of its parts (after its first header when it has none).
    m_keyLines.clear();
    m_sectionEnds.clear();
    QString section;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        if (const auto name = sectionName(line)) {
            section = name->toCaseFolded();
            inSection = true;
            if (!m_sectionEnds.contains(section))
                m_sectionEnds.insert(section, i + 1);
            continue;
        }
        if (!inSection)
            continue;
        const QString k = keyOf(line);
        if (k.isEmpty())
            continue;
        const QString key = section + QLatin1Char('\n') + k.toCaseFolded();
        if (!m_keyLines.contains(key))
            m_keyLines.insert(key, i);
        m_sectionEnds.insert(section, i + 1);
    }
    m_indexed = true;
}

IniFile::Position IniFile::find(const QString& section, const QString& key) const
{
    if (!m_indexed)
        index();
    Position pos;
    pos.line = m_keyLines.value(indexKey(section, key), -1);
    pos.sectionEnd = m_sectionEnds.value(section.toCaseFolded(), -1);
    return pos;
}

std::optional<QString> IniFile::rawValue(const QString& section, const QString& key) const
{
    const Position pos = find(section, key);
    if (pos.line < 0)
        return std::nullopt;
    const QString& line = m_lines[pos.line];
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
    const int n = value->trimmed().toInt(&ok, 10);
    return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const auto value = rawValue(section, key);
    if (!value || value->isEmpty())
        return defaultValue;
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
    return date.isValid() ? date : defaultValue;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return find(section, key).line >= 0;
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
