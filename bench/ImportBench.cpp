// The import of a delimited text file: a fuel file of 20,000 rows read (line reader,
// Windows-1252 fall-back, blank removal), every row parsed by its file's descriptor and written
// in one transaction with its product, brand and station look-ups and the vehicle's consumption
// recomputed, on a fresh copy of the template database each run; beside its floor, the same
// rows (as the import stored them, figures included) inserted through SQLite's C interface
// with the program's pragmas, one prepared statement in one transaction, foreign keys on; and
// beside the sqlite3 shell's ".import" of the same file into a scratch table.
#include "Bench.h"

#include "data/DataModule.h"
#include "data/RecordImport.h"
#include "exchange/DelimitedReader.h"
#include "exchange/ImportFormats.h"
#include "exchange/ImportRows.h"
#include "exchange/ImportValues.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The number of data rows written to the file; the bench prints the import's return value against
// it.
constexpr int importRows = 20000;
// The vehicle every fresh copy gets and the import writes to; storedFillUps selects the literal
// 'VEH-IMPORT', which must stay equal to this value.
const QString vehicle = QStringLiteral("VEH-IMPORT");

// Writes a header of 28 fields ("Column 0" to "Column 27"), then importRows rows of 28 fields
// each, all ending in CRLF, and throws if the file cannot be written whole.
QString writeFuelFile(const QString& path)
{
    QByteArray text;
    for (int c = 0; c < 28; ++c)
        text += (c ? "," : "") + QByteArray("Column ") + QByteArray::number(c);
    text += "\r\n";
    const char* products[] = {"Super 95", "Super 98", "Diesel"};
    const char* stations[] = {"North Station", "South Station", "\"Lake, Fuel\"", "Hill Fuel", "Corner"};
    const QDate first(1970, 1, 1);
    for (int i = 0; i < importRows; ++i) {
        // Each row is dated one day after the previous one, in ISO form.
        QByteArray row = first.addDays(i).toString(Qt::ISODate).toLatin1();
        // Writes the odometer quoted, with a space after its first two digits: for i = 3, 10000 +
        // 1500 = 11500 becomes "11 500".
        row += ",\"" + QByteArray::number(10000 + i * 500).insert(2, ' ') + "\"";
        // Writes the quantity with a decimal comma, quoted so that the comma is not read as a
        // delimiter: for i = 3 this is "33,5".
        row += ",\"" + QByteArray::number(30 + i % 20) + ",5\"";
        // Products cycle every 3 rows and stations every 5; one station is quoted and holds a
        // comma, so the reader must honour the quotes to keep 28 fields.
        row += QByteArray(",") + products[i % 3] + "," + stations[i % 5];
        row += ",\"1,55\",TRUE,,,,Brand " + QByteArray::number(i % 2);
        // Writes the cost as "1 2" followed by 10 to 89 and ",50": for i = 3 this is "1 213,50".
        row += ",\"1 2" + QByteArray::number(10 + i % 80) + ",50\"";
        // Six commas leave six empty fields, then one more comma opens the field holding 500, and
        // nine trailing commas leave nine empty fields, which brings the row to 28 fields.
        row += QByteArray(6, ',') + "," + "500" + QByteArray(9, ',');
        text += row + "\r\n";
    }
    QFile file(path);
    // A short write counts as a failure, like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write the import file");
    return path;
}

