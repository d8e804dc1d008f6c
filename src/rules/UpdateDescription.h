#pragma once
// The pure parts of the update check: which line of the address file is used, how versions
// compare, and what the nine-line update description holds.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace UpdateDescription {

// A number drawn uniformly from 0 to bound - 1 (bound >= 1).
using Draw = std::function<int(int bound)>;

// The line of the address file to use: drawn among all lines but the last; with one or two
// lines, line 0. -1 for no lines.
int addressLine(int lineCount, const Draw& draw);

// A version of dotted whole numbers ("2.4.10"); nothing when the text is no such version.
std::optional<QList<int>> parseVersion(const QString& text);
// Compares dotted versions, a missing part counting as 0: -1, 0 or 1.
int compareVersions(const QList<int>& a, const QList<int>& b);

struct Description {
    QString version;     // line 0
    QString releaseDate; // line 1
    QString type;        // line 2
    QString note;        // line 3
    QString digest;      // line 4: SHA-256 of the setup program, hexadecimal
    qint64 size = 0;     // line 5
    QStringList setupAddresses; // lines 6 to 8
};

// The lines of a description text (LF or CRLF).
QStringList lines(const QString& text);
// The whole description; nothing when fewer than nine lines or line 5 is no whole number of
// bytes without blanks or leading zeros.
std::optional<Description> read(const QStringList& lines);

} // namespace UpdateDescription
