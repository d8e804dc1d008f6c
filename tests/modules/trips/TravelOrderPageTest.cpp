// The Travel Order page offscreen: New's values, the two calculators, empty pickers stored as
// NULL, the unsaved-data question on leaving, and Print: the form's texts, the messages of a
// missing or incomplete template or one that is no regular file, and the sample template
// written to a PDF and read back.
#include "modules/trips/TravelOrderPage.h"

#include "modules/trips/TripsFixture.h"
#include "pages/record/RecordPrint.h"
#include "pages/record/ReportPainter.h"
#include "shell/ErrorLog.h"
#include "support/EndlessSource.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

using namespace Trips;

namespace {

// The sample template is read from the source tree. Tests copy it into the template folder,
// sometimes with one substitution.
const QString sampleTemplate = QStringLiteral(TROVADEX_SOURCE_DIR "/reports/travelorder.lrf");

class TravelOrderPageTest : public Fixture<TravelOrderPage> {
protected:
    // The template folder and the working folder are separate temporary directories, so a template
    // sitting in the working folder is not the one print finds.
    void SetUp() override
    {
        Fixture::SetUp();
        m_oldDir = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_work.isValid());
        // The program's folder holds the template; it runs in another folder.
        RecordPrint::setTemplateFolder(m_dir.path());
        QDir::setCurrent(m_work.path());
        // The hook records each report that reaches the preview instead of showing it. An empty
        // previews vector therefore means print stopped before making a report.
        RecordPrint::setPreview([this](const ReportTemplate& report, QWidget*) { previews.push_back(report); });
    }
    // Resets the preview hook, the template folder and the working directory. These were set
    // through static calls and would otherwise carry over into later tests.
    void TearDown() override
    {
        RecordPrint::setPreview(nullptr);
        RecordPrint::setTemplateFolder(QString());
        QDir::setCurrent(m_oldDir);
        Fixture::TearDown();
    }
    // Inserts a TRAVELORDER row for the fixture's van and returns its id. TOID defaults to TO_9
    // and CLOSED to 0 unless extra names them; all of extra's pairs are appended after these.
    qint64 addOrder(const std::vector<std::pair<QString, QVariant>>& extra = {})
    {
        std::vector<std::pair<QString, QVariant>> values{{"VEHICLEID", van}};
        const auto given = [&](const char* column) {
            return std::any_of(extra.begin(), extra.end(), [&](const auto& v) { return v.first == QLatin1String(column); });
        };
        if (!given("TOID"))
            values.emplace_back("TOID", "TO_9");
        if (!given("CLOSED"))
            values.emplace_back("CLOSED", 0);
        values.insert(values.end(), extra.begin(), extra.end());
        return Builders::insertRow(conn(), QStringLiteral("TRAVELORDER"), values);
    }
    // The form's texts of the stored order, by object name.
    QHash<QString, QString> texts(qint64 id, const TravelOrderPage::Company& company = {})
    {
        // Moves the page's dataset to the order so printTexts reads that row. A failed locate is
        // reported, but the texts still come from whatever row is current.
        EXPECT_TRUE(page->dataset().locateId(id));
        QHash<QString, QString> byName;
        for (const auto& [name, text] : TravelOrderPage::printTexts(RowValues(page->dataset(), page->dataset().currentRow()), company))
            byName.insert(name, text);
        return byName;
    }
    void copyTemplate(const QByteArray& replaced = {}, const QByteArray& by = {})
    {
        copyTemplateInto(m_dir.path(), replaced, by);
    }
    // Writes travelorder.lrf into folder. When replaced is non-empty, every occurrence of it is
    // replaced by by, which is how tests break the template.
    void copyTemplateInto(const QString& folder, const QByteArray& replaced = {}, const QByteArray& by = {})
    {
        QFile in(sampleTemplate);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray xml = in.readAll();
        if (!replaced.isEmpty())
            xml.replace(replaced, by);
        QFile out(QDir(folder).filePath(QStringLiteral("travelorder.lrf")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(xml);
    }
    // The error log's size: a print's failure adds nothing to it.
    qint64 errorLogSize() { return QFileInfo(ErrorLog::fileName()).size(); }

    std::vector<ReportTemplate> previews;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_work;
    QString m_oldDir;
};

// New proposes TO_ followed by the next number and a total of 0. The number is 1 for an empty
// table and 2 once TO_1 is saved. Save stores the order with the fixture's van.
TEST_F(TravelOrderPageTest, NewProposesTheNextNumberAndATotalOfZero)
{
    openPage();
    click("btnNewTravelOrder");
    const QString code = text("dbtravelorderID");
    EXPECT_TRUE(code.startsWith("TO_")) << code.toStdString();
    EXPECT_EQ(code.mid(3).toInt(), 1) << code.toStdString();
    EXPECT_EQ(text("dbtravelordercost").toDouble(), 0.0);
    click("btnSaveTravelOrder");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRAVELORDER WHERE TOID = ? AND TOTALCOST = 0 AND VEHICLEID = ?", {code, van}),
              1);
    click("btnNewTravelOrder");
    EXPECT_EQ(text("dbtravelorderID").mid(3).toInt(), 2);
}

// One calculator case: the edits typed before the button is pressed, and the edit whose text is
// checked afterwards.
struct CalcCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> typed;
    const char* button;
    const char* result; // the edit's text afterwards
    const char* edit;
};

