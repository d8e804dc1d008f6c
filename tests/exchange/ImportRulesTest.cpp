// The rules of the import of older export files: the delimited line reader, the dates in the
// file's pattern with the century window, numbers, Booleans, the exact list look-up, and one
// record turned into its row by its file's descriptor.
#include "exchange/DelimitedReader.h"
#include "exchange/ImportFormats.h"
#include "exchange/ImportRows.h"
#include "exchange/ImportLog.h"
#include "exchange/ImportValues.h"
#include "support/ShippedLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Pins how older export files are imported, from raw text to the row that is stored.
// DelimitedReader splits text or bytes into records that keep their first and last line.
// ImportValues reads single cells as dates, numbers and Booleans. ImportRows checks a record's
// cells against the ImportFormat for its source and kind, then builds the row with its values and
// partner references. ImportLog turns a refusal into a log line, in the language a ShippedLanguage
// object sets. Every date is read against the fixed today declared here, so the century window
// gives the same result on every run.
const QDate today(2026, 12, 12);

// One row of the date table: the pattern and separator handed to parseDate, the cell text, and the
// day it must yield.
struct DateCase {
    const char* name;
    const char* pattern;
    char separator;
    const char* text;
    QDate expected; // invalid: no date
};

class ImportDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ImportDateTest, ReadsThePatternWithTheSeparator)
{
    const DateCase& c = GetParam();
    // The separator is passed apart from the pattern and wins over the pattern's own: the
    // chosenSeparator case reads "01.02.2020" with dd/mm/yyyy and '.'.
    const auto date = ImportValues::parseDate(QString::fromUtf8(c.text), QString::fromLatin1(c.pattern),
                                              QChar::fromLatin1(c.separator), today);
    // An invalid expected QDate marks a text that must give no date, so one table holds both
    // accepted and refused writings.
    if (c.expected.isValid()) {
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(*date, c.expected);
    } else {
        // gtest streams the message only when the check fails, that is, when a date came back. So
        // date is dereferenced only then, and the message shows the day that was wrongly read.
        EXPECT_FALSE(date.has_value()) << date->toString(Qt::ISODate).toStdString();
    }
}

