// The include rule of the source tree, checked on the real tree and on a small planted one.
#include "layers/IncludeRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace {

std::string describe(const std::vector<IncludeRules::Violation>& found)
{
    std::string text;
    for (const auto& v : found)
        text += QStringLiteral("%1:%2: \"%3\": %4\n").arg(v.file).arg(v.line).arg(v.include, v.reason).toStdString();
    return text;
}

TEST(IncludeRules, TheSourceTreeKeepsItsLayers)
{
    const QString src = QStringLiteral(TROVADEX_SOURCE_DIR "/src");
    ASSERT_TRUE(QDir(src).exists(QStringLiteral("data/Connection.h")));
    const auto found = IncludeRules::check(src);
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(IncludeRules, LayersAndTheirAllowedIncludes)
{
    EXPECT_EQ(IncludeRules::layerOf("modules/fuel/FuelPage.cpp"), "modules/fuel");
    EXPECT_EQ(IncludeRules::layerOf("pages/record/RecordPage.h"), "pages/record");
    EXPECT_EQ(IncludeRules::layerOf("data/export/Writer.h"), "data");
    EXPECT_EQ(IncludeRules::layerOf("tools/Make.cpp"), "");
    EXPECT_EQ(IncludeRules::layerOf("Loose.h"), "");

    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"app", "modules/fuel", true},         {"app", "strings", true},
        {"modules/fuel", "modules/fuel", true}, {"modules/fuel", "modules/dashboard", false},
        {"modules/fuel", "pages/record", true}, {"modules/fuel", "settings", true},
        {"modules/fuel", "app", false},         {"settings", "exchange", false},
        {"exchange", "pages/record", true},     {"pages/record", "settings", false},
        {"pages/record", "shell", true},        {"shell", "pages/record", false},
        {"shell", "rules", true},               {"rules", "shell", false},
        {"rules", "data", true},                {"data", "rules", false},
        {"data", "strings", true},              {"strings", "data", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncludeRules::allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(IncludeRules, APlantedForbiddenIncludeIsFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::map<QString, QString> files = {
        {"data/Connection.h", "#include <QString>\n#include \"strings/Catalogue.h\"\n"},
        {"data/Quoting.cpp", "#include \"data/Connection.h\"\n  #  include \"shell/Session.h\"\n"},
        {"strings/Catalogue.h", "#pragma once\n"},
        {"shell/Session.h", "#include \"rules/Rule.h\"\n"},
        {"rules/Rule.h", "#include \"data/Connection.h\"\n"},
        {"modules/fuel/FuelPage.cpp", "#include \"modules/fuel/FuelPage.h\"\n#include \"pages/record/Page.h\"\n"
                                      "#include \"modules/dashboard/Panel.h\"\n#include \"FuelPage.h\"\n"},
        {"modules/fuel/FuelPage.h", "#include \"data/Connection.h\"\n"},
        {"modules/dashboard/Panel.h", "#include \"app/Window.h\"\n"},
        {"pages/record/Page.h", "#include \"shell/Session.h\"\n"},
        {"app/Window.h", "#include \"modules/dashboard/Panel.h\"\n"},
        {"Loose.cpp", "\n"},
    };
    const QDir root(dir.path());
    for (const auto& [name, text] : files) {
        ASSERT_TRUE(root.mkpath(QFileInfo(name).path()));
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    const auto found = IncludeRules::check(dir.path());
    std::vector<std::tuple<QString, int, QString>> seen;
    for (const auto& v : found)
        seen.emplace_back(v.file, v.line, v.include);
    const std::vector<std::tuple<QString, int, QString>> expected = {
        {"Loose.cpp", 0, ""},
        {"data/Quoting.cpp", 2, "shell/Session.h"},
        {"modules/dashboard/Panel.h", 1, "app/Window.h"},
        {"modules/fuel/FuelPage.cpp", 3, "modules/dashboard/Panel.h"},
    };
    EXPECT_EQ(seen, expected) << describe(found);
}

} // namespace
