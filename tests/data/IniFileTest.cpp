#include "data/AppError.h"
#include "data/IniFile.h"
#include "support/UnprivilegedUser.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Covers the lines a parser must tell apart: ';' and '#' comment lines, a line with no '=', blank
// lines, values holding '=', ';', a comma or quotes, keys with spaces, and three sections, the
// last with an apostrophe in its name.
const char* const Fixture =
    "; written by hand\n"
    "[Settings]\n"
    "FullScreen=1\n"
    "DefaultDecimal=0.000\n"
    "O_Offset=1,05\n"
    "AttachmentFolderName=/home/anna/My Pictures\n"
    "Query=a=b;c\n"
    "# a comment inside a section\n"
    "Quoted=\"as is\"\n"
    "not a key line\n"
    "\n"
    "[Modules]\n"
    "Database Import=0\n"
    "Online Data=1\n"
    "\n"
    "[Somebody Else's]\n"
    "Colour=red\n";

// Returns the permission bits, setuid, setgid and sticky included, read with POSIX stat. If stat
// fails it returns 0xFFFF, which no expected mode equals, so a missing file fails the check
// instead of passing it.
unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

// Gives each test a fresh temporary folder, removed with the fixture, and a file path inside it
// that SetUp does not create.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Trovadex.ini"));
    }
    QTemporaryDir dir;
    QString path;
};

} // namespace

// The lookup ignores case in both section and key, and the value comes back verbatim: quotes are
// kept, text after the first '=' is kept, and a ';' inside a value is not taken as a comment.
TEST_F(IniFileTest, EveryValueReadsBackAsWrittenWhateverTheCaseOfItsKey)
{
    TestFiles::writeAll(path, Fixture);
    const IniFile ini(path);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Settings", "FullScreen", "1"},
        {"settings", "FULLSCREEN", "1"},
        {"SETTINGS", "defaultdecimal", "0.000"},
        {"Settings", "O_Offset", "1,05"},
        {"Settings", "AttachmentFolderName", "/home/anna/My Pictures"},
        {"Settings", "Query", "a=b;c"},
        {"Settings", "Quoted", "\"as is\""},
        {"Modules", "database import", "0"},
        {"modules", "Online Data", "1"},
        {"Somebody Else's", "colour", "red"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("?")),
                  QString::fromUtf8(c.value))
            << c.section << "/" << c.key;
    // readFloat parses with the separator it is given, here ',', so '1,05' gives 1.05; 9 is the
    // default a failed parse would return.
    EXPECT_DOUBLE_EQ(ini.readFloat(QStringLiteral("Settings"), QStringLiteral("O_Offset"), 9, u','), 1.05);

    // The same values written by the program read back the same.
    IniFile written(dir.filePath(QStringLiteral("written.ini")));
    for (const auto& c : cases)
        written.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    // A new instance reads the file the writer produced, so the values are checked as they were
    // put on disk, not as one instance holds them in memory.
    const IniFile reread(written.fileName());
    for (const auto& c : cases)
        EXPECT_EQ(reread.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("?")),
                  QString::fromUtf8(c.value))
            << "written " << c.section << "/" << c.key;
    // A '#' line inside a section is a comment, not a key named by its text.
    EXPECT_EQ(ini.readString(QStringLiteral("Settings"), QStringLiteral("a comment inside a section"),
                             QStringLiteral("none")),
              QStringLiteral("none"));
    // Keys belong to their own section: FullScreen exists only under Settings.
    EXPECT_EQ(ini.readString(QStringLiteral("Modules"), QStringLiteral("FullScreen"), QStringLiteral("none")),
              QStringLiteral("none"));
    // The section name matches in any case, while the key names come back spelled as in the file
    // and in file order.
    EXPECT_EQ(ini.readKeys(QStringLiteral("modules")),
              QStringList({QStringLiteral("Database Import"), QStringLiteral("Online Data")}));
}

// Changing one value, with section and key given in other case, must leave every other line
// byte-identical and keep the key's own spelling on the changed line.
TEST_F(IniFileTest, OneWriteChangesOnlyItsOwnLine)
{
    TestFiles::writeAll(path, Fixture);
    IniFile ini(path);
    ini.writeString(QStringLiteral("modules"), QStringLiteral("DATABASE IMPORT"), QStringLiteral("1"));

    const QList<QByteArray> before = QByteArray(Fixture).split('\n');
    const QList<QByteArray> after = TestFiles::readAll(path).split('\n');
    // Equal line counts show the write replaced a line instead of adding one.
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] == "Database Import=0")
            EXPECT_EQ(after[i], QByteArray("Database Import=1")) << "the key keeps its spelling";
        else
            EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
    }
}