class TravelOrderCalc : public TravelOrderPageTest, public ::testing::WithParamInterface<CalcCase> {};

// Each case types into a new order, presses one calculator button and reads the result edit as
// text.
TEST_P(TravelOrderCalc, PlainDecimalText)
{
    const CalcCase& c = GetParam();
    openPage();
    click("btnNewTravelOrder");
    for (const auto& [edit, value] : c.typed)
        type(QString::fromLatin1(edit), QString::fromLatin1(value));
    click(QString::fromLatin1(c.button));
    EXPECT_EQ(text(QString::fromLatin1(c.edit)), QString::fromLatin1(c.result));
}

// btncalctravelordercost sums the four cost edits, for example 1 + 2 + 3 + 4.25 = 10.25, and gives
// 0 with none typed. btncalctravelordercost1 writes odometer to minus odometer from, 1250 - 1000 =
// 250, and 0 when one end is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TravelOrderCalc,
    ::testing::Values(
        CalcCase{"FuelAndFood", {{"dbtravelorderfuelcost", "40"}, {"dbtravelorderfoodcost", "12.5"}},
                 "btncalctravelordercost", "52.5", "dbtravelordercost"},
        CalcCase{"NoCosts", {}, "btncalctravelordercost", "0", "dbtravelordercost"},
        CalcCase{"AllFour",
                 {{"dbtravelorderfuelcost", "1"}, {"dbtravelorderservicecost", "2"}, {"dbtravelorderfoodcost", "3"},
                  {"dbtravelorderaccomodationcost", "4.25"}},
                 "btncalctravelordercost", "10.25", "dbtravelordercost"},
        CalcCase{"Distance", {{"dbtravelorderodofrom", "1000"}, {"dbtravelorderodoto", "1250"}},
                 "btncalctravelordercost1", "250", "dbtravelorderdistance"},
        CalcCase{"DistanceOneEndEmpty", {{"dbtravelorderodofrom", "1000"}}, "btncalctravelordercost1", "0",
                 "dbtravelorderdistance"}),
    [](const auto& info) { return std::string(info.param.name); });

// An order whose trip ends below its start odometer is stored only after the user confirms
// it: No stores nothing and keeps the page's edits, Yes stores the negative distance "=" gave.
struct OrderBackwardsCase {
    const char* name;
    const char* from;
    const char* to;
    // Whether Save shows the question. Of these cases, only an end below a non-empty start does.
    bool asked;
    double distance;
};

class TravelOrderBackwards : public TravelOrderPageTest, public ::testing::WithParamInterface<OrderBackwardsCase> {};

