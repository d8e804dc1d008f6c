// The income calculator over its cost parts, the company's tax rates and a customer's
// surcharges; the discount's tax lowers the tax.
#include "rules/IncomeCalc.h"
#include "pages/record/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

using IncomeCalc::Surcharge;

struct CalcCase {
    const char* name;
    std::array<std::optional<double>, IncomeCalc::partCount> parts;
    IncomeCalc::Surcharges surcharges;
    const char* tax;
    const char* extra;
    const char* total;
};

void PrintTo(const CalcCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr auto none = std::nullopt;
const IncomeCalc::Surcharges noCustomer{};

class IncomeCalcTable : public ::testing::TestWithParam<CalcCase> {};

TEST_P(IncomeCalcTable, TaxExtraAndTotalAsPlainNumbers)
{
    const CalcCase& c = GetParam();
    IncomeCalc::Input input;
    input.parts = c.parts;
    input.taxable.fill(true);
    // Part, labor and discount at 27 %, the others at 10 % (none of those is typed here).
    input.ratePercent = {27, 10, 27, 10, 27, 10};
    input.surcharges = c.surcharges;
    const IncomeCalc::Result r = IncomeCalc::compute(input);
    const NumberFormat plain = NumberFormat::plain();
    EXPECT_EQ(plain.text(r.tax), c.tax);
    EXPECT_EQ(plain.text(r.extra), c.extra);
    EXPECT_EQ(plain.text(r.total), c.total);
}

IncomeCalc::Surcharges labor(double amount, bool percent, double onDiscount = 0)
{
    IncomeCalc::Surcharges s{};
    s[2] = Surcharge{amount, percent};
    s[IncomeCalc::discountPart] = Surcharge{onDiscount, false};
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncomeCalcTable,
    ::testing::Values(
        // base 130; 27 + 13.5 - 5.4
        CalcCase{"NoCustomer", {100, none, 50, none, 20, none}, noCustomer, "35.1", "0", "165.1"},
        // labor carries 10 % of 50 instead of its tax
        CalcCase{"LaborSurchargeInPercent", {100, none, 50, none, 20, none}, labor(10, true), "21.6", "5", "156.6"},
        CalcCase{"LaborSurchargeAsAmount", {100, none, 50, none, 20, none}, labor(10, false), "21.6", "10", "161.6"},
        // a customer whose amounts are all empty (0) is as none
        CalcCase{"CustomerWithoutAmounts", {100, none, 50, none, 20, none}, labor(0, true), "35.1", "0", "165.1"},
        // a surcharge on a part that is not typed adds nothing
        CalcCase{"SurchargeOnAnAbsentPart", {100, none, none, none, none, none}, labor(10, false), "27", "0", "127"},
        // the discount's own surcharge replaces its (negative) tax
        CalcCase{"SurchargeOnTheDiscount", {100, none, none, none, 20, none}, labor(0, false, 3), "27", "3", "110"},
        // base of 0 or less: no tax and no surcharge
        CalcCase{"DiscountAboveTheParts", {50, none, none, none, 80, none}, noCustomer, "0", "0", "-30"},
        CalcCase{"BaseZero", {50, none, none, none, 50, none}, labor(10, false), "0", "0", "0"},
        CalcCase{"NothingTyped", {none, none, none, none, none, none}, noCustomer, "0", "0", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncomeCalc, APartNotTaxableCarriesNoTax)
{
    IncomeCalc::Input input;
    input.parts = {100, 40, none, none, 20, 10};
    input.taxable = {true, false, false, false, false, true};
    input.ratePercent = {20, 20, 20, 20, 20, 5};
    const IncomeCalc::Result r = IncomeCalc::compute(input);
    EXPECT_DOUBLE_EQ(r.tax, 20.5); // 20 on the part, 0.5 on the freight
    EXPECT_DOUBLE_EQ(r.extra, 0);
    EXPECT_DOUBLE_EQ(r.total, 150.5); // 100 + 40 - 20 + 10 + 20.5
}

} // namespace