// A new key in an existing section goes inside that section, ahead of the next header, while a key
// in a section not yet present opens a new section at the end of the file.
TEST_F(IniFileTest, ANewKeyGoesIntoItsSectionAndANewSectionAtTheEnd)
{
    TestFiles::writeAll(path, Fixture);
    IniFile ini(path);
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("de"));
    ini.writeInteger(QStringLiteral("Email"), QStringLiteral("EmailPort"), 465);

    const IniFile again(path);
    EXPECT_EQ(again.readString(QStringLiteral("Settings"), QStringLiteral("Language"), {}), QStringLiteral("de"));
    EXPECT_EQ(again.readInteger(QStringLiteral("Email"), QStringLiteral("EmailPort"), 0), 465);
    const QByteArray text = TestFiles::readAll(path);
    // Language=de comes before the [Modules] header, so it sits inside [Settings].
    EXPECT_LT(text.indexOf("Language=de"), text.indexOf("[Modules]"));
    // The new section and its key are the last two lines, each ending in a newline.
    EXPECT_TRUE(text.endsWith("[Email]\nEmailPort=465\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("not a key line\n")) << "unknown lines stay";
    EXPECT_TRUE(text.startsWith("; written by hand\n")) << "comments stay";
}

// Reading a file that does not exist returns the default and creates nothing; only the first write
// creates the file, holding just the one section and key.
TEST_F(IniFileTest, AMissingFileGivesDefaultsAndIsCreatedByTheFirstWriteReadableByItsOwnerOnly)
{
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 1), 1);
    EXPECT_FALSE(QFile::exists(path));

    ini.writeInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 2);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(TestFiles::readAll(path), QByteArray("[Settings]\nStarts=2\n"));
    // 0600: read and write for the owner, nothing for group or others.
    EXPECT_EQ(modeOf(path), 0600u);
}

// A file left at 0644 (owner read-write, group and others read) is narrowed to 0600 by any write,
// here a boolean.
TEST_F(IniFileTest, AWriteNarrowsTheModeOfAnOpenFile)
{
    TestFiles::writeAll(path, Fixture);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    IniFile ini(path);
    ini.writeBool(QStringLiteral("Settings"), QStringLiteral("FullScreen"), false);
    EXPECT_EQ(modeOf(path), 0600u);
}

// A value with a line feed, a CR LF pair, a real backslash and the two characters backslash-n must
// be stored on one line and read back unchanged, so the escaping has to keep a written backslash
// apart from an encoded line break.
TEST_F(IniFileTest, LineBreaksAndBackslashesStayInOneLineAndComeBack)
{
    IniFile ini(path);
    const QString value = QStringLiteral("first line\nsecond\\line\r\nthird \\n literal");
    ini.writeString(QStringLiteral("Company"), QStringLiteral("Note"), value);
    // Two newlines in the whole file: one after the section header and one after the key line; any
    // raw break in the value would add more.
    EXPECT_EQ(TestFiles::readAll(path).count('\n'), 2) << "the header and one key line";
    EXPECT_EQ(IniFile(path).readString(QStringLiteral("Company"), QStringLiteral("Note"), {}), value);
}

// readBool is true only when the stored text begins with '1', so '10' is true while 'true', 'yes'
// and ' 1' are false; an empty or missing value gives the default instead.
TEST_F(IniFileTest, BooleansCountAsTrueOnlyWhenTheyStartWithOne)
{
    const struct {
        const char* stored; // nullptr: no such key
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    } cases[] = {
        {"1", true, true},      {"10", true, true},   {"0", false, false},     {"true", false, false},
        {"yes", false, false},  {" 1", false, false}, {"", false, true},       {nullptr, false, true},
    };
    for (const auto& c : cases) {
        // A new instance per case, built without a path, so no value carries over from the case
        // before.
        IniFile ini;
        if (c.stored)
            ini.writeString(QStringLiteral("Settings"), QStringLiteral("Flag"), QString::fromUtf8(c.stored));
        EXPECT_EQ(ini.readBool(QStringLiteral("Settings"), QStringLiteral("Flag"), false), c.whenDefaultFalse)
            << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(ini.readBool(QStringLiteral("Settings"), QStringLiteral("Flag"), true), c.whenDefaultTrue)
            << (c.stored ? c.stored : "(missing)");
    }
}