TEST_P(TravelOrderBackwards, SaveAsksBeforeStoringAnOrderThatEndsBelowItsStart)
{
    const OrderBackwardsCase& c = GetParam();
    openPage();
    click("btnNewTravelOrder");
    type("dbtravelorderodofrom", QString::fromLatin1(c.from));
    type("dbtravelorderodoto", QString::fromLatin1(c.to));
    click("btncalctravelordercost1");
    ASSERT_EQ(text("dbtravelorderdistance"), QString::number(c.distance));
    const auto orders = [&] { return count("SELECT COUNT(*) FROM TRAVELORDER"); };
    if (c.asked) {
        // The question quotes the end and the start exactly as typed.
        const QString told = QStringLiteral("The trip ends at the odometer %1, below the odometer %2 it started at")
                                 .arg(QString::fromLatin1(c.to), QString::fromLatin1(c.from));
        dialogs.expect(Kind::Question, told, Dialogs::Answer::No);
        click("btnSaveTravelOrder");
        // pending() of 0 means the expected question was actually shown.
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(orders(), 0);
        EXPECT_TRUE(enabled("btnSaveTravelOrder"));
        EXPECT_EQ(text("dbtravelorderodoto"), QString::fromLatin1(c.to));
        EXPECT_EQ(text("dbtravelorderdistance"), QString::number(c.distance));
        dialogs.expect(Kind::Question, told, Dialogs::Answer::Yes);
    }
    click("btnSaveTravelOrder");
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(orders(), 1);
    EXPECT_EQ(scalar("SELECT DISTANCE FROM TRAVELORDER").toDouble(), c.distance);
    EXPECT_EQ(scalar("SELECT ODOMETERTO FROM TRAVELORDER").toString(), QString::fromLatin1(c.to));
}

// NoStart: an empty start gives a distance of 0, and the order saves without a question even
// though its end is 11950.
INSTANTIATE_TEST_SUITE_P(Cases, TravelOrderBackwards,
                         ::testing::Values(OrderBackwardsCase{"EndBelowStart", "12000", "11950", true, -50},
                                           OrderBackwardsCase{"EndAtStart", "12000", "12000", false, 0},
                                           OrderBackwardsCase{"EndAboveStart", "12000", "12050", false, 50},
                                           OrderBackwardsCase{"NoStart", "", "11950", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the from picker is set. The pickers left empty are stored as NULL, not as empty text. FROM
// and TO are quoted in the query because they are SQL keywords.
TEST_F(TravelOrderPageTest, EmptyPickersAreStoredAsNull)
{
    openPage();
    click("btnNewTravelOrder");
    pick("dbtravelorderfrom", "Harbour");
    click("btnSaveTravelOrder");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRAVELORDER WHERE \"FROM\" = 'Harbour' AND \"TO\" IS NULL AND "
                    "VEHICLETYPE IS NULL AND FUELTYPE IS NULL AND SIGNEDBY IS NULL AND DRIVERNAME IS NULL"),
              1);
}

// Answering No to the Unsaved data question keeps the page open: homeClick returns false and the
// typed address stays in its edit.
TEST_F(TravelOrderPageTest, LeavingWithAPendingChangeAsks)
{
    const qint64 id = addOrder();
    openPage();
    clickRow(id);
    type("dbtravelorderdriveraddress", "Main street 1");
    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::No);
    EXPECT_FALSE(page->homeClick());
    EXPECT_EQ(text("dbtravelorderdriveraddress"), "Main street 1");
}

// --- Print -------------------------------------------------------------------------------

