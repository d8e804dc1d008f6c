// The DB Import page: each of the six export files loaded, tested and imported into the
// current vehicle as a job, the files that fail the test, the decimal separator that holds for
// one import only, partners and list values made or reused, rows that are logged and skipped,
// an import that fails half-way or is cancelled and leaves nothing behind, the formats kept
// when a file is loaded, and the closing sentence with the log beside the database, as private
// as the database and with a cell's control characters escaped; a refused record's column by
// the grid's number; names that begin with an invisible character, the load's Cancel, cells
// typed in the grid, a file that the load cannot hold, and the data version after the import.
#include "exchange/ImportPage.h"

#include "data/DisplayFormats.h"
#include "data/FuelAverage.h"
#include "data/JobContext.h"
#include "data/JobHandle.h"
#include "data/JobRunner.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "support/MemoryLimit.h"
#include "support/PageTest.h"
#include "support/ProgressCancel.h"
#include "support/ShippedLanguage.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <optional>
#include <ostream>
#include <thread>

namespace {

const QString car = QStringLiteral("Car 1");

QString fixture(const char* name)
{
    return QStringLiteral(TROVADEX_FIXTURES "/import/") + QString::fromLatin1(name);
}

class ImportPageTest : public PageTest<ImportPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        fixToday(QDate(2026, 12, 12));
        Builders::addVehicle(conn(), {.idName = car, .fuelType1 = QStringLiteral("Diesel")});
        // A value of another list and a petrol station that exist ("Parking" is a shipped payment type).
        Builders::insertRow(conn(), "LIST", {{"TYPE", "17"}, {"VALUE", "Diesel Plus"}, {"ACTIVE", 1}});
        Builders::insertRow(conn(), "PARTNER", {{"NAME", "Corner Fuel"}, {"PETROLSTATION", 1}, {"GARAGE", 0}, {"ACTIVE", 1}});
        Session::instance().setCurrentVehicle(car);
        showPage(std::make_unique<ImportPage>(dm, jobs, m_folder.path()));
        page->filterByVehicle(car);
        page->prepare();
    }

    void choose(const char* radioName) { widget<QRadioButton>(QString::fromLatin1(radioName))->setChecked(true); }
    void pickFormat(const char* combo, const char* text)
    {
        auto* box = widget<QComboBox>(QString::fromLatin1(combo));
        box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
    }

    // Loads a file with the radios of its source and kind and the formats of the import.
    void load(const char* source, const char* kind, const QString& path)
    {
        choose(source);
        choose(kind);
        dialogs.expectFile(Kind::OpenFile, path).expect(Kind::Information, "successfully loaded");
        click("btnPart1");
    }
    void formats(const char* datePattern, const char* separator, const char* decimal)
    {
        pickFormat("srcdateformat", datePattern);
        pickFormat("srcseparatorformat", separator);
        pickFormat("srcdecimalformat", decimal);
    }
    void testAndImport(const QString& testButton, const QString& importButton)
    {
        dialogs.expect(Kind::Information, "Test was successful");
        click(testButton);
        ASSERT_TRUE(enabled(importButton));
        dialogs.expect(Kind::Question, "Are you sure to add this database to this vehicle? - Car 1", Answer::Yes)
            .expect(Kind::Information, "The import log is saved as");
        importAndWait(importButton);
        EXPECT_EQ(dialogs.pending(), 0u);
    }
    // The import button clicked, until its job has ended.
    void importAndWait(const QString& importButton)
    {
        QSignalSpy ended(page.get(), &ImportPage::importEnded);
        click(importButton);
        ASSERT_TRUE(page->job() != nullptr);
        ASSERT_TRUE(!ended.isEmpty() || ended.wait(30000));
    }

    // The rows of a statement, each as its values joined by "|" ("-" for NULL), one a line.
    std::string rows(const QString& sql)
    {
        QStringList out;
        QSqlQuery q = conn().query(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }

    // A file of the test's own.
    QString writeFile(const QString& name, const QByteArray& text)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir m_folder;
    JobRunner jobs{dm};
};

struct FileCase {
    const char* name;
    const char* source;
    const char* kind;
    const char* file;
    const char* datePattern;
    const char* separator;
    const char* decimal;
    const char* testButton;
    const char* importButton;
    const char* select; // the imported rows, by ID
    std::vector<const char*> expected;
    std::vector<const char*> skippedLines;
};

class ImportFileTest : public ImportPageTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ImportFileTest, LandsInItsTableForTheCurrentVehicle)
{
    const FileCase& c = GetParam();
    load(c.source, c.kind, fixture(c.file));
    EXPECT_TRUE(enabled(QString::fromLatin1(c.testButton)));
    formats(c.datePattern, c.separator, c.decimal);
    testAndImport(QString::fromLatin1(c.testButton), QString::fromLatin1(c.importButton));

