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
class frm5ChartStartTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const QDir root(folder.path());
        qputenv("VENTORA_PROGRAM_DIR", VENTORA_SIM_FOLDER);
        qputenv("VENTORA_DATA_DIR", root.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("VENTORA_COM1", "/nonexistent/ventora-co2twa-test");
        UserSettings::setStorageFolder(root.filePath(QStringLiteral("settings")));
        Dialogs::setCurrent(&dialogs);
        ResetProgramState();
        ClearImages(30);
        DefinitionConfig = 0;
        RegisterProgramWindows(windows);
        program = std::make_unique<TuvoMain>(windows);
        program->showSimDialog = [this](frmSim& sim) {
            sim.show();
            const int index = sim.cmbTypeOfS()->findText(entry);
            if (index >= 0) sim.cmbTypeOfS()->setCurrentIndex(index);
            QTest::mouseClick(sim.Command1(), Qt::LeftButton);
        };
    }
    void TearDown() override {
        program.reset();
        frmMsg::unload();
        frmCom::closeComm1();
        Dialogs::setCurrent(nullptr);
        qunsetenv("VENTORA_PROGRAM_DIR");
        qunsetenv("VENTORA_DATA_DIR");
        qunsetenv("VENTORA_COM1");
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    WindowTable windows;
    std::unique_ptr<TuvoMain> program;
    QString entry;
};

TEST_P(frm5ChartStartTest, TheShippedImageOpensTheMonitorWindowSimulated) {
    entry = QStringLiteral("CO2 sensor, platform 5 variant %1").arg(GetParam());
    program->Main();
    QTest::mouseClick(program->startDialog().optStartMode(2), Qt::LeftButton);
    QTest::mouseClick(program->startDialog().btnStartTuvo(), Qt::LeftButton);
    auto* window = dynamic_cast<frm5Chart*>(program->currentWindow());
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

INSTANTIATE_TEST_SUITE_P(Shipped, frm5ChartStartTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Variant" + std::to_string(info.param); });

}  // namespace
