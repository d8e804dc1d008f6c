#include "exchange/ImportLog.h"

#include "data/FileWrite.h"
#include "strings/Catalogue.h"

#include <QLocale>

namespace ImportLog {

QString skipped(const ImportRowProblem& problem, int line, int width)
{
    using Reason = ImportRowProblem::Reason;
    switch (problem.reason) {
    case Reason::Width:
        return trn_("imp_skip_width", quint64(problem.column)).arg(line).arg(problem.column).arg(width);
    case Reason::Date:
        return tr_("imp_skip_date").arg(line).arg(problem.column).arg(problem.cell);
    case Reason::Number:
        return tr_("imp_skip_number").arg(line).arg(problem.column).arg(problem.cell);
    case Reason::Boolean:
        return tr_("imp_skip_boolean").arg(line).arg(problem.column).arg(problem.cell);
    case Reason::Missing:
        return tr_("imp_skip_missing").arg(line).arg(problem.column);
    case Reason::Negative:
        return tr_("imp_skip_negative").arg(line).arg(problem.column).arg(problem.cell);
    case Reason::NotAbove0:
        return tr_("imp_skip_not_above_0").arg(line).arg(problem.column).arg(problem.cell);
    case Reason::TooLarge:
        return tr_("imp_skip_too_large").arg(line).arg(problem.column).arg(problem.cell).arg(QLocale::c().toString(problem.limit, 'f', 0));
    case Reason::Control:
        return tr_("imp_skip_control").arg(line).arg(problem.column);
    case Reason::TooLong:
        return tr_("imp_skip_too_long").arg(line).arg(problem.column).arg(qint64(problem.limit)).arg(ImportLimits::fieldLength);
    case Reason::None:
        break;
    }
    return QString();
}

void save(const QString& path, const QString& text)
{
    FileWrite::whole(path, text.toUtf8() + '\n', QIODevice::Text);
}

} // namespace ImportLog
