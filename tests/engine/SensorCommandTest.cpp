#include <gtest/gtest.h>

#include <chrono>

#include "EngineTestSupport.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

struct CommandCase {
    int command;
    emu::DeviceCommand deviceCommand;
    const char* actionText;
    std::vector<int> variant1;  // empty: no such command in variant 1
    std::vector<int> variant2;
};

const std::vector<CommandCase> kCases = {
    {0, emu::DeviceCommand::EepromToRam, "Saving to RAM", {32, 0, 32}, {145, 0, 145}},
    {1, emu::DeviceCommand::RamToEeprom, "Saving to EEPROM", {161, 0, 161}, {153, 0x5A, 243}},
    {2, emu::DeviceCommand::LockEeprom, "Locking EEPROM", {16, 0, 16}, {169, 0xA5, 78}},
    {3, emu::DeviceCommand::UnlockEeprom, "Unlocking EEPROM", {144, 0, 144}, {177, 0x3C, 237}},
    {4, emu::DeviceCommand::IdAbcToEeprom, "Saving ID to EEPROM", {}, {161, 0, 161}},
    {5, emu::DeviceCommand::TwaReset, "TWA reset", {}, {185, 1, 186}},
};

QByteArray frameOf(const std::vector<int>& v) {
    QByteArray b;
    for (const int x : v) b.append(static_cast<char>(x));
    return b;
}

class SensorCommandTest : public VirtualLineTest {};

TEST_F(SensorCommandTest, EachCommandSendsItsFrameInBothVariants) {
    for (const FrameDevice& d : {Platform5V1, Platform5V2}) {
        const bool v1 = d.commandSet == emu::vobus::CommandSet::Variant1;
        for (const CommandCase& c : kCases) {
            startDevice(d);
            ClearImages(30);
            identify(d);
            StatusText.clear();
            const auto& expected = v1 ? c.variant1 : c.variant2;
            const bool ok = SensorCommand(c.command, false);
            SCOPED_TRACE(::testing::Message()
                         << "variant " << (v1 ? 1 : 2) << " command " << c.command);
            if (expected.empty()) {
                EXPECT_FALSE(ok);
                EXPECT_TRUE(received().empty());
                continue;
            }
            EXPECT_TRUE(ok);
            EXPECT_EQ(requests(), std::vector<QByteArray>{frameOf(expected)});
            EXPECT_EQ(device().commandCount(c.deviceCommand), 1);
            EXPECT_EQ(ActionText, QString::fromLatin1(c.actionText));
            EXPECT_EQ(StatusText, QString());
            EXPECT_FALSE(frmCom::Comm1().PortOpen());
        }
    }
}

TEST_F(SensorCommandTest, Variant1RefusesIDAndTWACommandsAtOnce) {
    startDevice(Platform6);
    identify(Platform6);
    EXPECT_FALSE(SensorCommand(5, false));
    EXPECT_EQ(StatusText, QStringLiteral("Can't reset TWA"));
    StatusText.clear();
    EXPECT_FALSE(SensorCommand(4, true));
    EXPECT_EQ(StatusText, QStringLiteral("Can't save ID to sensor"));
    EXPECT_TRUE(received().empty());
}

TEST_F(SensorCommandTest, UnlockOnPlatform6ResetsTheTMOCounterFirst) {
    startDevice(Platform6);
    identify(Platform6);
    device().setRam(358, std::vector<uint8_t>{9});
    ASSERT_TRUE(SensorCommand(3, false));
    EXPECT_EQ(requests(),
              (std::vector<QByteArray>{bytes({65, 102, 0, 167}), bytes({144, 0, 144})}));
    EXPECT_EQ(device().ram(358), 0);
    EXPECT_FALSE(device().eepromLocked());
}

TEST_F(SensorCommandTest, ADeviceWithoutCommandSetGetsNothing) {
    startDevice(Platform5V1);
    RAMImage[65] = 0x9A;
    RAMValid[65] = true;
    EXPECT_FALSE(SensorCommand(5, false));
    EXPECT_EQ(StatusText, QStringLiteral("Unkown protokol"));
    EXPECT_TRUE(received().empty());
}

TEST_F(SensorCommandTest, ARefusedCommandIsRetriedUntilAccepted) {
    startDevice(Platform5V2);
    identify(Platform5V2);
    device().injectFault({emu::FaultKind::WrongAck}, 2);
    device().injectFault({emu::FaultKind::NoReady});
    ASSERT_TRUE(SensorCommand(5, false));
    EXPECT_EQ(requests().size(), 3u);
    EXPECT_EQ(device().commandCount(emu::DeviceCommand::TwaReset), 3);
}

