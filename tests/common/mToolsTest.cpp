/*
 * Checks the mTools helpers: lowest set bit of a mask, two's-complement reinterpretation of 8- and
 * 16-bit values, and splitting a word into bytes.
 */
#include <gtest/gtest.h>

#include "common/VbError.h"
#include "common/mTools.h"

using namespace mTools;

TEST(mTools, LowestSetBit) {
    // 0x7F00 has bits 8 to 14 set, so the lowest is 256; zero and negative masks give 0.
    const std::pair<int32_t, int32_t> cases[] = {
        {0x7F00, 256}, {0x0C, 4}, {0x40000000, 0x40000000}, {0, 0},
        {-8, 0},       {1, 1},    {0x8000, 0x8000},
    };
    for (const auto& [mask, bit] : cases) EXPECT_EQ(LowestSetBit(mask), bit) << mask;
}

TEST(mTools, SignedAndUnsignedBytes) {
    // A value with bit 7 set is moved down by 256: 200 becomes -56, 255 becomes -1.
    EXPECT_FLOAT_EQ(ToSigned8(200), -56);
    EXPECT_FLOAT_EQ(ToSigned8(127), 127);
    EXPECT_FLOAT_EQ(ToSigned8(128), -128);
    EXPECT_FLOAT_EQ(ToSigned8(255), -1);
    // Bit 7 of the rounded value decides; the unrounded value is shifted.
    EXPECT_FLOAT_EQ(ToSigned8(127.5f), 127.5f - 256.0f);
    EXPECT_FLOAT_EQ(ToSigned8(383), 383);  // 0x17F: bit 7 clear
    EXPECT_FLOAT_EQ(ToSigned8(511), 255);  // 0x1FF: bit 7 set
    EXPECT_EQ(ToUnsigned8(-1), 255);
    EXPECT_EQ(ToUnsigned8(-128), 128);
    EXPECT_EQ(ToUnsigned8(300), 300);
}

TEST(mTools, SignedAndUnsignedWords) {
    EXPECT_EQ(ToUnsigned16(-1), 65535);
    EXPECT_EQ(ToUnsigned16(-32768), 32768);
    EXPECT_EQ(ToUnsigned16(1234), 1234);
    // From 32768 up, 65536 is subtracted: 40000 gives -25536.
    EXPECT_EQ(ToSigned16(40000), -25536);
    EXPECT_EQ(ToSigned16(32768), -32768);
    EXPECT_EQ(ToSigned16(65535), -1);
    EXPECT_EQ(ToSigned16(32767), 32767);
    // 70000 lies above 65535 and -1 below zero; each must raise VbError number 6.
    for (int32_t bad : {70000, -1}) {
        try {
            ToSigned16(bad);
            ADD_FAILURE() << bad;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
}

TEST(mTools, HighAndLowBytes) {
    EXPECT_EQ(HiByte(0x1234), 0x12);
    EXPECT_EQ(LoByte(0x1234), 0x34);
    // 70000 is 0x11170; only the byte above the low one is kept, 0x11.
    EXPECT_EQ(HiByte(70000), 0x11);
    EXPECT_EQ(HiByte(-1), 255);
    EXPECT_EQ(LoByte(-1), 255);
}