// Values that do not convert give the caller's default: '12a' is not an integer, '2,5' is not a
// number with '.' as separator, and the date names a day its month lacks. ' 7 ' still reads as 7.
TEST_F(IniFileTest, AValueThatDoesNotConvertGivesTheDefault)
{
    IniFile ini;
    const QString s = QStringLiteral("S");
    ini.writeString(s, QStringLiteral("Int"), QStringLiteral("12a"));
    ini.writeString(s, QStringLiteral("Spaced"), QStringLiteral(" 7 "));
    ini.writeString(s, QStringLiteral("Comma"), QStringLiteral("2,5"));
    ini.writeString(s, QStringLiteral("Date"), QStringLiteral("31/02/2024"));
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Int"), 15), 15);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Spaced"), 15), 7);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("Comma"), 100, u'.'), 100);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("Comma"), 100, u','), 2.5);
    EXPECT_EQ(ini.readDate(s, QStringLiteral("Date"), QDate(2024, 1, 1), QStringLiteral("dd/MM/yyyy")),
              QDate(2024, 1, 1));

    // writeFloat uses the separator it is given, so -10.25 is stored as the text '-10,25'.
    ini.writeFloat(s, QStringLiteral("F"), -10.25, u',');
    EXPECT_EQ(ini.readString(s, QStringLiteral("F"), {}), QStringLiteral("-10,25"));
    ini.writeDate(s, QStringLiteral("D"), QDate(2024, 3, 9), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(ini.readDate(s, QStringLiteral("D"), {}, QStringLiteral("dd.MM.yyyy")), QDate(2024, 3, 9));
}

// Both instances open the path before either writes, and the reader must see both keys, so the
// second write cannot just store its own older copy of the file over the first one's change.
TEST_F(IniFileTest, AnotherInstallationsWritesToOtherKeysStay)
{
    IniFile first(path);
    IniFile second(path);
    first.writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("hu"));
    second.writeInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 7);
    const IniFile reader(path);
    EXPECT_EQ(reader.readString(QStringLiteral("Settings"), QStringLiteral("Language"), {}), QStringLiteral("hu"));
    EXPECT_EQ(reader.readInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 0), 7);
}

// deleteKey matches the key in any case and removes exactly its line; the rest of the file stays
// byte-identical to the fixture.
TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatLine)
{
    TestFiles::writeAll(path, Fixture);
    IniFile ini(path);
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Settings"), QStringLiteral("query")));
    ini.deleteKey(QStringLiteral("Settings"), QStringLiteral("query"));
    EXPECT_FALSE(IniFile(path).valueExists(QStringLiteral("Settings"), QStringLiteral("Query")));
    EXPECT_EQ(TestFiles::readAll(path), QByteArray(Fixture).replace("Query=a=b;c\n", ""));
}

// A regular file where the folder should be makes the configuration file impossible to create. The
// write must throw an AppError of class EInOutError, and the same instance still returns the value
// afterwards.
TEST_F(IniFileTest, AWriteThatCannotReachTheDiskThrowsAndKeepsTheValueForTheRun)
{
    // A file stands where the folder of the configuration would be.
    TestFiles::writeAll(dir.filePath(QStringLiteral("not a folder")), "x");
    IniFile ini(dir.filePath(QStringLiteral("not a folder/Trovadex.ini")));
    try {
        ini.writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("de"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EInOutError"));
    }
    EXPECT_EQ(ini.readString(QStringLiteral("Settings"), QStringLiteral("Language"), {}), QStringLiteral("de"));
}

// With a folder at the file's path, both writes throw, each value stays readable from the
// instance, and the folder is left in place.
TEST_F(IniFileTest, AFolderInPlaceOfTheFileRefusesTheWriteAndTheValueStaysForTheRun)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Trovadex.ini")));
    IniFile ini(path);
    EXPECT_THROW(ini.writeInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 7), AppError);
    EXPECT_THROW(ini.writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("de")), AppError);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 0), 7);
    EXPECT_EQ(ini.readString(QStringLiteral("Settings"), QStringLiteral("Language"), {}), QStringLiteral("de"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Runs as an unprivileged user who can read the file and its folder but change neither. Both
// writes must throw, the first refused value must still come back after the second write, and the
// file keeps its bytes.
TEST_F(IniFileTest, AValueARefusedWriteKeptSurvivesTheRereadingOfTheFile)
{
    TestFiles::writeAll(path, "[Settings]\nLanguage=en\n");
    // The file and its folder readable by everyone, writable by their owner only.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
    // The lambda reports through a return code instead of test macros; the message below spells
    // out what each code means.
    const int result = asUnprivilegedUser([&] {
        IniFile ini(path);
        int refused = 0;
        try {
            ini.writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("de"));
        } catch (const AppError&) {
            ++refused;
        }
        try {
            ini.writeInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 3);
        } catch (const AppError&) {
            ++refused;
        }
        if (refused != 2)
            return 1;
        if (ini.readString(QStringLiteral("Settings"), QStringLiteral("Language"), {}) != QLatin1String("de"))
            return 2;
        return ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 0) == 3 ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "1: a write was not refused, 2 or 3: a refused value was lost";
    EXPECT_EQ(TestFiles::readAll(path), QByteArray("[Settings]\nLanguage=en\n"));
}

// Lines the program does not change keep their bytes, text that is not UTF-8 included.
TEST_F(IniFileTest, BytesThatAreNotUtf8StayByteForByteOnLinesNotChanged)
{
    // These lines must come through the write untouched: some hold bytes that are not valid UTF-8,
    // and one ends in a carriage return before its line feed.
    const QByteArray untouched[] = {
        "; r\xE9sum\xE9 in Latin-1",
        "[Settings]",
        "Owner=Jos\xE9 M\xFCller",
        "Broken=\xC3\x28\xFF\xFE",
        "Windows line=kept\r",
    };
    QByteArray bytes;
    for (const QByteArray& line : untouched)
        bytes += line + '\n';
    // The line to change comes after the untouched ones and is followed by a second section with
    // more non-UTF-8 bytes.
    bytes += "Starts=4\n[Other]\nName=\xA9 2024\n";
    TestFiles::writeAll(path, bytes);

    IniFile ini(path);
    ini.writeInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 5);
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("de"));

    QByteArray expected;
    for (const QByteArray& line : untouched)
        expected += line + '\n';
    // Starts changes to 5 in place, and the new Language key lands after it, at the end of
    // [Settings] and before [Other]; every other byte stays.
    expected += "Starts=5\nLanguage=de\n[Other]\nName=\xA9 2024\n";
    EXPECT_EQ(TestFiles::readAll(path), expected);
}

