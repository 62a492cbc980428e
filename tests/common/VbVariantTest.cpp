#include <gtest/gtest.h>

#include "common/VbError.h"
#include "common/VbVariant.h"

TEST(VbVariant, KindsAndConversions) {
    EXPECT_TRUE(VbVariant().isEmpty());
    EXPECT_EQ(VbVariant().toDouble(), 0.0);
    EXPECT_EQ(VbVariant().toString(), QString());
    EXPECT_EQ(VbVariant(21.5).toString(), "21.5");
    EXPECT_EQ(VbVariant(3).toString(), "3");
    EXPECT_EQ(VbVariant(" 12.5 ").toDouble(), 12.5);
    EXPECT_TRUE(VbVariant("Off").isText());
    // ADD_FAILURE fails the test if no VbError is thrown.
    try {
        VbVariant("Off").toDouble();
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 13);
    }
}