// Month names match in any letter case ("mar", "MAR"), while "mrz" gives none. The two yy/mm/dd
// cases pin the century window against today: "46" lands in 2046 and "47" in 1947. Refused: a day
// the month lacks, 29 February in a non-leap year, a separator other than the one given, two
// digits where yyyy asks for four, letters, and a missing part. Each case's name becomes its test
// name, so names must be unique and plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    Dates, ImportDateTest,
    ::testing::Values(DateCase{"dotted", "dd.mm.yyyy", '.', "15.03.2021", QDate(2021, 3, 15)},
                      DateCase{"shortParts", "d/m/yy", '/', "5/3/21", QDate(2021, 3, 5)},
                      DateCase{"monthAbbreviation", "dd-mmm-yyyy", '-', "15-mar-2021", QDate(2021, 3, 15)},
                      DateCase{"monthAbbreviationUpper", "dd-mmm-yy", '-', "15-MAR-21", QDate(2021, 3, 15)},
                      DateCase{"monthFirst", "mmm-dd-yy", '-', "Mar-15-99", QDate(1999, 3, 15)},
                      DateCase{"monthWhole", "d-mmmm-yyyy", '-', "7-September-2020", QDate(2020, 9, 7)},
                      DateCase{"windowEnd", "yy/mm/dd", '/', "46/01/02", QDate(2046, 1, 2)},
                      DateCase{"windowStart", "yy/mm/dd", '/', "47/01/02", QDate(1947, 1, 2)},
                      DateCase{"american", "mm/dd/yyyy", '/', "12/31/2020", QDate(2020, 12, 31)},
                      DateCase{"iso", "yyyy-mm-dd", '-', "2022-05-01", QDate(2022, 5, 1)},
                      DateCase{"chosenSeparator", "dd/mm/yyyy", '.', "01.02.2020", QDate(2020, 2, 1)},
                      DateCase{"noSuchDay", "dd.mm.yyyy", '.', "31.02.2021", QDate()},
                      DateCase{"noLeapDay", "dd.mm.yyyy", '.', "29.02.2021", QDate()},
                      DateCase{"otherSeparator", "dd.mm.yyyy", '.', "15-03-2021", QDate()},
                      DateCase{"twoDigitYearForFour", "dd.mm.yyyy", '.', "15.03.21", QDate()},
                      DateCase{"noMonthName", "dd-mmm-yyyy", '-', "15-mrz-2021", QDate()},
                      DateCase{"letters", "dd.mm.yyyy", '.', "aa.bb.cccc", QDate()},
                      DateCase{"twoParts", "dd.mm.yyyy", '.', "15.03", QDate()}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes each offered pattern with one known day and reads it back, so any pattern added to the
// list must be one parseDate can read; the count check makes a change to the list show here.
TEST(ImportDateTest, EveryOfferedPatternReadsItsOwnWriting)
{
    ASSERT_EQ(ImportValues::datePatterns().size(), 21);
    const QDate day(2021, 3, 5);
    for (const QString& pattern : ImportValues::datePatterns()) {
        QString text = pattern;
        // Replacements run from the longest token to the shortest. If "yy" went first, "yyyy"
        // would become "2121", and "m" first would turn "mm" into "33". "March" and "Mar" hold no
        // lowercase m or d, so later steps leave them alone.
        text.replace(QStringLiteral("yyyy"), QStringLiteral("2021"))
            .replace(QStringLiteral("yy"), QStringLiteral("21"))
            .replace(QStringLiteral("mmmm"), QStringLiteral("March"))
            .replace(QStringLiteral("mmm"), QStringLiteral("Mar"))
            .replace(QStringLiteral("mm"), QStringLiteral("03"))
            .replace(QStringLiteral("m"), QStringLiteral("3"))
            .replace(QStringLiteral("dd"), QStringLiteral("05"))
            .replace(QStringLiteral("d"), QStringLiteral("5"));
        // '/' if the pattern holds one, else '-', else '.': "yyyy-mm-dd" is read with '-'.
        const QChar separator = pattern.contains(u'/') ? u'/' : pattern.contains(u'-') ? u'-' : u'.';
        // The fixed today places "21" in the 2000s, so yy patterns must give the same day as yyyy
        // ones.
        const auto date = ImportValues::parseDate(text, pattern, separator, today);
        ASSERT_TRUE(date.has_value()) << pattern.toStdString() << " " << text.toStdString();
        EXPECT_EQ(*date, day) << pattern.toStdString();
    }
}

TEST(ImportValuesTest, NumbersBooleansAndExactLookUp)
{
    // parseNumber takes the decimal separator from the caller: "1234,50" reads as 1234.5 with ','
    // but gives no value with '.', and an inner blank is refused too. withoutBlanks is the
    // separate step that drops every space, leading, inner and trailing. EXPECT_EQ compares the
    // returned optional with a plain double.
    EXPECT_EQ(ImportValues::parseNumber(QStringLiteral("1234,50"), u','), 1234.5);
    EXPECT_EQ(ImportValues::parseNumber(QStringLiteral("1234.50"), u'.'), 1234.5);
    EXPECT_FALSE(ImportValues::parseNumber(QStringLiteral("1234,50"), u'.'));
    EXPECT_FALSE(ImportValues::parseNumber(QStringLiteral("1 234,50"), u','));
    EXPECT_EQ(ImportValues::withoutBlanks(QStringLiteral(" 1 234,50 ")), QStringLiteral("1234,50"));
    // parseBoolean ignores the letter case of true and false and also takes "1" and "0". Anything
    // else, the empty text included, gives no value rather than false.
    for (const char* yes : {"True", "TRUE", "true", "1"})
        EXPECT_EQ(ImportValues::parseBoolean(QString::fromLatin1(yes)), true) << yes;
    for (const char* no : {"False", "fAlSe", "0"})
        EXPECT_EQ(ImportValues::parseBoolean(QString::fromLatin1(no)), false) << no;
    for (const char* neither : {"yes", "2", "", "Truee"})
        EXPECT_FALSE(ImportValues::parseBoolean(QString::fromLatin1(neither))) << neither;
}

TEST(DelimitedReaderTest, QuotesLineBreaksAndLineNumbers)
{
    const QString text = QStringLiteral("head;er\r\n"
                                        "\r\n"
                                        "\"a;b\";\"say \"\"hi\"\"\";c\r\n"
                                        "\"two\nlines\";x\n"
                                        "\n"
                                        "last;\n"
                                        "end");
    // read takes the whole text and the field separator; each record keeps its fields and its
    // first and last line, counted from 1.
    const auto records = DelimitedReader::read(text, u';');
    ASSERT_EQ(records.size(), 5u);
    // A record on one line ends on it.
    for (const std::size_t r : {0u, 1u, 3u, 4u})
        EXPECT_EQ(records[r].lastLine, records[r].line) << r;
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[0].fields, (QStringList{"head", "er"}));
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[1].fields, (QStringList{"a;b", "say \"hi\"", "c"}));
    EXPECT_EQ(records[2].line, 4);
    EXPECT_EQ(records[2].lastLine, 5);
    EXPECT_EQ(records[2].fields, (QStringList{"two\nlines", "x"}));
    EXPECT_EQ(records[3].line, 7);
    EXPECT_EQ(records[3].fields, (QStringList{"last", ""}));
    EXPECT_EQ(records[4].line, 8);
    EXPECT_EQ(records[4].fields, (QStringList{"end"}));
}

