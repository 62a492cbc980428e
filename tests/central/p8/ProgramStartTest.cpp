/*
 * Starts the whole program live against an emulated platform-8 unit, once for each variant, and
 * checks that it opens that variant's chart window filled from the unit. The fixture plugs a unit
 * with part byte 0xA8 and an 8192-byte EEPROM. It lays out the unit's blocks with the variant
 * under test before startLive runs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "DeviceEmulator.h"
#include "P8Layout.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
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

using namespace ventora;

namespace {

// The program started live against a platform-8 unit of a variant on a
// pseudo-terminal, with the program's real window table.
class ProgramStartTest : public ProgramFixtureWithParam<int> {
protected:
    ProgramStartTest() {
        sandbox.useOwnProgramFolder();
        RegisterProgramWindows(windows);
        emu::DeviceProfile profile = emu::DeviceProfile::ofPart(0xA8);
        profile.eepromSize = 8192;
        emu::DeviceEmulator& unit = start.plug(profile);
        layOutCentralUnit(unit, GetParam());
        unit.setEeprom(8166, {0x39, 0x30, 0x00});  // serial number 12345
    }

    // Declared before start, which is built from it; members are initialised in declaration order.
    WindowTable windows;
    ProgramStart start{windows};
};

// Variant 1 must open frm8Chart and variant 2 frm8_2Chart. The recorded prompts are printed when
// no chart window opened, and a clean start may show no prompt at all.
TEST_P(ProgramStartTest, ALiveStartOpensTheVariantsWindowFilledFromTheUnit) {
    start.startLive(0);
    auto* window = dynamic_cast<frm8Chart*>(start.program().currentWindow());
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