    QStringList expected;
    for (const char* e : c.expected)
        expected << QString::fromUtf8(e);
    EXPECT_EQ(rows(QString::fromLatin1(c.select)), expected.join(u'\n').toStdString());
    const QString log = page->logText();
    for (const char* line : c.skippedLines)
        EXPECT_TRUE(log.contains(QStringLiteral("Row at line %1 will be skipped").arg(QString::fromLatin1(line))))
            << line << "\n" << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Database importing has been successfully finished!")));
    QFile saved(page->logPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).trimmed(), log.trimmed());
    for (const char* name : {"btnT1", "btnT2", "btnT3", "btnT4", "btnT5", "btnT6", "btnI1", "btnI2", "btnI3", "btnI4",
                             "btnI5", "btnI6"})
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportFileTest,
    ::testing::Values(
        FileCase{"QuillmarkFuel", "sa1", "sd1", "quillmark-fuel.qmf", "dd.mm.yyyy", ".", ".", "btnT1", "btnI1",
                 "SELECT VEHICLEID, FUELTYPE, \"DATE\", ODOMETER, typeof(ODOMETER), QUANTITY, "
                 "typeof(QUANTITY), UNITPRICE, COST, typeof(COST), PRODUCT, \"FULL\", DEALER, MID FROM FUEL ORDER BY ID",
                 {"Car 1|Diesel|2021-03-01|10000|real|40.5|real|1.5|60.75|real|Zeta Super 98|1|Station; North|-",
                  "Car 1|Diesel|2021-03-15|10500|real|35|real|1.6|56|real|Diesel Plus|1|Station; North|-"},
                 {"5", "6", "7"}},
        FileCase{"PellicorFuel", "sa2", "sd1", "pellicor-fuel.csv", "yyyy-mm-dd", "-", ",", "btnT3", "btnI3",
                 "SELECT VEHICLEID, \"DATE\", ODOMETER, QUANTITY, PRODUCT, DEALER, UNITPRICE, \"FULL\", BRAND, COST, "
                 "typeof(COST) FROM FUEL ORDER BY ID",
                 {"Car 1|2022-05-01|20000|45.5|Zeta Super 98|Station, South|1.55|1|Brandy|1234.5|real",
                  "Car 1|2022-05-20|20600|40|Diesel Plus|Corner Fuel|1.6|0|Brandy|64|real"},
                 {"4", "5", "6"}},
        FileCase{"QuillmarkService", "sa1", "sd2", "quillmark-service.qmm", "dd.mm.yyyy", ".", ".", "btnT2", "btnI2",
                 "SELECT VEHICLEID, \"DATE\", ODOMETER, NAME, TOTALCOST, typeof(TOTALCOST), CLOSED, DUEDATE, GARAGE, "
                 "TYPE, MID FROM SERVICE ORDER BY ID",
                 {"Car 1|2021-06-10|12000|Oil change - Engine|120.5|real|1|2021-12-10|Smith; Sons|-|-",
                  "Car 1|2021-07-12|12500|Brakes - Front|80|real|0|-|Corner Fuel|-|-",
                  "Car 1|2021-08-02|-|Wash - |-|null|-|-|-|-|-"},
                 {"4", "5"}},
        FileCase{"PellicorService", "sa2", "sd2", "pellicor-service.csv", "yyyy-mm-dd", "-", ",", "btnT4", "btnI4",
                 "SELECT VEHICLEID, \"DATE\", ODOMETER, NAME, TOTALCOST, typeof(TOTALCOST), CLOSED, GARAGE FROM "
                 "SERVICE ORDER BY ID",
                 {"Car 1|2022-03-01|30100|Oil change - Engine|1200|real|1|Smith, Sons",
                  "Car 1|2022-04-01|30500|Swap - Tyres|50|real|0|Corner Fuel"},
                 {"4", "5"}},
        FileCase{"QuillmarkPayment", "sa1", "sd3", "quillmark-payment.qma", "dd.mm.yyyy", ".", ".", "btnT5", "btnI5",
                 "SELECT VEHICLEID, \"DATE\", ODOMETER, TYPE, NAME, TOTAL, typeof(TOTAL), REMINDER, CLOSED, MID FROM "
                 "EXPENSE ORDER BY ID",
                 {"Car 1|2021-01-05|9000|Yearly cover|Insurance; full|450.5|real|2022-01-05|1|5",
                  "Car 1|2026-12-12|9100|Parking|Garage rent|0|real|-|1|5"},
                 {"4", "5"}},
        FileCase{"PellicorPayment", "sa2", "sd3", "pellicor-payment.csv", "yyyy-mm-dd", "-", ",", "btnT6", "btnI6",
                 "SELECT VEHICLEID, \"DATE\", TYPE, NAME, TOTAL, typeof(TOTAL), REMINDER, CLOSED, MID FROM EXPENSE "
                 "ORDER BY ID",
                 {"Car 1|2022-01-05|Yearly cover|Insurance, full|1450.5|real|2023-01-05|1|5",
                  "Car 1|2026-12-12|Parking|Garage rent|0|real|-|1|5"},
                 {"4", "5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportPageTest, AFileOfAnotherWidthOrWithoutRecordsFailsTheTest)
{
    const QByteArray heading22 = QByteArray(21, ';') + "\n";
    for (const QByteArray& text : {heading22 + "01.03.2021" + QByteArray(21, ';') + "\n", QByteArray(22, ';') + "\n"}) {
        load("sa1", "sd1", writeFile(QStringLiteral("odd.qmf"), text));
        formats("dd.mm.yyyy", ".", ".");
        dialogs.expect(Kind::Error, "Test failed!");
        click("btnT1");
        EXPECT_FALSE(enabled("btnI1"));
        EXPECT_EQ(dialogs.pending(), 0u);
    }
}

// The counts the test and the end name take the singular for one and the plural for any other
// count, in English and in German.
struct CountCase {
    const char* name;
    const char* language;
    int good;
    int oneColumn; // rows of one column only
    const char* tested;
    const char* skipped; // the log's line of a row of one column; empty: none
    const char* ended;
};
void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.name;
}


class ImportCountTest : public ImportPageTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ImportCountTest, OneRowIsOneRowInEachLanguage)
{
    const CountCase& c = GetParam();
    QByteArray text = QByteArray(22, ';') + "\n";
    for (int i = 1; i <= c.good; ++i)
        text += "0" + QByteArray::number(i) + ".03.2021;" + QByteArray::number(i) + ";" + QByteArray::number(i * 1000) +
                ";;30;1.5;45;Diesel Plus;True;Lake Fuel" + QByteArray(13, ';') + "\n";
    for (int i = 0; i < c.oneColumn; ++i)
        text += "20.03.2021\n";
    load("sa1", "sd1", writeFile(QStringLiteral("counted.qmf"), text));
    formats("dd.mm.yyyy", ".", ".");
    const ShippedLanguage language(QString::fromLatin1(c.language));
    dialogs.expect(Kind::Information, QString());
    click("btnT1");
    const QString log = page->logText();
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.tested))) << log.toStdString();
    if (*c.skipped) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.skipped))) << log.toStdString();
    }
    dialogs.expect(Kind::Question, QString(), Answer::Yes).expect(Kind::Information, QString::fromUtf8(c.ended));
    importAndWait("btnI1");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL"), c.good);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ImportCountTest,
    ::testing::Values(
        CountCase{"EnglishOneAndOne", "en", 1, 1, "1 of 2 records can be imported.",
                  "Row at line 3 will be skipped: it has 1 column instead of 23.",
                  "1 row has been added to the vehicle and 1 row has been refused. The import log is saved as "},
        CountCase{"EnglishOneOfOne", "en", 1, 0, "1 of 1 record can be imported.", "",
                  "1 row has been added to the vehicle and 0 rows have been refused. The import log is saved as "},
        CountCase{"EnglishTwoAndThree", "en", 2, 3, "2 of 5 records can be imported.",
                  "Row at line 4 will be skipped: it has 1 column instead of 23.",
                  "2 rows have been added to the vehicle and 3 rows have been refused. The import log is saved as "},
        CountCase{"GermanOneAndOne", "de", 1, 1, "Importierbar: 1 von 2 Datensätzen.",
                  "Der Datensatz in Zeile 3 wird übersprungen: Er hat 1 Spalte statt 23.",
                  "1 Zeile wurde dem Fahrzeug hinzugefügt und 1 Zeile wurde abgewiesen. Das Importprotokoll ist als "},
        CountCase{"GermanOneOfOne", "de", 1, 0, "Importierbar: 1 von 1 Datensatz.", "",
                  "1 Zeile wurde dem Fahrzeug hinzugefügt und 0 Zeilen wurden abgewiesen."},
        CountCase{"GermanTwoAndThree", "de", 2, 3, "Importierbar: 2 von 5 Datensätzen.", "",
                  "2 Zeilen wurden dem Fahrzeug hinzugefügt und 3 Zeilen wurden abgewiesen."}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused record names its column by the number the grid above the log shows for it, in
// each language.
struct ColumnNumberCase {
    const char* name;
    const char* language;
    const char* date;   // the log's line of a record whose date does not convert
    const char* number; // the log's line of a record whose quantity does not convert
};
void PrintTo(const ColumnNumberCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportColumnNumberTest : public ImportPageTest, public ::testing::WithParamInterface<ColumnNumberCase> {};

TEST_P(ImportColumnNumberTest, IsTheGridsNumber)
{
    const ColumnNumberCase& c = GetParam();
    const QByteArray rest = ";30;1.5;45;Diesel Plus;True;Lake Fuel" + QByteArray(13, ';') + "\n";
    const QByteArray text = QByteArray(22, ';') + "\n" + "01.03.2021;1;1000;" + rest + "31.02.2021;2;2000;" + rest +
                            "05.03.2021;3;3000;;lots;1.5;45;Diesel Plus;True;Lake Fuel" + QByteArray(13, ';') + "\n";
    load("sa1", "sd1", writeFile(QStringLiteral("columns.qmf"), text));
    formats("dd.mm.yyyy", ".", ".");
    const ShippedLanguage language(QString::fromLatin1(c.language));
    dialogs.expect(Kind::Information, QString());
    click("btnT1");
    // The date is the grid's first column, the quantity its fifth.
    EXPECT_EQ(page->grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
    EXPECT_EQ(page->grid()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("5"));
    const QString log = page->logText();
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.date))) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.number))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ImportColumnNumberTest,
    ::testing::Values(ColumnNumberCase{"English", "en", "Row at line 3 will be skipped: column 1 is no date: \"31.02.2021\"",
                                       "Row at line 4 will be skipped: column 5 is no number: \"lots\""},
                      ColumnNumberCase{"German", "de",
                                       "Der Datensatz in Zeile 3 wird übersprungen: Spalte 1 ist kein Datum: „31.02.2021“",
                                       "Der Datensatz in Zeile 4 wird übersprungen: Spalte 5 ist keine Zahl: „lots“"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of one column where the format has more names its one column so.
TEST_F(ImportPageTest, AFileOfOneColumnSaysSoInEachLanguage)
{
    const struct {
        const char* language;
        const char* reason;
    } cases[] = {{"en", "The file has 1 column instead of 23."}, {"de", "Die Datei hat 1 Spalte statt 23."}};
    for (const auto& c : cases) {
        load("sa1", "sd1", writeFile(QStringLiteral("narrow.qmf"), "Date\n01.03.2021\n"));
        formats("dd.mm.yyyy", ".", ".");
        const ShippedLanguage language(QString::fromLatin1(c.language));
        dialogs.expect(Kind::Error, QString());
        click("btnT1");
        EXPECT_TRUE(page->logText().contains(QString::fromUtf8(c.reason))) << page->logText().toStdString();
        EXPECT_EQ(dialogs.pending(), 0u);
    }
}

TEST_F(ImportPageTest, TheChosenDecimalSeparatorHoldsForThisImportOnly)
{
    const QChar before = DisplayFormats::current().decimalSeparator;
    load("sa2", "sd1", fixture("pellicor-fuel.csv"));
    formats("yyyy-mm-dd", "-", ",");
    testAndImport("btnT3", "btnI3");
    EXPECT_EQ(scalar("SELECT COST FROM FUEL WHERE \"DATE\" = '2022-05-01'").toDouble(), 1234.5);
    EXPECT_EQ(DisplayFormats::current().decimalSeparator, before);
    EXPECT_EQ(before, QChar(u'.'));
}

TEST_F(ImportPageTest, OneNewStationInThreeRowsIsOnePartnerAndAGarageGetsTheRole)
{
    Builders::insertRow(conn(), "PARTNER", {{"NAME", "Hill Garage"}, {"GARAGE", 1}, {"ACTIVE", 1}});
    QByteArray text = QByteArray(22, ';') + "\n";
    for (int i = 1; i <= 3; ++i)
        text += "0" + QByteArray::number(i) + ".03.2021;" + QByteArray::number(i) + ";" + QByteArray::number(i * 1000) +
                ";;30;1.5;45;Diesel Plus;True;" + (i == 3 ? "Hill Garage" : "Lake Fuel") + QByteArray(13, ';') + "\n";
    load("sa1", "sd1", writeFile(QStringLiteral("three.qmf"), text));
    formats("dd.mm.yyyy", ".", ".");
    const int lists = count("SELECT COUNT(*) FROM LIST");
    testAndImport("btnT1", "btnI1");

    EXPECT_EQ(rows("SELECT PETROLSTATION, ACTIVE, COALESCE(GARAGE, 0) FROM PARTNER WHERE NAME = 'Lake Fuel'"),
              "1|1|0");
    EXPECT_EQ(rows("SELECT PETROLSTATION, GARAGE FROM PARTNER WHERE NAME = 'Hill Garage'"), "1|1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST"), lists); // the product is a value of another list
    const QString log = page->logText();
    EXPECT_EQ(log.count(QStringLiteral("1 petrol station has been successfully added! - Lake Fuel")), 1);
    EXPECT_EQ(log.count(QStringLiteral("1 partner has got the role PETROLSTATION! - Hill Garage")), 1);
    EXPECT_EQ(log.count(QStringLiteral("1 record successfully added!")), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL WHERE DEALER IN ('Lake Fuel', 'Hill Garage')"), 3);
    // The imported history counts in the consumption figures: they were computed with the
    // import, so computing them again changes nothing.
    EXPECT_GT(count("SELECT COUNT(*) FROM FUEL WHERE CONSUMPTION IS NOT NULL"), 0);
    Transaction again(conn());
    EXPECT_EQ(FuelAverage::refigure(conn(), car, {}, -1).average.rowsWritten, 0);
}

TEST_F(ImportPageTest, AFailureHalfWayLeavesNothingAndTheLogNamesTheRow)
{
    conn().exec("CREATE TRIGGER fail_second BEFORE INSERT ON FUEL WHEN NEW.ODOMETER = 10500 "
                "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    const int lists = count("SELECT COUNT(*) FROM LIST");
    const int partners = count("SELECT COUNT(*) FROM PARTNER");
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    formats("dd.mm.yyyy", ".", ".");
    dialogs.expect(Kind::Information, "Test was successful");
    click("btnT1");
    dialogs.expect(Kind::Question, "Are you sure", Answer::Yes).expect(Kind::Error, "");
    importAndWait("btnI1");

    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST"), lists);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTNER"), partners);
    const QString log = page->logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Row at line 4 could not be imported"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("1 fuel product has been successfully added! - Zeta Super 98")));
    EXPECT_TRUE(log.contains(QStringLiteral("Nothing has been imported.")));
    EXPECT_FALSE(log.contains(QStringLiteral("successfully finished")));
    QFile saved(page->logPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("Row at line 4")));
    // The import can be tried again.
    EXPECT_TRUE(enabled("btnI1"));
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(ImportPageTest, ACancelledImportWritesNothing)
{
    const int lists = count("SELECT COUNT(*) FROM LIST");
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    formats("dd.mm.yyyy", ".", ".");
    dialogs.expect(Kind::Information, "Test was successful");
    click("btnT1");
    // Another job that writes holds the file: the import waits its turn and is cancelled.
    QSemaphore release;
    JobHandle* holding = jobs.start({QStringLiteral("holding"), Job::Access::Writes, [&release](JobContext&) {
                                         release.acquire();
                                         return QVariant();
                                     }});
    QSignalSpy held(holding, &JobHandle::ended);
    dialogs.expect(Kind::Question, "Are you sure", Answer::Yes)
        .expect(Kind::Information, "The import has been cancelled: nothing has been added.");
    QSignalSpy ended(page.get(), &ImportPage::importEnded);
    click("btnI1");
    ASSERT_NE(page->job(), nullptr);
    // The progress window with its Cancel follows the job.
    auto* progress = page->window()->findChild<JobProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    // A job still waiting for its turn ends at once.
    progress->findChild<QPushButton*>(QStringLiteral("btnCancelJob"))->click();
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(30000));
    release.release();
    ASSERT_TRUE(held.wait(30000));

    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST"), lists);
    EXPECT_TRUE(page->logText().contains(QStringLiteral("The import has been cancelled.")));
    EXPECT_TRUE(enabled("btnI1"));
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(ImportPageTest, TheFormatsStayAndTheEndSaysWhatWasDoneAndWhereTheLogIs)
{
    formats("dd.mm.yyyy", ".", ".");
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    // Loading the file keeps the formats the user chose.
    EXPECT_EQ(widget<QComboBox>("srcdateformat")->currentText(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(widget<QComboBox>("srcseparatorformat")->currentText(), QStringLiteral("."));
    dialogs.expect(Kind::Information, "Test was successful");
    click("btnT1");
    // The log goes beside the database, not into the program's folder.
    const QString beside = QDir(QFileInfo(conn().path()).absolutePath()).filePath(QStringLiteral("importlog.txt"));
    EXPECT_EQ(page->logPath(), beside);
    dialogs.expect(Kind::Question, "Are you sure", Answer::Yes)
        .expect(Kind::Information, QStringLiteral("2 rows have been added to the vehicle and 3 rows have been refused. "
                                                  "The import log is saved as %1.")
                                       .arg(QDir::toNativeSeparators(beside)));
    importAndWait("btnI1");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(QFileInfo::exists(beside));
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("importlog.txt"))));
    // The commit was heard: the figures of the vehicle follow the imported fill-ups.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL"), 2);
}

