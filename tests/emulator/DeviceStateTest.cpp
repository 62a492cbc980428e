/*
 * Exercises the emulated device memory: an EEPROM that folds addresses modulo its size, a RAM that
 * wraps, and a lock that gates stores. It also covers commands that move the lock or copy a mirror
 * window, the part byte kept in RAM, and 16-bit registers. Each test builds its own state.
 */
#include <gtest/gtest.h>

#include "DeviceState.h"

namespace emu {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DeviceState, EepromAddressesFoldModuloTheSize) {
    struct Case {
        int size;
        int address;
        int folded;
    };
    // Folding is address mod size, e.g. 8192 with 0xFF08 gives 65288 - 57344 = 0x1F08, and 1000
    // with 2005 gives 5; sizes need not be powers of two.
    const Case cases[] = {{1024, 0x0405, 5}, {1024, 0xFFFF, 1023},   {8192, 0xFF08, 0x1F08},
                          {512, 504, 504},   {512, 1016, 504},       {1000, 2005, 5},
                          {1, 0x1234, 0},    {65536, 0xFFFF, 0xFFFF}};
    for (const Case& c : cases) {
        DeviceState state(c.size);
        EXPECT_EQ(state.foldEeprom(c.address), c.folded) << c.size << " " << c.address;
        state.writeEeprom(c.address, Bytes{0x42});
        EXPECT_EQ(state.eeprom(c.folded), 0x42);
    }
}

TEST(DeviceState, BlockCrossingTheEndWrapsToTheStart) {
    DeviceState state(1024);
    // Bytes 1 and 2 land at 1022 and 1023, while 3 and 4 wrap to 0 and 1. RAM likewise carries
    // 0xFFFF + 1 over to 0.
    state.writeEeprom(1022, Bytes{1, 2, 3, 4});
    EXPECT_EQ(state.readEeprom(0, 2), (Bytes{3, 4}));
    state.writeRam(0xFFFF, Bytes{7, 8});
    EXPECT_EQ(state.ram(0), 8);
}

TEST(DeviceState, FreshEepromIsErasedAndHoldsItsSizeCode) {
    DeviceState state(16384);
    // The size code for 16384 = 1024 << 4 is 4, stored at size - 23; the other bytes checked start
    // erased at 0xFF.
    EXPECT_EQ(state.eeprom(16384 - 23), 4);
    EXPECT_EQ(state.eeprom(0), 0xFF);
    EXPECT_EQ(state.eeprom(16383), 0xFF);
    EXPECT_TRUE(state.eepromLocked());
    EXPECT_THROW(state.setEepromSize(0), std::invalid_argument);
    EXPECT_THROW(state.setEepromSize(65537), std::invalid_argument);
}

TEST(DeviceState, StoreIsRefusedWhileLockedAndCommandsMoveTheLock) {
    DeviceState state(1024);
    EXPECT_FALSE(state.storeEeprom(10, Bytes{0x55}));
    EXPECT_EQ(state.eeprom(10), 0xFF);
    state.execute(DeviceCommand::UnlockEeprom);
    EXPECT_TRUE(state.storeEeprom(10, Bytes{0x55}));
    EXPECT_EQ(state.eeprom(10), 0x55);
    state.execute(DeviceCommand::LockEeprom);
    EXPECT_FALSE(state.storeEeprom(10, Bytes{0x66}));
    EXPECT_EQ(state.eeprom(10), 0x55);
    EXPECT_EQ(state.commandCount(DeviceCommand::UnlockEeprom), 1);
    EXPECT_EQ(state.commandCount(DeviceCommand::LockEeprom), 1);
}

TEST(DeviceState, MirrorCommandsCopyTheWindowEitherWay) {
    DeviceState state(1024);
    state.setMirrorWindow({0x100, 0x20, 3});
    state.writeEeprom(0x20, Bytes{1, 2, 3, 4});
    state.execute(DeviceCommand::EepromToRam);
    // The window copies three bytes, so the fourth RAM byte keeps its zero.
    EXPECT_EQ(state.readRam(0x100, 4), (Bytes{1, 2, 3, 0}));

    state.writeRam(0x100, Bytes{9, 8, 7});
    // RamToEeprom copies even though the EEPROM is locked.
    ASSERT_TRUE(state.eepromLocked());
    state.execute(DeviceCommand::RamToEeprom);
    EXPECT_EQ(state.readEeprom(0x20, 4), (Bytes{9, 8, 7, 4}));
}

TEST(DeviceState, PartByteLivesAtRam65) {
    DeviceState state;
    state.setPart(184);
    EXPECT_EQ(state.ram(65), 184);
    state.writeRam(65, Bytes{160});
    EXPECT_EQ(state.part(), 160);
}

TEST(DeviceState, RegistersAreSixteenBitWords) {
    DeviceState state;
    state.setHoldingRegister(0xFFFF, 0xBEEF);
    state.setInputRegister(5, 0x1234);
    EXPECT_EQ(state.holdingRegister(0xFFFF), 0xBEEF);
    EXPECT_EQ(state.inputRegister(5), 0x1234);
    EXPECT_EQ(state.holdingRegister(5), 0);
}

}  // namespace
}  // namespace emu
