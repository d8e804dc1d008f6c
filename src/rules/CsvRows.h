#pragma once
// Comma-separated text with double-quote quoting (RFC 4180): fields separated by commas,
// records by CRLF or LF; a quoted field may hold commas, line breaks and doubled quotes. A
// final line break ends the last record rather than starting an empty one.
#include <QList>
#include <QString>
#include <QStringList>

namespace CsvRows {

QList<QStringList> parse(const QString& text);

} // namespace CsvRows
