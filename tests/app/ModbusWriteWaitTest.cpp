// The M7310's Send over Modbus on virtual time, on a line paced at 9600
// baud, against a unit that acknowledges a register write with its own four
// bytes and one that echoes it as a standard device does: each request
// follows the answer to the one before as soon as that answer is whole, and
// the line never stands idle for the rest of an echo that does not come.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ProgramSteps.h"
#include "UnitOnVirtualCom.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

class ModbusWriteWaitTest : public ProgramFixtureWithParam<bool> {
protected:
    ModbusWriteWaitTest() {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        RegisterProgramWindows(windows);
    }

    // Declared before the program: it goes last.
    std::unique_ptr<emu::UnitOnVirtualCom> unit =
        std::make_unique<emu::UnitOnVirtualCom>("m7310", true);
    WindowTable windows;
    ProgramStart start{windows};
};

TEST_P(ModbusWriteWaitTest, AnM7310SendGoesOnAsSoonAsEachWriteIsAnswered) {
    emu::DeviceProfile profile = unit->device().profile();
    profile.echoesRegisterWrite = GetParam();
    unit->setProfile(profile);
    unit->setPaced(true);

    start.startLive(1);
    SensorWindow* window = start.shownWindow();
    ASSERT_NE(window, nullptr) << dialogs.prompts().join('|').toStdString();
    // The first poll after going live is skipped, as its timer would.
    start.program().commandLoop().tick();
    auto* level = window->findChild<QLineEdit*>(QStringLiteral("txbTolvanLevel(1)"));
    ASSERT_NE(level, nullptr);
    level->setText(QStringLiteral("2.5"));

    // When the unit takes each request, on the line's virtual time.
    std::vector<std::string> requests;
    std::vector<double> at;
    unit->device().frameLog().clear();
    unit->device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction != emu::Direction::Received) return;
        requests.push_back(e.note);
        at.push_back(unit->clock().monotonicSeconds());
    });
    auto* send = window->findChild<QAction*>(QStringLiteral("mSendtosensor"));
    ASSERT_NE(send, nullptr);
    send->trigger();
    program_steps::settle(start.program());
    unit->device().frameLog().setObserver(nullptr);

    EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join('|').toStdString();
    const auto registerWrites = std::count_if(requests.begin(), requests.end(), [](const auto& r) {
        return r.rfind("write HR ", 0) == 0;
    });
    ASSERT_GT(registerWrites, 0) << "the Send writes the unit's registers";
    // Between one request and the next: the request, its answer and the
    // program's own pauses between attempts, never the 0.5 s of a wait for
    // bytes that do not come.
    double longest = 0;
    std::string after;
    for (std::size_t i = 1; i < at.size(); ++i)
        if (at[i] - at[i - 1] > longest) {
            longest = at[i] - at[i - 1];
            after = requests[i - 1];
        }
    EXPECT_LT(longest, 0.25) << "the line stood idle after " << after;
    EXPECT_TRUE(unit->device().eepromLocked());
}

INSTANTIATE_TEST_SUITE_P(Units, ModbusWriteWaitTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Echoing" : "Acknowledging");
});

}  // namespace
