#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceFamily.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

namespace {

const QString kFoundInTestPosition = QStringLiteral(
    "The VAV output was found in a test position. Send to sensor writes the limits shown.");
const QString kStillInTestPosition = QStringLiteral(
    "The unit's VAV output is still in a test position. Send the limits shown to the sensor "
    "before leaving?");

// The factory VAV controller (Out 1 carries the VAV output: Output Max 100,
// Output Min 0) behind COM 1, the program started live on it as a
// technician starts it.
class VavTestPositionTest : public ProgramFixture {
protected:
    VavTestPositionTest() { RegisterProgramWindows(windows); }
    void TearDown() override { start.reset(); }

    // The unit as it left the factory, with bytes changed.
    void plug(const std::map<int, std::uint8_t>& changed = {}) {
        const emu::DeviceFamily* family = emu::findDeviceFamily("p6v1");
        ASSERT_NE(family, nullptr);
        device = &start.plug(emu::profileOf(*family));
        emu::loadDeviceFamily(*device, *family);
        for (const auto& [address, byte] : changed) device->setEeprom(address, {byte});
        factory = device->eeprom(0, 512);
    }
    void startLive() {
        start.startLive();
        ASSERT_NE(start.shownWindow(), nullptr) << prompts().toStdString();
        settle();
    }
    // Lets the command loop run what a click posted, and what that posted.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void click(const char* button) {
        QTest::mouseClick(window()->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        settle();
    }
    SensorWindow* window() const { return start.shownWindow(); }
    QString text(const char* box) const {
        return window()->findChild<QLineEdit*>(QLatin1String(box))->text();
    }
    bool markerShown() const {
        return !window()->findChild<QFrame*>(QStringLiteral("lin\u00C4ndra"))->isHidden();
    }
    QString prompts() const { return dialogs.prompts().join(QLatin1Char('|')); }
    // Every byte that differs from what the unit held when it was plugged.
    std::map<int, int> changedBytes() const {
        std::map<int, int> changed;
        const std::vector<std::uint8_t> now = device->eeprom(0, 512);
        for (int a = 0; a < 512; ++a)
            if (now[static_cast<size_t>(a)] != factory[static_cast<size_t>(a)])
                changed[a] = now[static_cast<size_t>(a)];
        return changed;
    }