// A section in two parts, a key twice, and writes that add and remove lines above the keys
// read: every read finds the first line of its key among the section's parts, as the file
// stands after each write.
TEST_F(IniFileTest, ReadsFollowTheLinesThroughWritesAndRepeatedSections)
{
    // The file has a key before any header, [Grid] split into two parts with a lower-case header
    // on the second, and Colour in both parts and again in [Other].
    TestFiles::writeAll(path, "Orphan=before any section\n"
                   "[Grid]\n"
                   "Colour=1\n"
                   "[Other]\n"
                   "Colour=0\n"
                   "[grid]\n"
                   "colour=2\n"
                   "Width=40\n");
    IniFile ini(path);
    const QString grid = QStringLiteral("GRID");
    // The first Colour of the section wins: 1 from the first part, not 2 from the second.
    EXPECT_EQ(ini.readString(grid, QStringLiteral("COLOUR"), {}), QStringLiteral("1"));
    EXPECT_EQ(ini.readInteger(grid, QStringLiteral("width"), 0), 40);
    // A key above every header cannot be reached through an empty section name.
    EXPECT_FALSE(ini.valueExists(QString(), QStringLiteral("Orphan")));
    // readKeys merges both parts and lists Colour once, with its first spelling.
    EXPECT_EQ(ini.readKeys(QStringLiteral("Grid")), QStringList({"Colour", "Width"}));

    ini.writeInteger(QStringLiteral("Other"), QStringLiteral("Size"), 3);   // a line above the second part
    ini.writeInteger(QStringLiteral("Grid"), QStringLiteral("Height"), 9);  // after the last key of the parts
    // A line was inserted above the second part, and Width must still be found there.
    EXPECT_EQ(ini.readInteger(grid, QStringLiteral("Width"), 0), 40);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Other"), QStringLiteral("Size"), 0), 3);
    EXPECT_EQ(ini.readInteger(grid, QStringLiteral("Height"), 0), 9);
    // The new key follows the last key of the last part, so the file ends with Width and then
    // Height.
    EXPECT_TRUE(TestFiles::readAll(path).endsWith("Width=40\nHeight=9\n")) << TestFiles::readAll(path).toStdString();

    ini.deleteKey(QStringLiteral("Grid"), QStringLiteral("Colour")); // the first of the two goes
    // With the first Colour gone, the one in the second part is now the first and gives 2.
    EXPECT_EQ(ini.readString(grid, QStringLiteral("Colour"), {}), QStringLiteral("2"));
    // The delete touched only [Grid], so Colour in [Other] keeps 0.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Other"), QStringLiteral("Colour"), -1), 0);
    EXPECT_EQ(ini.readInteger(grid, QStringLiteral("Height"), 0), 9);

    ini.writeString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v"));
    // A section added by a write is found in any case.
    EXPECT_EQ(ini.readString(QStringLiteral("new"), QStringLiteral("key"), {}), QStringLiteral("v"));
    EXPECT_EQ(ini.readInteger(grid, QStringLiteral("Width"), 0), 40);
}