// The page's import of the file: read, blanks removed, parsed, written.
int importFile(Connection& connection, const QString& path)
{
    // The format picked by source and kind supplies the delimiter, the columns to strip of blanks
    // and the parse rules.
    const ImportFormat& format = ImportFormats::of(ImportSource::Pellicor, ImportKind::Fuel);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the import file");
    // The whole file is read into one buffer and split into records before any parsing starts.
    std::vector<DelimitedRecord> records = DelimitedReader::readBytes(file.readAll(), format.delimiter);
    ImportSettings settings;
    // The date pattern and separator match the ISO dates the file was written with, and the
    // decimal comma matches figures such as "30,5".
    settings.datePattern = QStringLiteral("yyyy-mm-dd");
    settings.dateSeparator = u'-';
    settings.decimalSeparator = u',';
    settings.today = QDate(2026, 12, 12);
    std::vector<ImportedRow> rows;
    rows.reserve(records.size());
    // Starts at 1 so the header record is never parsed as a row.
    for (std::size_t i = 1; i < records.size(); ++i) {
        DelimitedRecord& record = records[i];
        // Blank removal touches only columns the record actually has, so a short record is left as
        // it is.
        for (const int c : format.blankColumns)
            if (c < record.fields.size())
                record.fields[c] = ImportValues::withoutBlanks(record.fields[c]);
        // A record that parse refuses is dropped without error, so fewer rows than records can
        // reach the write.
        if (auto row = ImportRows::parse(format, record.fields, record.line, settings))
            rows.push_back(std::move(*row));
    }
    QStringList log;
    // The value returned here is what the bench prints as the number of rows imported.
    return RecordImport::write(connection, vehicle, rows, log, RecordImport::Settings::current());
}

// One stored cell as SQLite gave it.
struct Cell {
    // The type selects which member holds the value: integer, real, or bytes for both text and
    // blob; NULL uses none of them.
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    QByteArray bytes;
};

struct StoredRows {
    QByteArray insert; // INSERT INTO FUEL (<every column but ID>) VALUES (?, ...)
    // One vector per fill-up, in ID order, whose cells follow the columns of the insert.
    std::vector<std::vector<Cell>> rows;
};

// The fill-ups an import stored, every column but ID, as they are in the file.
StoredRows storedFillUps(const QString& file)
{
    FloorDatabase db(file);
    sqlite3_stmt* st = nullptr;
    // Ordering by ID makes the floor insert the rows in the order the import wrote them.
    sqlite3_prepare_v2(db.get(), "SELECT * FROM FUEL WHERE VEHICLEID = 'VEH-IMPORT' ORDER BY ID", -1, &st, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
    StoredRows stored;
    QByteArrayList columns;
    QByteArrayList marks;
    // Starting at 1 skips column 0, so both the column list and the cells leave out the first
    // column; the column names are known after prepare, before any step.
    for (int c = 1; c < sqlite3_column_count(st); ++c) {
        // Each name is double-quoted so that column names which are SQL keywords stay valid in the
        // insert.
        columns << "\"" + QByteArray(sqlite3_column_name(st, c)) + "\"";
        marks << "?";
    }
    // With three columns A, B and C this gives INSERT INTO FUEL ("A", "B", "C") VALUES (?, ?, ?).
    stored.insert = "INSERT INTO FUEL (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int c = 1; c < sqlite3_column_count(st); ++c) {
            Cell cell;
            // The storage class is kept per cell, so the floor binds each value with the same type
            // the import stored.
            cell.type = sqlite3_column_type(st, c);
            if (cell.type == SQLITE_INTEGER)
                cell.integer = sqlite3_column_int64(st, c);
            else if (cell.type == SQLITE_FLOAT)
                cell.real = sqlite3_column_double(st, c);
            else if (cell.type != SQLITE_NULL)
                cell.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
            row.push_back(std::move(cell));
        }
        stored.rows.push_back(std::move(row));
    }
    return stored;
}

