// The frame in the program's command loop, on virtual time: the 2-second
// poll and its rules, a device that stops answering during a poll, a read
// that finds no device, and the simulated pass.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "SensorFrameTest.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/WriteOutcome.h"
#include "ventora/engine/frmCom.h"

using namespace ventora;
using namespace ventora::sensors;

namespace {

// The message shown once when a poll finds the device gone.
const QString kNoSensor = QStringLiteral("No sensor detected, entering simulated mode.");

// Runs on virtual time, where onYield hooks can act in the middle of an action; silence() makes
// the device stop replying until clearFaults() lifts it.
class SensorFrameLoopTest : public SensorFrameVirtualTest {
protected:
    void silence() { device().injectFault({emu::FaultKind::NoReply}, 100000); }
};

// wordBytes stores each value high byte first: RAM 20-21 shows as channel 0 (215 = 0 * 256 + 215)
// and RAM 24-25 as channel 2 (4321 = 16 * 256 + 225). The frame log is cleared after opening so
// only the poll's frames remain.
TEST_F(SensorFrameLoopTest, APollShowsTheMeasurementsAndClosesThePort) {
    auto& d = plug(Platform61);
    d.setRam(20, wordBytes(215));
    d.setRam(24, wordBytes(4321));
    RAMImage[65] = Platform61.part;
    RAMValid[65] = true;
    open();
    d.frameLog().clear();
    tick();
    EXPECT_EQ(window->txbCHact(0)->text(), QStringLiteral("215"));
    EXPECT_EQ(window->txbCHact(2)->text(), QStringLiteral("4321"));
    EXPECT_TRUE(RAMValid[43] && RAMValid[67]) << "RAM 40-43 and 67 are read too";
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
    EXPECT_TRUE(messages().isEmpty());
}

// Unlike frm61, frm5 leaves COM 1 open after its poll.
TEST_F(SensorFrameLoopTest, Frm5KeepsThePortOpenAfterItsPoll) {
    auto& d = plug(Platform5V2);
    d.setRam(20, wordBytes(99));
    open(frm5Policy());
    tick();
    EXPECT_EQ(window->txbCHact(0)->text(), QStringLiteral("99"));
    EXPECT_TRUE(frmCom::Comm1().PortOpen());
}

// A non-empty StatusText at the tick skips that poll with no request and no message and is
// cleared, so only one poll is lost.
TEST_F(SensorFrameLoopTest, AStatusTextLeftBeforeThePollSkipsItUnseen) {
    auto& d = plug(Platform61);
    RAMImage[65] = Platform61.part;
    RAMValid[65] = true;
    open();
    StatusText = QStringLiteral("left over");
    d.frameLog().clear();
    tick();
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(StatusText.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    tick();
    EXPECT_FALSE(requests().empty()) << "the next poll runs";
}

// After one good poll the device goes silent: the next poll shows kNoSensor once and switches to
// simulated mode, and later ticks each run a simulation step instead of polling, with no further
// message.
TEST_F(SensorFrameLoopTest, ADeviceThatStopsAnsweringSwitchesToSimulatedModeOnce) {
    plug(Platform61);
    RAMImage[65] = Platform61.part;
    RAMValid[65] = true;
    open();
    tick();
    ASSERT_TRUE(messages().isEmpty());
    silence();
    tick();
    EXPECT_EQ(messages(), QStringList{kNoSensor}) << "the read's own text is not shown";
    EXPECT_TRUE(window->isSimulated());
    EXPECT_EQ(window->windowTitle(),
              UserSettings::applicationName() + QStringLiteral(" Simulated mode"));
    EXPECT_FALSE(window->mReadfromsensor()->isEnabled());
    const int simulations = window->simulations;
    tick();
    tick();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(window->simulations, simulations + 2) << "simulated: Simulate on every tick";
    EXPECT_TRUE(StatusText.isEmpty());
}

// simulateDue false makes a simulated tick run no step; the next tick with it set runs exactly
// one.
TEST_F(SensorFrameLoopTest, AWindowCanHoldBackItsSimulationStep) {
    plug(Platform61);
    open();
    window->cbxSimulated()->setChecked(true);
    window->simulateDue = false;
    tick();
    EXPECT_EQ(window->simulations, 0);
    window->simulateDue = true;
    tick();
    EXPECT_EQ(window->simulations, 1);
}

// onYield fires while the read waits on the clock; Exit is triggered once during it, and the close
// must wait until post() has let the read end.
TEST_F(SensorFrameLoopTest, AnExitThatClosesAtOnceWaitsForTheRunningAction) {
    plug(Platform5V2);
    open(quiet(frm5Policy()));
    bool exited = false;
    int closesDuringAction = -1;
    clock().onYield = [&] {
        if (exited || !loop->actionRunning()) return;
        exited = true;
        window->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
        closesDuringAction = closes;
    };
    post(ActionCodes::ReadFromSensor);
    clock().onYield = nullptr;
    EXPECT_EQ(closesDuringAction, 0);
    EXPECT_EQ(closes, 1) << "the window closes once the action has ended";
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(window->isSimulated()) << "Exit does not cancel the read: it ran to its end";
}

// Unchecking leaves the cancel text, so the first tick after it sends nothing and the one after
// polls again.
TEST_F(SensorFrameLoopTest, UncheckingSimulatedSkipsTheNextPollThenPollsAgain) {
    auto& d = plug(Platform61);
    RAMImage[65] = Platform61.part;
    RAMValid[65] = true;
    open();
    window->cbxSimulated()->setChecked(true);
    tick();
    window->cbxSimulated()->setChecked(false);
    d.frameLog().clear();
    tick();
    EXPECT_TRUE(requests().empty()) << "the first due poll is skipped";
    tick();
    EXPECT_FALSE(requests().empty());
    EXPECT_TRUE(messages().isEmpty());
}

// With the device silent and the images cleared, the read reports its own failure, no form is
// filled and the window stays simulated.
TEST_F(SensorFrameLoopTest, AReadThatFindsNoDeviceFailsWithItsTextAndStaysSimulated) {
    plug(Platform61);
    open(quiet(frm61Policy()));
    silence();
    ClearImages(30);
    post(ActionCodes::ReadFromSensor);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Can't read from sensor")});
    EXPECT_EQ(window->formUpdates, 0) << "no window filled from empty images";
    EXPECT_TRUE(window->isSimulated());
}

// The send's ranges go out between one unlock and one lock: a range that
// fails leaves the device unlocked, and the window's next step locks it once
// it answers again.
TEST_F(SensorFrameLoopTest, ASendFailingAfterTheUnlockIsLockedByTheNextStepAndClosesThePort) {
    auto& d = plug(Platform7);
    open(quiet(frm61Policy()));
    // A good read first fills the images so the send has values to write, and the window must end
    // it connected.
    post(ActionCodes::ReadFromSensor);
    ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(window->isSimulated());
    // The device goes quiet once the unlock and the first range are through,
    // in the middle of the five-range send, and is back afterwards.
    d.frameLog().clear();
    bool quiet = false;
    // requests() reaching 2 marks the unlock and the first range as through; the fault is injected
    // only once, leaving the rest of the send unanswered.
    clock().onYield = [&] {
        if (!quiet && requests().size() >= 2) {
            quiet = true;
            d.injectFault({emu::FaultKind::NoReply}, 100000);
        }
    };
    post(ActionCodes::SendToSensor);
    clock().onYield = nullptr;
    ASSERT_TRUE(quiet);
    // The send's own failure, the range that reached the unit, the lock.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Can't save to sensor\r\n\r\n") +
                                      SettingsReachedText(WriteReach::Part) +
                                      QStringLiteral("\r\n\r\n") + LeftUnlockedText()});
    // Only the one unlock went out, and the port is closed even after the failure.
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::UnlockEeprom), 1);
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
    d.clearFaults();
    // Opened live on the unit, as the start-up does.
    window->RememberUnit();
    // With faults cleared, this tick finds the device answering again and locks its EEPROM before
    // closing the port.
    tick();
    EXPECT_GE(d.commandCount(emu::DeviceCommand::LockEeprom), 1);
    EXPECT_TRUE(d.eepromLocked()) << "the device is not left writable";
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

// All five ranges go out between a single unlock and a single lock, with no EepromToRam command.
TEST_F(SensorFrameLoopTest, Platform7SendsEveryCellOfItsFiveRangesInOneUnlock) {
    auto& d = plug(Platform7);
    open(quiet(frm61Policy()));
    post(ActionCodes::ReadFromSensor);
    d.frameLog().clear();
    post(ActionCodes::SendToSensor);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::UnlockEeprom), 1);
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::LockEeprom), 1);
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::EepromToRam), 0) << "no save command";
    EXPECT_TRUE(d.eepromLocked());
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

}  // namespace
