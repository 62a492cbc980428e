/*
 * Starts the program on a network connection to an emulated M7310 at bus address 5, in its own
 * protocol or Modbus, with the network ID typed in several spellings of 5. Each case checks that
 * the window opens live on ID 5 without a prompt and that a Read ends silently. It also checks
 * that every addressing frame the unit received named station 5, then leaves by File > Exit.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <ostream>
#include <string>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "FrameLog.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// A network start on a central unit of network ID 5, with the ID typed as a
// technician may type a whole number.
struct NetworkStart {
    const char* name;
    const char* family;
    int protocol;  // 0 the own, 1 Modbus
    // The ID text as typed; every row spells the number 5 in a different way.
    const char* typed;
};

// Lets gtest name a failing case by its row name instead of dumping the struct's bytes.
void PrintTo(const NetworkStart& s, std::ostream* os) {
    *os << s.name;
}

class NetworkStartTest : public ProgramFixtureWithParam<NetworkStart> {
protected:
    NetworkStartTest() { RegisterProgramWindows(windows); }

    std::string prompts() const { return dialogs.prompts().join(QLatin1Char('|')).toStdString(); }

    WindowTable windows;
    ProgramStart start{windows};
};

// The start, the window's connection and its Read all address station 5,
// without a word; the technician leaves by File > Exit.
TEST_P(NetworkStartTest, TheWindowOpensOnTheStationTyped) {
    const NetworkStart& s = GetParam();
    const emu::DeviceFamily* family = emu::findDeviceFamily(s.family);
    ASSERT_NE(family, nullptr);
    emu::DeviceProfile profile = emu::profileOf(*family);
    if (s.protocol == 1) profile.protocol = emu::Protocol::Modbus;
    // Bus address and the network ID cell are both set to 5, so the unit answers station 5.
    profile.busAddress = 5;
    emu::DeviceEmulator& device = start.plug(profile);
    emu::KeyedCells::load(device, emu::withNetworkId(*family, 5));
    // Cleared so only frames from the network start and the Read are counted below.
    device.frameLog().clear();
    start.startNetwork(QLatin1String(s.typed), s.protocol);
    SensorWindow* window = start.shownWindow();
    ASSERT_NE(window, nullptr) << prompts();
    EXPECT_FALSE(window->isSimulated());
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << prompts();
    const auto* id = window->findChild<QLineEdit*>(QStringLiteral("txbID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->text(), QStringLiteral("5"));

    auto* read = window->findChild<QAction*>(QStringLiteral("mReadfromsensor"));
    ASSERT_NE(read, nullptr);
    read->trigger();
    click_after_edit::waitUntil([] { return ActionCode == 0; });
    // Lets events queued as the action ends run before the prompts are checked.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << prompts();
    // The unit answers its single-device address too: every frame went to
    // its station.
    const int station = s.protocol == 1 ? 5 : 0xE0 + 5;
    int addressed = 0;
    for (const emu::FrameLogEntry& e : device.frameLog().entries()) {
        if (e.direction != emu::Direction::Received || e.bytes.empty()) continue;
        // In Modbus, a frame of four or more bytes carries the address first; in the own protocol,
        // only "select" frames address a station.
        const bool addressing =
            s.protocol == 1 ? e.bytes.size() >= 4 : e.note.rfind("select", 0) == 0;
        if (!addressing) continue;
        ++addressed;
        EXPECT_EQ(e.bytes[0], station) << emu::FrameLog::format(e);
    }
    // Guards against a loop that matched no frame and so checked nothing.
    EXPECT_GT(addressed, 0);

    EXPECT_TRUE(start.exitWindow());
}

// clang-format off
const NetworkStart kStarts[] = {
    {"M7310WithItsSign",        "m7310", 0, "+5"},
    {"M7310ModbusWithItsSign",  "m7310", 1, "+5"},
    {"M7310ModbusWithAComma",   "m7310", 1, "5,0"},
    {"M7310WithAPoint",         "m7310", 0, "5.0"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(CentralUnits, NetworkStartTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
