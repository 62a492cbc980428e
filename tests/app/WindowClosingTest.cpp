#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "Fault.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

struct ClosedUnit {
    const char* name;
    const char* family;
    bool modbus;
    const char* exitItem;
};

void PrintTo(const ClosedUnit& u, std::ostream* os) {
    *os << u.name;
}

// A window started live through the program on a factory unit of the
// case's family and protocol.
class WindowClosingTest : public ProgramFixtureWithParam<ClosedUnit> {
protected:
    WindowClosingTest() {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        RegisterProgramWindows(windows);
    }
    ~WindowClosingTest() override { sandbox.clock.onYield = nullptr; }

    void SetUp() override {
        const emu::DeviceFamily* family = emu::findDeviceFamily(GetParam().family);
        ASSERT_NE(family, nullptr);
        emu::DeviceProfile profile = emu::profileOf(*family);
        if (GetParam().modbus) profile.protocol = emu::Protocol::Modbus;
        line = &start.plug(profile);
        emu::KeyedCells::load(*line, *family);
        start.startLive(GetParam().modbus ? 1 : 0);
        window = start.shownWindow();
        ASSERT_NE(window, nullptr) << prompts();
        ASSERT_TRUE(dialogs.prompts().isEmpty()) << prompts();
        // A poll has held the line since.
        start.program().commandLoop().tick();
    }

    std::string prompts() const { return dialogs.prompts().join(QLatin1Char('|')).toStdString(); }
    // The messages shown, without the questions of the file dialogs.
    QStringList messages() const {
        QStringList shown;
        for (const ScriptedDialogs::Question& q : dialogs.questions())
            if (q.kind == ScriptedDialogs::Question::Kind::Message) shown << q.prompt;
        return shown;
    }

    QAction* item(const char* name) const {
        QAction* action = window->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    void run(const char* name) {
        item(name)->trigger();
        ASSERT_TRUE(click_after_edit::waitUntil([] { return ActionCode == 0; })) << name;
    }
    bool closed() { return !window->isVisible() && start.dialog().isVisible(); }

    WindowTable windows;
    ProgramStart start{windows};
    emu::DeviceEmulator* line = nullptr;
    SensorWindow* window = nullptr;
};

// Right after File > Exit the start dialog's "Send file to sensor" has the
// port: the file the window saved goes into the unit, which another send
// had changed, and nothing is said.
class PortAfterExitTest : public WindowClosingTest {};

TEST_P(PortAfterExitTest, TheStartDialogSendsAFileAtOnce) {
    const QString file = sandbox.path(QStringLiteral("unit.Set"));
    dialogs.choose(file);
    run("mSavesettings");
    ASSERT_TRUE(messages().isEmpty()) << prompts();
    const std::vector<uint8_t> saved = line->eeprom(0, 8192);
    window->findChild<QLineEdit*>(QStringLiteral("txbID"))->setText(QStringLiteral("7"));
    run("mSendtosensor");
    ASSERT_NE(line->eeprom(0, 8192), saved) << prompts();

    // The poll leaves the window's connection object holding the line.
    start.program().commandLoop().tick();
    item(GetParam().exitItem)->trigger();
    ASSERT_TRUE(click_after_edit::waitUntil([this] { return closed(); }));
    start.dialog().txbFileName()->setText(file);
    QTest::mouseClick(start.dialog().cmdSendFile(), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty()) << prompts();
    EXPECT_EQ(line->eeprom(0, 8192), saved);
}

INSTANTIATE_TEST_SUITE_P(Platform8, PortAfterExitTest,
                         ::testing::Values(ClosedUnit{"OwnProtocol", "p8v1", false, "mExit"},
                                           ClosedUnit{"Modbus", "p8v1", true, "mExit"}),
                         [](const auto& info) { return std::string(info.param.name); });

// File > Exit while the unit does not answer a poll: the poll stops at its
// next attempt, nothing is said of simulated mode, and the window closes.
class ExitWhileAwayTest : public WindowClosingTest {};

TEST_P(ExitWhileAwayTest, TheWindowClosesWithoutAWord) {
    line->injectFault({GetParam().modbus ? emu::FaultKind::NoReply : emu::FaultKind::NoReady},
                      1000000);
    std::size_t exitedAt = 0;
    sandbox.clock.onYield = [&] {
        if (exitedAt != 0 || !window->NotAnsweringShown()) return;
        exitedAt = line->frameLog().size();
        item(GetParam().exitItem)->trigger();
    };
    start.program().commandLoop().tick();
    ASSERT_NE(exitedAt, 0u) << "the poll never went unanswered";
    ASSERT_TRUE(click_after_edit::waitUntil([this] { return closed(); })) << prompts();
    sandbox.clock.onYield = nullptr;
    EXPECT_TRUE(messages().isEmpty()) << prompts();

    std::size_t received = 0;
    const std::vector<emu::FrameLogEntry> entries = line->frameLog().entries();
    for (std::size_t i = exitedAt; i < entries.size(); ++i)
        if (entries[i].direction == emu::Direction::Received) ++received;
    // The attempt under way, and at most one more.
    EXPECT_LE(received, 4u) << line->frameLog().dump();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Units, ExitWhileAwayTest, ::testing::Values(
    ClosedUnit{"P8v1OwnProtocol", "p8v1",  false, "mExit"},
    ClosedUnit{"P8v1Modbus",      "p8v1",  true,  "mExit"},
    ClosedUnit{"M7310OwnProtocol", "m7310", false, "m_Exit"},
    ClosedUnit{"M7310Modbus",     "m7310", true,  "m_Exit"},
    ClosedUnit{"P61v0",           "p61v0", false, "mExit"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