// The log beside the database is as private as the database: it gets the database's
// permissions, also where a log written before was readable by everyone.
struct LogModeCase {
    const char* name;
    mode_t database;
    mode_t logBefore; // 0: no log before
};
void PrintTo(const LogModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportLogModeTest : public ImportPageTest, public ::testing::WithParamInterface<LogModeCase> {};

mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 0777;
}

TEST_P(ImportLogModeTest, IsTheDatabasesMode)
{
    const LogModeCase& c = GetParam();
    const QString database = conn().path();
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), c.database), 0);
    if (c.logBefore != 0) {
        TestFiles::writeAll(page->logPath(), "an earlier import\n");
        ASSERT_EQ(::chmod(QFile::encodeName(page->logPath()).constData(), c.logBefore), 0);
    }
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    formats("dd.mm.yyyy", ".", ".");
    testAndImport(QStringLiteral("btnT1"), QStringLiteral("btnI1"));
    EXPECT_EQ(modeOf(page->logPath()), modeOf(database));
    EXPECT_EQ(modeOf(page->logPath()), c.database);
    EXPECT_TRUE(TestFiles::readText(page->logPath()).contains(QStringLiteral("successfully finished")));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(database).absolutePath()).entryList({QStringLiteral("importlog.txt*")}, QDir::Files),
              QStringList{QStringLiteral("importlog.txt")});
}

