/*
 * Runs the Modbus transfer path of the memory image against an in-process emulated device, and
 * checks the request log, the raw bytes sent, the trace lines and the device state after each
 * operation. The fixture's ready() plugs a device for a platform, connects, queries the part (and
 * the EEPROM size where the platform has one) and then clears every log, so each check sees only
 * its own requests. program() fills consecutive image bytes before a write. Faults are queued on
 * the device per answer, which lets a test choose how many attempts fail and then see how the code
 * retries, confirms by reading back, or gives up with an error code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <utility>

#include "LinkTestSupport.h"
#include "ModbusDeviceFrames.h"
#include "common/AnswerWatch.h"
#include "common/LineEvents.h"

using ::testing::Contains;
using ::testing::ElementsAre;

namespace MEMLINK_NS::test {
namespace {

using Event = InProcessPort::Event;

class ModbusTransfer : public VirtualDeviceTest {
protected:
    // A connection to a Modbus device whose part byte (and EEPROM size on
    // platforms 7 and 8) is known, so the requests of a test are its own.
    // echoes: the unit answers a write of one holding register as a
    // standard device does, with the echo of the request.
    void ready(int platform, bool echoes = false) {
        // With echoes, the device is plugged again with a copy of profile that differs only in
        // echoesRegisterWrite.
        plugModbus(platform);
        if (echoes) {
            emu::DeviceProfile p = profile;
            p.echoesRegisterWrite = true;
            plug(p);
        }
        sensor = connect();
        image = sensor->AdressLevel();
        // The part and EEPROM-size queries are made here, before the logs are cleared, so they
        // never appear among a test's requests.
        image->Platform();
        if (platform == 7 || platform == 8) image->EEPROMsize();
        log().clear();
        port->clearEvents();
        traceLines.clear();
        actions.clear();
        progress.clear();
    }
    void program(int32_t adr, std::initializer_list<int> values, voMemTypes t) {
        int32_t a = adr;
        for (int v : values) image->setValue(a++, 1, t, false, 0, voLSByteAtHighAdress, v);
    }
    // Buffers of a single byte are not counted; only outputs longer than one byte count as
    // requests.
    int requestsSent() const {
        int n = 0;
        for (const QByteArray& b : sent()) n += b.size() > 1 ? 1 : 0;
        return n;
    }
    // True when the port closed after exactly five outputs, before a sixth was sent.
    bool reopenedBeforeSixth() const {
        int outputs = 0;
        for (const Event& e : port->events()) {
            if (e.kind == Event::Output) ++outputs;
            if (e.kind == Event::Close && outputs == 5) return true;
        }
        return false;
    }

    std::unique_ptr<ISensMem> sensor;
    std::shared_ptr<clsAdressLevel> image;
};

TEST_F(ModbusTransfer, ReadsAndWritesInModbusBlocks) {
    ready(8);
    std::vector<uint8_t> data(80);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    state().writeEeprom(100, data);
    image->ReadFromSensor(100, 80, voEEPROM, voReadFromSensor);
    // 80 bytes starting at 100 split into two 32-byte frames and a 16-byte rest, at 100, 132 and
    // 164.
    EXPECT_THAT(requests(),
                ElementsAre("read EEPROM 100 x32", "read EEPROM 132 x32", "read EEPROM 164 x16"));
    // data[i] is i * 7 truncated to a byte, so for example 40 * 7 = 280 reads back as 24.
    for (int i = 0; i < 80; ++i) EXPECT_EQ(image->Value(100 + i, 1, voEEPROM), data[i]) << i;
    EXPECT_EQ(port->Settings(), "9600,n,8,2");

    log().clear();
    program(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, voRAM);
    image->WriteToSensor(0, 20, voRAM, voAutoWriteToSensor);
    // On platform 8, RAM goes 16 bytes per frame, so 20 bytes make 16 + 4.
    EXPECT_THAT(requests(), ElementsAre("write RAM 0 x16", "write RAM 16 x4"));
    EXPECT_EQ(state().readRam(0, 20)[19], 20);

    ready(7);
    program(0, {1, 2, 3, 4, 5, 6}, voRAM);
    image->WriteToSensor(0, 6, voRAM, voAutoWriteToSensor);
    EXPECT_THAT(requests(), ElementsAre("write RAM 0 x4", "write RAM 4 x2"))
        << "four bytes a frame off platform 8";
}

TEST_F(ModbusTransfer, EepromWriteIsUnlockedVerifiedAndLockedOverModbus) {
    ready(8);
    program(30, {9, 8, 7}, voEEPROM);
    // One read-back answer disagrees with what was written, which starts the repeat shown in the
    // list below.
    faults().push({emu::FaultKind::VerifyMismatch});
    image->WriteToSensor(30, 3, voEEPROM, voAutoWriteToSensor);
    // After the mismatched read of 30–31, the list holds a one-byte write at 30, a fresh unlock
    // and a repeat of the two-byte write. Byte 32 then goes alone, and a single lock ends the
    // sequence.
    EXPECT_THAT(requests(),
                ElementsAre("command UnlockEEPROM", "write EEPROM 30 x2", "read EEPROM 30 x2",
                            "write EEPROM 30 x1", "command UnlockEEPROM", "write EEPROM 30 x2",
                            "read EEPROM 30 x2", "write EEPROM 32 x1", "read EEPROM 32 x1",
                            "command LockEEPROM"));
    // Despite the mismatch, the device ends with the programmed bytes and with its EEPROM locked.
    EXPECT_EQ(state().readEeprom(30, 3), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_TRUE(state().eepromLocked());
    EXPECT_THAT(traceLines, Contains("UnlockEEPROM"));
}

TEST_F(ModbusTransfer, WordAddressedEepromKeepsWholeWordsOverModbus) {
    ready(6);
    state().writeEeprom(4, std::vector<uint8_t>{40, 50});
    image->setMask(5, voEEPROM, 1);
    // Only byte 5 is masked, yet the read covers the whole word at 4 and 5.
    image->ReadFromSensor(0, 16, voEEPROM, voReadMaskedAdressesFromSensor);
    EXPECT_THAT(requests(), ElementsAre("read EEPROM 4 x2"));
    // The byte at the lower address is the high byte: 40 * 256 + 50 = 10290.
    EXPECT_EQ(image->Value(4, 2, voEEPROM), 40 * 256 + 50);

    log().clear();
    program(5, {0x66}, voEEPROM);
    // Changing byte 5 alone writes and reads back the whole word at 4, so byte 4 keeps its 40.
    image->WriteToSensor(0, 8, voEEPROM, voAutoWriteToSensor);
    EXPECT_THAT(requests(), Contains("write EEPROM 4 x2"));
    EXPECT_THAT(requests(), Contains("read EEPROM 4 x2"));
    EXPECT_EQ(state().readEeprom(4, 2), (std::vector<uint8_t>{40, 0x66}));
}

TEST_F(ModbusTransfer, RegistersTravelAsWholeRegisters) {
    ready(8);
    state().setInputRegister(5, 0x1234);
    state().setInputRegister(6, 0xABCD);
    // Image bytes 10 to 13 are input registers 5 and 6. The register number is the byte address
    // halved, as the trace line shows.
    image->ReadFromSensor(10, 4, voMBIR, voReadFromSensor);
    EXPECT_EQ(image->Value(10, 2, voMBIR), 0x1234);
    EXPECT_EQ(image->Value(12, 2, voMBIR), 0xABCD);
    EXPECT_THAT(traceLines, Contains("Reading 4 bytes from adress 5 in IR"));

    program(20, {0x00, 0x07}, voMBHR);
    // Bytes 20 and 21 form holding register 10, high byte first, so 0x00, 0x07 gives 7.
    image->WriteToSensor(20, 2, voMBHR, voAutoWriteToSensor);
    EXPECT_EQ(state().holdingRegister(10), 7);
    EXPECT_EQ(sent().back().size(), 8) << "the standard single-register write";
    EXPECT_TRUE(image->AdressGotValueS(21, voMBHR)) << "the acknowledgement proved the write";

    // Only the low byte changed: the whole register goes.
    log().clear();
    // Byte 21 alone changes from 0x07 to 0x09, yet register 10 still goes whole, as 9.
    program(21, {0x09}, voMBHR);
    image->WriteToSensor(20, 2, voMBHR, voAutoWriteToSensor);
    EXPECT_THAT(requests(), ElementsAre("write HR 10 x1"));
    EXPECT_EQ(state().holdingRegister(10), 9);
}

// A single-register write takes the line's time and no more, on a line at
// 9600 baud, whether the unit acknowledges it with its four bytes or echoes
// it as a standard device does: only an echo begun is waited on for its rest.
TEST_F(ModbusTransfer, ARegisterWriteWaitsOnlyForTheAnswerTheUnitGives) {
    for (const bool echoes : {false, true}) {
        SCOPED_TRACE(echoes ? "echo" : "acknowledgement");
        ready(8, echoes);
        port->setPaced(true);
        // 0x01 and 0x5E make register 10 equal to 0x015E, which is 350.
        program(20, {0x01, 0x5E}, voMBHR);
        const double before = clock().monotonicSeconds();
        image->WriteToSensor(20, 2, voMBHR, voAutoWriteToSensor);
        // took is the clock's time across the write alone. The check below allows 40 ms against
        // 176 bits at 9600 baud, which is about 18 ms.
        const double took = clock().monotonicSeconds() - before;
        EXPECT_THAT(requests(), ElementsAre("write HR 10 x1"));
        EXPECT_EQ(state().holdingRegister(10), 350);
        EXPECT_TRUE(image->AdressGotValueS(21, voMBHR));
        // The request and the longest answer, 16 bytes of 11 bits: 18 ms.
        EXPECT_LT(took, 0.04) << "the line stood idle";
    }
}

TEST_F(ModbusTransfer, ReadGiveUpErrorsAfterTenAttempts) {
    struct Case {
        const char* name;
        emu::FaultKind fault;
        int expected;
        const char* trace;  // logged per attempt, if anything
    };
    // Each case pairs a fault with the error expected after ten faulted answers and the trace line
    // logged per attempt. A bad CRC logs nothing per attempt.
    const Case cases[] = {
        {"silence", emu::FaultKind::NoReply, 1000, "No ACK"},
        {"bad CRC", emu::FaultKind::BadChecksum, 1202, nullptr},
        {"short error", emu::FaultKind::ShortError, 1000, "MB error 2"},
        {"exception", emu::FaultKind::Exception, 1000, "MB error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ready(8);
        // Ten faults, enough for every attempt to fail.
        faults().push({c.fault}, 10);
        EXPECT_VB_ERROR(image->ReadFromSensor(0, 4, voRAM, voReadFromSensor), c.expected);
        EXPECT_EQ(requestsSent(), 10);
        // The port is closed partway through, after the fifth output and before the sixth.
        EXPECT_TRUE(reopenedBeforeSixth());
        if (c.trace) {
            EXPECT_EQ(traceLines.count(c.trace), 10);
        }
        // No byte of the image is marked as read after the give-up.
        EXPECT_FALSE(image->AdressGotValueP(0, voRAM));
        // Giving up does not leave the cancel flag set.
        EXPECT_FALSE(gCancel);
        // The check that the port is closed runs only in non-legacy builds.
        if constexpr (!VENTORA_IS_LEGACY_BUILD) {
            EXPECT_FALSE(port->PortOpen());
        }
    }
}

TEST_F(ModbusTransfer, WriteFailsAfterTenAnswersThatRefuseIt) {
    struct Case {
        const char* name;
        emu::FaultKind fault;
        int expected;
        const char* trace;
    };
    // A refused write ends in 1200 and silence in 1000, and each case logs its own trace line once
    // per attempt.
    const Case cases[] = {
        {"silence", emu::FaultKind::NoReply, 1000, "No ACK"},
        {"acknowledgement of another function", emu::FaultKind::WrongAck, 1200,
         "MB function error"},
        {"5-byte error answer", emu::FaultKind::Exception, 1200, "MB function error, NotAck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ready(8);
        program(0, {5}, voRAM);
        faults().push({c.fault}, 10);
        EXPECT_VB_ERROR(image->WriteToSensor(0, 1, voRAM, voAutoWriteToSensor), c.expected);
        EXPECT_EQ(requestsSent(), 10);
        EXPECT_EQ(traceLines.count(c.trace), 10);
        EXPECT_FALSE(image->AdressGotValueS(0, voRAM)) << "nothing proved the write";
    }
    ready(8);
    program(0, {5}, voRAM);
    // Nine faults leave the tenth attempt a clean answer.
    faults().push({emu::FaultKind::Exception}, 9);
    image->WriteToSensor(0, 1, voRAM, voAutoWriteToSensor);
    EXPECT_EQ(requestsSent(), 10) << "the tenth attempt may still succeed";
    EXPECT_TRUE(image->AdressGotValueS(0, voRAM));
}

TEST_F(ModbusTransfer, AnswersOfOtherLengthsAreProvedByReadingBack) {
    struct Case {
        const char* name;
        emu::Fault fault;
        voMemTypes type;
        int32_t address;
        std::vector<std::string> requests;
    };
    // An acknowledgement of the right length with a foreign CRC is accepted without reading back.
    // A reply of another length is confirmed by one read of the written bytes, for RAM as for
    // registers.
    const Case cases[] = {
        {"acknowledgement with a foreign CRC",
         {emu::FaultKind::BadChecksum},
         voRAM,
         0,
         {"write RAM 0 x2"}},
        {"6-byte answer",
         {emu::FaultKind::LongReply, {}, {0x00, 0x00}},
         voRAM,
         0,
         {"write RAM 0 x2", "read RAM 0 x2"}},
        {"2-byte answer",
         {emu::FaultKind::ShortError},
         voRAM,
         0,
         {"write RAM 0 x2", "read RAM 0 x2"}},
        {"6-byte answer to registers",
         {emu::FaultKind::LongReply, {}, {0x00, 0x00}},
         voMBHR,
         20,
         {"write HR 10 x1", "read HR 10 x1"}},
        {"2-byte answer to registers",
         {emu::FaultKind::ShortError},
         voMBHR,
         20,
         {"write HR 10 x1", "read HR 10 x1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ready(8);
        program(c.address, {0x12, 0x34}, c.type);
        // One fault, for the write's answer only, so the read-back gets a clean reply.
        faults().push(c.fault, 1);
        image->WriteToSensor(c.address, 2, c.type, voWriteToSensor);
        EXPECT_EQ(requests(), c.requests) << "written once, read back at most once";
        EXPECT_TRUE(image->AdressGotValueS(c.address, c.type));
        if (c.type == voRAM) {
            EXPECT_EQ(state().readRam(0, 2), (std::vector<uint8_t>{0x12, 0x34}));
        } else {
            EXPECT_EQ(state().holdingRegister(10), 0x1234);
        }
        // The exchange ends traced as successful.
        EXPECT_EQ(traceLines.last(), "OK");
    }
}

TEST_F(ModbusTransfer, AWriteThatReadsBackOtherwiseIsRepeated) {
    ready(8);
    program(40, {0x5A}, voEEPROM);
    // The unlock passes; the write is answered with two bytes and stores
    // its byte inverted, so the read-back differs and the write is repeated.
    faults().push({emu::FaultKind::None}, 1);
    faults().push({emu::FaultKind::ShortError}, 1);
    faults().push({emu::FaultKind::VerifyMismatch}, 1);
    image->WriteToSensor(40, 1, voEEPROM, voWriteToSensor);
    EXPECT_EQ(requests(), (std::vector<std::string>{"command UnlockEEPROM", "write EEPROM 40 x1",
                                                    "read EEPROM 40 x1", "write EEPROM 40 x1",
                                                    "read EEPROM 40 x1", "command LockEEPROM"}));
    EXPECT_EQ(state().eeprom(40), 0x5A);
    // The first write's read-back differs once, so exactly one non-confirmation is logged before
    // the repeated write succeeds.
    EXPECT_EQ(traceLines.count("MB write not confirmed"), 1);
}

// Every exchange reports its attempts as they go (common/AnswerWatch.h): an
// attempt without an accepted reply is a moment the cable may have moved
// across, and a window's poll shows a unit that is not answering from it on.
TEST_F(ModbusTransfer, EachExchangeReportsAFailedAttemptAndItsAnswer) {
    // Counts the two reports an exchange gives per attempt: a failed attempt and an accepted
    // answer.
    struct Watch : AnswerWatch {
        void attemptFailed() override { ++failed; }
        void answered() override { ++answers; }
        int failed = 0;
        int answers = 0;
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"read", [this] { image->ReadFromSensor(0, 1, voRAM, voReadFromSensor); }},
        {"write",
         [this] {
             program(0, {5}, voRAM);
             image->WriteToSensor(0, 1, voRAM, voAutoWriteToSensor);
         }},
        {"command", [this] { image->Power(false); }},
    };
    for (const auto& [name, exchange] : cases) {
        SCOPED_TRACE(name);
        ready(8);
        Watch watch;
        // One unanswered attempt followed by a clean one should give two requests, one failure and
        // one answer.
        faults().push({emu::FaultKind::NoReply}, 1);
        const uint64_t before = LineEvents::count();
        {
            // The watch is installed only for the exchange, and it is removed before the checks
            // and before watch goes out of scope.
            const ScopedAnswerWatch watching(watch);
            exchange();
        }
        EXPECT_EQ(requestsSent(), 2);
        EXPECT_EQ(watch.failed, 1);
        EXPECT_EQ(watch.answers, 1);
        // The failed attempt also raises the line event counter.
        EXPECT_GT(LineEvents::count(), before);
    }
}

TEST_F(ModbusTransfer, CommandsAcknowledgedOnlyWithAGoodCrc) {
    ready(8);
    // A wrong acknowledgement to a command is traced as Not ACK on each of the ten attempts and
    // ends in 1200.
    faults().push({emu::FaultKind::WrongAck}, 10);
    EXPECT_VB_ERROR(image->Power(false), 1200);
    EXPECT_EQ(traceLines.count("Not ACK"), 10);
    EXPECT_EQ(requestsSent(), 10);

    ready(8);
    // A bad CRC on a command's answer ends in 1000, unlike the 1202 that a read gets.
    faults().push({emu::FaultKind::BadChecksum}, 10);
    EXPECT_VB_ERROR(image->Power(false), 1000);

    ready(8);
    image->Power(false);
    // The exact frame sent for Power(false).
    EXPECT_EQ(sent().back(), bytes({0xFE, 0x47, 0xFF, 0x00, 0xC0, 0x29}));
    EXPECT_EQ(state().commandCount(emu::DeviceCommand::PowerOff), 1);
    EXPECT_EQ(traceLines.last(), "OK");
    image->Power(true);
    image->Transparent(true);
    image->Transparent(false);
    image->SensorReset();
    EXPECT_EQ(state().commandCount(emu::DeviceCommand::PowerOn), 1);
    EXPECT_EQ(state().commandCount(emu::DeviceCommand::TransparentOn), 1);
    EXPECT_EQ(state().commandCount(emu::DeviceCommand::TransparentOff), 1);
    EXPECT_EQ(state().commandCount(emu::DeviceCommand::Restart), 1);
    // The last frame sent, the one for SensorReset, is 13 bytes long.
    EXPECT_EQ(sent().back().size(), 13);
}

TEST_F(ModbusTransfer, ConfirmationsArePerUserSettings) {
    // The power-on frame takes its word from this user setting, as the check on the sent bytes
    // below shows.
    UserSettings::SaveSetting("Device", "ModbusPowerOnWord", "SWITCH!");
    ready(8);
    // With the queue cleared, the refusal comes only from the word in the settings.
    faults().clear();
    // The emulated firmware refuses a word that is not its own.
    EXPECT_VB_ERROR(image->Power(true), 1000);
    EXPECT_EQ(traceLines.count("MB error"), 10);
    // The seven characters of the word start at byte 4 of the last frame.
    EXPECT_EQ(sent().back().mid(4, 7), QByteArray("SWITCH!"));
}

TEST_F(ModbusTransfer, TransfersTheVariantCannotCarryAreRefusedBeforeSending) {
    ready(8);
    program(0, {1, 2}, voMBIR);
    // A write to input registers is refused with 1111, and a FLASH write or a coil read with 1203,
    // all before the port is used.
    EXPECT_VB_ERROR(image->WriteToSensor(0, 2, voMBIR, voWriteToSensor), 1111);
    program(0, {1, 2}, voFLASH);
    EXPECT_VB_ERROR(image->WriteToSensor(0, 2, voFLASH, voWriteToSensor), 1203);
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 2, voMBCOIL, voReadFromSensor), 1203);
    EXPECT_TRUE(port->events().empty()) << "the port is not even touched";

    // A platform-5 device has no Modbus frame for storing its RAM.
    ready(5);
    program(0, {1}, voRAM);
    // On platform 5, the RAM write goes out once and then ends in 1108.
    EXPECT_VB_ERROR(image->WriteToSensor(0, 1, voRAM, voAutoWriteToSensor), 1108);
    EXPECT_THAT(requests(), ElementsAre("write RAM 0 x1"));
}

TEST_F(ModbusTransfer, BroadcastWritesAndCommandsAreRefused) {
    plugModbus(8);
    sensor = connect(0);
    image = sensor->AdressLevel();
    // ready() is not used here, so the part is set directly.
    image->setPart(false, 160);
    image->setValue(0, 1, voRAM, false, 0, voLSByteAtHighAdress, 1);
    // Slave 0 is the Modbus broadcast address: writes and commands end in 1101 with nothing sent.
    EXPECT_VB_ERROR(image->WriteToSensor(0, 1, voRAM, voAutoWriteToSensor), 1101);
    EXPECT_VB_ERROR(image->Power(false), 1101);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ModbusTransfer, SlaveAddressesAndTheirLimits) {
    plugModbus(8);
    // 300 does not fit the one-byte slave address of an RTU frame, so the read fails with 6 before
    // anything is sent.
    sensor = connect(300);
    image = sensor->AdressLevel();
    image->setPart(false, 160);
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 2, voRAM, voReadFromSensor), 6);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ModbusTransfer, CancelEndsAtTheNextAttempt) {
    ready(8);
    faults().push({emu::FaultKind::NoReply}, 10);
    bool posted = false;
    // onYield runs while the transfer waits, and pumping Qt events there delivers the queued
    // Cancel.
    clock().onYield = [&] {
        // Queued while the first attempt waits for its reply.
        if (!posted && requestsSent() == 1) {
            // Posted rather than called, so Cancel reaches the sensor through the event loop
            // during the first attempt's wait, and posted keeps it to one post.
            QTimer::singleShot(0, sensor.get(), [this] { sensor->Cancel(); });
            posted = true;
        }
        QCoreApplication::processEvents();
    };
    // The cancel ends the read at the next attempt, with 32755 after one request, and the cancel
    // flag is cleared afterwards.
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 4, voRAM, voReadFromSensor), 32755);
    EXPECT_EQ(requestsSent(), 1);
    EXPECT_FALSE(gCancel);
    EXPECT_THAT(traceLines, Contains("Cancel was selected"));
}

TEST_F(ModbusTransfer, OfflineCommandLogsOnlyTheError) {
    plugModbus(8);
    ISensMem offline;
    // Watching the unconnected sensor routes its trace lines into traceLines for the check below.
    watch(offline);
    // With no connection, Power fails with 1100 and only that error is traced.
    EXPECT_VB_ERROR(offline.AdressLevel()->Power(false), 1100);
    EXPECT_THAT(traceLines, ElementsAre("No connection established"));
}

}  // namespace
}  // namespace MEMLINK_NS::test
