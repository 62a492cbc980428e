/*
 * Tests the retry loop of a single exchange against a virtual-time device with injected faults. It
 * covers fifty passes before giving up, a port close and reopen before the sixth pass, slower
 * timing from pass 41, the precedence among give-up errors, and cancellation. The fixture's open()
 * connects with a known part byte so that a one-byte read is one exchange. selects() and
 * portHistory() summarise the port's recorded events. The legacy and current builds differ in
 * whether the port is left open after a transfer ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "LinkTestSupport.h"

using ::testing::Contains;

namespace MEMLINK_NS::test {
namespace {

using Event = InProcessPort::Event;

class TransferRetry : public VirtualDeviceTest {
protected:
    // A connection to a platform-7 device whose part byte is known, so that
    // a read of one byte is one exchange.
    void open() {
        sensor = connect();
        image = sensor->AdressLevel();
        image->setPart(false, 184);
        state().writeRam(10, std::vector<uint8_t>{0x5A});
    }
    void readOne() { image->ReadFromSensor(10, 1, voRAM, voReadFromSensor); }
    bool gotOne() const { return image->AdressGotValueP(10, voRAM); }
    // Counts the frames that are exactly the one-byte select, which is one per pass.
    int selects() const {
        int n = 0;
        for (const QByteArray& b : sent()) n += (b == bytes({0xFE})) ? 1 : 0;
        return n;
    }
    // The kinds of port events, with the select bytes counted into runs:
    // "open", "5 out", "close" ...
    std::vector<std::string> portHistory() const {
        std::vector<std::string> h;
        int outputs = 0;
        // flush ends a run of outputs so that each open or close stands between counts; every
        // output event is counted, not only selects.
        auto flush = [&] {
            if (outputs) h.push_back(std::to_string(outputs) + " out");
            outputs = 0;
        };
        for (const Event& e : port->events()) {
            if (e.kind == Event::Output) {
                ++outputs;
            } else if (e.kind == Event::Open || e.kind == Event::Close) {
                flush();
                h.push_back(e.kind == Event::Open ? "open" : "close");
            }
        }
        flush();
        return h;
    }

    std::unique_ptr<ISensMem> sensor;
    std::shared_ptr<clsAdressLevel> image;
};

TEST_F(TransferRetry, SilentDeviceEndsAfterFiftyPassesWithThePortResetBeforeTheSixth) {
    open();
    // Every pass goes unanswered: fifty selects and fifty No CTR traces, ending in Communication
    // error with the image untouched and the cancel flag clear.
    EXPECT_VB_ERROR(readOne(), 1000);
    EXPECT_EQ(selects(), 50);
    if constexpr (VENTORA_IS_LEGACY_BUILD) {
        // Five passes, then a close and reopen, then the remaining 45.
        EXPECT_THAT(portHistory(),
                    ::testing::ElementsAre("open", "5 out", "close", "open", "45 out"));
        EXPECT_TRUE(port->PortOpen()) << "the older build leaves the port open";
    } else {
        EXPECT_THAT(portHistory(),
                    ::testing::ElementsAre("open", "5 out", "close", "open", "45 out", "close"));
        EXPECT_FALSE(port->PortOpen());
    }
    EXPECT_EQ(traceLines.count("No CTR"), 50);
    EXPECT_EQ(traceLines.last(), "Communication error");
    EXPECT_FALSE(gotOne());
    EXPECT_FALSE(gCancel);
}

TEST_F(TransferRetry, AGoodSixthPassFollowsTheReset) {
    plugPlatform(7);
    // Five silent passes come first; the sixth, after the reset, succeeds with two outputs.
    faults().push({emu::FaultKind::NoReady}, 5);
    open();
    readOne();
    EXPECT_EQ(image->Value(10, 1), 0x5A);
    if constexpr (VENTORA_IS_LEGACY_BUILD) {
        EXPECT_THAT(portHistory(),
                    ::testing::ElementsAre("open", "5 out", "close", "open", "2 out"));
    } else {
        EXPECT_THAT(portHistory(),
                    ::testing::ElementsAre("open", "5 out", "close", "open", "2 out", "close"));
    }
}

TEST_F(TransferRetry, GiveUpErrorByPrecedence) {
    struct Case {
        const char* name;
        std::vector<std::pair<emu::FaultKind, int>> faults;
        int expected;
    };
    const Case cases[] = {
        {"one wrong ready among silence",
         {{emu::FaultKind::NoReply, 10},
          {emu::FaultKind::WrongReady, 1},
          {emu::FaultKind::BadChecksum, 39}},
         1201},
        {"one wrong ack among bad checksums",
         {{emu::FaultKind::BadChecksum, 49}, {emu::FaultKind::WrongAck, 1}},
         1200},
        {"bad checksums among silence",
         {{emu::FaultKind::NoReply, 25}, {emu::FaultKind::BadChecksum, 25}},
         1202},
        {"silence only", {{emu::FaultKind::NoReady, 25}, {emu::FaultKind::NoReply, 25}}, 1000},
        // What is left of a short reply is dropped before the next select:
        // the unit gave no wrong ready byte.
        {"leftovers of a short reply",
         {{emu::FaultKind::ShortReply, 1}, {emu::FaultKind::NoReply, 49}},
         1000},
    };
    // By the cases, one wrong ready or wrong ack outranks any number of bad checksums, and bad
    // checksums outrank silence. The leftovers of a short reply count as silence, and each case
    // totals exactly fifty faults.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plugPlatform(7);
        // Each case replugs and clears the fault queue, so nothing from one case carries into the
        // next.
        faults().clear();
        for (const auto& [kind, n] : c.faults) faults().push({kind}, n);
        open();
        EXPECT_VB_ERROR(readOne(), c.expected);
        EXPECT_EQ(faults().pendingExchanges(), 0u) << "exactly fifty passes";
        EXPECT_FALSE(gotOne()) << "a failed read leaves the image";
    }
}

TEST_F(TransferRetry, ReadSwitchesToSlowTimingAtTheFortyFirstPass) {
    plugPlatform(7);
    // 45 silent passes come first, and the 46th succeeds.
    faults().push({emu::FaultKind::NoReady}, 45);
    open();
    readOne();
    std::vector<double> selectTimes;
    for (const Event& e : port->events()) {
        if (e.kind == Event::Output && e.bytes == bytes({0xFE})) selectTimes.push_back(e.at);
    }
    ASSERT_EQ(selectTimes.size(), 46u);
    // Pause of 20 ms plus the ready wait of the pass before: 0.1 s, then 0.8 s.
    EXPECT_NEAR(selectTimes[40] - selectTimes[39], 0.12, 1e-3);
    EXPECT_NEAR(selectTimes[41] - selectTimes[40], 0.82, 1e-3);
}

TEST_F(TransferRetry, LateReplyIsDroppedBeforeTheNextSelect) {
    plugPlatform(7);
    // The reply arrives 510 ms late; it is dropped before the next select, so the only failure
    // traced is one No ACK and the retry returns 0x5A.
    faults().push({emu::FaultKind::LateReply, std::chrono::milliseconds(510)});
    open();
    readOne();
    EXPECT_EQ(image->Value(10, 1), 0x5A);
    const QStringList expected{"No ACK"};
    QStringList failures;
    for (const QString& line : traceLines) {
        if (line == "No ACK" || line == "Not CTR" || line == "No CTR") failures << line;
    }
    EXPECT_EQ(failures, expected);
}

// A ready byte where the reply is due answers a select of an earlier
// pass: the unit has not refused the request, and may still carry it out.
TEST_F(TransferRetry, AReadyByteWhereTheReplyIsDueIsNoRefusal) {
    plugPlatform(7);
    open();
    // Each of fifty passes gets the given byte where the reply is due; the write fails with 1200
    // and counts as unanswered, not accepted.
    faults().push({emu::FaultKind::WrongAck, std::chrono::milliseconds(0), {0xDF}}, 50);
    image->setValue(10, 1, voRAM, false, 0, voLSByteAtHighAdress, 0x33);
    EXPECT_VB_ERROR(image->WriteToSensor(10, 1, voRAM, voWriteToSensor), 1200);
    EXPECT_EQ(image->UnansweredWrites(), 1) << "the unit may hold the write";
    EXPECT_EQ(image->AcceptedWrites(), 0);
}

// The same for an unlock: a unit that took it and whose answers came only
// where an earlier select's ready byte stood is locked again before the
// failed write reports.
TEST_F(TransferRetry, AnUnlockAnsweredOnlyByReadyBytesIsLockedAgain) {
    plugPlatform(7);
    open();
    image->EEPROMsize();
    log().clear();
    faults().push({emu::FaultKind::WrongAck, std::chrono::milliseconds(0), {0xDF}}, 50);
    image->setValue(16, 1, voEEPROM, false, 0, voLSByteAtHighAdress, 0x33);
    EXPECT_VB_ERROR(image->WriteToSensor(16, 1, voEEPROM, voWriteToSensor), 1200);
    EXPECT_TRUE(state().eepromLocked()) << log().dump();
}

TEST_F(TransferRetry, CancelFromAQueuedEventEndsTheTransferAndClearsTheFlag) {
    open();
    // Processing events inside each wait lets the queued Cancel run in the middle of the transfer.
    clock().onYield = [] { QCoreApplication::processEvents(); };
    QTimer::singleShot(0, sensor.get(), [this] { sensor->Cancel(); });
    EXPECT_VB_ERROR(readOne(), 32755);
    // The cancel ends the transfer before fifty passes, traces its line last and clears gCancel.
    EXPECT_LT(selects(), 50);
    EXPECT_EQ(traceLines.last(), "Cancel was selected");
    EXPECT_FALSE(gCancel);
    if constexpr (!VENTORA_IS_LEGACY_BUILD) {
        EXPECT_FALSE(port->PortOpen());
    }

    // Replugging and reseeding RAM 10 lets the next read show that the link recovers after a
    // cancel.
    plugPlatform(7);
    state().writeRam(10, std::vector<uint8_t>{0x5A});
    readOne();
    EXPECT_EQ(image->Value(10, 1), 0x5A);
}

TEST_F(TransferRetry, CancelWhileIdleStopsTheNextTransferAtOnce) {
    plugPlatform(7);
    open();
    // A cancel given while idle is consumed by the next transfer, which ends before any select is
    // sent.
    sensor->Cancel();
    EXPECT_VB_ERROR(readOne(), 32755);
    EXPECT_EQ(selects(), 0);
    EXPECT_FALSE(gCancel);
}

TEST_F(TransferRetry, CommandsAndWritesGiveUpAfterFiftyPasses) {
    plugPlatform(7);
    sensor = connect();
    image = sensor->AdressLevel();
    image->EEPROMsize();
    image->setValue(10, 1, voRAM, false, 0, voLSByteAtHighAdress, 1);
    // Fifty wrong acks fail the RAM write with 1200, and the byte gets no device value.
    faults().push({emu::FaultKind::WrongAck}, 50);
    EXPECT_VB_ERROR(image->WriteToSensor(10, 1, voRAM, voWriteToSensor), 1200);
    EXPECT_FALSE(image->AdressGotValueS(10, voRAM)) << "a failed write leaves the device values";

    log().clear();
    // The fifty silent replies are used up by the unlock's passes, so the lock that follows is
    // answered.
    faults().push({emu::FaultKind::NoReply}, 50);
    image->setValue(20, 1, voEEPROM, false, 0, voLSByteAtHighAdress, 1);
    EXPECT_VB_ERROR(image->WriteToSensor(20, 1, voEEPROM, voWriteToSensor), 1000);
    // The unlock gave up; the lock that follows is best effort and answered.
    EXPECT_THAT(requests(), ::testing::Contains("command LockEEPROM"));
    EXPECT_TRUE(state().eepromLocked());
}

TEST_F(TransferRetry, OfflineAndIllegalIdFailBeforeAnythingIsSent) {
    plugPlatform(7);
    // A sensor that never connected fails with 1100 and traces why.
    ISensMem offline;
    watch(offline);
    auto offImage = offline.AdressLevel();
    EXPECT_VB_ERROR(offImage->ReadFromSensor(65, 1, voRAM, voReadFromSensor), 1100);
    EXPECT_THAT(traceLines, Contains("No connection established"));

    // Connecting with id 30 makes the read fail with 1101 before anything is sent.
    sensor = connect(30);
    image = sensor->AdressLevel();
    EXPECT_VB_ERROR(readOne(), 1101);
    EXPECT_TRUE(sent().empty());
    if constexpr (!VENTORA_IS_LEGACY_BUILD) {
        EXPECT_FALSE(port->PortOpen());
    }
}

}  // namespace
}  // namespace MEMLINK_NS::test