INSTANTIATE_TEST_SUITE_P(Modes, ImportLogModeTest,
                         ::testing::Values(LogModeCase{"OwnerOnly", 0600, 0}, LogModeCase{"GroupReads", 0640, 0},
                                           LogModeCase{"OverAnOpenLog", 0600, 0644}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cell's control characters (a NUL, an escape a terminal would obey, a tab, DEL), line
// separators and controls of bidirectional text reach neither the log on the page nor its file
// as they are: each is written as "\xNN" or "\uNNNN", and a typed backslash doubled.
TEST_F(ImportPageTest, ControlCharactersOfACellAreWrittenEscapedInTheLog)
{
    const QByteArray rest = ";30;1.5;45;Diesel Plus;True;Lake Fuel" + QByteArray(13, ';') + "\n";
    QByteArray text = QByteArray(22, ';') + "\n" + "01.03.2021;1;1000;" + rest;
    text += QByteArray("02.03.2021") + '\0' + "\x1b[2J\t\x7f;2;2000;" + rest;
    // A line separator, a right-to-left override and a typed escape of a line break.
    text += "03.03.2021\xe2\x80\xa8\xe2\x80\xae\\x0a;3;3000;" + rest;
    load("sa1", "sd1", writeFile(QStringLiteral("control.qmf"), text));
    formats("dd.mm.yyyy", ".", ".");
    testAndImport(QStringLiteral("btnT1"), QStringLiteral("btnI1"));
    const QStringList lines{
        QStringLiteral("Row at line 3 will be skipped: column 1 is no date: \"02.03.2021\\x00\\x1b[2J\\x09\\x7f\""),
        QStringLiteral("Row at line 4 will be skipped: column 1 is no date: \"03.03.2021\\u2028\\u202e\\\\x0a\"")};
    const QByteArray saved = TestFiles::readAll(page->logPath());
    for (const QString& line : lines) {
        EXPECT_TRUE(page->logText().contains(line)) << page->logText().toStdString();
        EXPECT_TRUE(saved.contains(line.toUtf8())) << saved.toStdString();
    }
    EXPECT_FALSE(saved.contains("\xe2\x80\xa8")) << "the line separator stands raw";
    EXPECT_FALSE(saved.contains("\xe2\x80\xae")) << "the override stands raw";
    for (const char c : saved)
        EXPECT_TRUE(c == '\n' || (uchar(c) >= 0x20 && uchar(c) != 0x7f)) << "byte " << int(uchar(c));
}

// A log the system refuses to write (here a folder stands where the log goes) keeps the import
// and says plainly which file was not written; nothing reaches the crash dialog.
TEST_F(ImportPageTest, ALogThatCannotBeWrittenKeepsTheImportAndSaysSo)
{
    formats("dd.mm.yyyy", ".", ".");
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    dialogs.expect(Kind::Information, "Test was successful");
    click("btnT1");
    const QString beside = QDir(QFileInfo(conn().path()).absolutePath()).filePath(QStringLiteral("importlog.txt"));
    ASSERT_TRUE(QDir().mkpath(beside));
    const QString logBefore = TestFiles::readText(ErrorLog::fileName());
    dialogs.expect(Kind::Question, "Are you sure", Answer::Yes)
        .expect(Kind::Information, QStringLiteral("2 rows have been added to the vehicle and 3 rows have been refused.\n\n"
                                                  "The file \"%1\" could not be written: ")
                                       .arg(QDir::toNativeSeparators(beside)));
    importAndWait("btnI1");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL"), 2);
    EXPECT_EQ(TestFiles::readText(ErrorLog::fileName()), logBefore);
}

TEST_F(ImportPageTest, RefusedWithoutAVehicleOrTheCreateRight)
{
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    formats("dd.mm.yyyy", ".", ".");
    dialogs.expect(Kind::Information, "Test was successful");
    click("btnT1");

    page->filterByVehicle(QString());
    dialogs.expect(Kind::Warning, "Please select a vehicle!");
    click("btnI1");
    page->filterByVehicle(car);
    Session::instance().setRights(QStringLiteral(",S,,D,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to create!");
    click("btnI1");
    // A file that gives an existing station the garage role changes that partner.
    load("sa1", "sd2", fixture("quillmark-service.qmm"));
    formats("dd.mm.yyyy", ".", ".");
    dialogs.expect(Kind::Information, "Test was successful");
    click("btnT2");
    Session::instance().setRights(QStringLiteral(",N,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to save!");
    click("btnI2");

    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SERVICE"), 0);
    EXPECT_EQ(dialogs.pending(), 0u);
}

// A name that begins with a character that shows nothing (a byte-order mark, which SQLite drops
// from a text bound in one way and keeps in another, a zero-width space or joiner): the
// character goes, the list value, the partner and the record name the same value, and the
// import goes through.
TEST_F(ImportPageTest, AnInvisibleCharacterAtTheStartOfANameGoes)
{
    QByteArray text = QByteArray(22, ';') + "\n";
    text += "01.03.2021;1;10000;;40.5;1.5;60.75;\xEF\xBB\xBFNew Diesel;True;\xE2\x80\x8BNew Station" +
            QByteArray(13, ';') + "\n";
    text += "02.03.2021;2;10400;;30;1.5;45;\xE2\x80\x8D\xEF\xBB\xBFNew Diesel;True;\xEF\xBB\xBFNew Station" +
            QByteArray(13, ';') + "\n";
    load("sa1", "sd1", writeFile(QStringLiteral("invisible.qmf"), text));
    formats("dd.mm.yyyy", ".", ".");
    testAndImport("btnT1", "btnI1");

    EXPECT_EQ(rows("SELECT PRODUCT, DEALER FROM FUEL ORDER BY ODOMETER"),
              "New Diesel|New Station\nNew Diesel|New Station");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST WHERE TYPE = '20' AND VALUE = 'New Diesel'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTNER WHERE NAME = 'New Station'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST WHERE VALUE LIKE '%New Diesel' AND VALUE <> 'New Diesel'"), 0);
}

// The load of a file runs as a job behind a progress window and reads the file in pieces:
// Cancel there ends it while the source still sends (a pipe whose writer has sent a first part
// and holds it open until the load has ended), and leaves the page as a cancelled choice of the
// file does: no file named, no rows of the file loaded before, nothing to test, nothing said.
TEST_F(ImportPageTest, CancelInTheLoadsProgressWindowEndsTheReadingAndLoadsNothing)
{
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    ASSERT_EQ(page->grid()->rowCount(), 6);
    const QString pipe = m_folder.filePath(QStringLiteral("slow.qmf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QSemaphore loadEnded;
    std::atomic<bool> writerClosed{false};
    std::thread writer([&] {
        {
            QFile file(pipe);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QByteArray(22, ';') + "\n");
                file.flush();
                // A load that cannot be cancelled waits for the end of the file, which comes
                // only when this wait gives up.
                loadEnded.tryAcquire(1, 30000);
            }
        }
        writerClosed = true;
    });
    ProgressCancel cancel;
    dialogs.expectFile(Kind::OpenFile, pipe);
    click("btnPart1"); // returns once the load's job has ended
    const bool endedWhileTheSourceSent = !writerClosed;
    loadEnded.release();
    writer.join();

    EXPECT_TRUE(endedWhileTheSourceSent) << "the load waited for the end of the file";
    EXPECT_EQ(cancel.pressed(), 1);
    EXPECT_EQ(page->grid()->rowCount(), 0);
    EXPECT_TRUE(text("importdbpath").isEmpty());
    EXPECT_FALSE(enabled("btnT1"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogs.shown().size(), 3u); // the first load's two, then the file's choice alone
}

// A file that Load cannot hold is refused plainly, naming the file and the reason, at once and
// with nothing logged: one over ImportPage::largestFile by its size before the rest of it is
// read (a sparse file of 64 GB, which takes no disk), one under it when the memory runs out
// while it is read or decoded (the process's memory kept small for the test). Nothing is taken
// for the whole size beforehand; the page is left as after a cancelled choice of the file.
struct UnholdableCase {
    const char* name;
    qint64 size;        // of the sparse file
    qint64 memoryLeft;  // the address space the process may still take; 0: no limit
    const char* reason; // the refusal's reason; %1 the limit in MB
};

void PrintTo(const UnholdableCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportUnholdable : public ImportPageTest, public ::testing::WithParamInterface<UnholdableCase> {};

TEST_P(ImportUnholdable, IsRefusedPlainlyAndNothingIsLoaded)
{
    const UnholdableCase& c = GetParam();
    if (c.memoryLeft > 0 && !MemoryLimit::available())
        GTEST_SKIP() << "no limit of the address space under this build";
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    ASSERT_EQ(page->grid()->rowCount(), 6);
    const QString path = m_folder.filePath(QStringLiteral("huge.qmf"));
    TestFiles::writeSparse(path, c.size);
    const QString logBefore = TestFiles::readText(ErrorLog::fileName());
    ErrorLog::ErrProc.clear();
    const QString told = QStringLiteral("The file \"%1\" could not be read: %2")
                             .arg(QDir::toNativeSeparators(path),
                                  QString::fromLatin1(c.reason).arg(ImportPage::largestFile / (1024 * 1024)));
    dialogs.expectFile(Kind::OpenFile, path).expect(Kind::Error, told);
    {
        std::optional<MemoryLimit> memory;
        if (c.memoryLeft > 0) {
            memory.emplace(rlim_t(c.memoryLeft));
            ASSERT_TRUE(memory->isSet());
        }
        click("btnPart1");
    }

    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogs.shown().back().text.toStdString(), told.toStdString());
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_TRUE(TestFiles::readText(ErrorLog::fileName()) == logBefore) << "the error log grew";
    EXPECT_EQ(page->grid()->rowCount(), 0);
    EXPECT_TRUE(text("importdbpath").isEmpty());
    EXPECT_FALSE(enabled("btnT1"));
}

const char importTooLarge[] = "it is larger than %1 MB, the most that an import file may have";
const char importNoMemory[] = "there is not enough memory to hold it";

INSTANTIATE_TEST_SUITE_P(
    Files, ImportUnholdable,
    ::testing::Values(UnholdableCase{"SparseOf64GB", 64LL << 30, 0, importTooLarge},
                      UnholdableCase{"MemoryRunsOutWhileReading", 200LL << 20, 64LL << 20, importNoMemory},
                      UnholdableCase{"MemoryRunsOutWhileDecoding", 40LL << 20, 96LL << 20, importNoMemory}),
    [](const auto& info) { return std::string(info.param.name); });

// The grid shows the file its box names: a load whose choice of the file is cancelled empties
// both, not the box alone.
TEST_F(ImportPageTest, ACancelledChoiceOfTheFileLeavesNoRowsOfTheFileBefore)
{
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    ASSERT_EQ(page->grid()->rowCount(), 6);
    EXPECT_FALSE(text("importdbpath").isEmpty());
    dialogs.expectFile(Kind::OpenFile, QString());
    click("btnPart1");
    EXPECT_EQ(page->grid()->rowCount(), 0);
    EXPECT_TRUE(text("importdbpath").isEmpty());
    EXPECT_FALSE(enabled("btnT1"));
    EXPECT_EQ(dialogs.pending(), 0u);
}

// A quote left open at the start of a field takes the lines after it into its record, up to
// the end of the file: the test refuses that record and names every line it took, so the
// valid records swallowed are named too.
TEST_F(ImportPageTest, ARecordThatAQuoteLeftOpenRunsOnNamesEveryLineItTook)
{
    const QByteArray rest = QByteArray(13, ';') + "\n";
    QByteArray text = QByteArray(22, ';') + "\n";
    text += "01.03.2021;1;10000;;40.5;1.5;60.75;Diesel;True;Corner Fuel" + rest;
    text += "02.03.2021;2;10400;;30;1.5;45;\"Diesel;True;Corner Fuel" + rest;
    for (int i = 0; i < 1200; ++i)
        text += "03.03.2021;3;" + QByteArray::number(10500 + i) + ";;30;1.5;45;Diesel;True;Corner Fuel" + rest;
    load("sa1", "sd1", writeFile(QStringLiteral("stray.qmf"), text));
    formats("dd.mm.yyyy", ".", ".");
    dialogs.expect(Kind::Information, "Test was successful");
    click("btnT1");
    const QString log = page->logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Row at lines 3-1,203 will be skipped: it has 8 columns instead of 23.")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("1 of 2 records can be imported."))) << log.toStdString();
}

// What the test and the import read is the grid as the user left it: a record of the file
// that a typed quantity mends is taken.
TEST_F(ImportPageTest, ACellTypedInTheGridIsReadByTheTest)
{
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    formats("dd.mm.yyyy", ".", ".");
    ImportGrid* grid = page->grid();
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->model()->headerData(5, Qt::Vertical).toString(), QStringLiteral("7"));
    // The record of line 7 has no quantity.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(5, 4), QStringLiteral("25"), Qt::EditRole));
    EXPECT_EQ(grid->rowCells(5).value(4), QStringLiteral("25"));
    dialogs.expect(Kind::Information, "Test was successful");
    click("btnT1");
    EXPECT_TRUE(page->logText().contains(QStringLiteral("3 of 5 records can be imported."))) << page->logText().toStdString();
}

struct DataVersionCase {
    const char* name;
    bool editingElsewhere; // another page holds a change the user has not saved
};

class ImportDataVersion : public ImportPageTest, public ::testing::WithParamInterface<DataVersionCase> {};

// The import is the program's own write: when it has finished, the open datasets hold its rows
// and the data version the status dot compares with is remembered, so the dot stays green;
// another installation's write turns it red. A dataset with the user's unsaved change keeps it.
TEST_P(ImportDataVersion, AFinishedImportKeepsTheDotGreenAndAnotherInstallationsWriteTurnsItRed)
{
    Dataset& fuel = dm.dataset(QStringLiteral("tblFuel"));
    ASSERT_EQ(fuel.rowCount(), 0);
    Dataset& expenses = dm.dataset(QStringLiteral("tblExpense"));
    if (GetParam().editingElsewhere)
        expenses.setValue(expenses.appendRow(), QStringLiteral("NAME"), QStringLiteral("typed, not saved"));
    dm.rememberDataVersion();
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    formats("dd.mm.yyyy", ".", ".");
    testAndImport("btnT1", "btnI1");

    EXPECT_EQ(dm.currentDataVersion(), dm.lastDataVersion());
    EXPECT_EQ(fuel.rowCount(), 2);
    EXPECT_EQ(expenses.hasChanges(), GetParam().editingElsewhere);
    {
        Connection other(db.path());
        other.exec(QStringLiteral("INSERT INTO LOG (\"USER\") VALUES ('someone else')"));
    }
    EXPECT_NE(dm.currentDataVersion(), dm.lastDataVersion());
}

INSTANTIATE_TEST_SUITE_P(Pages, ImportDataVersion,
                         ::testing::Values(DataVersionCase{"NothingElseEdited", false},
                                           DataVersionCase{"AnotherPageEditing", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportPageTest, ChangingTheSourceWantsTheFileAgain)
{
    load("sa1", "sd1", fixture("quillmark-fuel.qmf"));
    EXPECT_TRUE(enabled("btnT1"));
    EXPECT_FALSE(enabled("btnT3"));
    choose("sa2");
    EXPECT_FALSE(enabled("btnT1"));
    EXPECT_FALSE(enabled("btnT3"));
}

} // namespace