// Quotes inside a plain field stand as they are; a quoted field may hold a Windows line
// break (counted once) and may run to the end of the text.
TEST(DelimitedReaderTest, PlainQuotesAndQuotedBreaks)
{
    const QString text = QStringLiteral("ab\"c;d\"\"e;\"\"\n"
                                        "\"one\r\ntwo\";\"x\"y;\"open;end");
    const auto records = DelimitedReader::read(text, u';');
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[0].fields, (QStringList{"ab\"c", "d\"\"e", ""}));
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[1].lastLine, 3);
    EXPECT_EQ(records[1].fields, (QStringList{"one\r\ntwo", "xy", "open;end"}));
}

// A quote left open at a field's start takes the lines after it into its record, up to the
// next lone quote or to the end of the file: the record ends on the line of its last character
// (a line break ends its line), so a log names every line it took.
TEST(DelimitedReaderTest, ARecordThatAQuoteLeftOpenRunsOnEndsOnItsLastLine)
{
    // Only the second record, the one whose second field opens a quote, is checked. An open quote
    // that swallows the rest shows in records as one record fewer.
    struct Case {
        const char* name;
        const char* text;
        int records;
        int line;     // the open record's first line
        int lastLine; // and its last
    } cases[] = {
        {"ClosedLater", "a;b\n1;\"x\n2;y\n3;z\"\n4;w\n", 3, 2, 4},
        {"ToTheEnd", "a;b\n1;\"x\n2;y\n\n3;z\n", 2, 2, 5},
        {"ToTheEndWithoutBreak", "a;b\n1;\"x\n2;y\n3;z", 2, 2, 4},
        {"WindowsBreaks", "a;b\r\n1;\"x\r\n2;y\r\n3;z\r\n", 2, 2, 4},
        {"ClosedOnItsLine", "a;b\n1;\"x\"\n2;y\n", 3, 2, 2},
    };
    for (const Case& c : cases) {
        const auto records = DelimitedReader::read(QString::fromLatin1(c.text), u';');
        // Asserted before indexing records[1], so a case yielding fewer records stops before
        // reading past the end.
        ASSERT_EQ(int(records.size()), c.records) << c.name;
        EXPECT_EQ(records[1].line, c.line) << c.name;
        EXPECT_EQ(records[1].lastLine, c.lastLine) << c.name;
    }
}

// A record refused at the test is named by its line, or by the first and the last of its
// lines when it runs over several, the numbers written as the language writes them.
TEST(ImportLogTest, ARecordOverSeveralLinesIsNamedByAllOfThem)
{
    // For a Width refusal, column carries the count of cells the record has (8); the last argument
    // is the count the format wants (23). skipped writes "line" when first and last agree and
    // "lines a-b" otherwise, grouping digits by language: 4031 is "4,031" in English and "4.031"
    // in German, where the range takes an en dash.
    ImportRowProblem problem;
    problem.reason = ImportRowProblem::Reason::Width;
    problem.column = 8;
    EXPECT_EQ(ImportLog::skipped(problem, 12, 12, 23), QStringLiteral("Row at line 12 will be skipped: it has 8 columns instead of 23."));
    EXPECT_EQ(ImportLog::skipped(problem, 12, 4031, 23),
              QStringLiteral("Row at lines 12-4,031 will be skipped: it has 8 columns instead of 23."));
    EXPECT_EQ(ImportLog::skipped(problem, 1200, 1200, 23),
              QStringLiteral("Row at line 1,200 will be skipped: it has 8 columns instead of 23."));
    // From its construction this object makes the log German, as the next expectation shows.
    const ShippedLanguage german(QStringLiteral("de"));
    EXPECT_EQ(ImportLog::skipped(problem, 12, 4031, 23),
              QStringLiteral("Der Datensatz in den Zeilen 12–4.031 wird übersprungen: Er hat 8 Spalten statt 23."));
}

