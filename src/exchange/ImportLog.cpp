#include "exchange/ImportLog.h"

#include "data/FileWrite.h"
#include "shell/Language.h"
#include "strings/Catalogue.h"

#include <QLocale>

namespace ImportLog {

namespace {

// The record's place in the file: its line, or the first and the last of its lines.
QString recordPlace(int line, int lastLine)
{
    const QLocale locale = Language::locale();
    return lastLine > line ? tr_("imp_row_lines").arg(locale.toString(line), locale.toString(lastLine))
                           : tr_("imp_row_line").arg(locale.toString(line));
}

} // namespace

QString skipped(const ImportRowProblem& problem, int firstLine, int lastLine, int width)
{
    using Reason = ImportRowProblem::Reason;
    const QString line = recordPlace(firstLine, lastLine);
    // The grid above the log numbers its columns from 1.
    const int column = problem.column + 1;
    const QString& cell = problem.cell;
    switch (problem.reason) {
    case Reason::Width:
        return trn_("imp_skip_width", quint64(problem.column)).arg(line).arg(problem.column).arg(width);
    case Reason::Date:
        return tr_("imp_skip_date").arg(line).arg(column).arg(cell);
    case Reason::Number:
        return tr_("imp_skip_number").arg(line).arg(column).arg(cell);
    case Reason::Boolean:
        return tr_("imp_skip_boolean").arg(line).arg(column).arg(cell);
    case Reason::Missing:
        return tr_("imp_skip_missing").arg(line).arg(column);
    case Reason::Negative:
        return tr_("imp_skip_negative").arg(line).arg(column).arg(cell);
    case Reason::NotAbove0:
        return tr_("imp_skip_not_above_0").arg(line).arg(column).arg(cell);
    case Reason::TooLarge:
        return tr_("imp_skip_too_large").arg(line).arg(column).arg(cell).arg(QLocale::c().toString(problem.limit, 'f', 0));
    case Reason::Control:
        return tr_("imp_skip_control").arg(line).arg(column);
    case Reason::TooLong:
        return tr_("imp_skip_too_long").arg(line).arg(column).arg(qint64(problem.limit)).arg(ImportLimits::fieldLength);
    case Reason::None:
        break;
    }
    return QString();
}

namespace {

// The characters that reorder or break a line where a viewer obeys them: the line and
// paragraph separators, and the marks, embeddings, overrides and isolates of bidirectional
// text.
bool reordersOrBreaks(char16_t c)
{
    return c == 0x2028 || c == 0x2029 || c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e)
           || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString printable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            shown += QStringLiteral("\\\\");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QChar(u'0'));
        else if (reordersOrBreaks(c.unicode()))
            shown += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

void save(const QString& path, const QString& text, const QString& like)
{
    FileWrite::privateLike(path, text.toUtf8() + '\n', like, QIODevice::Text);
}

} // namespace ImportLog
