/*
 * Exports real tables of a temporary database through Dataset and the fixed-column exporters. One
 * test checks that each exporter finds every one of its columns in its table and writes dates year
 * first. The other filters accidents through the dataset, writes the result to a .xls file and
 * reads it back, checking that only visible rows are written and that each value keeps its type.
 */
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/export/SpreadsheetExporter.h"
#include "data/export/SpreadsheetFile.h"
#include "support/TempDatabase.h"

#include "data/export/WorkbookReader.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// m_connection is declared after m_db, so the database file exists when the connection is built
// from its path.
class DatasetExport : public ::testing::Test {
protected:
    TempDatabase m_db;
    Connection m_connection{m_db.path()};
};

TEST_F(DatasetExport, FixedColumnExportersFindTheirColumnsInTheirTables)
{
    const std::pair<const SpreadsheetExporter*, const char*> pages[] = {
        {&FPSExport2(), "DOCUMENT"},
        {&FPSExport3(), "PEOPLE"},
        {&FPSExport4(), "ACCIDENT"},
        {&FPSExport5(), "VEHICLE"},
    };
    for (const auto& [exporter, table] : pages) {
        Dataset dataset(QStringLiteral("tbl"), &m_connection);
        dataset.setStatement(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        dataset.open();
        // The header equals the exporter's own column list only if each of its columns is found in
        // the table.
        const SpreadsheetTable sheet = exporter->table(spreadsheetSource(dataset));
        EXPECT_EQ(sheet.header(), exporter->columns()) << table;
        EXPECT_EQ(sheet.dateStyle(), SpreadsheetDateStyle::YearMonthDay);
    }
}

TEST_F(DatasetExport, AccidentsAsThePageShowsThemWithTypedCells)
{
    m_connection.exec(QStringLiteral(
        "INSERT INTO ACCIDENT (DATE, COST, CAUSER, CLOSED, LOCATION, ODOMETER, CREATEDON) "
        "VALUES ('2023-05-17', 1250.5, 1, 0, 'Győr', 123456, '2023-05-18 09:15:00.000'), "
        "('2024-01-02', 10, 0, 1, 'hidden by the filter', 5, NULL)"));
    Dataset dataset(QStringLiteral("tblAccident"), &m_connection);
    dataset.setStatement(QStringLiteral("SELECT * FROM ACCIDENT"));
    dataset.open();
    // The filter keeps open accidents, so rowCount falls from 2 to 1 and the closed row must not
    // reach the file.
    dataset.setFilter([](const Dataset::RowView& row) {
        return row.value(QStringLiteral("CLOSED")).toInt() == 0;
    });
    ASSERT_EQ(dataset.rowCount(), 1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("accidents.xls"));
    SpreadsheetFile::write(FPSExport4().table(spreadsheetSource(dataset)), file);

    const QJsonArray rows = workbook_reader::readWorkbook(file).value("rows").toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray header = rows.at(0).toArray();
    const QJsonArray cells = rows.at(1).toArray();
    auto cell = [&](const char* column) {
        for (qsizetype i = 0; i < header.size(); ++i)
            if (header.at(i).toObject().value("v").toString() == QLatin1String(column))
                return cells.at(i).toObject();
        ADD_FAILURE() << "no column " << column;
        return QJsonObject();
    };
    EXPECT_EQ(header.size(), FPSExport4().columns().size());
    // Dates come back as six parts with a zero time and a year-first format.
    EXPECT_EQ(cell("DATE").value("v").toArray(), (QJsonArray{2023, 5, 17, 0, 0, 0}));
    EXPECT_EQ(cell("DATE").value("f").toString(), QStringLiteral("yyyy\\.mm\\.dd\\."));
    EXPECT_EQ(cell("COST").value("v").toDouble(), 1250.5);
    EXPECT_EQ(cell("ODOMETER").value("v").toDouble(), 123456.0);
    // Boolean columns are written as the texts True and False, not as numbers.
    EXPECT_EQ(cell("CAUSER").value("v").toString(), QStringLiteral("True"));
    EXPECT_EQ(cell("CLOSED").value("v").toString(), QStringLiteral("False"));
    EXPECT_EQ(cell("LOCATION").value("v").toString(), QStringLiteral("Győr"));
    // DATEREPAIRED was never set, so its NULL reads back as an empty cell; a missing column would
    // already have failed inside cell().
    EXPECT_TRUE(cell("DATEREPAIRED").isEmpty());
}

} // namespace
