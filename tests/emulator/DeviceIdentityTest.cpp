/*
 * Checks the lookups that identify an emulated device. A part byte yields a platform and a command
 * set, and a platform yields an address layout and a typical DeviceProfile. An EEPROM size yields
 * a size code and the address that code is stored at. The tests share no state.
 */
#include <gtest/gtest.h>

#include "DeviceIdentity.h"
#include "DeviceProfile.h"

namespace emu {
namespace {

using vobus::AddressLayout;
using vobus::CommandSet;

// An empty platform and set mean the part byte is not recognised.
struct PartCase {
    int part;
    std::optional<int> platform;
    std::optional<CommandSet> set;
};

// Rows straddle edges such as 95/96, 127/128, 199/200 and 254/255. Each trailing family is the
// part divided by 8, e.g. 154 / 8 = 19.
TEST(DeviceIdentity, PartByteNamesPlatformAndCommandSet) {
    // clang-format off
    const PartCase cases[] = {
        {96,  5,  CommandSet::Variant2},   // family 12
        {104, 5,  CommandSet::Variant1},   // family 13
        {127, 5,  CommandSet::Variant1},   // family 15
        {154, 8,  CommandSet::Variant2},   // family 19
        {183, 8,  CommandSet::Variant2},   // family 22
        {184, 7,  CommandSet::Variant2},
        {199, 7,  CommandSet::Variant2},
        {208, 61, CommandSet::Variant2},
        {216, 6,  CommandSet::Variant1},
        {224, 5,  CommandSet::Variant2},   // family 28
        {232, 5,  CommandSet::Variant1},   // family 29
        {254, 5,  CommandSet::Variant1},
        {255, std::nullopt, std::nullopt},
        {200, std::nullopt, std::nullopt}, // family 25
        {95,  std::nullopt, std::nullopt}, // family 11
        {128, std::nullopt, std::nullopt}, // family 16
    };
    // clang-format on
    for (const PartCase& c : cases) {
        // The lookups take a byte, so the table's int is narrowed first.
        const auto part = static_cast<std::uint8_t>(c.part);
        EXPECT_EQ(platformOfPart(part), c.platform) << c.part;
        EXPECT_EQ(commandSetOfPart(part), c.set) << c.part;
    }
}

TEST(DeviceIdentity, OnlyPlatforms7And8CarryLongAddresses) {
    EXPECT_EQ(addressLayoutOf(7), AddressLayout::Long);
    EXPECT_EQ(addressLayoutOf(8), AddressLayout::Long);
    for (int platform : {5, 6, 61}) EXPECT_EQ(addressLayoutOf(platform), AddressLayout::Short);
}

TEST(DeviceIdentity, TypicalPartOfEachPlatformDecodesBackToIt) {
    for (int platform : {5, 6, 61, 7, 8}) {
        const DeviceProfile profile = DeviceProfile::ofPlatform(platform);
        EXPECT_EQ(profile.platform, platform);
        EXPECT_EQ(platformOfPart(profile.part), platform);
    }
    // Platform 9 and part 255 have no profile, so both factories throw.
    EXPECT_THROW(DeviceProfile::ofPlatform(9), std::invalid_argument);
    EXPECT_THROW(DeviceProfile::ofPart(255), std::invalid_argument);
}

TEST(DeviceIdentity, EepromSizeCodeAndItsPlace) {
    EXPECT_EQ(eepromSizeCode(1024), 0);
    EXPECT_EQ(eepromSizeCode(8192), 3);
    EXPECT_EQ(eepromSizeCode(32768), 5);
    EXPECT_EQ(eepromSizeCode(65536), 6);
    EXPECT_FALSE(eepromSizeCode(512));
    EXPECT_FALSE(eepromSizeCode(3000));
    EXPECT_EQ(eepromSizeCodeAddress(8192), 8169);
    // Sizes run 1024 << n for codes 0 to 6. The code sits 23 bytes below the end, e.g. 8192 - 23 =
    // 8169.
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(eepromSizeCodeAddress(1024 << n), (1024 << n) - 23);
}

}  // namespace
}  // namespace emu
