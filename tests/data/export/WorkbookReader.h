#pragma once
// Reads a written workbook back with Debian's own readers (python3-xlrd for Excel 97 files,
// python3-openpyxl for Office Open XML files) and returns its first sheet as JSON:
// {"sheets": [names], "rows": [[cell, ...], ...]} where a cell is null (empty) or
// {"t": "text"|"number"|"date"|"bool", "v": value, "f": number format of a date}.
// A date's value is [year, month, day, hour, minute, second].
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace workbook_reader {

inline const char* xlsScript()
{
    return R"PY(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
rows = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        t = cell.ctype
        if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            row.append(None)
        elif t == xlrd.XL_CELL_TEXT:
            row.append({"t": "text", "v": cell.value})
        elif t == xlrd.XL_CELL_NUMBER:
            row.append({"t": "number", "v": cell.value})
        elif t == xlrd.XL_CELL_DATE:
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            row.append({"t": "date", "v": list(xlrd.xldate_as_tuple(cell.value, book.datemode)),
                        "f": fmt, "serial": cell.value})
        elif t == xlrd.XL_CELL_BOOLEAN:
            row.append({"t": "bool", "v": bool(cell.value)})
        else:
            row.append({"t": "other", "v": repr(cell.value)})
    rows.append(row)
print(json.dumps({"sheets": book.sheet_names(), "rows": rows}))
)PY";
}

inline const char* xlsxScript()
{
    return R"PY(
import sys, json, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = []
for cells in sheet.iter_rows():
    row = []
    for cell in cells:
        v = cell.value
        if v is None:
            row.append(None)
        elif isinstance(v, bool):
            row.append({"t": "bool", "v": v})
        elif isinstance(v, datetime.datetime):
            row.append({"t": "date", "v": [v.year, v.month, v.day, v.hour, v.minute, v.second],
                        "f": cell.number_format})
        elif isinstance(v, (int, float)):
            row.append({"t": "number", "v": float(v)})
        elif isinstance(v, str):
            row.append({"t": "text", "v": v})
        else:
            row.append({"t": "other", "v": repr(v)})
    rows.append(row)
print(json.dumps({"sheets": book.sheetnames, "rows": rows}))
)PY";
}

// Runs a Python script with the file as its argument; returns its standard output, or an
// empty array with a test failure when the script fails.
inline QByteArray runPython(const char* script, const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        ADD_FAILURE() << "reading " << path.toStdString() << " failed: "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return python.readAllStandardOutput();
}

inline QJsonObject readWorkbook(const QString& path)
{
    const bool xlsx = path.endsWith(QLatin1String(".xlsx"));
    const QByteArray out = runPython(xlsx ? xlsxScript() : xlsScript(), path);
    return QJsonDocument::fromJson(out).object();
}

// The texts of a sheet's first row (its column names).
inline QStringList heading(const QJsonArray& rows)
{
    QStringList names;
    for (const QJsonValue& cell : rows.at(0).toArray())
        names << cell.toObject().value(QStringLiteral("v")).toString();
    return names;
}

} // namespace workbook_reader
