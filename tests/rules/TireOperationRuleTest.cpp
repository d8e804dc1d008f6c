// What a tire operation needs typed before it is read, the words it stores and what the user
// is told of its outcome.
#include "rules/TireOperationRule.h"

#include <gtest/gtest.h>

namespace {

using TireKind = TireOperationRule::Kind;
using TireOperationRule::Lack;
using TireOperationRule::Outcome;

// Raw texts as typed, with the gap lacking() is expected to name.
struct LackCase {
    const char* name;
    TireKind kind;
    const char* position;
    const char* odometer;
    const char* other;
    Lack expected;
};
// gtest prints the case name instead of the bytes of the struct.
void PrintTo(const LackCase& c, std::ostream* out)
{
    *out << c.name;
}

class TireOperationLack : public ::testing::TestWithParam<LackCase> {};

TEST_P(TireOperationLack, NamesWhatIsMissing)
{
    const LackCase& c = GetParam();
    EXPECT_EQ(TireOperationRule::lacking(c.kind, QLatin1String(c.position), QLatin1String(c.odometer),
                                         QLatin1String(c.other)),
              c.expected);
}

// Mounting needs a position and an odometer, while dismounting and repairing need only the
// odometer. Other also needs its own words, but a missing odometer is named first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TireOperationLack,
    ::testing::Values(LackCase{"MountComplete", TireKind::Mount, "4", "1000", "", Lack::Nothing},
                      LackCase{"MountWithoutPosition", TireKind::Mount, "", "1000", "", Lack::Input},
                      LackCase{"MountWithoutOdometer", TireKind::Mount, "4", "", "", Lack::Input},
                      LackCase{"DismountNeedsNoPosition", TireKind::Dismount, "", "1000", "", Lack::Nothing},
                      LackCase{"RepairWithoutOdometer", TireKind::Repair, "", "", "", Lack::Input},
                      LackCase{"OtherWithoutWords", TireKind::Other, "", "1000", "", Lack::OtherText},
                      // The odometer is asked for first.
                      LackCase{"OtherWithoutAnything", TireKind::Other, "", "", "", Lack::Input},
                      LackCase{"OtherComplete", TireKind::Other, "", "1000", "Balanced", Lack::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the four fixed kinds maps to its own text id, while Other maps to an empty id.
TEST(TireOperationRule, EveryKindButOtherStoresItsOwnWords)
{
    EXPECT_EQ(TireOperationRule::operationTextId(TireKind::Mount), QStringLiteral("msg_178"));
    EXPECT_EQ(TireOperationRule::operationTextId(TireKind::Dismount), QStringLiteral("msg_179"));
    EXPECT_EQ(TireOperationRule::operationTextId(TireKind::Inspection), QStringLiteral("msg_180"));
    EXPECT_EQ(TireOperationRule::operationTextId(TireKind::Repair), QStringLiteral("msg_181"));
    EXPECT_TRUE(TireOperationRule::operationTextId(TireKind::Other).isEmpty());
}

// The outcome decides whether the message is a warning and which text id it shows.
struct MessageCase {
    const char* name;
    TireKind kind;
    Outcome outcome;
    bool warning;
    const char* textId;
};
void PrintTo(const MessageCase& c, std::ostream* out)
{
    *out << c.name;
}

class TireOperationMessage : public ::testing::TestWithParam<MessageCase> {};

// Only textId and warning are checked, so other fields of Message are free.
TEST_P(TireOperationMessage, TellsTheOutcome)
{
    const MessageCase& c = GetParam();
    const TireOperationRule::Message m = TireOperationRule::message(c.kind, c.outcome);
    EXPECT_EQ(m.warning, c.warning);
    EXPECT_EQ(m.textId, QLatin1String(c.textId));
}

// When done, mount and dismount share one id and inspection and other share another; the failure
// outcomes are warnings with their own ids.
INSTANTIATE_TEST_SUITE_P(
    Cases, TireOperationMessage,
    ::testing::Values(MessageCase{"MountDone", TireKind::Mount, Outcome::Done, false, "msg_182"},
                      MessageCase{"DismountDone", TireKind::Dismount, Outcome::Done, false, "msg_182"},
                      MessageCase{"InspectionDone", TireKind::Inspection, Outcome::Done, false, "msg_185"},
                      MessageCase{"OtherDone", TireKind::Other, Outcome::Done, false, "msg_185"},
                      MessageCase{"BelowMount", TireKind::Dismount, Outcome::BelowMount, true, "msg_183"},
                      MessageCase{"NotFree", TireKind::Mount, Outcome::NotFree, true, "tires_msg_notfree"},
                      MessageCase{"PositionTaken", TireKind::Mount, Outcome::PositionTaken, true, "tires_msg_taken"},
                      MessageCase{"NotMounted", TireKind::Repair, Outcome::NotMounted, true, "tires_msg_notmounted"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
