#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStringList>
#include <QTest>
#include <cstddef>
#include <cstdint>
#include <functional>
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
#include "SpanNoteNext.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

struct Session;

struct ClosedUnit {
    const char* name;
    const char* family;
    bool modbus;
    const char* exitItem;
    const std::vector<Session>* sessions = nullptr;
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
    QStringList messages() const { return dialogs.messages(); }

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

// What a technician does in a window before File > Exit: a menu item, with
// what it asks answered, or a box typed in.
struct SessionStep {
    enum class Ask { Nothing, Typed, Cancel, Yes, File };
    const char* item;
    Ask ask = Ask::Nothing;
    const char* text = nullptr;  // typed into the question, or into the box
    const char* box = nullptr;   // a box to type into instead of a menu item
};
struct Session {
    std::string name;
    std::vector<SessionStep> steps;
};

// A window's menu items, for the sessions run on it.
struct WindowItems {
    const char* save = "mSavesettings";
    const char* load = "mLoadsettings";
    // The first asks for a value.
    std::vector<SessionStep> calibrations;
    const char* twa = nullptr;
    const char* exportLogger = nullptr;
    const char* box = "txbID";  // a setting typed before a send
    const char* firstValue = "9";
    const char* secondValue = "7";
};

// Each action alone, then all of them in a row with a calibration left at
// its question and then answered.
std::vector<Session> sessionsOf(const WindowItems& w) {
    using Ask = SessionStep::Ask;
    const SessionStep read{"mReadfromsensor"};
    const SessionStep send{"mSendtosensor"};
    const SessionStep save{w.save, Ask::File};
    const SessionStep load{w.load, Ask::File};
    std::vector<Session> sessions = {
        {"Read", {read}},
        {"Send", {send}},
        {"Save", {save}},
        {"Load", {save, load}},
    };
    for (const SessionStep& calibration : w.calibrations)
        sessions.push_back({calibration.item, {calibration}});
    if (w.twa) sessions.push_back({w.twa, {{w.twa}}});
    if (w.exportLogger) sessions.push_back({w.exportLogger, {{w.exportLogger, Ask::File}}});
    std::vector<SessionStep> all = {read};
    if (w.box) all.push_back({nullptr, Ask::Nothing, w.firstValue, w.box});
    all.insert(all.end(), {send, save});
    if (w.box) all.push_back({nullptr, Ask::Nothing, w.secondValue, w.box});
    all.insert(all.end(), {send, load, send});
    SessionStep left = w.calibrations.front();
    left.ask = Ask::Cancel;
    all.insert(all.end(), {left, w.calibrations.front()});
    if (w.twa) all.push_back({w.twa});
    sessions.push_back({"All", all});
    return sessions;
}

// After any action, or a run of them, File > Exit sends the unit nothing
// and gives the line up at once: another program's port opens the device
// (its lock file and its exclusive open, as QSerialPort takes them), and
// Start in the start dialog opens it again and shows the window without a
// word. Each session ends with the poll that holds the line between actions.
class LineAfterSessionTest : public WindowClosingTest {
protected:
    void runStep(const SessionStep& step) {
        using Ask = SessionStep::Ask;
        if (step.box) {
            auto* box = window->findChild<QLineEdit*>(QLatin1String(step.box));
            ASSERT_NE(box, nullptr) << step.box;
            box->setText(QLatin1String(step.text));
            return;
        }
        switch (step.ask) {
            case Ask::Typed:
                dialogs.type(QLatin1String(step.text));
                break;
            case Ask::Cancel:
                dialogs.cancel();
                break;
            case Ask::Yes:
                dialogs.answer(Dialogs::Answer::Yes);
                break;
            case Ask::File:
                dialogs.choose(sandbox.path(QStringLiteral("session.set")));
                break;
            case Ask::Nothing:
                break;
        }
        SpanNoteNext note;
        run(step.item);
    }
};

TEST_P(LineAfterSessionTest, ExitGivesTheLineUpAtOnce) {
    for (const Session& session : *GetParam().sessions) {
        SCOPED_TRACE(session.name);
        for (const SessionStep& step : session.steps) {
            runStep(step);
            if (HasFatalFailure()) return;
        }
        start.program().commandLoop().tick();

        const std::size_t framesBefore = line->frameLog().size();
        const qsizetype shownBefore = messages().size();
        item(GetParam().exitItem)->trigger();
        ASSERT_TRUE(click_after_edit::waitUntil([this] { return closed(); })) << prompts();
        EXPECT_EQ(messages().mid(shownBefore), QStringList());
        const std::vector<emu::FrameLogEntry> entries = line->frameLog().entries();
        for (std::size_t i = framesBefore; i < entries.size(); ++i)
            EXPECT_NE(entries[i].direction, emu::Direction::Received)
                << "the closing talks to the unit: " << line->frameLog().dump();

        QSerialPort other(QString::fromStdString(line->devicePath()));
        EXPECT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
        other.close();

        start.clickStart();
        window = start.shownWindow();
        ASSERT_NE(window, nullptr) << prompts();
        EXPECT_EQ(messages().mid(shownBefore), QStringList());
        start.program().commandLoop().tick();
    }
    // The line as the next test expects to find it.
    item(GetParam().exitItem)->trigger();
    ASSERT_TRUE(click_after_edit::waitUntil([this] { return closed(); })) << prompts();
}

using Ask = SessionStep::Ask;
const WindowItems kFrm5{.calibrations = {{"mCalCO2span", Ask::Typed, "650"}, {"mCalCO2Zero"}}};
const WindowItems kFrm5Chart{.calibrations = {{"CalTemp", Ask::Typed, "21"}}, .twa = "mTWAreset"};
const WindowItems kFrm6{.calibrations = {{"CalTemp", Ask::Typed, "23.5"},
                                         {"mCalCO2Zero"},
                                         {"mCalCO2Span", Ask::Typed, "650"}}};
const WindowItems kFrm61{
    .calibrations = {{"mCalTemp", Ask::Typed, "23.5"}, {"mCalCO2span", Ask::Typed, "0.25"}}};
const WindowItems kPlatform7{.calibrations = {{"mCalTemp", Ask::Typed, "23.5"},
                                              {"mCalCO2zero"},
                                              {"mCalCO2span", Ask::Typed, "650"},
                                              {"mCalO2zero"},
                                              {"mCalO2span", Ask::Typed, "20.9"}}};
const WindowItems kPlatform8{.calibrations = {{"CalTemp", Ask::Typed, "23"},
                                              {"mCalCO2Zero"},
                                              {"mCalCO2span", Ask::Typed, "1"}},
                             .twa = "mTWAreset",
                             .box = "txbTolvanLevel(0)",
                             .firstValue = "0.9",
                             .secondValue = "0.7"};
const WindowItems kM7310{.save = "m_SaveSettins",
                         .load = "m_LoadSettings",
                         .calibrations = {{"m_Temp1", Ask::Typed, "23"},
                                          {"m_Temp2", Ask::Typed, "27"},
                                          {"m_Zero", Ask::Yes}},
                         .exportLogger = "m_ExportLogger1",
                         .box = nullptr};

const std::vector<Session> kFrm5Sessions = sessionsOf(kFrm5);
const std::vector<Session> kFrm5ChartSessions = sessionsOf(kFrm5Chart);
const std::vector<Session> kFrm6Sessions = sessionsOf(kFrm6);
const std::vector<Session> kFrm61Sessions = sessionsOf(kFrm61);
const std::vector<Session> kPlatform7Sessions = sessionsOf(kPlatform7);
const std::vector<Session> kPlatform8Sessions = sessionsOf(kPlatform8);
const std::vector<Session> kM7310Sessions = sessionsOf(kM7310);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, LineAfterSessionTest, ::testing::Values(
    ClosedUnit{"Frm5",          "p5v0",  false, "mExit",  &kFrm5Sessions},
    ClosedUnit{"Frm5Chart",     "p5v1",  false, "mExit",  &kFrm5ChartSessions},
    ClosedUnit{"Frm6",          "p6v1",  false, "mExit",  &kFrm6Sessions},
    ClosedUnit{"Frm61",         "p61v0", false, "mExit",  &kFrm61Sessions},
    ClosedUnit{"Frm61Platform7", "p7v2", false, "mExit",  &kPlatform7Sessions},
    ClosedUnit{"P8v1",          "p8v1",  false, "mExit",  &kPlatform8Sessions},
    ClosedUnit{"P8v1Modbus",    "p8v1",  true,  "mExit",  &kPlatform8Sessions},
    ClosedUnit{"P8v2",          "p8v2",  false, "mExit",  &kPlatform8Sessions},
    ClosedUnit{"P8v2Modbus",    "p8v2",  true,  "mExit",  &kPlatform8Sessions},
    ClosedUnit{"M7310",         "m7310", false, "m_Exit", &kM7310Sessions},
    ClosedUnit{"M7310Modbus",   "m7310", true,  "m_Exit", &kM7310Sessions}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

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
