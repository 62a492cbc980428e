/*
 * Starts the whole program twice: once in simulated mode from the shipped sensor image, once live
 * against an emulated sensor on a pseudo-terminal. Each time it checks that the platform-5 window
 * opens in the right mode with the right controls. SetUp points the sandbox at the simulation
 * folder, sets VENTORA_COM1 to a path that does not exist and registers the program's windows
 * before any ProgramStart call.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DeviceEmulator.h"
#include "DeviceProfile.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"
#include "ventora/sensors/p5/frm5.h"

using namespace ventora;

namespace {

// The program's start in simulated mode from the shipped image of the
// platform-5 variant-0 sensor, with the program's own window table.
class frm5StartTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        qputenv("VENTORA_COM1", "/nonexistent/ventora-p5-test");
        RegisterProgramWindows(windows);
    }

    WindowTable windows;
    // Members are initialised in declaration order, so windows exists and is filled by SetUp's
    // registration before start runs.
    ProgramStart start{windows};
};

TEST_F(frm5StartTest, SimulatedStartOpensTheWindowFromTheShippedImage) {
    start.startSimulated(QStringLiteral("CO2 sensor, platform 5 variant 0"));
    auto* window = qobject_cast<frm5*>(start.program().currentWindow());
    // On failure the message lists the dialog prompts seen during the start, so a failed start
    // shows what the program asked.
    ASSERT_NE(window, nullptr) << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isSimulated());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" Simulated mode")));
    // The shipped definition names the channels.
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("pctChannel(0)"))->isHidden());
    // The trigger button is visible only in simulated mode; the live test below expects it hidden.
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("btnDigTrig"))->isVisible());
}

// A live start against the emulated sensor on a pseudo-terminal opens the
// window connected, with the device's settings in its controls.
TEST_F(frm5StartTest, LiveStartOpensTheWindowWithTheDevicesSettings) {
    // The live window reads the plugged device: 17 in cell 336 shows as ID 17, and 128 + 6 in cell
    // 315 shows as trigger time 1.5.
    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(232);
    profile.eepromSize = 512;
    emu::DeviceEmulator& device = start.plug(profile);
    device.setRam(354, {0});
    device.setRam(336, {17});
    device.setRam(315, {128 + 6});
    start.startLive();
    auto* window = qobject_cast<frm5*>(start.program().currentWindow());
    ASSERT_NE(window, nullptr) << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isSimulated());
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txbID"))->text(), QStringLiteral("17"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txbDigTtime"))->text(),
              QStringLiteral("1.5"));
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("btnDigTrig"))->isVisible());
}

}  // namespace