TEST_F(TravelOrderPageTest, TheFormsTextsOfAnOrder)
{
    // printTexts maps template object names to texts. With a comma separator, 52.5 becomes 52,5.
    // CLOSED 0 prints OPEN and 1 prints CLOSED. The driver's name fills Memo37 and Memo53, and an
    // unset column gives empty text. Memo44 and Memo48 get no entry at all; they are listed in
    // clearedObjects instead.
    const qint64 open = addOrder({{"ODOMETERFROM", 1000.0}, {"TOTALCOST", 52.5}, {"DATE", "2024-05-02"},
                                  {"DRIVERNAME", driver}, {"DISTANCE", "250"}});
    const qint64 closed = addOrder({{"CLOSED", 1}});
    setDecimalSeparator(QLatin1Char(','));
    openPage();
    // The company's first field fills Memo3. Its other two fields are empty, which leaves Memo4
    // empty too.
    QHash<QString, QString> t = texts(open, {QStringLiteral("Fleet Ltd"), {}, {}});
    EXPECT_EQ(t.value("Memo17"), "OPEN");
    EXPECT_EQ(t.value("Memo3"), "Fleet Ltd");
    EXPECT_EQ(t.value("Memo4"), "");
    EXPECT_EQ(t.value("Memo2"), "TO_9");
    EXPECT_EQ(t.value("Memo15"), "1000");
    EXPECT_EQ(t.value("Memo13"), "");
    EXPECT_EQ(t.value("Memo51"), "52,5");
    EXPECT_EQ(t.value("Memo40"), "2024-05-02");
    EXPECT_EQ(t.value("Memo37"), driver);
    EXPECT_EQ(t.value("Memo53"), driver);
    EXPECT_EQ(t.value("Memo43"), "250");
    EXPECT_FALSE(t.contains("Memo44"));
    EXPECT_FALSE(t.contains("Memo48"));
    EXPECT_TRUE(TravelOrderPage::clearedObjects().contains("Memo44"));
    EXPECT_TRUE(TravelOrderPage::clearedObjects().contains("Memo48"));
    EXPECT_EQ(texts(closed).value("Memo17"), "CLOSED");
}

// With no company name configured, Memo3 and Memo5 print empty. Once the name is set, the next
// print shows it in Memo3 with the ampersand intact, and the cleared Memo44 stays empty.
TEST_F(TravelOrderPageTest, TheCompanyDetailsAreDecodedAndEmptyWhenUnset)
{
    const qint64 id = addOrder();
    copyTemplate();
    openPage();
    clickRow(id);
    click("btnPrintTravelOrder");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].find("Memo3")->text, "");
    EXPECT_EQ(previews[0].find("Memo5")->text, "");
    setConfig(ConfigKeys::CompanyName, QStringLiteral("Fleet & Sons Kft."));
    click("btnPrintTravelOrder");
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].find("Memo3")->text, "Fleet & Sons Kft.");
    EXPECT_EQ(previews[1].find("Memo44")->text, ""); // cleared
}

// The template is the one beside the program, not one in the working folder.
TEST_F(TravelOrderPageTest, PrintWithoutTheTemplateSaysSoAndShowsNoPreview)
{
    // The template is copied only into the working folder. Print looks in the template folder,
    // finds nothing, shows the error under the caption Print, makes no preview and leaves the
    // error log's size unchanged.
    const qint64 id = addOrder();
    copyTemplateInto(QDir::currentPath());
    openPage();
    clickRow(id);
    const qint64 logSize = errorLogSize();
    dialogs.expect(Kind::Error, "The report template travelorder.lrf was not found. No report was made.");
    click("btnPrintTravelOrder");
    EXPECT_TRUE(previews.empty());
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Print");
    EXPECT_EQ(errorLogSize(), logSize);
}

// Without a folder set, the templates are those beside the program.
TEST(RecordPrintFolder, TheProgramsFolderByDefault)
{
    // An empty folder setting falls back to the application's own directory.
    RecordPrint::setTemplateFolder(QString());
    EXPECT_EQ(RecordPrint::templateFolder(), QCoreApplication::applicationDirPath());
}

TEST_F(TravelOrderPageTest, ATemplateWithoutAnObjectIsToldInPlainWords)
{
    const qint64 id = addOrder();
    // Renaming Memo50 leaves the template without an object print fills. The error names the
    // missing object.
    copyTemplate("<Name Value=\"Memo50\"/>", "<Name Value=\"Memo500\"/>");
    openPage();
    clickRow(id);
    const qint64 logSize = errorLogSize();
    dialogs.expect(Kind::Error, "The report could not be made: Memo50");
    click("btnPrintTravelOrder");
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Print");
    EXPECT_EQ(errorLogSize(), logSize);

    // An unknown element right after the root element makes the template fail as well. The
    // expected message is the same prefix with nothing after it.
    copyTemplate("<LazReport>", "<LazReport><broken>");
    dialogs.expect(Kind::Error, "The report could not be made: ");
    click("btnPrintTravelOrder");
    EXPECT_TRUE(previews.empty());
}

