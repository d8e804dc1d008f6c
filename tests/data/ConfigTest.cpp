/*
 * Checks the configuration layer over an INI file: the declared key table, the typed readers and
 * their defaults, the encoding of marked keys on write and their decoding on read, the list of
 * protected values, the display formats used for numbers and dates, the text path of the settings
 * page, and the installed process-wide file. Each test wraps an IniFile in a Config, writes
 * through one and reads back through the Config or the raw file, so that the stored form can be
 * compared with what a reader gets.
 */
#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/TextEncoder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Reads the key table's string_view fields as UTF-8 using their length, so the text needs no
// terminator.
QString str(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Sets the formats in force for one test.
class FormatsInForce {
public:
    // Saves the formats in force and installs a copy that differs only in separator and short date
    // format, so every other field stays as the test found it.
    explicit FormatsInForce(QChar separator, QString dateFormat = QStringLiteral("yyyy-MM-dd"))
        : m_saved(DisplayFormats::current())
    {
        DisplayFormats f = m_saved;
        f.decimalSeparator = separator;
        f.shortDateFormat = std::move(dateFormat);
        DisplayFormats::setCurrent(f);
    }
    // Restoring in the destructor ends the change with the scope, so a test's inner block can
    // switch to other formats afterwards.
    ~FormatsInForce() { DisplayFormats::setCurrent(m_saved); }

private:
    DisplayFormats m_saved;
};

} // namespace

TEST(ConfigTest, EveryKeyIsDeclaredOnceWithADefaultOfItsType)
{
    QSet<QString> seen;
    for (const ConfigKeyInfo& k : ConfigKeys::all) {
        // Section and name are lowercased, so two keys that differ only in letter case count as
        // the same key.
        const QString id = str(k.section).toLower() + u'/' + str(k.name).toLower();
        EXPECT_FALSE(seen.contains(id)) << id.toStdString() << " twice";
        seen.insert(id);
        const QString def = str(k.defaultValue);
        bool ok = true;
        switch (k.type) {
        case ConfigType::Bool: ok = def == u"0" || def == u"1"; break;
        case ConfigType::Int: def.toInt(&ok); break;
        case ConfigType::Float: def.toDouble(&ok); break;
        // A date key has an empty default, so its reader returns the fallback passed by the
        // caller, as the LastBackup read in the next test shows.
        case ConfigType::Date: ok = def.isEmpty(); break;
        case ConfigType::Text: break;
        }
        EXPECT_TRUE(ok) << id.toStdString() << " default \"" << def.toStdString() << "\"";
        // Only text keys may be encoded, because the encoded form is stored as text.
        if (k.flags & ConfigFlag::Encoded) {
            EXPECT_EQ(k.type, ConfigType::Text) << id.toStdString();
        }
    }
    // Settings 98 (with the 27 cost boxes), Modules 24, Email 11, Company 29.
    EXPECT_EQ(seen.size(), 98 + 24 + 11 + 29);
}

