// The import of a delimited text file: a fuel file of 20,000 rows read (line reader,
// Windows-1252 fall-back, blank removal), every row parsed by its file's descriptor and written
// in one transaction with its product, brand and station look-ups and the vehicle's consumption
// recomputed, on a fresh copy of the template database each run; beside the sqlite3 shell's
// ".import" of the same file into a scratch table.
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

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int importRows = 20000;
const QString vehicle = QStringLiteral("VEH-IMPORT");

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
        QByteArray row = first.addDays(i).toString(Qt::ISODate).toLatin1();
        row += ",\"" + QByteArray::number(10000 + i * 500).insert(2, ' ') + "\"";
        row += ",\"" + QByteArray::number(30 + i % 20) + ",5\"";
        row += QByteArray(",") + products[i % 3] + "," + stations[i % 5];
        row += ",\"1,55\",TRUE,,,,Brand " + QByteArray::number(i % 2);
        row += ",\"1 2" + QByteArray::number(10 + i % 80) + ",50\"";
        row += QByteArray(6, ',') + "," + "500" + QByteArray(9, ',');
        text += row + "\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write the import file");
    return path;
}

// The page's import of the file: read, blanks removed, parsed, written.
int importFile(Connection& connection, const QString& path)
{
    const ImportFormat& format = ImportFormats::of(ImportSource::Pellicor, ImportKind::Fuel);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the import file");
    std::vector<DelimitedRecord> records = DelimitedReader::readBytes(file.readAll(), format.delimiter);
    ImportSettings settings;
    settings.datePattern = QStringLiteral("yyyy-mm-dd");
    settings.dateSeparator = u'-';
    settings.decimalSeparator = u',';
    settings.today = QDate(2026, 12, 12);
    std::vector<ImportedRow> rows;
    rows.reserve(records.size());
    for (std::size_t i = 1; i < records.size(); ++i) {
        DelimitedRecord& record = records[i];
        for (const int c : format.blankColumns)
            if (c < record.fields.size())
                record.fields[c] = ImportValues::withoutBlanks(record.fields[c]);
        if (auto row = ImportRows::parse(format, record.fields, record.line, settings))
            rows.push_back(std::move(*row));
    }
    QStringList log;
    return RecordImport::write(connection, vehicle, rows, log);
}

} // namespace

TROVADEX_BENCH(ImportPellicorFuelFile)
{
    QTemporaryDir dir;
    const QString csv = writeFuelFile(dir.filePath(QStringLiteral("fuel.csv")));
    BenchSession session(vehicle);

    std::vector<double> seconds;
    int written = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QString file = dir.filePath(QStringLiteral("import-%1.db3").arg(run));
        if (!QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), file))
            throw std::runtime_error("cannot copy the template database");
        QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
        DataModule dm;
        dm.open(file);
        dm.connection().exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, FUELTYPE1, ACTIVE) VALUES (?, 'Petrol', 1)"),
                             {vehicle});
        QElapsedTimer timer;
        timer.start();
        written = importFile(dm.connection(), csv);
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::printf("  %d of %d rows imported\n", written, importRows);

    const QString scratch = dir.filePath(QStringLiteral("scratch.db3"));
    const Timing cli = sqliteCliSeconds(scratch, QStringLiteral(".import --csv %1 scratch").arg(csv));
    const Timing import = timingOf(seconds);
    printTiming(QStringLiteral("import of a fuel file of 20,000 rows"), import, nullptr, &cli);
}