class SensorCommandRetryTest : public VirtualLineTest {};

// A unit whose ready byte comes 25 ms after each select, past the
// command's 20 ms wait: no attempt takes the late ready byte of the select
// before it for its own, so the frame never goes out where the unit waits
// for a select; the unit seen answering late, the next attempt waits for it
// as long as a read or a write would, and the TWA is reset exactly once.
// The read that follows is in step from its first select.
TEST_F(SensorCommandRetryTest, ALateReadyByteIsNotTakenForTheNextSelect) {
    startDevice(Platform8);
    identify(Platform8);
    device().injectFault({emu::FaultKind::LateReady, std::chrono::milliseconds(25)}, 1000);
    EXPECT_TRUE(SensorCommand(5, false));
    EXPECT_EQ(StatusText, QString());
    EXPECT_EQ(device().commandCount(emu::DeviceCommand::TwaReset), 1);
    EXPECT_EQ(requests().size(), 1u);

    device().clearFaults();
    device().frameLog().clear();
    StatusText.clear();
    ASSERT_TRUE(ReadSensorBlock(0, 65, 1, false, false, 100, true));
    EXPECT_EQ(requests(), std::vector<QByteArray>{bytes({0x81, 0x41, 0xC2})});
    EXPECT_EQ(received().size(), 2u) << "one select, one request";
}

// A unit heard answering in a character time, then quiet for longer than
// half a second, now answers each select late, past the command's 20 ms:
// another unit on the line, or the same one slower. The ready byte that comes
// right after the next select is the late answer to the one before, not a
// fast unit's own after a lost one: the command goes once the unit has asked
// for it, and the TWA is reset exactly once.
class QuietThenLateTest : public VirtualLineTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuietThenLateTest, TheCommandIsCarriedOutOnce) {
    startDevice(Platform8);
    identify(Platform8);
    port().setPaced(true);
    ASSERT_TRUE(ReadSensorBlock(0, 65, 1, false, false, 100, true));
    clock().advance(1.7);
    device().injectFault({emu::FaultKind::LateReady, std::chrono::milliseconds(GetParam())}, 1000);
    EXPECT_TRUE(SensorCommand(5, false));
    EXPECT_EQ(StatusText, QString());
    EXPECT_EQ(device().commandCount(emu::DeviceCommand::TwaReset), 1);
}

// Within the quiet awaited after the unanswered select, just past it (where
// it lands after the next select), and later.
INSTANTIATE_TEST_SUITE_P(Delays, QuietThenLateTest, ::testing::Values(25, 45, 55, 90),
                         [](const auto& info) {
                             return "ReadyAfter" + std::to_string(info.param) + "ms";
                         });

TEST_F(SensorCommandRetryTest, AnUnansweredCommandGetsHundredAttemptsWithAReopenAfterFifty) {
    startDevice(Platform5V2);
    identify(Platform5V2);
    device().injectFault({emu::FaultKind::NoReply}, 100);
    EXPECT_FALSE(SensorCommand(5, false));
    EXPECT_EQ(StatusText, QStringLiteral("Can't reset TWA"));
    const QStringList& e = port().trace();
    EXPECT_EQ(e.count(QStringLiteral("out 185")), 100);
    EXPECT_EQ(e.count(QStringLiteral("open")), 2);
    const int reopen = static_cast<int>(e.indexOf(QStringLiteral("close")));
    EXPECT_EQ(e.mid(0, reopen).count(QStringLiteral("out 254")), 50);
    EXPECT_EQ(e.last(), QStringLiteral("close"));
    // Every attempt waited its full three seconds for the reply.
    EXPECT_GE(clock().monotonicSeconds(), 300.0);
}

TEST_F(SensorCommandRetryTest, AFailedCommandKeepsThePortOpenWhenAsked) {
    startDevice(Platform5V2);
    port().setSilent(true);
    identify(Platform5V2);
    EXPECT_FALSE(SensorCommand(0, true));
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to RAM"));
    EXPECT_TRUE(port().PortOpen());
}

TEST_F(SensorCommandRetryTest, AStatusTextStopsTheCommandBeforeItsNextAttempt) {
    startDevice(Platform5V2);
    port().setSilent(true);
    identify(Platform5V2);
    clock().onYield = [&] {
        if (port().trace().count(QStringLiteral("out 254")) == 4)
            StatusText = QStringLiteral("Avbryt");
    };
    EXPECT_FALSE(SensorCommand(5, false));
    clock().onYield = nullptr;
    EXPECT_EQ(StatusText, QStringLiteral("Avbryt"));
    EXPECT_EQ(port().trace().count(QStringLiteral("out 254")), 4);
}

}  // namespace
