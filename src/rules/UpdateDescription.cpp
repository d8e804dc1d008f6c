/*
 * Holds the update check's steps that touch no file or network: choosing an address line, parsing
 * and comparing dotted versions, and splitting and reading the nine-line description.
 */
#include "rules/UpdateDescription.h"

#include <QRegularExpression>

#include <algorithm>

namespace UpdateDescription {

int addressLine(int lineCount, const Draw& draw)
{
    if (lineCount <= 0)
        return -1;
    if (lineCount <= 2)
        return 0;
    return draw(lineCount - 1);
}

std::optional<QList<int>> parseVersion(const QString& text)
{
    // Nine digits at most per part, so each part fits an int.
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*$"));
    const QString t = text.trimmed();
    if (!dotted.match(t).hasMatch())
        return std::nullopt;
    QList<int> parts;
    for (const QString& part : t.split(QLatin1Char('.')))
        parts.append(part.toInt());
    return parts;
}

int compareVersions(const QList<int>& a, const QList<int>& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = a.value(i, 0);
        const int y = b.value(i, 0);
        // Missing parts count as 0, so 2.4 and 2.4.0 compare equal.
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QStringList lines(const QString& text)
{
    QStringList result = text.split(QLatin1Char('\n'));
    for (QString& line : result)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A trailing newline leaves one empty last piece, which is dropped so it is not counted as a
    // line.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

std::optional<Description> read(const QStringList& lines)
{
    // Eighteen digits at most, which fits a qint64.
    static const QRegularExpression bytes(QStringLiteral("^(0|[1-9][0-9]{0,17})$"));
    if (lines.size() < 9 || !bytes.match(lines.at(5)).hasMatch())
        return std::nullopt;
    Description d;
    d.version = lines.at(0);
    d.releaseDate = lines.at(1);
    d.type = lines.at(2);
    d.note = lines.at(3);
    d.digest = lines.at(4).trimmed().toLower();
    d.size = lines.at(5).toLongLong();
    d.setupAddresses = lines.mid(6, 3);
    return d;
}

} // namespace UpdateDescription
