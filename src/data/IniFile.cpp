#include "data/IniFile.h"

#include "data/AppError.h"
#include "data/StoredFormat.h"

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

QStringList readLines(const QString& path, bool* ok)
{
    *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    *ok = true;
    return lines;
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
    bool ok = false;
    QStringList lines = readLines(m_path, &ok);
    if (ok)
        m_lines = std::move(lines);
}

IniFile::Position IniFile::find(const QString& section, const QString& key) const
{
    Position pos;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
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
        pos.sectionEnd = i + 1; // a new key goes after the section's last key
    }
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
    reloadFromDisk();
    const QString stored = escapeValue(value);
    const Position pos = find(section, key);
    if (pos.line >= 0) {
        QString& line = m_lines[pos.line];
        line = line.left(line.indexOf(u'=') + 1) + stored; // the key keeps its spelling
    } else if (pos.sectionEnd >= 0) {
        m_lines.insert(pos.sectionEnd, key + u'=' + stored);
    } else {
        if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + section + u']');
        m_lines.append(key + u'=' + stored);
    }
    save();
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
    const Position pos = find(section, key);
    if (pos.line < 0)
        return;
    m_lines.removeAt(pos.line);
    save();
}

void IniFile::save() const
{
    if (m_path.isEmpty())
        return;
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
    for (const QString& line : m_lines) {
        bytes += line.toUtf8();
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