// Seconds to insert the rows into a copy of the template database that already has the
// vehicle, list values and partners the import made (copied from `imported`, untimed).
double floorSeconds(const QString& folder, const QString& imported, const StoredRows& stored, int run)
{
    // Each run gets its own file, so every timed insert starts from an untouched template copy.
    const QString file = QStringLiteral("%1/floor-%2.db3").arg(folder).arg(run);
    if (!QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), file))
        throw std::runtime_error("cannot copy the template database");
    // The copy may keep the template's read-only permission, so owner write is added before the
    // database is opened.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
    FloorDatabase db(file);
    // Outside the timer, the floor copy receives the vehicle, list and partner rows the import
    // created, skipping IDs the template already has, so the fill-ups' references resolve with
    // foreign keys on.
    const QByteArray attach = "ATTACH '" + imported.toUtf8() + "' AS source";
    db.exec(attach.constData());
    db.exec("INSERT INTO VEHICLE SELECT * FROM source.VEHICLE WHERE ID NOT IN (SELECT ID FROM main.VEHICLE);"
            "INSERT INTO LIST SELECT * FROM source.LIST WHERE ID NOT IN (SELECT ID FROM main.LIST);"
            "INSERT INTO PARTNER SELECT * FROM source.PARTNER WHERE ID NOT IN (SELECT ID FROM main.PARTNER);"
            "DETACH source;");
    sqlite3_stmt* st = nullptr;
    // The statement is prepared before the timer starts, so the timing covers only binding,
    // stepping and the transaction.
    if (sqlite3_prepare_v2(db.get(), stored.insert.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> insert(st, sqlite3_finalize);
    QElapsedTimer timer;
    timer.start();
    // All rows go into one transaction, which takes the write lock at its start.
    db.exec("BEGIN IMMEDIATE");
    for (const std::vector<Cell>& row : stored.rows) {
        // Parameters are numbered from 1, hence c + 1; SQLITE_STATIC is enough because the bytes
        // belong to stored, which outlives every step.
        for (int c = 0; c < int(row.size()); ++c) {
            const Cell& cell = row[std::size_t(c)];
            switch (cell.type) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(st, c + 1, cell.integer);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(st, c + 1, cell.real);
                break;
            case SQLITE_TEXT:
                sqlite3_bind_text(st, c + 1, cell.bytes.constData(), int(cell.bytes.size()), SQLITE_STATIC);
                break;
            case SQLITE_BLOB:
                sqlite3_bind_blob(st, c + 1, cell.bytes.constData(), int(cell.bytes.size()), SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_null(st, c + 1);
                break;
            }
        }
        // Any result other than done, such as a constraint failure, stops the bench with SQLite's
        // message.
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        // Reset lets the same statement run again for the next row; every parameter is bound again
        // before the next step.
        sqlite3_reset(st);
    }
    db.exec("COMMIT");
    // The time includes the COMMIT.
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

TROVADEX_BENCH(ImportPellicorFuelFile)
{
    QTemporaryDir dir;
    const QString csv = writeFuelFile(dir.filePath(QStringLiteral("fuel.csv")));
    BenchSession session(vehicle);

    std::vector<double> seconds;
    int written = 0;
    // Each run imports into a fresh template copy that holds only the added vehicle, so no run
    // sees the rows of an earlier one.
    for (int run = 0; run < kRuns; ++run) {
        const QString file = dir.filePath(QStringLiteral("import-%1.db3").arg(run));
        if (!QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), file))
            throw std::runtime_error("cannot copy the template database");
        QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
        DataModule dm;
        dm.open(file);
        // The vehicle row is inserted before the timer starts, so only importFile is timed: read,
        // parse and write.
        dm.connection().exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, FUELTYPE1, ACTIVE) VALUES (?, 'Petrol', 1)"),
                             {vehicle});
        QElapsedTimer timer;
        timer.start();
        written = importFile(dm.connection(), csv);
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    // The count printed is the last run's.
    std::printf("  %d of %d rows imported\n", written, importRows);

    // The last run's database supplies the rows for the floor and the rows the floor copies take
    // their vehicle, lists and partners from.
    const QString imported = dir.filePath(QStringLiteral("import-%1.db3").arg(kRuns - 1));
    const StoredRows stored = storedFillUps(imported);
    std::vector<double> floor;
    for (int run = 0; run < kRuns; ++run)
        floor.push_back(floorSeconds(dir.path(), imported, stored, run));
    const QString scratch = dir.filePath(QStringLiteral("scratch.db3"));
    // The shell imports the same CSV into a scratch table in its own file.
    const Timing cli = sqliteCliSeconds(scratch, QStringLiteral(".import --csv %1 scratch").arg(csv));
    const Timing import = timingOf(seconds);
    const Timing inserts = timingOf(floor);
    printTiming(QStringLiteral("C inserts of the same %1 rows (the floor)").arg(stored.rows.size()), inserts);
    printTiming(QStringLiteral("sqlite3 \".import\" of the file"), cli);
    printTiming(QStringLiteral("import of a fuel file of 20,000 rows"), import, nullptr, &cli);
    // The import's time is compared with the C inserts against a target of at most twice theirs.
    printRatioTo(QStringLiteral("  beside the C inserts (target <= 2x)"), import, inserts, "C inserts");
}
