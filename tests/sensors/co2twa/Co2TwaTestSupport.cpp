#include "Co2TwaTestSupport.h"

#include <QDir>

#include "../../engine_files_calibration/TestFiles.h"
#include "DeviceProfile.h"
#include "Fault.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

namespace {

constexpr std::uint8_t kPart = 0xE8;

// Channel formats of the definition: temperature in whole degrees C,
// CO2 as given (hundredths of a percent unless a test says otherwise), the
// TWA unit box in thousandths; the TWA channel itself in ppm, a format the
// window replaces.
void writeProductDefinition(const QString& programFolder, std::uint8_t co2Format) {
    testfiles::Pdt pdt;
    for (auto& record : pdt.records) {
        record.mantissa = {1, 1, 1, 1, 1};
        record.tmax = 2000;
        record.channelOn = 1;
    }
    pdt.names = {QByteArray("TEMP"), QByteArray("CO2"), QByteArray("TWA"), QByteArray("TWA")};
    pdt.formats = {1, co2Format, 15, 4};
    testfiles::writeFile(QDir(programFolder).filePath(ProductDefinitionFile::fileName(kPart)),
                         pdt.bytes());
}

}  // namespace

void Co2TwaDeviceTest::SetUp() {
    writeDefinition(5);

    line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
        frmCom::ports(), emu::DeviceProfile::ofPart(kPart), 1, emu::LineClock::Pauses::Skipped);
    setRam(354, {static_cast<std::uint8_t>(GetParam())});
    fillMonitor();
    window = std::make_unique<frm5Chart>();
    window->SimMode(false);
    StatusText.clear();
}

void Co2TwaDeviceTest::writeDefinition(std::uint8_t co2Format) {
    writeProductDefinition(sandbox.useOwnProgramFolder(), co2Format);
}

void Co2TwaDeviceTest::TearDown() {
    window.reset();
    // The line goes after the program has closed its port on it.
    frmMsg::unload();
    frmCom::closeComm1();
    line.reset();
}

void Co2TwaDeviceTest::setRam(int address, std::vector<std::uint8_t> bytes) {
    line->device().setRam(address, bytes);
}

int Co2TwaDeviceTest::ram(int address) const {
    return line->device().ram(address);
}

std::map<int, int> Co2TwaDeviceTest::ramSnapshot() const {
    std::map<int, int> cells;
    for (int a = 0; a < 384; ++a)
        if (a < 128 || a >= 256) cells[a] = ram(a);
    return cells;
}

void Co2TwaDeviceTest::read() {
    window->RunAction(1);
    // The command loop closes the wait window after every action.
    Common::ShowMessage(QString());
    StatusText.clear();
}

void Co2TwaDeviceTest::send() {
    window->RunAction(3);
    Common::ShowMessage(QString());
}

void Co2TwaDeviceTest::fillMonitor() {
    struct Cells {
        int address;
        std::vector<std::uint8_t> bytes;
    };
    // clang-format off
    const Cells cells[] = {
        {14,  {0x80}},              // temperature alarm on a central unit enabled
        {20,  {0x1C, 0x70}},        // 7280: 22.8 C, shown whole
        {22,  {0x13, 0xEC}},        // 5100: 0.10 %
        {26,  {0x16, 0x76}},        // 5750: 0.75 % TWA
        {31,  {2}},                 // display mode "CO2"
        {290, {1, 0x95, 0x72, 0x95, 0x7C}},  // row 0: 5490 / 5500, flags set
        {295, {1, 0x17, 0x5C, 0x17, 0x66}},  // row 1: 5980 / 5990
        {300, {1, 0x16, 0xA8, 0x16, 0xA8}},  // row 2: 5800
        {305, {0, 0x17, 0x70, 0x17, 0xD4}},  // row 3: 6000 / 6100 (10 C)
        {310, {0, 0x1A, 0xF4, 0x1B, 0x58}},  // row 4: 6900 / 7000 (20 C)
        {315, {0xAA, 0xBB}},
        {317, {0xE5}},              // relays of rows 0 and 2; bits 5..7 set
        {333, {16, 0xFF, 16, 12}},  // unit C, no second format, copy, ID 12
        {383, {0x05}},              // rows 0 and 2 in alarm
    };
    // clang-format on
    for (const Cells& c : cells) setRam(c.address, c.bytes);
}

void SilentMonitorTest::SetUp() {
    line = std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(frmCom::ports(),
                                                                emu::DeviceProfile::ofPart(0xE8));
    line->device().injectFault({emu::FaultKind::NoReady}, 100000);
    window = std::make_unique<frm5Chart>();
    window->SimMode(false);
    StatusText.clear();
}

void SilentMonitorTest::TearDown() {
    loop.detach();
    window.reset();
    frmMsg::unload();
    frmCom::closeComm1();
    line.reset();
}
