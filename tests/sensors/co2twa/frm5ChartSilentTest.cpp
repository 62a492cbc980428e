#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTemporaryDir>
#include <memory>

#include "DeviceOnCom.h"
#include "DeviceProfile.h"
#include "Fault.h"
#include "ProgramSandbox.h"
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"
#include "ventora/sensors/co2twa/frm5Chart.h"

using namespace ventora;

namespace {

// A monitor that stopped answering, on virtual time: every poll read runs
// its hundred attempts without a real wait.
class frm5ChartSilentTest : public ProgramFixture {
protected:
    void SetUp() override {
        line = std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(
            frmCom::ports(), emu::DeviceProfile::ofPart(0xE8));
        line->device().injectFault({emu::FaultKind::NoReady}, 100000);
        window = std::make_unique<frm5Chart>();
        window->SimMode(false);
        StatusText.clear();
    }
    void TearDown() override {
        loop.detach();
        window.reset();
        frmMsg::unload();
        frmCom::closeComm1();
        line.reset();
    }

    std::unique_ptr<emu::DeviceOnCom<emu::VirtualTime>> line;
    std::unique_ptr<frm5Chart> window;
    CommandLoop loop{[] {}};
};

TEST_F(frm5ChartSilentTest, AFailedPollSaysSoOnceAndGoesSimulated) {
    loop.attach(window.get());
    loop.tick();
    EXPECT_EQ(dialogs.prompts(), QStringList{QString::fromLatin1(CommandLoop::NoSensorText)});
    EXPECT_TRUE(window->isSimulated());
    EXPECT_EQ(window->windowTitle(), SensorWindow::CaptionFor(true));
    EXPECT_FALSE(window->btnReadFromSensor()->isEnabled());
    EXPECT_TRUE(StatusText.isEmpty());

    // From now on the window simulates and leaves the line alone.
    const std::size_t frames = line->device().frameLog().size();
    loop.tick();
    loop.tick();
    EXPECT_EQ(line->device().frameLog().size(), frames);
    EXPECT_EQ(dialogs.prompts().size(), 1);
}

TEST_F(frm5ChartSilentTest, AFailedReadLeavesTheWindowSimulatedWithTheReason) {
    window->RunAction(1);
    EXPECT_TRUE(window->isSimulated());
    EXPECT_FALSE(window->mSendtosensor()->isEnabled());
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));

    // Nothing of the device is left in the image: a commit must not go and
    // ask the device for it.
    StatusText.clear();
    const std::size_t frames = line->device().frameLog().size();
    window->FormRead();
    window->FormUpdate();
    window->FormUpdateM();
    window->Simulate();
    EXPECT_EQ(line->device().frameLog().size(), frames);
    EXPECT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
}

}  // namespace
