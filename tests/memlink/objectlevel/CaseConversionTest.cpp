#include <gtest/gtest.h>

#include "memlink/objectlevel/CaseConversion.h"

namespace {
using namespace MEMLINK_NS;

struct Case {
    int divisor;
    int decimals;
    bool fahrenheit;
    float raw;
    float user;  // what the raw value shows
    float back;  // what the shown value writes
};

// Each step works in 32-bit floats and rounds halves to even, so the
// expected values are exact float comparisons.
TEST(CaseConversion, ConvertsBothWaysInTheFixedOrder) {
    const Case cases[] = {
        {1, 3, false, 1234, 12.3f, 1230},  // only the divisor step rounds
        {0, 2, false, 1234, 12.34f, 1234},
        {2, 0, false, 1638, 100, 1638},  // 100 * 16.375 = 1637.5, to even
        {0, 3, true, 215, 70.7f, 215},   // stored in degC, shown in degF
        {0, 3, false, 215, 21.5f, 215},
        {1, 0, false, 125, 12, 120},  // 12.5 to even
        {1, 0, false, 135, 14, 140},
        {3, 0, false, 16302, 100, 16302},
        {0, 1, false, -1500, -1.5f, -1500},
        {0, 0, false, 3, 3, 3},
        {1, 3, false, 4, 0, 0},  // 0.4 becomes 0 before the decimals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "div " << c.divisor << " dec " << c.decimals << " F "
                                        << c.fahrenheit << " raw " << c.raw);
        const float user = CaseConversion::toUser(c.raw, c.divisor, c.decimals, c.fahrenheit);
        EXPECT_EQ(user, c.user);
        float v = c.user;
        EXPECT_EQ(CaseConversion::fromUser(v, c.decimals, c.divisor, c.fahrenheit), c.back);
    }
}

TEST(CaseConversion, FromUserLeavesTheUnroundedValueInItsArgument) {
    float v = 100;
    EXPECT_EQ(CaseConversion::fromUser(v, 0, 2, false), 1638.0f);
    EXPECT_EQ(v, 1637.5f);
    v = 70.7f;
    EXPECT_EQ(CaseConversion::fromUser(v, 3, 0, true), 215.0f);
    EXPECT_LT(v, 215.0f);  // 21.499998 degC times 10: the float keeps its error
}

TEST(CaseConversion, FahrenheitIsRoundedToEvenHundredths) {
    // 0.5 degC is 32.9 degF; 0.05 degC (decimals 3 does not give hundredths)
    // goes through with divisor 0 and decimals 2: 5 -> 0.05 -> 32.09.
    EXPECT_EQ(CaseConversion::toUser(5, 0, 2, true), 32.09f);
    EXPECT_EQ(CaseConversion::toUser(-400, 0, 3, true), -40.0f);
}

TEST(CaseConversion, UnitFieldTexts) {
    const QString degree(QChar(0x00B0));
    const QString texts[] = {"", degree + "C", degree + "F", "V", "ppm", "%", "g/kg", "", ""};
    for (int code = 0; code < 9; ++code) EXPECT_EQ(CaseConversion::unitText(code), texts[code]);
    EXPECT_EQ(CaseConversion::fahrenheitUnit(), degree + "F");
}

}  // namespace
