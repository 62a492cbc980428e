/*
 * Builds the two test devices frm61 serves as lists of EEPROM bytes, and puts them either into the
 * memory images or into an emulated device on a pseudo-terminal. It also carries the P61Test
 * fixture's steps. Plug makes m_line own the device line, and TearDown releases it only after the
 * message window and the program's port are closed. OpenWindow fills a new frm61 from whatever the
 * images hold at that moment.
 */
#include "P61Devices.h"

#include <QAction>
#include <QDir>
#include <QTest>

#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

// The variant goes to cell 173. Cell 223 is 0x10 for variant 1 and 0x16 for any other variant, the
// one byte besides 173 that differs between the two variants.
P61Device Monitor61(int variant) {
    // clang-format off
    return {"Monitor61", Part61, 512, {
        {32, 5},
        {50, 0x54}, {51, 0x06},
        {76, 0}, {77, 150}, {78, 1}, {79, 44}, {80, 7}, {81, 108},
        {82, 0xAA}, {83, 0xBB},
        {84, 7}, {85, 8},
        {90, 0}, {164, Part61}, {165, 1}, {173, static_cast<std::uint8_t>(variant)},
        {170, 0x04}, {171, 0xD2},
        {222, 0x07}, {223, static_cast<std::uint8_t>(variant == 1 ? 0x10 : 0x16)}, {224, 0x16},
    }};
    // clang-format on
}

// The variant is the last EEPROM cell, 1023 of the 1024. The alarm records are four rows of six
// cells, from 834 to 857.
P61Device Sensor7(int variant) {
    // clang-format off
    return {"Sensor7", Part7, 1024, {
        {16, 7},
        {385, 4}, {386, 5}, {387, 6}, {388, 9},
        // Alarm records: level, slope byte, spare, slope word.
        {834, 0x03}, {835, 0xE8}, {836, 0x12}, {837, 0x77}, {838, 0}, {839, 0},
        {840, 0x0F}, {841, 0xA0}, {842, 0x01}, {843, 0x66}, {844, 0}, {845, 0},
        {846, 0x07}, {847, 0x6C}, {848, 0x83}, {849, 0x55}, {850, 0x3F}, {851, 0xFF},
        {852, 0x00}, {853, 0x00}, {854, 0x00}, {855, 0x44}, {856, 0}, {857, 0},
        // Case bytes of temperature, CO2, O2 and channel 13.
        {796, 0x06}, {797, 0x10}, {798, 0x16},
        // Alarm channels; the bytes between them are not the window's.
        {925, 0x35}, {926, 0x99}, {927, 0x34}, {928, 0x99},
        {929, 0x06}, {930, 0x99}, {931, 0x2D}, {932, 0x99},
        {805, 0x10},
        {998, 0x39}, {999, 0x30}, {1000, 0x01},
        {1023, static_cast<std::uint8_t>(variant)},
    }};
    // clang-format on
}

// Marks RAM cell 65 and each listed EEPROM cell valid, and copies each listed value into both
// EEImage and EEShadow.
void LoadImages(const P61Device& device) {
    RAMImage[65] = device.part;
    RAMValid[65] = true;
    for (const EepromByte& b : device.eeprom) {
        EEImage[static_cast<size_t>(b.address)] = b.value;
        EEValid[static_cast<size_t>(b.address)] = true;
        EEShadow[static_cast<size_t>(b.address)] = b.value;
    }
}

// The platform is 7 for Part7 and 61 for any other part. The command set is always Variant2, and
// the EEPROM size comes from the device.
emu::DeviceProfile ProfileOf(const P61Device& device) {
    emu::DeviceProfile profile;
    profile.part = device.part;
    profile.platform = device.part == Part7 ? 7 : 61;
    profile.commandSet = emu::vobus::CommandSet::Variant2;
    profile.eepromSize = device.eepromSize;
    return profile;
}

// Writes only the listed addresses, one byte at a time.
void LoadDevice(emu::DeviceMemory& memory, const P61Device& device) {
    for (const EepromByte& b : device.eeprom) memory.setEeprom(b.address, {b.value});
}

void P61Test::TearDown() {
    // The line goes after the program has closed its port on it.
    frmMsg::unload();
    // The program's port is closed first; m_line is reset only after that.
    frmCom::closeComm1();
    m_line.reset();
}

// FormUpdateInit lays the window out and FormUpdate fills it from the images; both are expected to
// succeed. The status text is cleared after the start mode is applied, so a test sees only the
// status its own actions cause.
std::unique_ptr<frm61> P61Test::OpenWindow(bool simulated) {
    auto window = std::make_unique<frm61>();
    EXPECT_TRUE(window->FormUpdateInit());
    EXPECT_TRUE(window->FormUpdate());
    window->ApplyStartMode(simulated, false);
    StatusText.clear();
    window->show();
    return window;
}

// Replaces any earlier line. The returned device is owned by m_line and lives until TearDown
// resets it. Pauses on the line are skipped.
emu::DeviceEmulator& P61Test::Plug(const P61Device& device) {
    m_line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
        frmCom::ports(), ProfileOf(device), 1, emu::LineClock::Pauses::Skipped);
    LoadDevice(m_line->device(), device);
    return m_line->device();
}

// The choice is queued with the text of menu action mCHannel(code) before the click, because the
// click opens the popup that takes the queued choice.
void P61Test::Pick(frm61& window, const QString& label, int code) {
    m_dialogs.choose(window.findChild<QAction*>(indexed("mCHannel", code))->text());
    QTest::mouseClick(Find(window, label), Qt::LeftButton);
}
