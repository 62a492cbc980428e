/*
 * Starts the whole program through ProgramStart with the real window table, once for each shipped
 * variant 1 to 3. Each variant's image is opened in simulated mode and must bring up a visible,
 * simulated frm5Chart. The window must show that image's own settings, and no dialog may appear
 * along the way.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"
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
#include "ventora/sensors/co2twa/frm5Chart.h"

using namespace ventora;

namespace {

// The program as shipped: its window table with the real windows, started
// in simulated mode on the monitor's shipped image of each variant.
class frm5ChartStartTest : public ProgramFixtureWithParam<int> {
protected:
    // Points the program at the simulation folder and sets the COM1 variable to a path that does
    // not exist. The windows are registered before ProgramStart is asked to start anything.
    frm5ChartStartTest() {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        qputenv("VENTORA_COM1", "/nonexistent/ventora-co2twa-test");
        RegisterProgramWindows(windows);
    }

    // Declared before start because members are initialised in declaration order and start is
    // constructed from windows.
    WindowTable windows;
    ProgramStart start{windows};
    QString entry;
};

TEST_P(frm5ChartStartTest, TheShippedImageOpensTheMonitorWindowSimulated) {
    // The entry picks the shipped image by variant, e.g. parameter 2 gives "CO2 TWA monitor,
    // platform 5 variant 2".
    entry = QStringLiteral("CO2 TWA monitor, platform 5 variant %1").arg(GetParam());
    start.startSimulated(entry);
    // dynamic_cast gives null when the current window is not a frm5Chart; any prompts are printed
    // to explain why.
    auto* window = dynamic_cast<frm5Chart*>(start.program().currentWindow());
    ASSERT_NE(window, nullptr) << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isSimulated());
    EXPECT_EQ(window->windowTitle(), SensorWindow::CaptionFor(true));
    EXPECT_FALSE(window->cbxSimulated()->isVisible());
    EXPECT_FALSE(window->btnSendToSensor()->isEnabled());
    // The image's own settings are on screen.
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txbVersion"))->text(),
              QString::number(GetParam()));
    EXPECT_FALSE(
        window->findChild<QLineEdit*>(QStringLiteral("txbTolvanLevel(1)"))->text().isEmpty());
    EXPECT_TRUE(dialogs.prompts().isEmpty())
        << dialogs.prompts().join(QLatin1Char('|')).toStdString();
}

// Names the instances Variant1 to Variant3.
INSTANTIATE_TEST_SUITE_P(Shipped, frm5ChartStartTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Variant" + std::to_string(info.param); });

}  // namespace