// A template that is no regular file (a pipe that nothing writes to, a link to /dev/zero) is
// told at once, not waited on or read without end; the late writer of the pipe would send the
// sample template.
class TravelOrderTemplateSource : public TravelOrderPageTest,
                                  public ::testing::WithParamInterface<EndlessSource::Kind> {};

TEST_P(TravelOrderTemplateSource, ThatIsNoRegularFileIsToldAtOnce)
{
    const qint64 id = addOrder();
    openPage();
    clickRow(id);
    const QString path = QDir(RecordPrint::templateFolder()).filePath(QStringLiteral("travelorder.lrf"));
    QFile sample(sampleTemplate);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The source is held in an optional so it can be destroyed before the assertions, whatever
    // print did with it.
    std::optional<EndlessSource> source;
    source.emplace(GetParam(), path, sample.readAll());
    ASSERT_TRUE(source->made());
    const qint64 logSize = errorLogSize();
    // The message gives the path with native separators.
    dialogs.expect(Kind::Error, QStringLiteral("The report could not be made: The file \"%1\" could not be read: it is "
                                               "not a regular file, but a pipe, a device or a socket")
                                    .arg(QDir::toNativeSeparators(path)));
    click("btnPrintTravelOrder");
    // Read before reset: had print opened the pipe for reading, the late writer would have sent
    // the sample.
    const bool pipeWasRead = source->lateWriterSent();
    source.reset();
    EXPECT_FALSE(pipeWasRead) << "the print waited on the pipe";
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Print");
    EXPECT_EQ(errorLogSize(), logSize);
}

INSTANTIATE_TEST_SUITE_P(Templates, TravelOrderTemplateSource,
                         ::testing::Values(EndlessSource::Kind::PipeWithoutWriter, EndlessSource::Kind::ZeroDevice),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// Print stays disabled while a new order is being entered. It is enabled once a stored order is
// clicked, or right after a new order is saved.
TEST_F(TravelOrderPageTest, PrintIsOffUntilAStoredOrderIsClicked)
{
    const qint64 id = addOrder();
    openPage();
    click("btnNewTravelOrder");
    EXPECT_FALSE(enabled("btnPrintTravelOrder"));
    click("btnCancelTravelOrder");
    clickRow(id);
    EXPECT_TRUE(enabled("btnPrintTravelOrder"));

    // An order just saved is the selected one: it prints without a click.
    click("btnNewTravelOrder");
    click("btnSaveTravelOrder");
    ASSERT_EQ(count("SELECT COUNT(*) FROM TRAVELORDER"), 2);
    EXPECT_TRUE(enabled("btnPrintTravelOrder"));
}

// The filled preview is written as a PDF and read back with pdftotext. The TOID, 1234.5, OPEN and
// a name holding brackets, an ampersand and braces all appear literally.
TEST_F(TravelOrderPageTest, TheSampleFormAsPdfHoldsTheTypedTextsLiterally)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
    Builders::insertRow(conn(), QStringLiteral("PEOPLE"), {{"FULLNAME", "[A] & {B}"}, {"DRIVER", 1}, {"ACTIVE", 1}});
    const qint64 id = addOrder({{"TOID", "TO_42"}, {"TOTALCOST", 1234.5}, {"DRIVERNAME", "[A] & {B}"}});
    copyTemplate();
    openPage();
    clickRow(id);
    click("btnPrintTravelOrder");
    ASSERT_EQ(previews.size(), 1u);
    const QString pdf = QDir::current().filePath(QStringLiteral("order.pdf"));
    ASSERT_TRUE(ReportPainter::writePdf(previews[0], pdf));
    QProcess read;
    read.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A 30 second limit makes a hung pdftotext fail the test instead of blocking it.
    ASSERT_TRUE(read.waitForFinished(30000));
    const QString textOfPdf = QString::fromUtf8(read.readAllStandardOutput());
    EXPECT_TRUE(textOfPdf.contains("TO_42")) << textOfPdf.toStdString();
    EXPECT_TRUE(textOfPdf.contains("1234.5")) << textOfPdf.toStdString();
    EXPECT_TRUE(textOfPdf.contains("[A] & {B}")) << textOfPdf.toStdString();
    EXPECT_TRUE(textOfPdf.contains("OPEN")) << textOfPdf.toStdString();
}

} // namespace
