#include "app/DateFormatText.h"

namespace DateFormatText {

namespace {

// Text in double or single quotes passes unchanged, quotes included in Qt's single-quote form.
bool copyQuoted(const QString& format, qsizetype& i, QString& out)
{
    const QChar q = format.at(i);
    if (q != QLatin1Char('"') && q != QLatin1Char('\''))
        return false;
    const qsizetype end = format.indexOf(q, i + 1);
    const QString inner = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
    if (!inner.isEmpty())
        out += QLatin1Char('\'') + QString(inner).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    i = end < 0 ? format.size() : end + 1;
    return true;
}

} // namespace

QString toQtDate(const QString& format, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        if (copyQuoted(format, i, out))
            continue;
        const QChar c = format.at(i).toLower();
        if (c == QLatin1Char('d'))
            out += QLatin1Char('d');
        else if (c == QLatin1Char('m'))
            out += QLatin1Char('M');
        else if (c == QLatin1Char('y'))
            out += QLatin1Char('y');
        else if (c == QLatin1Char('/'))
            out += separator == QLatin1Char('\'') ? QStringLiteral("''") : QString(separator);
        else if (c.isLetter())
            out += QLatin1Char('\'') + QString(format.at(i)) + QLatin1Char('\'');
        else
            out += format.at(i);
        ++i;
    }
    return out;
}

QString toQtTime(const QString& format, QChar separator)
{
    const QString lower = format.toLower();
    const bool twelveHour = lower.contains(QStringLiteral("am/pm")) || lower.contains(QStringLiteral("a/p"));
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        if (copyQuoted(format, i, out))
            continue;
        if (lower.mid(i, 5) == QLatin1String("am/pm")) {
            out += QStringLiteral("AP");
            i += 5;
            continue;
        }
        if (lower.mid(i, 3) == QLatin1String("a/p")) {
            out += QStringLiteral("A");
            i += 3;
            continue;
        }
        const QChar c = lower.at(i);
        if (c == QLatin1Char('h'))
            out += twelveHour ? QLatin1Char('h') : QLatin1Char('H');
        else if (c == QLatin1Char('m') || c == QLatin1Char('n'))
            out += QLatin1Char('m');
        else if (c == QLatin1Char('s'))
            out += QLatin1Char('s');
        else if (c == QLatin1Char('z'))
            out += QLatin1Char('z');
        else if (c == QLatin1Char(':'))
            out += separator == QLatin1Char('\'') ? QStringLiteral("''") : QString(separator);
        else if (c.isLetter())
            out += QLatin1Char('\'') + QString(format.at(i)) + QLatin1Char('\'');
        else
            out += format.at(i);
        ++i;
    }
    return out;
}

} // namespace DateFormatText