    WindowTable windows;
    ProgramStart start{windows};
    emu::DeviceEmulator* device = nullptr;
    std::vector<std::uint8_t> factory;
};

// The maximum's "-" from 100: the output driven at 98 % through the
// baseline 139 alone, its mode bytes 138 (0 from the factory already) and
// 140 cleared.
const std::map<int, int> kTestPosition98{{139, 191}, {140, 0}};
// The commit of Output Max 98 and Output Min 0 over the factory table: the
// baseline of 98 - 100, the minimum byte of 0 - 98 + 100 and the span word
// 200 / 0.98 + 5000 (5204); the mode bytes as the table holds them.
const std::map<int, int> kCommit98And0{{139, 127}, {148, 130}, {125, 84}};

TEST_F(VavTestPositionTest, AReadAfterAStepKeepsTheLimitsAndTheSendRestoresTheUnit) {
    plug();
    startLive();
    click("Command5");
    ASSERT_EQ(changedBytes(), kTestPosition98);
    EXPECT_TRUE(markerShown());

    click("btnReadFromSensor");
    EXPECT_EQ(text("txbUseMax"), QStringLiteral("98"));
    EXPECT_EQ(text("txbUseMin"), QStringLiteral("0"));
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(changedBytes(), kTestPosition98) << "a read writes nothing";

    click("btnSendToSensor");
    EXPECT_EQ(changedBytes(), kCommit98And0);
    EXPECT_FALSE(markerShown());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();

    // Read back, the unit shows what was sent, the minimum to the resolution
    // of its byte.
    click("btnReadFromSensor");
    EXPECT_EQ(text("txbUseMax"), QStringLiteral("98"));
    EXPECT_EQ(text("txbUseMin"), QStringLiteral("1"));
    EXPECT_FALSE(markerShown());
}

TEST_F(VavTestPositionTest, AFreshWindowOnAUnitLeftInATestPositionShowsTheFactoryLimits) {
    plug({{139, 191}, {140, 0}});
    startLive();
    EXPECT_EQ(text("txbUseMax"), QStringLiteral("100"));
    EXPECT_EQ(text("txbUseMin"), QStringLiteral("0"));
    EXPECT_EQ(text("txbOutV1IntTimeVAV"), QStringLiteral("2"));
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(dialogs.prompts(), QStringList{kFoundInTestPosition});
    EXPECT_TRUE(changedBytes().empty());

    dialogs.clear();
    click("btnSendToSensor");
    // The factory table again: the baseline of 100 and the mode byte.
    const std::map<int, int> restored{{139, 128}, {140, 128}};
    EXPECT_EQ(changedBytes(), restored);
    EXPECT_FALSE(markerShown());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();
}

// The window the program opens again after leaving one unit in a test
// position holds no limits of that unit: it starts afresh on the next.
TEST_F(VavTestPositionTest, AfterLeavingWithoutSendingTheNextStartShowsTheFactoryLimits) {
    plug();
    startLive();
    click("Command5");
    dialogs.answer(Dialogs::Answer::No);
    window()->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
    settle();
    ASSERT_EQ(window(), nullptr);
    dialogs.clear();
    start.clickStart();
    settle();
    ASSERT_NE(window(), nullptr) << prompts().toStdString();
    EXPECT_EQ(text("txbUseMax"), QStringLiteral("100"));
    EXPECT_EQ(text("txbUseMin"), QStringLiteral("0"));
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(dialogs.prompts(), QStringList{kFoundInTestPosition});
    EXPECT_EQ(changedBytes(), kTestPosition98);
}

struct Leaving {
    const char* name;
    bool step;      // the maximum's "-" clicked first
    bool closeBox;  // the close box rather than File > Exit
    Dialogs::Answer answer;
    bool asked;
    bool closed;
    std::map<int, int> unit;  // what the unit then holds beyond the factory's
};

void PrintTo(const Leaving& c, std::ostream* os) {
    *os << c.name;
}

class VavLeavingTest : public VavTestPositionTest, public ::testing::WithParamInterface<Leaving> {};

// clang-format off
const Leaving kLeavings[] = {
    {"ExitSendsTheLimits",     true,  false, Dialogs::Answer::Yes,    true,  true,  kCommit98And0},
    {"CloseBoxSendsTheLimits", true,  true,  Dialogs::Answer::Yes,    true,  true,  kCommit98And0},
    {"ExitWithoutSending",     true,  false, Dialogs::Answer::No,     true,  true,  kTestPosition98},
    {"CancelStays",            true,  false, Dialogs::Answer::Cancel, true,  false, kTestPosition98},
    {"CloseBoxCancelStays",    true,  true,  Dialogs::Answer::Cancel, true,  false, kTestPosition98},
    {"NoStepNoQuestion",       false, false, Dialogs::Answer::Yes,    false, true,  {}},
};
// clang-format on

TEST_P(VavLeavingTest, WhileTheMarkerShowsAsksToSendTheLimitsFirst) {
    const Leaving& c = GetParam();
    plug();
    startLive();
    if (c.step) click("Command5");
    SensorWindow* w = window();
    ASSERT_NE(w, nullptr);
    dialogs.clear();
    dialogs.answer(c.answer);
    if (c.closeBox)
        w->close();
    else
        w->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
    settle();
    EXPECT_EQ(dialogs.prompts().contains(kStillInTestPosition), c.asked) << prompts().toStdString();
    EXPECT_EQ(window() == nullptr, c.closed);
    EXPECT_EQ(changedBytes(), c.unit);
    if (!c.closed) {
        EXPECT_TRUE(markerShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Vav, VavLeavingTest, ::testing::ValuesIn(kLeavings),
                         [](const auto& info) { return std::string(info.param.name); });

// Yes while the unit is stopped, or with Cancel clicked in the wait window
// during the send: the window stays with its marker, and the loop goes on as
// after any action.
struct FailedSend {
    const char* name;
    bool cancel;
    bool message;
};
void PrintTo(const FailedSend& c, std::ostream* os) {
    *os << c.name;
}
class VavFailedSendTest : public VavTestPositionTest,
                          public ::testing::WithParamInterface<FailedSend> {};
// clang-format off
const FailedSend kFailedSends[] = {
    {"UnitStopped",            false, true},
    {"CancelledDuringTheSend", true,  false},
};
// clang-format on

TEST_P(VavFailedSendTest, LeavingWithASendThatDoesNotGetThroughKeepsTheWindowAndTheLoop) {
    const FailedSend& c = GetParam();
    plug();
    startLive();
    click("Command5");
    SensorWindow* w = window();
    ASSERT_NE(w, nullptr);
    CommandLoop& loop = start.program().commandLoop();
    dialogs.clear();
    dialogs.answer(Dialogs::Answer::Yes);
    // Stopped: the unit answers nothing.
    device->injectFault({emu::FaultKind::NoReady}, 1000);
    // The Cancel comes while the send waits for the unit's answer.
    QTimer cancel;
    cancel.setInterval(20);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        frmMsg* wait = frmMsg::instance();
        if (!wait || !wait->isVisible() || dialogs.prompts().isEmpty()) return;
        cancel.stop();
        wait->Command1()->click();
    });
    if (c.cancel) cancel.start();
    w->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
    settle();

    ASSERT_EQ(window(), w);
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(dialogs.prompts().size(), c.message ? 2 : 1) << prompts().toStdString();
    EXPECT_EQ(dialogs.prompts().front(), kStillInTestPosition);
    EXPECT_FALSE(loop.actionRunning());
    EXPECT_FALSE(w->loopBusy());
    EXPECT_TRUE(loop.tickTimer().isActive());
    EXPECT_FALSE(CancelFlag) << "no cancel is left for the next action";
    EXPECT_TRUE(StatusText.isEmpty());
    device->clearFaults();
    EXPECT_EQ(changedBytes(), kTestPosition98);
}

INSTANTIATE_TEST_SUITE_P(Vav, VavFailedSendTest, ::testing::ValuesIn(kFailedSends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