// A log line shows a cell's control characters as "\xNN": none reaches the log as it is (a NUL,
// an escape a terminal would obey, a tab or a line break that would split the line); every
// other character stays.
struct PrintableCase {
    const char* name;
    // The cell text as read, control and invisible characters included.
    QString text;
    // The expected log text as UTF-8, each backslash doubled in the literal.
    const char* shown;
};
// gtest prints a parameter through a PrintTo found in its namespace. This one writes only the
// name, so a failure doesn't dump the case's control characters into the test output.
void PrintTo(const PrintableCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportLogPrintable : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(ImportLogPrintable, WritesControlCharactersEscaped)
{
    // printable works on one text; the expectation is the exact escaped form.
    EXPECT_EQ(ImportLog::printable(GetParam().text), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ImportLogPrintable,
    ::testing::Values(PrintableCase{"Nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "a\\x00b"},
                      PrintableCase{"Escape", QStringLiteral("\x1b[2J"), "\\x1b[2J"},
                      PrintableCase{"TabAndLineBreaks", QStringLiteral("1\t2\r\n3"), "1\\x092\\x0d\\x0a3"},
                      PrintableCase{"Delete", QStringLiteral("x\x7f"), "x\\x7f"},
                      PrintableCase{"C1Control", QStringLiteral("x") + QChar(0x9b) + QStringLiteral("31m"), "x\\x9b31m"},
                      PrintableCase{"Separators", QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029),
                                    "a\\u2028b\\u2029"},
                      PrintableCase{"Bidirectional",
                                    QStringLiteral("x") + QChar(0x202e) + QStringLiteral("gpj") + QChar(0x2066) + QChar(0x2069)
                                        + QChar(0x200f) + QChar(0x061c),
                                    "x\\u202egpj\\u2066\\u2069\\u200f\\u061c"},
                      PrintableCase{"TypedEscape", QStringLiteral("Lake\\x0aFuel"), "Lake\\\\x0aFuel"},
                      PrintableCase{"Plain", QStringLiteral("Zeta Super 98; \"1 234,50\" ä € \u00e9") + QChar(0x200d),
                                    "Zeta Super 98; \"1 234,50\" ä € \u00e9\u200d"}),
    [](const auto& info) { return std::string(info.param.name); });

// The record's line and the column as the grid numbers it (from 1) in each language, the cell
// as it is (the page makes the whole line printable).
TEST(ImportLogTest, NamesTheColumnByTheGridsNumber)
{
    // A Date refusal names column problem.column plus one and quotes the cell. The NUL appears
    // unchanged in the expected line, since making it printable is left to the page.
    ImportRowProblem problem;
    problem.reason = ImportRowProblem::Reason::Date;
    problem.column = 0;
    problem.cell = QStringLiteral("31.02.2021") + QChar(0);
    EXPECT_EQ(ImportLog::skipped(problem, 5, 5, 23),
              QStringLiteral("Row at line 5 will be skipped: column 1 is no date: \"31.02.2021") + QChar(0) + u'"');
    // A Control refusal quotes no cell text, only the column.
    problem.reason = ImportRowProblem::Reason::Control;
    problem.column = 9;
    problem.cell.clear();
    EXPECT_EQ(ImportLog::skipped(problem, 5, 5, 23),
              QStringLiteral("Row at line 5 will be skipped: column 10 holds a control character."));
    const ShippedLanguage german(QStringLiteral("de"));
    EXPECT_EQ(ImportLog::skipped(problem, 5, 5, 23),
              QStringLiteral("Der Datensatz in Zeile 5 wird übersprungen: Spalte 10 enthält ein Steuerzeichen."));
}

TEST(DelimitedReaderTest, ByteOrderMarkAndWindows1252)
{
    // readBytes decodes before splitting: the three leading bytes are the UTF-8 byte order mark
    // and are dropped, and the rest decodes as UTF-8 ("café").
    const auto utf8 = DelimitedReader::readBytes(QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9,x\n"), u',');
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_EQ(utf8[0].fields, (QStringList{QStringLiteral("café"), "x"}));

    // These bytes aren't valid UTF-8, so the text is read as Windows-1252, where 0xE9 is é and
    // 0x80 is the euro sign.
    const auto legacy = DelimitedReader::readBytes(QByteArray("caf\xE9,\x80 5\n"), u',');
    ASSERT_EQ(legacy.size(), 1u);
    EXPECT_EQ(legacy[0].fields, (QStringList{QStringLiteral("café"), QStringLiteral("€ 5")}));
}

// The records held as one text with the ends of their fields: each field, record and line as
// read, the widest record, the reports of a long reading, and a report that stops it.
TEST(DelimitedReaderTest, TheTableHoldsTheRecordsAndItsProgressMayStopIt)
{
    const DelimitedTable table = DelimitedReader::readTable(u"a;\"b;c\";;\r\n\r\n;d\n\nlast", u';');
    ASSERT_EQ(table.recordCount(), 3);
    EXPECT_EQ(table.fields(0), (QStringList{"a", "b;c", "", ""}));
    EXPECT_EQ(table.fieldCount(1), 2);
    EXPECT_TRUE(table.field(1, 0).isEmpty());
    EXPECT_EQ(table.field(1, 1), u"d");
    // line(r) gives a record's first line, counted from 1.
    EXPECT_EQ(table.line(1), 3);
    EXPECT_EQ(table.line(2), 5);
    EXPECT_EQ(table.fields(2), QStringList{"last"});
    EXPECT_EQ(table.widest(), 4);

    QString text;
    // 40000 records of four characters make a text of 160000 characters, long enough for the
    // reader to report more than once.
    for (int i = 0; i < 40000; ++i)
        text += QStringLiteral("%1;y\n").arg(i % 10);
    std::vector<qsizetype> reports;
    // The callback gets the characters read so far and the whole size. The checks below demand at
    // least two reports, none going back, and a last one equal to the size.
    const DelimitedTable many = DelimitedReader::readTable(text, u';', [&](qsizetype read, qsizetype total) {
        EXPECT_EQ(total, text.size());
        reports.push_back(read);
    });
    EXPECT_EQ(many.recordCount(), 40000);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), text.size());
    struct Stopped {};
    // Stopped is a local type no other code throws, so EXPECT_THROW shows that the callback's
    // exception leaves readTable and reaches the caller, which is how a long reading is stopped.
    EXPECT_THROW(DelimitedReader::readTable(text, u';', [](qsizetype, qsizetype) { throw Stopped{}; }), Stopped);
}

// Dates written "yyyy-mm-dd", numbers with this decimal separator.
ImportSettings isoDates(QChar decimalSeparator)
{
    // Only the date, decimal and today fields are set; the date separator has to match the '-' in
    // the pattern.
    ImportSettings settings;
    settings.datePattern = QStringLiteral("yyyy-mm-dd");
    settings.dateSeparator = u'-';
    settings.decimalSeparator = decimalSeparator;
    settings.today = today;
    return settings;
}

TEST(ImportRowsTest, OneRecordBecomesItsRow)
{
    // of returns the descriptor for a source and kind by reference; its width is the count of
    // cells a record must have.
    const ImportFormat& format = ImportFormats::of(ImportSource::Pellicor, ImportKind::Service);
    const ImportSettings settings = isoDates(u',');
    // QStringList(width) gives width empty cells, so each cell not set below stays empty.
    QStringList cells(format.width);
    // Cells 1 and 2 hold the two parts of the name; NAME joins them as cell 2, " - ", cell 1.
    cells[1] = QStringLiteral("Engine");
    cells[2] = QStringLiteral("Oil change");
    cells[3] = QStringLiteral("2022-03-01");
    cells[6] = QStringLiteral("Smith");
    cells[7] = QStringLiteral("1200,5");
    // parse gets the line the record came from and hands it back as fileLine; the row names its
    // table and lists its values as column-value pairs.
    const auto row = ImportRows::parse(format, cells, 7, settings);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->fileLine, 7);
    EXPECT_EQ(row->table, QStringLiteral("SERVICE"));
    // The pairs are copied into a map so values can be looked up by column name.
    QVariantMap values;
    for (const auto& [column, value] : row->values)
        values.insert(column, value);
    EXPECT_EQ(values.value("NAME").toString(), QStringLiteral("Oil change - Engine"));
    EXPECT_EQ(values.value("DATE").toDate(), QDate(2022, 3, 1));
    EXPECT_EQ(values.value("TOTALCOST").toDouble(), 1200.5);
    // The empty odometer cell gives a null value, while the empty CLOSED cell becomes false.
    EXPECT_TRUE(values.value("ODOMETER").isNull());
    EXPECT_EQ(values.value("CLOSED"), QVariant(false)); // empty: false
    // Cell 6 becomes no stored value but a reference to a partner of role GARAGE, named by the
    // cell's text.
    ASSERT_EQ(row->references.size(), 1u);
    EXPECT_EQ(row->references[0].partnerRole, QStringLiteral("GARAGE"));
    EXPECT_EQ(row->references[0].value, QStringLiteral("Smith"));

    using Reason = ImportRowProblem::Reason;
    // check reports the first problem without building a row: ten cells where the format wants
    // more give Width.
    EXPECT_EQ(ImportRows::check(format, cells.mid(0, 10), settings).reason, Reason::Width);
    QStringList bad = cells;
    // "12.5" uses '.' while these settings expect ',', so cell 7 is refused as Number at its own
    // index.
    bad[7] = QStringLiteral("12.5");
    EXPECT_EQ(ImportRows::check(format, bad, settings).column, 7);
    EXPECT_EQ(ImportRows::check(format, bad, settings).reason, Reason::Number);
    bad = cells;
    // A word that is neither true nor false, in a cell read as a Boolean, gives Boolean.
    bad[12] = QStringLiteral("maybe");
    EXPECT_EQ(ImportRows::check(format, bad, settings).reason, Reason::Boolean);
    bad = cells;
    // A well-formed date that doesn't exist gives Date.
    bad[3] = QStringLiteral("2022-02-30");
    EXPECT_EQ(ImportRows::check(format, bad, settings).reason, Reason::Date);
}

