/*
 * Checks that VoBusAddressing builds byte-exact read and write request frames for each address
 * class, and returns no frame for blocks the protocol cannot express. It also checks the accepted
 * range of select indices. Each frame is built from one table row and compared against the
 * expected bytes.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "memlink/link/VoBusAddressing.h"

namespace MEMLINK_NS::test {
namespace {

// One request and the exact frame it must produce. For a read, only the size of data matters: it
// becomes the byte count.
struct RequestCase {
    const char* name;
    bool write;
    voMemTypes memType;
    int32_t address;
    QByteArray data;  // write: the data; read: count bytes of anything
    // Whether the platform allows long addresses. The RAM 300 rows show that a block which fits a
    // short frame still gets the three-byte short form.
    bool longAdress;
    QByteArray expected;
};

TEST(VoBusAddressing, RequestsAreByteExactPerAddressClass) {
    const RequestCase cases[] = {
        {"part byte", false, voRAM, 65, bytes({0}), false, bytes({0x81, 0x41, 0xC2})},
        {"RAM 300 x2, nine-bit address", false, voRAM, 300, bytes({0, 0}), false,
         bytes({0xC2, 0x2C, 0xEE})},
        {"RAM 1296 x4, long", false, voRAM, 1296, bytes({0, 0, 0, 0}), true,
         bytes({0xCC, 0x05, 0x10, 0xE1})},
        {"RAM 300 x2 on a long platform stays short", false, voRAM, 300, bytes({0, 0}), true,
         bytes({0xC2, 0x2C, 0xEE})},
        {"RAM 510 x6 on a long platform reads on past 511", false, voRAM, 510, QByteArray(6, 0),
         true, bytes({0xC6, 0xFE, 0xC4})},
        {"EEPROM 0xFF08 x6, long", false, voEEPROM, 0xFF08, QByteArray(6, 0), true,
         bytes({0x8E, 0xFF, 0x08, 0x95})},
        {"EEPROM 504 x6, word address", false, voEEPROM, 504, QByteArray(6, 0), false,
         bytes({0x8E, 0xFC, 0x8A})},
        {"write RAM 12", true, voRAM, 12, bytes({0x34, 0x12}), true,
         bytes({0x02, 0x0C, 0x34, 0x12, 0x54})},
        {"write RAM 1024, long", true, voRAM, 1024, bytes({0x05}), true,
         bytes({0x49, 0x04, 0x00, 0x05, 0x52})},
        {"write EEPROM 0x1F00, long", true, voEEPROM, 0x1F00, bytes({1, 2, 3, 4}), true,
         bytes({0x0C, 0x1F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x35})},
        {"write EEPROM 4, word address", true, voEEPROM, 4, bytes({7, 8}), false,
         bytes({0x0A, 0x02, 0x07, 0x08, 0x1B})},
    };
    for (const RequestCase& c : cases) {
        // Writes hand over the data itself; reads hand over only data.size() as the count.
        const auto frame =
            c.write ? VoBusAddressing::writeRequest(c.memType, c.address, c.data, c.longAdress)
                    : VoBusAddressing::readRequest(c.memType, c.address,
                                                   static_cast<int>(c.data.size()), c.longAdress);
        // ASSERT returns from the whole test, so one missing frame stops the rows after it and
        // keeps the next line from dereferencing an empty value.
        ASSERT_TRUE(frame.has_value()) << c.name;
        // Comparing spaced hex text makes a failure print both frames byte by byte.
        EXPECT_EQ(frame->toHex(' '), c.expected.toHex(' ')) << c.name;
    }
}

// Each call here must yield an empty result rather than a truncated or wrapped frame.
TEST(VoBusAddressing, BlocksTheProtocolCannotExpressHaveNoFrame) {
    // Nine address bits cannot reach RAM 510..513 on a short-address platform.
    EXPECT_FALSE(VoBusAddressing::readRequest(voRAM, 510, 4, false));
    // Word addresses: odd starts and odd counts cannot be sent.
    EXPECT_FALSE(VoBusAddressing::readRequest(voEEPROM, 5, 2, false));
    EXPECT_FALSE(VoBusAddressing::writeRequest(voEEPROM, 4, bytes({1}), false));
    // Sixteen address bits at most.
    EXPECT_FALSE(VoBusAddressing::readRequest(voEEPROM, 0xFFFE, 4, true));
    // Block limits.
    EXPECT_FALSE(VoBusAddressing::readRequest(voRAM, 0, 7, true));
    EXPECT_FALSE(VoBusAddressing::writeRequest(voRAM, 0, QByteArray(5, 0), true));
    // The own protocol has no frames for the other memory types.
    for (voMemTypes t : {voFLASH, voMBIR, voMBHR, voMBCOIL, voMBDI}) {
        EXPECT_FALSE(VoBusAddressing::readRequest(t, 0, 2, true)) << t;
        EXPECT_FALSE(VoBusAddressing::writeRequest(t, 0, bytes({1, 2}), true)) << t;
    }
}

// The expectations fix the bytes for -1, 0 and 29 and show that only -1 through 29 are accepted.
TEST(VoBusAddressing, SelectBytes) {
    EXPECT_EQ(VoBusAddressing::selectByte(-1), 0xFE);
    EXPECT_EQ(VoBusAddressing::selectByte(0), 0xE0);
    EXPECT_EQ(VoBusAddressing::selectByte(29), 0xFD);
    EXPECT_FALSE(VoBusAddressing::selectByte(30));
    EXPECT_FALSE(VoBusAddressing::selectByte(-2));
}

}  // namespace
}  // namespace MEMLINK_NS::test
