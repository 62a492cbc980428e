#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "Co2TwaTestSupport.h"
#include "DeviceOnCom.h"
#include "DeviceProfile.h"
#include "Fault.h"
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"
#include "ventora/sensors/co2twa/frm5Chart.h"

using namespace ventora;

namespace {

// The monitor on a pseudo-terminal misses a few selects during a poll, then
// answers again: the window says it is not answering from the first missed
// attempt and takes it back with the answer, without the message of a
// missing sensor.
class frm5ChartNotAnsweringTest : public Co2TwaDeviceTest {
protected:
    void TearDown() override {
        loop.detach();
        Co2TwaDeviceTest::TearDown();
    }

    // Runs one poll tick, noting whether the indication was up at any
    // moment the poll gave the event loop its turn.
    bool tickNoting() {
        bool seen = false;
        line->clock().onYield = [&] { seen = seen || window->NotAnsweringShown(); };
        loop.tick();
        line->clock().onYield = nullptr;
        return seen;
    }

    CommandLoop loop{[] {}};
};

TEST_P(frm5ChartNotAnsweringTest, MissedAttemptsShowAtOnceAndTheAnswerTakesThemBack) {
    window->show();
    loop.attach(window.get());
    EXPECT_FALSE(tickNoting());

    line->device().injectFault({emu::FaultKind::NoReady}, 2);
    EXPECT_TRUE(tickNoting());
    EXPECT_FALSE(window->NotAnsweringShown());
    auto* indication = window->findChild<QLabel*>(QStringLiteral("lblNotAnswering"));
    ASSERT_NE(indication, nullptr);
    EXPECT_EQ(indication->text(), QStringLiteral("Sensor not answering, trying again"));
    // Across the foot of the window as it is on screen.
    EXPECT_EQ(indication->width(), window->width());
    EXPECT_EQ(indication->geometry().bottom(), window->rect().bottom());
    EXPECT_FALSE(window->isSimulated());
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Variant1, frm5ChartNotAnsweringTest, ::testing::Values(1));

// Dialogs that also note, for each message box, whether the window showed
// the indication and when on the virtual clock the box came.
class NotingDialogs : public ScriptedDialogs {
public:
    Answer messageBox(const QString& prompt, Buttons buttons, Icon icon,
                      const QString& title) override {
        shownAtBox = window && window->NotAnsweringShown();
        boxAt = Clock::current().monotonicSeconds();
        return ScriptedDialogs::messageBox(prompt, buttons, icon, title);
    }
    SensorWindow* window = nullptr;
    bool shownAtBox = false;
    double boxAt = -1;
};

// A monitor that stopped answering, on virtual time: the poll runs all its
// attempts before the loop reports the missing sensor, and the indication is
// up from the first of them until then.
class frm5ChartSilentPollTest : public SilentMonitorTest {
protected:
    void SetUp() override {
        SilentMonitorTest::SetUp();
        Dialogs::setCurrent(&noting);
        noting.window = window.get();
    }

    NotingDialogs noting;
};

TEST_F(frm5ChartSilentPollTest, TheIndicationComesWithTheFirstMissedAttemptNotTheLast) {
    double firstShown = -1;
    line->clock().onYield = [&] {
        if (firstShown < 0 && window->NotAnsweringShown())
            firstShown = line->clock().monotonicSeconds();
    };
    loop.attach(window.get());
    const double start = line->clock().monotonicSeconds();
    loop.tick();
    line->clock().onYield = nullptr;

    ASSERT_EQ(noting.prompts(), QStringList{QString::fromLatin1(CommandLoop::NoSensorText)});
    // One attempt is a pause and the wait for the ready byte: a tenth of a
    // second; the poll's attempts together take seconds.
    ASSERT_GE(firstShown, start);
    EXPECT_LT(firstShown - start, 0.25);
    EXPECT_GT(noting.boxAt - start, 5.0);
    EXPECT_TRUE(noting.shownAtBox);
    // Simulated from now on: nothing is polled, so nothing is missing.
    EXPECT_TRUE(window->isSimulated());
    EXPECT_FALSE(window->NotAnsweringShown());
}

}  // namespace
