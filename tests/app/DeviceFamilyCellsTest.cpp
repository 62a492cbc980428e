// The emulated units' cells where the program looks for them: the program
// reaches device RAM only through the cells of its RAM image, so every RAM
// byte a family sets must be one an image cell holds; and the calibration
// accessors, reading over a real line, find the detector's own values.

#include <QByteArray>
#include <string>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "ProgramSandbox.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"

using namespace ventora;

namespace {

// The image cell that holds a device RAM address, or -1 for an address no
// cell holds.
int imageCellOf(int address) {
    for (int cell = 0; cell < RAMClearedCells; ++cell)
        if (RAMAddressOfCell(cell) == address) return cell;
    return -1;
}

std::string familyName(const ::testing::TestParamInfo<emu::DeviceFamily>& info) {
    return info.param.name;
}

class DeviceFamilyCellsTest : public ProgramFixtureWithParam<emu::DeviceFamily> {};

TEST_P(DeviceFamilyCellsTest, EveryRamByteItSetsLiesInACellOfTheProgramsImage) {
    const emu::DeviceFamily& family = GetParam();
    std::vector<emu::DeviceBytes> all = family.identity;
    all.insert(all.end(), family.settings.begin(), family.settings.end());
    // The M7310's logger write positions (RAM 802 + 8n) are read by the
    // logger library alone, through the device link, which reaches every
    // RAM address.
    const auto loggerPosition = [&family](int address) {
        return family.platform == 9 && address >= 802 && address < 802 + 2 * 8 &&
               (address - 802) % 8 < 2;
    };
    for (const emu::DeviceBytes& bytes : all) {
        if (bytes.memory != emu::DeviceBytes::Ram) continue;
        for (int i = 0; i < static_cast<int>(bytes.bytes.size()); ++i) {
            if (loggerPosition(bytes.address + i)) continue;
            EXPECT_GE(imageCellOf(bytes.address + i), 0)
                << "device RAM " << bytes.address + i << " is in no cell of the RAM image";
        }
    }
}

// The detector's live temperature, its temperature coefficient and zero
// word as the span and offset calibrations read them: the detector at 23 C,
// a coefficient of 1 (stored 127 above), the zero word 2080 and a signal.
TEST_P(DeviceFamilyCellsTest, TheCalibrationsReadTheDetectorsOwnValues) {
    const emu::DeviceFamily& family = GetParam();
    if (family.platform != 5 && family.platform != 6 && family.platform != 61)
        GTEST_SKIP() << "the program reads no detector temperature of platform " << family.platform;
    emu::DeviceEmulator unit(emu::profileOf(family));
    emu::loadDeviceFamily(unit, family);
    qputenv("VENTORA_COM1", QByteArray::fromStdString(unit.devicePath()));
    ClearImages(30);
    StatusText.clear();
    ASSERT_EQ(GetPlatform(), family.platform);
    const double channel = GasChannel(0);
    EXPECT_EQ(DetectorTemp(), 23.0f);
    EXPECT_EQ(TempCoefficient(channel), 128.0f);
    EXPECT_EQ(ZeroWord(channel), 2080.0f);
    EXPECT_GT(RawSignal(channel), 0.0f);
    EXPECT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, DeviceFamilyCellsTest,
                         ::testing::ValuesIn(emu::deviceFamilies()), familyName);

}  // namespace
