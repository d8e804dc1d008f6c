// The guide pictures as the build draws them: every number in them is written with the
// separators of the picture's language, English in "doc/" and German in "doc/de/".
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The texts of each picture drawn in English and German, by the picture's file below the
// folder drawn into ("odometeraccuracy.png", "de/odometeraccuracy.png").
QHash<QString, QStringList> drawnTexts()
{
    static const QHash<QString, QStringList> texts = [] {
        QHash<QString, QStringList> byPicture;
        QTemporaryDir doc;
        if (!doc.isValid())
            return byPicture;
        QProcess draw;
        draw.start(QStringLiteral(TROVADEX_GUIDES_TOOL),
                   {QStringLiteral("--texts"), doc.path(), QStringLiteral(TROVADEX_SOURCE_DIR "/languages"),
                    QStringLiteral("de")});
        if (!draw.waitForFinished(120000) || draw.exitCode() != 0)
            return byPicture;
        const QString prefix = doc.path() + u'/';
        for (const QString& line : QString::fromUtf8(draw.readAllStandardOutput()).split(u'\n')) {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab > 0)
                byPicture[line.left(tab).remove(prefix)].append(line.mid(tab + 1));
        }
        return byPicture;
    }();
    return texts;
}

struct Separators {
    const char* picture;
    // A number written with the other language's separators: "1,010" or "1.01" in German.
    const char* foreign;
    // Texts that must be drawn, with the language's separators.
    std::vector<const char*> shown;
};
void PrintTo(const Separators& c, std::ostream* out)
{
    *out << c.picture;
}


class GuidePicturesTest : public ::testing::TestWithParam<Separators> {};

TEST_P(GuidePicturesTest, NumbersTakeTheSeparatorsOfTheLanguage)
{
    const Separators& c = GetParam();
    const QStringList texts = drawnTexts().value(QLatin1String(c.picture));
    ASSERT_FALSE(texts.isEmpty()) << "no texts listed for " << c.picture;
    const QString all = texts.join(u'\n');
    for (const char* shown : c.shown)
        EXPECT_TRUE(all.contains(QString::fromUtf8(shown))) << c.picture << ": no \"" << shown << "\" in\n"
                                                            << all.toStdString();
    const QRegularExpression foreign(QLatin1String(c.foreign));
    for (const QString& text : texts)
        EXPECT_FALSE(foreign.match(text).hasMatch()) << c.picture << ": " << text.toStdString();
}

// English groups thousands with a comma and has a decimal point; German the other way round.
// The figures never have three decimals, so "1,010" is grouped in English and "1.010" in German.
constexpr const char* NotEnglish = "\\d\\.\\d{3}(?!\\d)|\\d,\\d{1,2}(?!\\d)";
constexpr const char* NotGerman = "\\d,\\d{3}(?!\\d)|\\d\\.\\d{1,2}(?!\\d)";

INSTANTIATE_TEST_SUITE_P(
    Languages, GuidePicturesTest,
    ::testing::Values(Separators{"odometeraccuracy.png", NotEnglish,
                                 {"= 1,010 km", "= 1,000 km", "= 1,010 / 1,000 = 1.01", "O = 1.00", "O = 1.01"}},
                      Separators{"fuelcalculation.png", NotEnglish, {"10,000", "12,100", "650 km, 15.00 l + 30.00 l = 45.00 l"}},
                      Separators{"de/odometeraccuracy.png", NotGerman,
                                 {"= 1.010 km", "= 1.000 km", "= 1.010 / 1.000 = 1,01", "O = 1,00", "O = 1,01"}},
                      Separators{"de/fuelcalculation.png", NotGerman, {"10.000", "12.100", "650 km, 15,00 l + 30,00 l = 45,00 l"}}),
    [](const ::testing::TestParamInfo<Separators>& info) {
        QString name = QString::fromLatin1(info.param.picture);
        return name.remove(QLatin1String(".png")).replace(u'/', u'_').toStdString();
    });

} // namespace
