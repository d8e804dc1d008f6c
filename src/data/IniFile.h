#pragma once
// The configuration file: an INI file of "[Section]" headers and "Key=value" lines.
//
// - Section and key names are matched without regard to case; the first match wins.
// - Values are kept exactly as written; only line breaks and the backslash are escaped
//   ("\n", "\r", "\\") so that every value stays on one line.
// - Comments, blank lines and lines of unknown form are kept in place; every line the
//   program does not change is written back with the bytes it had (text that is not UTF-8
//   included).
// - Every write goes to disk at once, atomically (written beside the file, then renamed),
//   after re-reading the file so that another installation's changes to other keys stay;
//   the file is created and kept readable by its owner only, since it holds encoded secrets.
// - A missing or unreadable file reads as empty; every reader passes its default.
// An IniFile with an empty path lives in memory only.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class IniFile {
public:
    explicit IniFile(QString path = {});

    const QString& fileName() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // True only when the value's first character is "1"; an empty or missing value gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    double readFloat(const QString& section, const QString& key, double defaultValue,
                     QChar decimalSeparator) const;
    QDate readDate(const QString& section, const QString& key, const QDate& defaultValue,
                   const QString& dateFormat) const;
    bool valueExists(const QString& section, const QString& key) const;
    // The key names of a section, in file order.
    QStringList readKeys(const QString& section) const;

    // Writers throw AppError(ErrorClass::InOutError) when the file cannot be written; the value is
    // then kept in memory for the rest of the run (it survives the re-reading of the file
    // that each later write does, and goes to disk with the first write that succeeds).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeFloat(const QString& section, const QString& key, double value, QChar decimalSeparator);
    void writeDate(const QString& section, const QString& key, const QDate& value, const QString& dateFormat);
    void deleteKey(const QString& section, const QString& key);

    static QString escapeValue(const QString& value);
    static QString unescapeValue(const QString& stored);

private:
    struct Position {
        qsizetype line = -1;        // the key's line, -1 when missing
        qsizetype sectionEnd = -1;  // where a new key of the section goes, -1 when no section
    };
    // A change not yet on disk: a key's stored value, or its removal.
    struct Change {
        QString section;
        QString key;
        std::optional<QString> stored;
    };
    Position find(const QString& section, const QString& key) const;
    // The key's line, from the index of the lines (-1 when missing).
    qsizetype lineOf(const QString& section, const QString& key) const;
    static QString indexKey(const QString& section, const QString& key);
    std::optional<QString> rawValue(const QString& section, const QString& key) const;
    void apply(const Change& change);
    void setLine(qsizetype index, const QString& line);
    void insertLine(qsizetype index, const QString& line);
    void change(const Change& change);
    void reloadFromDisk();
    void save() const;

    QString m_path;
    QStringList m_lines;       // the lines as text, for reading and finding keys
    QList<QByteArray> m_bytes; // the same lines as they are written (without the line end)
    QList<Change> m_unsaved;   // changes a failed write kept in memory only
    // Each key's line by its folded section and key name; made when first needed after the
    // lines changed.
    mutable std::optional<QHash<QString, qsizetype>> m_index;
};
