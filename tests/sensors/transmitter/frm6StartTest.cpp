/*
 * Starts the whole program with its registered windows for each of the six shipped simulation
 * variants. It checks that picking a variant in the simulation dialog opens the transmitter window
 * in simulated mode. SetUp points the program directory at the simulation folder before the
 * program is built. The dialog is answered through the showSimDialog hook, which is set before
 * Main runs.
 */
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>

#include "WindowFixture.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/SnsInfo.h"

using namespace ventora;

namespace {

// The program's own start-up with its real window table, in simulated mode
// on the shipped simulation images.
class SimulatedStartTest : public WindowFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Set before TuvoMain is built and unset in TearDown, so later tests see no leftover
        // directory.
        qputenv("VENTORA_PROGRAM_DIR", QByteArray(VENTORA_SIM_FOLDER));
        windows = std::make_unique<WindowTable>();
        RegisterProgramWindows(*windows);
        program = std::make_unique<TuvoMain>(*windows);
        program->listenSeconds = 0.05f;
    }
    void TearDown() override {
        // TuvoMain is built from *windows, so it is destroyed first.
        program.reset();
        windows.reset();
        qunsetenv("VENTORA_PROGRAM_DIR");
        WindowFixture::TearDown();
    }

    std::unique_ptr<WindowTable> windows;
    std::unique_ptr<TuvoMain> program;
};

TEST_P(SimulatedStartTest, TheShippedImageOpensTheTransmitterWindow) {
    const QString entry = QStringLiteral("Transmitter, platform 6 variant %1").arg(GetParam());
    // Called with the simulation dialog: picks the variant's entry by its text and confirms with
    // Command1.
    program->showSimDialog = [entry](frmSim& sim) {
        sim.show();
        sim.cmbTypeOfS()->setCurrentIndex(sim.cmbTypeOfS()->findText(entry));
        QTest::mouseClick(sim.Command1(), Qt::LeftButton);
    };
    program->Main();
    QTest::mouseClick(program->startDialog().optStartMode(2), Qt::LeftButton);
    QTest::mouseClick(program->startDialog().btnStartTuvo(), Qt::LeftButton);
    auto* shown = dynamic_cast<transmitter::frm6*>(program->currentWindow());
    // If no transmitter window opened, the prompts shown so far are printed.
    ASSERT_NE(shown, nullptr) << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(GetVariant(), static_cast<float>(GetParam()));
    EXPECT_TRUE(shown->isSimulated());
    EXPECT_TRUE(shown->windowTitle().endsWith(QLatin1String(" Simulated mode")));
    EXPECT_FALSE(shown->btnReadFromSensor()->isEnabled());
    EXPECT_FALSE(shown->findChild<QFrame*>(QStringLiteral("pctChannel(0)"))->isHidden());
    shown->hide();
}

// Range(0, 6) yields the variants 0 to 5, named Variant0 to Variant5.
INSTANTIATE_TEST_SUITE_P(Variants, SimulatedStartTest, ::testing::Range(0, 6),
                         [](const auto& info) { return "Variant" + std::to_string(info.param); });

}  // namespace
