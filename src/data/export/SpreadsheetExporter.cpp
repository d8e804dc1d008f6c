/*
 * Gathers a dataset's columns, declared types and rows into a SpreadsheetSource, and turns a
 * source into the SpreadsheetTable one exporter writes. table resolves the exporter's column names
 * against the source once and derives each column's kind from its declared type. It then gives the
 * table a reader that converts stored values cell by cell as rows are read. The FPSExport
 * functions return the fixed exporters; each is built on its first call and shared afterwards.
 */
#include "data/export/SpreadsheetExporter.h"

#include "data/AppError.h"
#include "data/Dataset.h"

SpreadsheetSource spreadsheetSource(const Dataset& dataset)
{
    // The source is built from the rows the dataset shows at this moment.
    return spreadsheetSource(dataset.rowsShown());
}

SpreadsheetSource spreadsheetSource(const DatasetRows& rows)
{
    SpreadsheetSource source;
    // Names and declared types are appended in the same column order, so index i in either list is
    // column i of rows.
    for (int c = 0; c < rows.columnCount(); ++c) {
        source.columnNames.append(rows.columnName(c));
        source.declaredTypes.append(rows.columnType(c));
    }
    source.rowCount = rows.rowCount();
    // The lambda holds its own copy of rows and narrows the row index to int for
    // DatasetRows::value.
    source.value = [rows](qsizetype row, int column) { return rows.value(int(row), column); };
    return source;
}

SpreadsheetExporter::SpreadsheetExporter(QString name, QStringList columns,
                                         SpreadsheetDateStyle dateStyle)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_dateStyle(dateStyle)
{
}

SpreadsheetTable SpreadsheetExporter::table(const SpreadsheetSource& source) const
{
    QList<int> picked;
    QStringList header;
    // With no column list, every source column is taken in its order, headed by its own name.
    if (m_columns.isEmpty()) {
        for (int i = 0; i < source.columnNames.size(); ++i)
            picked.append(i);
        header = source.columnNames;
    } else {
        for (const QString& column : m_columns) {
            // Names match case-insensitively, and the first match in the source wins. The header
            // keeps the exporter's spelling, so a source column "Id" is headed "ID".
            const auto found = std::find_if(
                source.columnNames.begin(), source.columnNames.end(), [&](const QString& n) {
                    return n.compare(column, Qt::CaseInsensitive) == 0;
                });
            // One missing column refuses the whole table, naming the exporter, before any row is
            // read.
            if (found == source.columnNames.end())
                throw databaseError(
                    QStringLiteral("%1: Field not found : \"%2\"").arg(m_name, column));
            // A name listed twice picks the same source column twice.
            picked.append(int(found - source.columnNames.begin()));
        }
        header = m_columns;
    }

    QList<SpreadsheetColumnKind> kinds;
    for (const int i : picked)
        kinds.append(spreadsheetColumnKind(source.declaredTypes.value(i)));

    // The reader captures copies of the picked indexes, the kinds and the value function, so the
    // table keeps no reference to this exporter or to source.
    auto value = source.value;
    return SpreadsheetTable(
        header, source.rowCount,
        [picked, kinds, value](qsizetype row, SpreadsheetRow& cells) {
            // readRow clears the cells before calling the reader, so appending fills them from
            // column 0, in the order of picked.
            cells.reserve(picked.size());
            for (int c = 0; c < picked.size(); ++c)
                cells.append(spreadsheetCell(value(row, picked.at(c)), kinds.at(c)));
        },
        m_dateStyle);
}

const SpreadsheetExporter& FPSExport1()
{
    // This is a function-local static: built on the first call and returned to every later caller.
    // An empty list takes every column, with day-month-year dates.
    static const SpreadsheetExporter exporter(QStringLiteral("FPSExport1"), {},
                                              SpreadsheetDateStyle::DayMonthYear);
    return exporter;
}

