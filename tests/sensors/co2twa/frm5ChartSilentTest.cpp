/*
 * Drives a frm5Chart whose monitor never answers, using the SilentMonitorTest fixture. A failed
 * poll through the CommandLoop and a failed read action must each leave the window simulated.
 * After that, no call may send frames to the line or set a status message. Silence is proved by
 * comparing the length of the device's frame log before and after.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTemporaryDir>
#include <memory>

#include "Co2TwaTestSupport.h"
#include "DeviceOnCom.h"
#include "DeviceProfile.h"
#include "Fault.h"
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

using frm5ChartSilentTest = SilentMonitorTest;

// One tick polls once. It must give exactly one prompt, the no-sensor text, and switch the window
// to simulated with reading disabled.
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
    // Two more ticks show that the message comes only once: the frame count and the prompt count
    // are both unchanged.
    loop.tick();
    loop.tick();
    EXPECT_EQ(line->device().frameLog().size(), frames);
    EXPECT_EQ(dialogs.prompts().size(), 1);
}

TEST_F(frm5ChartSilentTest, AFailedReadLeavesTheWindowSimulatedWithTheReason) {
    // Action code 1 on a silent line must end simulated, with the read-failure status and sending
    // disabled.
    window->RunAction(1);
    EXPECT_TRUE(window->isSimulated());
    EXPECT_FALSE(window->mSendtosensor()->isEnabled());
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));

    // Nothing of the device is left in the image: a commit must not go and
    // ask the device for it.
    StatusText.clear();
    // Snapshot taken after the status is cleared, so each of the following calls must neither send
    // a frame nor set a status.
    const std::size_t frames = line->device().frameLog().size();
    window->FormRead();
    window->FormUpdate();
    window->FormUpdateM();
    window->Simulate();
    EXPECT_EQ(line->device().frameLog().size(), frames);
    EXPECT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
}

}  // namespace
