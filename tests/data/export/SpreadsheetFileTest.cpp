/*
 * Tests SpreadsheetFile, which picks the export file's name and writes a SpreadsheetTable as .xls
 * or .xlsx. Each workbook is read back through workbook_reader and compared cell by cell as JSON
 * objects of type, value and format. Most fixture tests run once per extension and cover cell
 * types, a fixed exporter's column order, replacing an existing file only after a whole write,
 * progress reports, a stop thrown from the progress callback, full disks, and tables too large for
 * the chosen format. Each failure case checks that the target folder is left as it was, with no
 * temporary file and no previous file changed.
 */
#include "data/AppError.h"
#include "data/export/SpreadsheetExporter.h"
#include "data/export/SpreadsheetFile.h"
#include "data/export/SpreadsheetTable.h"
#include "data/export/XlsWriter.h"
#include "data/export/XlsxWriter.h"

#include "data/export/WorkbookReader.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>
#include <vector>

namespace {

using workbook_reader::readWorkbook;

// chosen is the name typed in the dialog, written is the name exportName must return, and xlsx is
// what isXlsx must then say of it.
struct NameCase {
    const char* name;
    const char* chosen;
    const char* written;
    bool xlsx;
};

class ExportName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportName, KeepsOnlyTheTwoExactExtensionsAndAppendsTheXlsDefault)
{
    const NameCase& c = GetParam();
    const QString written = SpreadsheetFile::exportName(QString::fromUtf8(c.chosen));
    EXPECT_EQ(written, QString::fromUtf8(c.written));
    EXPECT_EQ(SpreadsheetFile::isXlsx(written), c.xlsx);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportName,
    ::testing::Values(NameCase{"Xls", "/home/u/fuel.xls", "/home/u/fuel.xls", false},
                      NameCase{"Xlsx", "/home/u/fuel.xlsx", "/home/u/fuel.xlsx", true},
                      NameCase{"NoExtension", "/home/u/fuel", "/home/u/fuel.xls", false},
                      NameCase{"UpperCaseXlsx", "/home/u/fuel.XLSX", "/home/u/fuel.XLSX.xls", false},
                      NameCase{"UpperCaseXls", "/home/u/fuel.XLS", "/home/u/fuel.XLS.xls", false},
                      NameCase{"XlsBeforeAnotherExtension", "/home/u/fuel.xls.txt", "/home/u/fuel.xls.txt.xls", false},
                      NameCase{"DotInAFolderName", "/home/u/v1.2/fuel", "/home/u/v1.2/fuel.xls", false},
                      NameCase{"OtherExtension", "fuel.csv", "fuel.csv.xls", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The extension of the file type chosen in the dialog goes to a name typed without one.
TEST(ExportNameWithType, TheChosenTypeGivesTheMissingExtension)
{
    // With a type given, its extension is added only where the name lacks an exact one: fuel.xls
    // stays as it is under .xlsx, while fuel.XLSX, whose upper case does not count, becomes
    // fuel.XLSX.xlsx.
    const struct {
        const char* chosen;
        const char* extension;
        const char* written;
    } cases[] = {
        {"/home/u/fuel", ".xlsx", "/home/u/fuel.xlsx"},
        {"/home/u/fuel", ".xls", "/home/u/fuel.xls"},
        {"/home/u/fuel.xls", ".xlsx", "/home/u/fuel.xls"},
        {"/home/u/fuel.xlsx", ".xls", "/home/u/fuel.xlsx"},
        {"/home/u/fuel.XLSX", ".xlsx", "/home/u/fuel.XLSX.xlsx"},
    };
    for (const auto& c : cases) {
        const QString written = SpreadsheetFile::exportName(QString::fromUtf8(c.chosen), QString::fromUtf8(c.extension));
        EXPECT_EQ(written, QString::fromUtf8(c.written)) << c.chosen << " " << c.extension;
    }
}

// A dataset as the record pages hand it over: stored values with their declared types.
SpreadsheetSource sampleSource()
{
    // 23 characters repeated 800 times make a text of 18,400 characters, long but under the 32,767
    // that a cell is refused above.
    static const QString longText = QStringLiteral("Árvíztűrő tükörfúrógép ").repeated(800);
    // The rows are static, so the captureless value lambda can still reach them after sampleSource
    // returns. They cover a NULL in every row, an empty text, negative numbers, 2^40 past the
    // 32-bit range, a tiny fraction, text outside Latin-1, and NULL boolean and date values.
    static const QList<QVariantList> rows{
        {1, QStringLiteral("Árvíztűrő tükörfúrógép"), longText, 123456, 12.75, QVariant(), 1,
         QStringLiteral("2023-05-17"), QStringLiteral("2023-05-17 14:35:10.000")},
        {2, QStringLiteral("Plain"), QStringLiteral(""), -7, -0.5, QVariant(), 0,
         QStringLiteral("1999-12-31"), QStringLiteral("2000-01-01 00:00:00.000")},
        {3, QStringLiteral("日本語 テキスト"), QStringLiteral("Plain"), qint64(1) << 40, 1e-9,
         QVariant(), QVariant(), QVariant(), QStringLiteral("2024-02-29 23:59:59.000")},
    };
    SpreadsheetSource source;
    source.columnNames = {"ID", "NAME", "NOTE", "ODOMETER", "PRICE",
                          "DRIVER", "ACTIVE", "DATE", "CREATEDON"};
    source.declaredTypes = {"INTEGER", "VARCHAR", "TEXT", "INTEGER", "DOUBLE",
                            "VARCHAR", "BOOLEAN", "DATE", "DATETIME"};
    source.rowCount = rows.size();
    // Values are read on demand by row and column index, in the order of columnNames and
    // declaredTypes.
    source.value = [](qsizetype row, int column) { return rows.at(row).at(column); };
    return source;
}

QJsonValue text(const QString& value)
{
    return QJsonObject{{"t", "text"}, {"v", value}};
}

QJsonValue number(double value)
{
    return QJsonObject{{"t", "number"}, {"v", value}};
}

// Hour, minute and second default to zero, as a plain date reads back.
QJsonValue date(const QString& format, int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QJsonObject{{"t", "date"}, {"v", QJsonArray{y, m, d, h, mi, s}}, {"f", format}};
}

// Compares the cells read back with the expected ones; the readers' extra keys (such as the
// serial number) are ignored.
void expectRows(const QJsonArray& actual, const QJsonArray& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QJsonArray a = actual.at(r).toArray();
        const QJsonArray e = expected.at(r).toArray();
        ASSERT_EQ(a.size(), e.size()) << "row " << r;
        for (qsizetype c = 0; c < e.size(); ++c) {
            QJsonObject cell = a.at(c).toObject();
            // Dropping serial can leave a cell with no keys; such a cell is compared as a null
            // value, the form the expected rows use for empty cells.
            cell.remove(QStringLiteral("serial"));
            // On a mismatch, the whole cell as read, serial included, is printed as compact JSON.
            EXPECT_EQ(QJsonValue(cell.isEmpty() ? QJsonValue() : QJsonValue(cell)), e.at(c))
                << "row " << r << " column " << c << ": "
                << QJsonDocument(QJsonArray{a.at(c)}).toJson(QJsonDocument::Compact).toStdString();
        }
    }
}

class SpreadsheetFileTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // For example, base general under the .xlsx parameter gives general.xlsx inside m_dir.
    QString path(const QString& base) const
    {
        return m_dir.filePath(base + QString::fromLatin1(GetParam()));
    }
    QStringList entries() const
    {
        // Hidden entries are listed too, so a leftover dot-named temporary would also show.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir m_dir;
};

TEST_P(SpreadsheetFileTest, GeneralExportReadsBackCellByCell)
{
    const QString file = path(QStringLiteral("general"));
    SpreadsheetFile::write(FPSExport1().table(sampleSource()), file);
    EXPECT_EQ(entries(), QStringList{QFileInfo(file).fileName()}); // no temporary left

    const QJsonObject book = readWorkbook(file);
    EXPECT_EQ(book.value("sheets").toArray(), QJsonArray{"Sheet"});
    // The general exporter writes dates day first, unlike the year-first fixed exporters.
    const QString d = QStringLiteral("dd\\.mm\\.yyyy\\.");
    const QString dt = QStringLiteral("dd\\.mm\\.yyyy\\. h:mm");
    const QJsonValue empty;
    const QString longText = QStringLiteral("Árvíztűrő tükörfúrógép ").repeated(800);
    // The empty NOTE text in row 2 reads back like NULL, the booleans 1 and 0 read back as True
    // and False, and 2^40 reads back as a double, which holds it exactly.
    expectRows(book.value("rows").toArray(),
               QJsonArray{
                   QJsonArray{text("ID"), text("NAME"), text("NOTE"), text("ODOMETER"),
                              text("PRICE"), text("DRIVER"), text("ACTIVE"), text("DATE"),
                              text("CREATEDON")},
                   QJsonArray{number(1), text("Árvíztűrő tükörfúrógép"), text(longText),
                              number(123456), number(12.75), empty, text("True"),
                              date(d, 2023, 5, 17), date(dt, 2023, 5, 17, 14, 35, 10)},
                   QJsonArray{number(2), text("Plain"), empty, number(-7), number(-0.5),
                              empty, text("False"), date(d, 1999, 12, 31),
                              date(dt, 2000, 1, 1)},
                   QJsonArray{number(3), text("日本語 テキスト"), text("Plain"),
                              number(double(qint64(1) << 40)), number(1e-9), empty, empty,
                              empty, date(dt, 2024, 2, 29, 23, 59, 59)},
               });
}

TEST_P(SpreadsheetFileTest, FixedColumnExporterWritesItsColumnsInItsOrder)
{
    // A documents dataset with columns the exporter leaves out, in another order.
    const QStringList names{"NOTE", "ACTIVE", "ISSUEDON", "ISSUEDBY", "EXPIRATION",
                            "IDENTIFICATION", "DOCTYPE", "NAME", "PEOPLEID", "VEHICLEID",
                            "ID", "CREATEDON"};
    const QStringList types{"TEXT",    "BOOLEAN", "DATE",    "VARCHAR", "DATE",    "VARCHAR",
                            "VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR", "INTEGER", "DATETIME"};
    const QVariantList row{QStringLiteral("left out"), 1, QStringLiteral("2020-01-02"),
                           QStringLiteral("Office"), QStringLiteral("2030-12-31"),
                           QStringLiteral("AB-123"), QStringLiteral("Licence"),
                           QStringLiteral("Driving licence"), QStringLiteral("Kovács Éva"),
                           QStringLiteral("CAR1"), 5,
                           QStringLiteral("2020-01-02 10:00:00.000")};
    // The aggregate order is columnNames, declaredTypes, rowCount and value; the lambda ignores
    // the row and captures row by reference, which lives until the end of the test.
    SpreadsheetSource source{names, types, 1,
                             [&](qsizetype, int column) { return row.at(column); }};
    const QString file = path(QStringLiteral("documents"));
    SpreadsheetFile::write(FPSExport2().table(source), file);

    const QJsonObject book = readWorkbook(file);
    const QString d = QStringLiteral("yyyy\\.mm\\.dd\\.");
    QJsonArray header;
    for (const QString& name : FPSExport2().columns())
        header.append(text(name));
    // The expected row follows the exporter's columns: ID 5, VEHICLEID, PEOPLEID, NAME, DOCTYPE,
    // IDENTIFICATION, EXPIRATION, ISSUEDBY, ISSUEDON and ACTIVE, while NOTE and CREATEDON are left
    // out.
    expectRows(book.value("rows").toArray(),
               QJsonArray{header,
                          QJsonArray{number(5), text("CAR1"), text("Kovács Éva"),
                                     text("Driving licence"), text("Licence"), text("AB-123"),
                                     date(d, 2030, 12, 31), text("Office"),
                                     date(d, 2020, 1, 2), text("True")}});
}

TEST_P(SpreadsheetFileTest, TargetThatCannotBeWrittenThrowsAndLeavesNoFile)
{
    // One table serves all three targets.
    const SpreadsheetTable table = FPSExport1().table(sampleSource());
    // The folder does not exist.
    const QString missing = m_dir.filePath(QStringLiteral("no/such/folder/x")
                                           + QString::fromLatin1(GetParam()));
    EXPECT_THROW(SpreadsheetFile::write(table, missing), AppError);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // The name is taken by a folder: the file is complete, but cannot take its place.
    const QString folder = path(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The system's refusal is told in plain words with the file; it is no failure to log.
    try {
        SpreadsheetFile::write(table, folder);
        ADD_FAILURE() << "writing over a folder succeeded";
    } catch (const WriteRefusal& e) {
        // The message must carry the path in the platform's own separators, as a user would see
        // it.
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(folder))) << e.what();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Only the folder is left: the finished temporary file was removed when it could not take the
    // name.
    EXPECT_EQ(entries(), QStringList{QFileInfo(folder).fileName()});

    // A folder without write permission (root writes anyway, so only checked as a user).
    if (geteuid() != 0) {
        const QString locked = m_dir.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        // The owner may read and enter the folder but not write to it, so no file, temporary or
        // final, can be created inside.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString target = locked + QStringLiteral("/x") + QString::fromLatin1(GetParam());
        EXPECT_THROW(SpreadsheetFile::write(table, target), AppError);
        EXPECT_TRUE(QDir(locked).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        // Write permission is given back before the test ends and m_dir removes the tree.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    }
}

TEST_P(SpreadsheetFileTest, FailedWriteKeepsTheExistingFile)
{
    const QString file = path(QStringLiteral("kept"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous export");
    }
    // A text longer than a cell can hold fails the export after rows were already written.
    const SpreadsheetTable tooLong = SpreadsheetTable::fromRows(
        {"A"}, {{QStringLiteral("fine")}, {QString(40000, QLatin1Char('x'))}},
        SpreadsheetDateStyle::DayMonthYear);
    try {
        SpreadsheetFile::write(tooLong, file);
        ADD_FAILURE() << "an over-long text was written";
    } catch (const WriteRefusal& refusal) {
        EXPECT_TRUE(refusal.text().contains(QStringLiteral("40000 characters"))) << refusal.what();
    }
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The old bytes are unchanged, so the export cannot have written into the target before
    // finishing.
    EXPECT_EQ(old.readAll(), QByteArray("previous export"));
    EXPECT_EQ(entries(), QStringList{QFileInfo(file).fileName()});
}

TEST_P(SpreadsheetFileTest, ExistingFileIsReplaced)
{
    const QString file = path(QStringLiteral("replaced"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous export");
    }
    // A single qint64 under header A is enough to show the old text was replaced by a workbook.
    SpreadsheetFile::write(SpreadsheetTable::fromRows({"A"}, {{qint64(7)}},
                                                      SpreadsheetDateStyle::YearMonthDay),
                           file);
    const QJsonObject book = readWorkbook(file);
    expectRows(book.value("rows").toArray(), QJsonArray{QJsonArray{text("A")},
                                                        QJsonArray{number(7)}});
    EXPECT_EQ(entries(), QStringList{QFileInfo(file).fileName()});
}

// A table of `rows` rows of a number, a text and a date, made as it is read.
SpreadsheetTable countedTable(qsizetype rows)
{
    // Rows are produced on demand by the callback: row r holds r + 1, Row r+1 and 2020-01-01 plus
    // r % 900 days, so row 1000 holds 1001, Row 1001 and 2020-04-10.
    return SpreadsheetTable(
        {"ID", "NAME", "DATE"}, rows,
        [](qsizetype row, SpreadsheetRow& cells) {
            cells = {qint64(row + 1), QStringLiteral("Row %1").arg(row + 1), QDate(2020, 1, 1).addDays(row % 900)};
        },
        SpreadsheetDateStyle::DayMonthYear);
}

TEST_P(SpreadsheetFileTest, ProgressCountsTheRowsWrittenUpToTheLast)
{
    const qsizetype rows = 5000;
    std::vector<std::pair<qsizetype, qsizetype>> reports;
    SpreadsheetFile::write(countedTable(rows), path(QStringLiteral("counted")),
                           [&reports](qsizetype done, qsizetype total) { reports.emplace_back(done, total); });
    // 5,000 rows must give at least five reports; the first is (0, 5000) and the last (5000,
    // 5000), with done never falling and total never changing.
    ASSERT_GE(reports.size(), 5u);
    EXPECT_EQ(reports.front(), std::make_pair(qsizetype(0), rows));
    EXPECT_EQ(reports.back(), std::make_pair(rows, rows));
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].first, reports[i - 1].first);
        EXPECT_EQ(reports[i].second, rows);
    }
    // 5,001 rows read back: the header and each of the 5,000 written.
    EXPECT_EQ(readWorkbook(path(QStringLiteral("counted"))).value("rows").toArray().size(), rows + 1);
}

// What a job's Cancel does: the progress throws at one of its reports.
struct Stopped {};
// FirstRows stops at the first report with rows done, HalfTheRows once done reaches total / 2
// (10,000 of 20,000), and BeforeTheRename at the second report with done equal to total.
enum class StopAt { FirstRows, HalfTheRows, BeforeTheRename };

struct StopCase {
    const char* name;
    const char* extension;
    StopAt at;
    bool fileOfThatName; // a file of the name was there before
};

class StopWhileWriting : public ::testing::TestWithParam<StopCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_temporary.isValid());
        // The workbook library's own temporary files go where the system's temporary folder is.
        m_savedTemporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
    }
    void TearDown() override
    {
        if (m_savedTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTemporary);
    }
    // The files this process holds open in the temporary folder (removed ones too).
    int openTemporaryFiles() const
    {
        // Each entry of /proc/self/fd is a link to what the descriptor holds; a removed file's
        // link still begins with its old path, so prefix matching counts it.
        int open = 0;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            if (fd.symLinkTarget().startsWith(m_temporary.path()))
                ++open;
        return open;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_temporary;
    QByteArray m_savedTemporary;
};

TEST_P(StopWhileWriting, LeavesNoFileAndTheFileOfThatNameAsItWas)
{
    const StopCase& c = GetParam();
    const QString target = m_dir.filePath(QStringLiteral("stopped") + QLatin1String(c.extension));
    if (c.fileOfThatName) {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the last export");
    }
    const qsizetype rows = 20000;
    int wholeReports = 0;
    const auto stop = [&](qsizetype done, qsizetype total) {
        // wholeReports counts the reports with done equal to total; BeforeTheRename throws on the
        // second one, e.g. the first (20000, 20000) makes it 1 and the next makes it 2.
        wholeReports += done == total ? 1 : 0;
        if ((c.at == StopAt::FirstRows && done > 0) || (c.at == StopAt::HalfTheRows && done >= total / 2)
            || (c.at == StopAt::BeforeTheRename && wholeReports == 2))
            throw Stopped{};
    };
    // The callback's own exception must come out of write as Stopped, not turned into AppError.
    EXPECT_THROW(SpreadsheetFile::write(countedTable(rows), target, stop), Stopped);
    const QStringList left = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // With a previous file, it is the only entry and keeps its bytes; without one, the folder
    // stays empty.
    if (c.fileOfThatName) {
        EXPECT_EQ(left, QStringList{QFileInfo(target).fileName()});
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("the last export"));
    } else {
        EXPECT_EQ(left, QStringList());
    }
    // Nothing of the unfinished workbook is kept open or left in the temporary folder.
    EXPECT_EQ(openTemporaryFiles(), 0);
    EXPECT_TRUE(QDir(m_temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The cases mix both formats, all three stop points, and targets with and without a previous file.
INSTANTIATE_TEST_SUITE_P(
    Cases, StopWhileWriting,
    ::testing::Values(StopCase{"XlsxFirstRows", ".xlsx", StopAt::FirstRows, false},
                      StopCase{"XlsxHalfTheRows", ".xlsx", StopAt::HalfTheRows, true},
                      StopCase{"XlsxBeforeTheRename", ".xlsx", StopAt::BeforeTheRename, true},
                      StopCase{"XlsxBeforeTheRenameNoFile", ".xlsx", StopAt::BeforeTheRename, false},
                      StopCase{"XlsFirstRows", ".xls", StopAt::FirstRows, true},
                      StopCase{"XlsHalfTheRows", ".xls", StopAt::HalfTheRows, false},
                      StopCase{"XlsBeforeTheRename", ".xls", StopAt::BeforeTheRename, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing 20,000 rows to `target` is refused for want of room, naming the file and the reason.
void expectNoSpaceRefusal(const QString& target)
{
    // The message must hold the target in native separators and the system's text for a full
    // device.
    try {
        SpreadsheetFile::write(countedTable(20000), target);
        ADD_FAILURE() << "written without room for it";
    } catch (const WriteRefusal& refusal) {
        EXPECT_TRUE(refusal.text().contains(QDir::toNativeSeparators(target))) << refusal.what();
        EXPECT_TRUE(refusal.text().contains(QStringLiteral("No space left on device"))) << refusal.what();
    }
}

// A full disk is the system refusing the file: told with the file and the system's reason, and
// nothing of the file is left.
TEST_P(SpreadsheetFileTest, AFullDiskIsARefusalAndLeavesNothing)
{
    RUN_ON_SMALL_DISK(1024);
    const QString disk = SmallDisk::folder();
    ASSERT_FALSE(disk.isEmpty());
    // After the refused write, the file fill returned must be all that is left on the small disk.
    const QString filler = SmallDisk::fill(disk);
    const QString target = QDir(disk).filePath(QStringLiteral("full") + QLatin1String(GetParam()));
    expectNoSpaceRefusal(target);
    EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFileInfo(filler).fileName()});
}

// The workbook library keeps the rows in the system's temporary folder until the workbook is put
// together; that folder full is a refusal too, never a workbook without its rows.
TEST(XlsxWithAFullTemporaryFolder, IsARefusalAndLeavesNoFile)
{
    RUN_ON_SMALL_DISK(1024);
    const QString disk = SmallDisk::folder();
    ASSERT_FALSE(disk.isEmpty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SmallDisk::fill(disk);
    qputenv("TMPDIR", QFile::encodeName(disk)); // in the child process of this test alone
    const QString target = folder.filePath(QStringLiteral("rows.xlsx"));
    // The target folder itself has room; only the temporary folder is full, and the write must
    // still be refused naming the target.
    expectNoSpaceRefusal(target);
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// substr(1) drops the dot, giving the suffixes xls and xlsx, since gtest names may not hold a dot.
INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetFileTest, ::testing::Values(".xls", ".xlsx"),
                         [](const auto& info) {
                             return std::string(info.param).substr(1);
                         });

TEST(XlsWriter, ThousandsOfRowsWithTheirSharedStringsReadBack)
{
    // Unique texts, some of them two bytes a character, fill the shared string table well
    // past one record, so it is continued many times, also in the middle of a text.
    constexpr int rows = 4000;
    // The dash and ő are outside Latin-1, so these labels need two bytes a character.
    auto label = [](qsizetype r) {
        return QStringLiteral("Sor %1 – őrült hosszú szöveg, hogy sok rekord legyen").arg(r);
    };
    const SpreadsheetTable table(
        {"N", "LABEL", "CODE"}, rows,
        [&](qsizetype r, SpreadsheetRow& cells) {
            // Each label differs by r, while the codes repeat every 50 rows, from code-0 to
            // code-49.
            cells = {qint64(r), label(r), QStringLiteral("code-%1").arg(r % 50)};
        },
        SpreadsheetDateStyle::DayMonthYear);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.xls"));
    SpreadsheetFile::write(table, file);

    const QJsonArray read = readWorkbook(file).value("rows").toArray();
    ASSERT_EQ(read.size(), rows + 1);
    for (int r = 0; r < rows; ++r) {
        const QJsonArray cells = read.at(r + 1).toArray();
        // ASSERT stops at the first bad row instead of reporting thousands.
        ASSERT_EQ(cells.at(0), number(r)) << r;
        ASSERT_EQ(cells.at(1), text(label(r))) << r;
        ASSERT_EQ(cells.at(2), text(QStringLiteral("code-%1").arg(r % 50))) << r;
    }

    // The index of the string table (used by Excel to find strings) points at the first
    // string of every bucket, at the right offset in its record.
    const QByteArray check = workbook_reader::runPython(R"PY(
import sys, struct, xlrd
from xlrd import compdoc
data = open(sys.argv[1], 'rb').read()
stream = compdoc.CompDoc(data).get_named_stream('Workbook')
strings = xlrd.open_workbook(sys.argv[1], on_demand=True)._sharedstrings
pos = 0
ext = None
while pos + 4 <= len(stream):
    rtype, size = struct.unpack('<HH', stream[pos:pos + 4])
    if rtype == 0 and size == 0:
        break
    if rtype == 0xFF:
        ext = stream[pos + 4:pos + 4 + size]
    pos += 4 + size
per_bucket = struct.unpack('<H', ext[:2])[0]
buckets = (len(ext) - 2) // 8
assert buckets == (len(strings) + per_bucket - 1) // per_bucket, (buckets, len(strings))
for b in range(buckets):
    ib, cb, _ = struct.unpack('<IHH', ext[2 + 8 * b:10 + 8 * b])
    rtype = struct.unpack('<H', stream[ib - cb:ib - cb + 2])[0]
    assert rtype in (0xFC, 0x3C), (b, hex(rtype))
    cch, flags = struct.unpack('<HB', stream[ib:ib + 3])
    expected = strings[b * per_bucket]
    assert cch == len(expected), (b, cch, expected)
    width = 2 if flags & 1 else 1
    end = ib - cb + 4 + struct.unpack('<H', stream[ib - cb + 2:ib - cb + 4])[0]
    count = min(cch, (end - ib - 3) // width)
    raw = stream[ib + 3:ib + 3 + count * width]
    got = raw.decode('utf-16-le' if width == 2 else 'latin-1')
    assert got == expected[:count], (b, got, expected)
print('ok', buckets)
)PY",
                                                        file);
    // The script prints ok and the bucket count only when every assert passed; otherwise its
    // output is printed with the failure.
    EXPECT_TRUE(check.startsWith("ok")) << check.toStdString();
}

// A list that does not fit the file type chosen: more rows or columns than a sheet holds, a
// text longer than a cell holds. It is the user's to narrow or to write to the other type: a
// refusal that names the limit (no failure of the program), and no file.
struct FitCase {
    const char* name;
    const char* file;
    qsizetype rows;
    int columns;
    qsizetype textLength; // of the first row's first cell
    const char* told;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

class DoesNotFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(DoesNotFit, IsARefusalThatNamesTheLimitAndLeavesNoFile)
{
    const FitCase& c = GetParam();
    // The headers are C0, C1 and so on, one per column, so a 257-column case really is that wide.
    QStringList header;
    for (int i = 0; i < c.columns; ++i)
        header << QStringLiteral("C%1").arg(i);
    // The row callback below counts each of its calls here; the size checks at the end rely on it.
    qsizetype read = 0;
    const SpreadsheetTable table(
        header, c.rows,
        [&](qsizetype row, SpreadsheetRow& cells) {
            ++read;
            // Every cell is the number 1, except that, when a text length is set, the first cell
            // of the first row holds that many x characters.
            cells = SpreadsheetRow(c.columns, qint64(1));
            if (row == 0 && c.textLength > 0)
                cells[0] = QString(c.textLength, QLatin1Char('x'));
        },
        SpreadsheetDateStyle::DayMonthYear);
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(c.file));
    try {
        SpreadsheetFile::write(table, file);
        ADD_FAILURE() << "the list was written";
    } catch (const WriteRefusal& refusal) {
        EXPECT_TRUE(refusal.text().contains(QString::fromLatin1(c.told))) << refusal.what();
        // The message must contain both the limit and the statement that nothing was written.
        EXPECT_TRUE(refusal.text().contains(QStringLiteral("Nothing was written"))) << refusal.what();
    }
    // A list too long or too wide is refused before a row is read.
    if (c.textLength == 0) {
        EXPECT_EQ(read, 0);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Each count is one over its limit: XlsRows asks for maxRows (65,536) data rows where a .xls sheet
// takes 65,535 beside its header, and XlsText's 32,768 characters sit on row 2 of the sheet, the
// first after the header.
INSTANTIATE_TEST_SUITE_P(
    Lists, DoesNotFit,
    ::testing::Values(
        FitCase{"XlsRows", "big.xls", XlsWriter::maxRows, 1, 0, "65536 rows, but a sheet of a .xls file holds at most 65535"},
        FitCase{"XlsColumns", "wide.xls", 1, XlsWriter::maxColumns + 1, 0, "257 columns, but a sheet of a .xls file holds at most 256"},
        FitCase{"XlsText", "long.xls", 2, 1, XlsWriter::maxTextLength + 1, "Row 2, column 1 holds a text of 32768 characters"},
        FitCase{"XlsxRows", "big.xlsx", XlsxWriter::maxRows, 1, 0, "1048576 rows, but a sheet of a .xlsx file holds at most 1048575"},
        FitCase{"XlsxText", "long.xlsx", 2, 1, XlsxWriter::maxTextLength + 1, "a cell of a .xlsx file holds at most 32767"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(XlsWriter, FullestSheetNeedsAnExtendedSectorTableAndStillReadsBack)
{
    // As many data rows as the format holds, and enough long texts to make a workbook of
    // about 9 MB: its sector table no longer fits the file header's 109 entries and goes on
    // in extra sectors.
    constexpr int rows = XlsWriter::maxRows - 1;
    // Each text is r and a space, padded to 2000 characters with U+0171, so row 32 holds 32, a
    // space and 1,997 of them.
    auto longText = [](qsizetype r) {
        return QStringLiteral("%1 ").arg(r).leftJustified(2000, QChar(0x0171));
    };
    const SpreadsheetTable table(
        QStringList{"N", "TEXT"}, rows,
        [&](qsizetype r, SpreadsheetRow& cells) {
            // Only rows with r % 32 == 0 hold a text: 0, 32, …, 65,504, which is 2,048 of the
            // 65,535 data rows; the rest are empty.
            cells = {qint64(r), r % 32 == 0 ? SpreadsheetCell(longText(r)) : SpreadsheetCell()};
        },
        SpreadsheetDateStyle::DayMonthYear);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("full.xls"));
    SpreadsheetFile::write(table, file);
    // The file must pass 109 × 128 × 512 = 7,143,424 bytes for the extended sector table described
    // above to be reached.
    ASSERT_GT(QFileInfo(file).size(), 109LL * 128 * 512);

    const QByteArray check = workbook_reader::runPython(R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
texts = [sheet.cell_value(r, 1) for r in range(1, sheet.nrows) if (r - 1) % 32 == 0]
ok = all(t == ("%d " % (i * 32)).ljust(2000, "\u0171") for i, t in enumerate(texts))
print(sheet.nrows, int(sheet.cell_value(sheet.nrows - 1, 0)), len(texts), ok)
)PY",
                                                        file);
    // The 65,536 sheet rows are the header and 65,535 data rows; the last holds 65,534, since rows
    // count from 0, and all 2,048 texts match.
    EXPECT_EQ(check.trimmed(), QByteArray("65536 65534 2048 True"));
}

} // namespace
