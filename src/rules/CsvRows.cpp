/*
 * Splits CSV text into records of fields in a single pass. quoted tracks whether the scan is
 * inside double quotes. any tracks whether the current record has content, so a trailing line
 * break adds no empty record.
 */
#include "rules/CsvRows.h"

namespace CsvRows {

QList<QStringList> parse(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false; // the record under way has begun
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Inside quotes, commas and line breaks are kept as text. A doubled quote yields one quote
        // character, and only a lone quote closes the quoting.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        // A quote opening in mid-field is accepted, and the text before and after the quotes joins
        // into the same field.
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR followed by LF counts as one break. An empty line still yields a record holding
            // one empty field.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            any = false;
        } else {
            field.append(c);
            any = true;
        }
    }
    if (any) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

} // namespace CsvRows