const SpreadsheetExporter& FPSExport2()
{
    // Like the others below, these columns are looked up by name in the source, and the export is
    // refused if one is missing. Dates are year-month-day.
    static const SpreadsheetExporter exporter(
        QStringLiteral("FPSExport2"),
        {"ID", "VEHICLEID", "PEOPLEID", "NAME", "DOCTYPE", "IDENTIFICATION", "EXPIRATION",
         "ISSUEDBY", "ISSUEDON", "ACTIVE"},
        SpreadsheetDateStyle::YearMonthDay);
    return exporter;
}

const SpreadsheetExporter& FPSExport3()
{
    static const SpreadsheetExporter exporter(
        QStringLiteral("FPSExport3"),
        {"ID",         "FULLNAME",  "DEPARTMENT",   "DRIVER",    "TECHNICIAN", "CONTACT",
         "EMPLOYEE",   "RETAILER",  "CUSTOMER",     "PURCHASER", "PARTNER",    "SITE",
         "ACTIVE",     "COSTCENTER", "HIRESTART",   "HIREFINISH", "FINISHREASON", "PHONE",
         "MOBILE",     "EMAIL",     "COUNTRY",      "CITY",      "STATE",      "POSTALCODE",
         "ADDRESS",    "LICENCEID", "HEALTHEXAMID", "GROUP"},
        SpreadsheetDateStyle::YearMonthDay);
    return exporter;
}

const SpreadsheetExporter& FPSExport4()
{
    static const SpreadsheetExporter exporter(
        QStringLiteral("FPSExport4"),
        {"ID", "DATE", "DRIVER", "LOCATION", "TYPE", "ODOMETER", "CLOSED", "VEHICLEID", "COST",
         "CAUSER", "DOCUMENTID", "INJURED", "OTHERCONTACT", "OTHERVEHICLE", "TOWING",
         "DATEREPAIRED"},
        SpreadsheetDateStyle::YearMonthDay);
    return exporter;
}

const SpreadsheetExporter& FPSExport5()
{
    static const SpreadsheetExporter exporter(
        QStringLiteral("FPSExport5"),
        {"ID",                 "PLATE",           "IDNAME",             "YEAR",
         "MAKER",              "MODEL",           "ACTIVE",             "VIN",
         "TYPE",               "CATEGORY",        "GROUP",              "STATUS",
         "LOCATION",           "RENEWAL",         "FUELTYPE1",          "FUELTYPE2",
         "DISTANCEUNIT",       "QUANTITYUNIT1",   "QUANTITYUNIT2",      "CONSUMPTION",
         "ENGINE",             "ENGINEID",        "TRANSMISSION",       "COLOR",
         "TIRESIZE",           "PURCHASEDATE",    "PURCHASEODOMETER",   "PURCHASEFROM",
         "PURCHASEPRICE",      "PRICEPAID",       "PRICEBALANCE",       "PAYMENTFREQUENCY",
         "PAYMENTFROM",        "PAYMENTTO",       "PAYMENTCOST",        "WARRANTYDATE",
         "WARRANTYODOMETER",   "ASSISTANCEDATE",  "WARRANTYBODY",       "ODOMETERTYPE",
         "CURRENTODOMETER",    "DRIVER",          "LEASINGFREQUENCY",   "LEASINGCOST",
         "LEASINGFROM",        "LEASINGTO",       "INSURER",            "INSURANCECOMPANY",
         "INSURANCEREFERENCE", "INSURANCEDATE",   "INSURANCEDUEDATE",   "INSURANCEFREQUENCY",
         "INSURANCECOST",      "INSURANCENOTE",   "LASTINSPECTION",     "NEXTINSPECTION",
         "PRIOROWNERNAME",     "PRIOROWNERADDRESS", "SOLDTONAME",       "SOLDTOADDRESS",
         "SOLDDATE",           "SOLDPRICE",       "DEPRECIATION",       "ACTUALVALUE",
         "MEASURE1",           "MEASURE2",        "ENGINESIZE",         "HP",
         "KW",                 "FUELTANK",        "SITE"},
        SpreadsheetDateStyle::YearMonthDay);
    return exporter;
}