TEST(ConfigTest, AnEmptyFileGivesEveryReaderItsDefault)
{
    IniFile file;
    const Config config(file);
    // LastBackup has no value of its own, so the reader returns this argument unchanged.
    const QDate today(2024, 5, 17);
    EXPECT_FALSE(config.read(ConfigKeys::FullScreen));
    EXPECT_EQ(config.read(ConfigKeys::Top), 0);
    EXPECT_EQ(config.read(ConfigKeys::Left), 0);
    EXPECT_EQ(config.read(ConfigKeys::Height), 1024);
    EXPECT_EQ(config.read(ConfigKeys::Width), 1280);
    EXPECT_EQ(config.read(ConfigKeys::Starts), 1);
    EXPECT_TRUE(config.read(ConfigKeys::ConfirmNoSave));
    EXPECT_EQ(config.read(ConfigKeys::Language), QStringLiteral("en"));
    EXPECT_EQ(config.read(ConfigKeys::DefaultDateFormat), QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(config.read(ConfigKeys::DefaultDecimal), QStringLiteral("0.00"));
    EXPECT_EQ(config.read(ConfigKeys::DefaultReminderDay), 15);
    EXPECT_EQ(config.read(ConfigKeys::DefaultReminderOdometer), 500);
    EXPECT_DOUBLE_EQ(config.read(ConfigKeys::RIRedLimit), -10);
    EXPECT_DOUBLE_EQ(config.read(ConfigKeys::LimitYellow), 75);
    EXPECT_EQ(config.read(ConfigKeys::LastBackup, today), today);
    EXPECT_EQ(config.read(ConfigKeys::TripPrefix), QStringLiteral("TRP_"));
    EXPECT_TRUE(config.read(ConfigKeys::Vs10));
    EXPECT_FALSE(config.read(ConfigKeys::Vs9));
    EXPECT_TRUE(config.read(ConfigKeys::ModuleDatabaseImport));
    EXPECT_FALSE(config.read(ConfigKeys::ModuleFleet));
    EXPECT_EQ(config.read(ConfigKeys::EmailPort), QStringLiteral("587"));
    // An explicit fallback replaces the declared default, here with an empty string instead of the
    // declared port.
    EXPECT_EQ(config.read(ConfigKeys::EmailPort, QString()), QString());
    EXPECT_TRUE(config.read(ConfigKeys::EmailTLS));
    EXPECT_TRUE(config.read(ConfigKeys::DatabaseName).isEmpty());
    EXPECT_DOUBLE_EQ(config.read(ConfigKeys::CompanyDiscountTax), 0);
    EXPECT_EQ(config.consumptionPrice(QStringLiteral("Electricity")), QStringLiteral("0"));
}

TEST(ConfigTest, EncodedKeysAreNotReadableInTheFileAndComeBackDecoded)
{
    // A real file in a temporary folder, so the raw text on disk can be read back and searched.
    QTemporaryDir dir;
    IniFile file(dir.filePath(QStringLiteral("Trovadex.ini")));
    Config config(file);
    config.write(ConfigKeys::CompanyName, QStringLiteral("Kovács Fuvar Kft."));
    config.write(ConfigKeys::EmailSMTPPassword, QStringLiteral("s3cret-pass"));
    config.write(ConfigKeys::EmailHost, QStringLiteral("smtp.example.org"));

    QFile raw(file.fileName());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    EXPECT_FALSE(text.contains(QStringLiteral("Kovács")));
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    // The stored form equals EncodeText of the value, while the unencoded EmailHost is stored as
    // typed.
    EXPECT_TRUE(text.contains(QStringLiteral("CompanyName=") + EncodeText(QStringLiteral("Kovács Fuvar Kft."))));
    EXPECT_TRUE(text.contains(QStringLiteral("EmailHost=smtp.example.org")));

    // A second IniFile reads the file from disk, so decoding does not depend on the first Config's
    // state.
    IniFile reopened(file.fileName());
    EXPECT_EQ(Config(reopened).read(ConfigKeys::CompanyName), QStringLiteral("Kovács Fuvar Kft."));

    // A value typed into the file by hand is decoded into something else.
    file.writeString(QStringLiteral("Company"), QStringLiteral("CompanyCity"), QStringLiteral("Budapest"));
    EXPECT_NE(config.read(ConfigKeys::CompanyCity), QStringLiteral("Budapest"));
}

TEST(ConfigTest, ProtectedValuesHoldTheStoredFormOfEncodedKeysAndTheClearFormOfSecrets)
{
    IniFile file;
    Config config(file);
    config.write(ConfigKeys::OnlinePW, QStringLiteral("pw-4711"));
    config.write(ConfigKeys::DatabaseName, QStringLiteral("/data/Trovadex.db3"));
    config.write(ConfigKeys::EmailHost, QStringLiteral("smtp.example.org"));
    // OnlinePW appears in both its clear and its stored form, DatabaseName only in its stored
    // form, and the plain EmailHost not at all.
    const QStringList values = config.protectedValues();
    EXPECT_TRUE(values.contains(QStringLiteral("pw-4711")));
    EXPECT_TRUE(values.contains(EncodeText(QStringLiteral("pw-4711"))));
    EXPECT_TRUE(values.contains(EncodeText(QStringLiteral("/data/Trovadex.db3"))));
    EXPECT_FALSE(values.contains(QStringLiteral("/data/Trovadex.db3"))) << "a path is no credential";
    EXPECT_FALSE(values.contains(QStringLiteral("smtp.example.org")));
}

TEST(ConfigTest, NumbersAndDatesUseTheFormatsInForce)
{
    IniFile file;
    Config config(file);
    {
        const FormatsInForce comma(u',', QStringLiteral("dd.MM.yyyy"));
        config.write(ConfigKeys::O_Offset, 1.05);
        config.write(ConfigKeys::LastBackup, QDate(2024, 2, 29));
        // With a comma separator, 1.05 is stored as "1,05" and the date in the dotted day-first
        // form; read with the same formats, both round-trip.
        EXPECT_EQ(file.readString(QStringLiteral("Settings"), QStringLiteral("O_Offset"), {}), QStringLiteral("1,05"));
        EXPECT_EQ(file.readString(QStringLiteral("Settings"), QStringLiteral("LastBackup"), {}),
                  QStringLiteral("29.02.2024"));
        EXPECT_DOUBLE_EQ(config.read(ConfigKeys::O_Offset), 1.05);
        EXPECT_EQ(config.read(ConfigKeys::LastBackup, QDate(2000, 1, 1)), QDate(2024, 2, 29));
    }
    const FormatsInForce point(u'.');
    // Under a point separator "1,05" no longer parses, so the declared default 1 comes back; the
    // dotted date does not match yyyy-MM-dd, so the fallback is returned.
    EXPECT_DOUBLE_EQ(config.read(ConfigKeys::O_Offset), 1) << "a misplaced separator gives the default";
    EXPECT_EQ(config.read(ConfigKeys::LastBackup, QDate(2000, 1, 1)), QDate(2000, 1, 1));
}

TEST(ConfigTest, TheSettingsPageWritesTypedTextThatReadersConvert)
{
    IniFile file;
    Config config(file);
    // writeText stores the typed text without checking it; the integer reader converts it only
    // when read.
    config.writeText(ConfigKeys::DefaultReminderDay.info(), QStringLiteral("30"));
    EXPECT_EQ(config.read(ConfigKeys::DefaultReminderDay), 30);
    config.writeText(ConfigKeys::DefaultReminderDay.info(), QStringLiteral("thirty"));
    // "thirty" fails the integer conversion, so the reader falls back to the declared default 15
    // while the key still exists in the file.
    EXPECT_EQ(config.read(ConfigKeys::DefaultReminderDay), 15);
    EXPECT_TRUE(config.exists(ConfigKeys::DefaultReminderDay.info()));
    config.remove(ConfigKeys::DefaultReminderDay.info());
    EXPECT_FALSE(config.exists(ConfigKeys::DefaultReminderDay.info()));
}

TEST(ConfigTest, TheInstalledFileIsTheOneOfTheRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trovadex.ini"));
    // install returns the file it replaces, which the test reinstalls so that later tests do not
    // write into the temporary folder, which is deleted at the end of this test.
    auto previous = Config::install(std::make_unique<IniFile>(path));
    Config::instance().write(ConfigKeys::Starts, 2);
    EXPECT_EQ(IniFile(path).readInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 0), 2);
    Config::install(std::move(previous));
    EXPECT_NE(Config::instance().file().fileName(), path);
}