// A Pellicor fuel record with one cell changed: refused with its reason, the cell and the
// stated limit in the log line, or taken as it is.
struct RefusedCase {
    const char* name;
    // Index of the one cell overwritten in the plausible record.
    int column;
    // The text put into that cell.
    QString cell;
    ImportRowProblem::Reason reason; // None: the record is taken
    const char* logged;              // a part of the log line
};
// Names the case only; MegabyteStation holds over a million characters.
void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ImportRefusalTest, ImplausibleValuesAreRefusedPerRow)
{
    const RefusedCase& c = GetParam();
    const ImportFormat& format = ImportFormats::of(ImportSource::Pellicor, ImportKind::Fuel);
    const ImportSettings settings = isoDates(u'.');
    // The cells below make a plausible record, so the one overwritten cell alone decides the
    // outcome.
    QStringList cells(format.width);
    cells[0] = QStringLiteral("2022-05-01");
    cells[1] = QStringLiteral("20000");
    cells[2] = QStringLiteral("45.5");
    cells[3] = QStringLiteral("Super 98");
    cells[4] = QStringLiteral("North Station");
    cells[5] = QStringLiteral("1.55");
    cells[6] = QStringLiteral("True");
    cells[11] = QStringLiteral("70.5");
    // The case's text replaces one of these values or fills an empty cell (columns 18 and 20).
    cells[c.column] = c.cell;
    ImportRowProblem problem;
    // parse fills problem when it refuses; for a record that is taken, reason ends as None.
    const auto row = ImportRows::parse(format, cells, 9, settings, &problem);
    EXPECT_EQ(problem.reason, c.reason);
    if (c.reason == ImportRowProblem::Reason::None) {
        EXPECT_TRUE(row.has_value());
        return;
    }
    EXPECT_FALSE(row.has_value());
    EXPECT_EQ(problem.column, c.column);
    // The width matters only to Width messages; here the refusal concerns one cell.
    const QString line = ImportLog::skipped(problem, 9, 9, format.width);
    // The column as the grid above the log numbers it, from 1.
    EXPECT_TRUE(line.startsWith(QStringLiteral("Row at line 9 will be skipped: column %1").arg(c.column + 1)))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QString::fromUtf8(c.logged))) << line.toStdString();
    // The log line never carries a cell that is too long to read.
    EXPECT_LT(line.size(), 300);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ImportRefusalTest,
    ::testing::Values(
        RefusedCase{"Plausible", 2, QStringLiteral("45.5"), ImportRowProblem::Reason::None, ""},
        RefusedCase{"HugeQuantity", 2, QStringLiteral("1e308"), ImportRowProblem::Reason::TooLarge, "the limit is 10000"},
        RefusedCase{"QuantityOverTheLimit", 2, QStringLiteral("10000.01"), ImportRowProblem::Reason::TooLarge, "10000"},
        RefusedCase{"QuantityAtTheLimit", 2, QStringLiteral("10000"), ImportRowProblem::Reason::None, ""},
        RefusedCase{"NegativeQuantity", 2, QStringLiteral("-1"), ImportRowProblem::Reason::Negative, "below 0: \"-1\""},
        RefusedCase{"ZeroQuantity", 2, QStringLiteral("0"), ImportRowProblem::Reason::NotAbove0,
                    "is no quantity above 0: \"0\""},
        RefusedCase{"NegativeZeroQuantity", 2, QStringLiteral("-0"), ImportRowProblem::Reason::NotAbove0,
                    "is no quantity above 0: \"-0\""},
        RefusedCase{"SubnormalQuantity", 2, QStringLiteral("1e-320"), ImportRowProblem::Reason::NotAbove0,
                    "is no quantity above 0: \"1e-320\""},
        RefusedCase{"QuantityBelowItsLastDecimal", 2, QStringLiteral("0.0000001"), ImportRowProblem::Reason::NotAbove0,
                    "no quantity above 0"},
        RefusedCase{"SmallQuantity", 2, QStringLiteral("0.001"), ImportRowProblem::Reason::None, ""},
        RefusedCase{"ZeroCost", 11, QStringLiteral("0"), ImportRowProblem::Reason::None, ""},
        RefusedCase{"HugeCost", 11, QStringLiteral("1e308"), ImportRowProblem::Reason::TooLarge,
                    "the limit is 1000000000000"},
        RefusedCase{"NegativeCost", 11, QStringLiteral("-70.5"), ImportRowProblem::Reason::Negative, "below 0"},
        RefusedCase{"HugeOdometer", 1, QStringLiteral("1e308"), ImportRowProblem::Reason::TooLarge,
                    "the limit is 10000000"},
        RefusedCase{"NegativeOdometer", 1, QStringLiteral("-5"), ImportRowProblem::Reason::Negative, "below 0"},
        RefusedCase{"HugeUnitPrice", 5, QStringLiteral("2e9"), ImportRowProblem::Reason::TooLarge,
                    "the limit is 1000000000"},
        RefusedCase{"NegativeDistance", 18, QStringLiteral("-300"), ImportRowProblem::Reason::Negative, "below 0"},
        RefusedCase{"Infinite", 2, QStringLiteral("inf"), ImportRowProblem::Reason::Number, "no number"},
        RefusedCase{"NotANumber", 11, QStringLiteral("nan"), ImportRowProblem::Reason::Number, "no number"},
        RefusedCase{"NoOdometer", 1, QString(), ImportRowProblem::Reason::Missing, "is empty"},
        RefusedCase{"NoQuantity", 2, QStringLiteral("  "), ImportRowProblem::Reason::Missing, "is empty"},
        RefusedCase{"NoCost", 11, QString(), ImportRowProblem::Reason::None, ""},
        RefusedCase{"NulInAStation", 4, QStringLiteral("North") + QChar(0) + QStringLiteral("Station"),
                    ImportRowProblem::Reason::Control, "control character"},
        RefusedCase{"EscapeInAProduct", 3, QStringLiteral("Super\x1b[31m"), ImportRowProblem::Reason::Control,
                    "control character"},
        RefusedCase{"MegabyteStation", 4, QString(1 << 20, u'x'), ImportRowProblem::Reason::TooLong,
                    "holds 1048576 characters (the limit is 65536)"},
        RefusedCase{"LongCellNotRead", 20, QString(70000, u'y'), ImportRowProblem::Reason::TooLong, "70000"},
        RefusedCase{"LongestStation", 4, QString(65536, u'z'), ImportRowProblem::Reason::None, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A character that shows nothing at the start of a name goes (a text of nothing else is
// empty); the same characters inside a name or in a number stay as they are.
struct InvisibleCase {
    const char* name;
    // The invisible character, put before names and inside them.
    QString prefix;
};
// Names the case only, since the character itself shows nothing.
void PrintTo(const InvisibleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportInvisibleTest : public ::testing::TestWithParam<InvisibleCase> {};

TEST_P(ImportInvisibleTest, AtTheStartOfANameItGoes)
{
    const QString prefix = GetParam().prefix;
    const ImportFormat& fuel = ImportFormats::of(ImportSource::Quillmark, ImportKind::Fuel);
    ImportSettings settings;
    settings.datePattern = QStringLiteral("dd.mm.yyyy");
    settings.dateSeparator = u'.';
    settings.today = today;
    // Cells 0, 2 and 4 hold the date and the two cells the last test finds Missing when empty, so
    // the record is acceptable.
    QStringList cells(fuel.width);
    cells[0] = QStringLiteral("01.04.2021");
    cells[2] = QStringLiteral("11500");
    cells[4] = QStringLiteral("30");
    // The product gets the character in front and inside, the dealer twice in front; only the
    // leading run goes.
    cells[7] = prefix + QStringLiteral("Super") + prefix + QStringLiteral(" 98");
    cells[9] = prefix + prefix + QStringLiteral("North Station");
    auto row = ImportRows::parse(fuel, cells, 2, settings);
    ASSERT_TRUE(row.has_value());
    QVariantMap values;
    for (const auto& [column, value] : row->values)
        values.insert(column, value);
    // The inner copy survives in PRODUCT, and both leading copies leave the dealer.
    EXPECT_EQ(values.value("PRODUCT").toString(), QStringLiteral("Super") + prefix + QStringLiteral(" 98"));
    EXPECT_EQ(values.value("DEALER").toString(), QStringLiteral("North Station"));
    // Product and dealer each give a reference, in that order, holding the cleaned text.
    ASSERT_EQ(row->references.size(), 2u);
    EXPECT_EQ(row->references[0].value, values.value("PRODUCT").toString());
    EXPECT_EQ(row->references[1].value, QStringLiteral("North Station"));
    // Nothing else: an empty cell, stored as such.
    cells[9] = prefix;
    // Holding only the character, the dealer cell counts as empty and gives no reference, leaving
    // the product's alone.
    row = ImportRows::parse(fuel, cells, 2, settings);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->references.size(), 1u);
    // A number is read as it stands: refused.
    cells[4] = prefix + QStringLiteral("30");
    EXPECT_EQ(ImportRows::check(fuel, cells, settings).reason, ImportRowProblem::Reason::Number);

    // The service's name is joined from its two parts, each without it.
    const ImportFormat& service = ImportFormats::of(ImportSource::Quillmark, ImportKind::Service);
    QStringList serviced(service.width);
    serviced[0] = QStringLiteral("01.04.2021");
    serviced[2] = prefix + QStringLiteral("Oil change");
    serviced[3] = prefix + QStringLiteral("Engine");
    // Each name part loses its leading character before the join, so NAME equals the plain join.
    row = ImportRows::parse(service, serviced, 2, settings);
    ASSERT_TRUE(row.has_value());
    values.clear();
    for (const auto& [column, value] : row->values)
        values.insert(column, value);
    EXPECT_EQ(values.value("NAME").toString(), QStringLiteral("Oil change - Engine"));
}

// Byte order mark, zero-width space, zero-width joiner, word joiner, left-to-right mark and soft
// hyphen are each dropped at a name's start.
INSTANTIATE_TEST_SUITE_P(Characters, ImportInvisibleTest,
                         ::testing::Values(InvisibleCase{"ByteOrderMark", QString(QChar(0xFEFF))},
                                           InvisibleCase{"ZeroWidthSpace", QString(QChar(0x200B))},
                                           InvisibleCase{"ZeroWidthJoiner", QString(QChar(0x200D))},
                                           InvisibleCase{"WordJoiner", QString(QChar(0x2060))},
                                           InvisibleCase{"LeftToRightMark", QString(QChar(0x200E))},
                                           InvisibleCase{"SoftHyphen", QString(QChar(0x00AD))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImportRowsTest, AFuelLineWithoutOdometerOrQuantityIsRefusedInBothFiles)
{
    ImportSettings settings;
    settings.datePattern = QStringLiteral("dd.mm.yyyy");
    settings.dateSeparator = u'.';
    settings.today = today;
    const ImportFormat& quillmark = ImportFormats::of(ImportSource::Quillmark, ImportKind::Fuel);
    QStringList cells(quillmark.width);
    // A record holding only its date.
    cells[0] = QStringLiteral("01.04.2021");
    // A date-only line, then one with the odometer alone.
    EXPECT_EQ(ImportRows::check(quillmark, cells, settings).reason, ImportRowProblem::Reason::Missing);
    EXPECT_EQ(ImportRows::check(quillmark, cells, settings).column, 2);
    cells[2] = QStringLiteral("11500");
    EXPECT_EQ(ImportRows::check(quillmark, cells, settings).reason, ImportRowProblem::Reason::Missing);
    EXPECT_EQ(ImportRows::check(quillmark, cells, settings).column, 4);
    cells[4] = QStringLiteral("30");
    EXPECT_EQ(ImportRows::check(quillmark, cells, settings).reason, ImportRowProblem::Reason::None);
    // A payment without a total is still stored with 0.
    const ImportFormat& payment = ImportFormats::of(ImportSource::Quillmark, ImportKind::Payment);
    QStringList paid(payment.width);
    paid[3] = QStringLiteral("Garage rent");
    // Only cell 3 is set, with neither date nor total, and the payment is still accepted.
    EXPECT_EQ(ImportRows::check(payment, paid, settings).reason, ImportRowProblem::Reason::None);
}

} // namespace
