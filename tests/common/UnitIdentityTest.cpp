#include <gtest/gtest.h>

#include "common/UnitIdentity.h"

namespace {

// Two identities are one unit only when both serial numbers were read and
// agree, whatever their size: a number the windows cannot show in five
// digits still tells units apart, and a number that was not read matches
// nothing.
struct SameCase {
    const char* name;
    UnitIdentity a;
    UnitIdentity b;
    bool same;
};

class UnitIdentitySameTest : public ::testing::TestWithParam<SameCase> {};

TEST_P(UnitIdentitySameTest, TellsUnitsApartByPartAndWholeSerialNumber) {
    EXPECT_EQ(GetParam().a.sameAs(GetParam().b), GetParam().same);
    EXPECT_EQ(GetParam().b.sameAs(GetParam().a), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitIdentitySameTest,
    ::testing::Values(SameCase{"FiveDigitsAlike", {184, 12345}, {184, 12345}, true},
                      SameCase{"FiveDigitsApart", {184, 12345}, {184, 54321}, false},
                      SameCase{"SixDigitsAlike", {184, 123456}, {184, 123456}, true},
                      SameCase{"SixDigitsApart", {184, 123456}, {184, 654321}, false},
                      SameCase{"AnotherPart", {184, 12345}, {168, 12345}, false},
                      SameCase{"OneNotRead", {184, 12345}, {184, std::nullopt}, false},
                      SameCase{"NeitherRead", {184, std::nullopt}, {184, std::nullopt}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitIdentityTextTest, IsThePartByteThenAtLeastFiveDigits) {
    EXPECT_EQ(UnitIdentity({184, 12345}).serialText(), QStringLiteral("18412345"));
    EXPECT_EQ(UnitIdentity({214, 42}).serialText(), QStringLiteral("21400042"));
    EXPECT_EQ(UnitIdentity({184, 654321}).serialText(), QStringLiteral("184654321"));
    EXPECT_EQ(UnitIdentity({184, std::nullopt}).serialText(), QString());
}

}  // namespace
