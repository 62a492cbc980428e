#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "DeviceEmulator.h"
#include "P8Layout.h"
#include "ScriptedDialogs.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/central/p8/frm8Chart.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"

// The older build's library state; its header would move this file into the
// older build's namespaces.
namespace memlink2 {
void resetLibraryState();
}

using namespace ventora;

namespace {

// The program started live against a platform-8 unit of a variant on a
// pseudo-terminal, with the program's real window table.
class ProgramStartTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("VENTORA_PROGRAM_DIR", folder.path().toLocal8Bit());
        qputenv("VENTORA_DATA_DIR",
                QDir(folder.path()).filePath(QStringLiteral("data")).toLocal8Bit());
        UserSettings::setStorageFolder(QDir(folder.path()).filePath(QStringLiteral("settings")));
        ResetProgramState();
        ClearImages(30);
        frmCom::setCommPort(1);
        memlink::resetLibraryState();
        memlink2::resetLibraryState();

        emu::DeviceProfile profile = emu::DeviceProfile::ofPart(0xA8);
        profile.eepromSize = 8192;
        unit = std::make_unique<emu::DeviceEmulator>(profile);
        layOutCentralUnit(*unit, GetParam());
        unit->setEeprom(8166, {0x39, 0x30, 0x00});  // serial number 12345
        qputenv("VENTORA_COM1", QByteArray::fromStdString(unit->devicePath()));

        RegisterProgramWindows(windows);
        program = std::make_unique<TuvoMain>(windows);
        program->listenSeconds = 0.05f;
    }
    void TearDown() override {
        program.reset();
        frmMsg::unload();
        frmCom::closeComm1();
        memlink::resetLibraryState();
        memlink2::resetLibraryState();
        unit.reset();
        qunsetenv("VENTORA_COM1");
        qunsetenv("VENTORA_PROGRAM_DIR");
        qunsetenv("VENTORA_DATA_DIR");
        UserSettings::setStorageFolder(QString());
        ResetProgramState();
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    ScopedDialogs scopedDialogs{dialogs};
    std::unique_ptr<emu::DeviceEmulator> unit;
    WindowTable windows;
    std::unique_ptr<TuvoMain> program;
};

TEST_P(ProgramStartTest, ALiveStartOpensTheVariantsWindowFilledFromTheUnit) {
    program->Main();
    frmComSet& start = program->startDialog();
    start.txbComPort()->setText(QStringLiteral("1"));
    start.optStartMode(0)->click();
    start.optComProt(0)->click();
    QTest::mouseClick(start.btnStartTuvo(), Qt::LeftButton);

    auto* window = dynamic_cast<frm8Chart*>(program->currentWindow());
    ASSERT_NE(window, nullptr) << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->objectName(), QLatin1String(GetParam() == 1 ? "frm8Chart" : "frm8_2Chart"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isSimulated());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ventora"));
    EXPECT_TRUE(window->FirstUpdateDone());
    EXPECT_TRUE(window->findChild<QLineEdit*>(QStringLiteral("txbSN"))
                    ->text()
                    .endsWith(QStringLiteral("12345")));
    EXPECT_TRUE(dialogs.prompts().isEmpty())
        << dialogs.prompts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Variants, ProgramStartTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Variant" + std::to_string(info.param); });

}  // namespace
