// Module and operation rights as tables of cases.
#include "shell/Rights.h"

#include <gtest/gtest.h>

#include <QSet>

using Rights::Operation;

namespace {

// Rights are compared as sets, so neither the order nor repeats of the returned button names
// affect the result.
QSet<QString> setOf(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

// One row of the module table: the stored access code, the administrator flag and the buttons
// expected to be enabled.
struct ModuleCase {
    const char* name;
    const char* accessModule;
    bool isAdmin;
    QStringList enabled; // exactly these buttons; empty with allButtons means every button
    bool allButtons;
};

class ModuleRightsTable : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleRightsTable, EnablesExactlyTheGrantedButtons)
{
    const ModuleCase& c = GetParam();
    // The result is a list of button object names to enable.
    const QStringList got = Rights::ModuleRights(QString::fromUtf8(c.accessModule), c.isAdmin);
    // Administrator rows compare against the complete button list instead of a listed set.
    if (c.allButtons)
        EXPECT_EQ(setOf(got), setOf(Rights::moduleButtons()));
    else
        EXPECT_EQ(setOf(got), setOf(c.enabled)) << c.accessModule;
}

// Numbers count only between commas. Some modules also bring a left shortcut, for example 2 with
// "leftsettings" and 31 with "leftfuel". An empty code gives a default set of five buttons, and an
// administrator gets every button whatever the code.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleRightsTable,
    ::testing::Values(
        ModuleCase{"TwoModulesWithTheirShortcuts", ",2,31,", false, {"mbtn2", "leftsettings", "mbtn31", "leftfuel"}, false},
        // Numbers without their enclosing commas grant nothing, although the text is not empty.
        ModuleCase{"WithoutEnclosingCommas", "2,31", false, {}, false},
        ModuleCase{"OneModule", ",11,", false, {"mbtn11"}, false},
        ModuleCase{"TwoModules", ",1,11,", false, {"mbtn1", "mbtn11"}, false},
        ModuleCase{"AnalysisModules", ",25,26,49,50,51,52,74,", false,
                   {"btnSearch", "btnComparison", "btnFleet", "btnTravelOrder", "btnReports",
                    "btnConsumptions", "mbtn74"},
                   false},
        ModuleCase{"ModulesWithShortcuts", ",20,32,38,", false,
                   {"mbtn20", "leftreminder", "mbtn32", "leftexpense", "mbtn38", "leftservice"}, false},
        // Unused numbers grant nothing.
        ModuleCase{"UnusedNumbers", ",6,27,53,", false, {}, false},
        ModuleCase{"EmptyGivesTheDefaults", "", false, {"mbtn2", "leftsettings", "mbtn4", "mbtn5", "mbtn14"}, false},
        ModuleCase{"AdministratorEmpty", "", true, {}, true},
        ModuleCase{"AdministratorWithOneModule", ",2,", true, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleRights, EveryRibbonModuleHasOneNumber)
{
    const QStringList buttons = Rights::moduleButtons();
    // Equal sizes prove that no button name appears twice.
    EXPECT_EQ(buttons.size(), setOf(buttons).size());
    // 46 ribbon buttons and five left shortcuts.
    EXPECT_EQ(Rights::moduleNumbers().size(), 46);
    // 46 numbered modules plus five shortcuts, which come with their modules rather than with
    // numbers of their own.
    EXPECT_EQ(buttons.size(), 51);
}

// One row of the operation table: the stored level, the administrator flag and whether Create,
// Save and Delete are allowed.
struct OperationCase {
    const char* name;
    const char* accessLevel;
    bool isAdmin;
    bool create;
    bool save;
    bool remove;
};

class OperationRightsTable : public ::testing::TestWithParam<OperationCase> {};

TEST_P(OperationRightsTable, AllowsOnlyTheTokensHeld)
{
    const OperationCase& c = GetParam();
    const QString level = QString::fromUtf8(c.accessLevel);
    // Each operation is checked separately, so a row fails on exactly the letter it gets wrong.
    EXPECT_EQ(Rights::OperationRights(level, c.isAdmin, Operation::Create), c.create) << c.accessLevel;
    EXPECT_EQ(Rights::OperationRights(level, c.isAdmin, Operation::Save), c.save) << c.accessLevel;
    EXPECT_EQ(Rights::OperationRights(level, c.isAdmin, Operation::Delete), c.remove) << c.accessLevel;
}

// An empty level allows all three operations. Letters count only between commas, so "NSD" allows
// nothing, while doubled commas are tolerated. Administrators are allowed everything whatever the
// level.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperationRightsTable,
    ::testing::Values(OperationCase{"Empty", "", false, true, true, true},
                      OperationCase{"SaveOnly", ",S,", false, false, true, false},
                      OperationCase{"AllThree", ",N,S,D,", false, true, true, true},
                      OperationCase{"CreateAndDelete", ",N,D,", false, true, false, true},
                      OperationCase{"DoubledCommas", ",N,,S,,D,", false, true, true, true},
                      OperationCase{"WithoutCommas", "NSD", false, false, false, false},
                      OperationCase{"DeleteOnly", ",D,", false, false, false, true},
                      OperationCase{"AdministratorWithoutCommas", "NSD", true, true, true, true},
                      OperationCase{"AdministratorUnknownToken", ",X,", true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The pickers of the Administration page read and write the stored codes through these.
TEST(RightsCodes, TokensAndCodesOfTheStoredTexts)
{
    // codeTokens splits on commas and drops empty pieces; codeOf writes the tokens back enclosed
    // in commas. For example "2,31" gives {"2","31"}, which is written as ",2,31,", and no tokens
    // give "," rather than an empty text.
    const struct {
        const char* code;
        QStringList tokens;
        const char* written;
    } cases[] = {
        {",2,31,", {"2", "31"}, ",2,31,"},
        {",N,,S,", {"N", "S"}, ",N,S,"},
        {"2,31", {"2", "31"}, ",2,31,"},
        {"", {}, ","},
        {",", {}, ","},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rights::codeTokens(QString::fromLatin1(c.code)), c.tokens) << c.code;
        EXPECT_EQ(Rights::codeOf(c.tokens), QLatin1String(c.written)) << c.code;
    }
    // A code of no token grants nothing, where an empty one grants the defaults.
    EXPECT_TRUE(Rights::ModuleRights(Rights::codeOf({}), false).isEmpty());
    // The "," written for no tokens refuses saving, whereas an empty level allows it.
    EXPECT_FALSE(Rights::OperationRights(Rights::codeOf({}), false, Operation::Save));
    // The letters for Create and Delete are N and D, the same as in the operation table.
    EXPECT_EQ(Rights::codeOf({Rights::operationLetter(Operation::Create), Rights::operationLetter(Operation::Delete)}),
              QStringLiteral(",N,D,"));
}

} // namespace
