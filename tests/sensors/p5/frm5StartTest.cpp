#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DeviceEmulator.h"
#include "DeviceProfile.h"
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
class frm5StartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("VENTORA_PROGRAM_DIR", VENTORA_SIM_FOLDER);
        qputenv("VENTORA_DATA_DIR",
                QDir(folder.path()).filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("VENTORA_COM1", "/nonexistent/ventora-p5-test");
        UserSettings::setStorageFolder(QDir(folder.path()).filePath(QStringLiteral("settings")));
        Dialogs::setCurrent(&dialogs);
        ResetProgramState();
        ClearImages(30);
        DefinitionConfig = 0;
        frmCom::setCommPort(1);
        RegisterProgramWindows(windows);
        program = std::make_unique<TuvoMain>(windows);
        program->listenSeconds = 0.05f;
        program->showSimDialog = [](frmSim& sim) {
            sim.show();
            const int index =
                sim.cmbTypeOfS()->findText(QStringLiteral("CO2 sensor, platform 5 variant 0"));
            if (index >= 0) sim.cmbTypeOfS()->setCurrentIndex(index);
            QTest::mouseClick(sim.Command1(), Qt::LeftButton);
        };
    }
    void TearDown() override {
        program.reset();
        frmMsg::unload();
        frmCom::closeComm1();
        Dialogs::setCurrent(nullptr);
        qunsetenv("VENTORA_COM1");
        qunsetenv("VENTORA_PROGRAM_DIR");
        qunsetenv("VENTORA_DATA_DIR");
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    WindowTable windows;
    std::unique_ptr<TuvoMain> program;
};

TEST_F(frm5StartTest, SimulatedStartOpensTheWindowFromTheShippedImage) {
    program->Main();
    QTest::mouseClick(program->startDialog().optStartMode(2), Qt::LeftButton);
    QTest::mouseClick(program->startDialog().btnStartTuvo(), Qt::LeftButton);
    auto* window = qobject_cast<frm5*>(program->currentWindow());
    ASSERT_NE(window, nullptr) << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isSimulated());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" Simulated mode")));
    // The shipped definition names the channels.
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("pctChannel(0)"))->isHidden());
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("btnDigTrig"))->isVisible());
}

// A live start against the emulated sensor on a pseudo-terminal opens the
// window connected, with the device's settings in its controls.
TEST_F(frm5StartTest, LiveStartOpensTheWindowWithTheDevicesSettings) {
    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(232);
    profile.eepromSize = 512;
    emu::DeviceEmulator device(profile);
    device.setRam(354, {0});
    device.setRam(336, {17});
    device.setRam(315, {128 + 6});
    qputenv("VENTORA_COM1", QByteArray::fromStdString(device.devicePath()));
    program->Main();
    QTest::mouseClick(program->startDialog().optStartMode(0), Qt::LeftButton);
    QTest::mouseClick(program->startDialog().btnStartTuvo(), Qt::LeftButton);
    auto* window = qobject_cast<frm5*>(program->currentWindow());
    ASSERT_NE(window, nullptr) << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isSimulated());
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txbID"))->text(), QStringLiteral("17"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txbDigTtime"))->text(),
              QStringLiteral("1.5"));
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("btnDigTrig"))->isVisible());
    program.reset();
    frmCom::closeComm1();
}

}  // namespace
