/*
 * Checks WriteSensorBlock, which sends cells from the RAM or EEPROM image to a device in frames,
 * against an emulated device on a virtual line or a pseudo-terminal. A write compares the image
 * with its shadow, groups changed cells into frames, and for EEPROM wraps the frames in an unlock
 * and a lock. The tests check the exact frames, what the device then holds, the shadow afterwards,
 * and the refusals that stop a write before anything is sent. The retry tests count attempts and
 * reopens. The unlocked-unit tests check the record kept when a device goes away with its EEPROM
 * unlocked, and how UnlockedUnits::relock finds and locks that unit again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "EngineTestSupport.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/PredefinedBlocks.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/RequestPlanner.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

// An EEPROM cell as a read leaves it.
void readCell(int address, float value) {
    // Image and shadow are set equal and the cell marked valid, so a later write sees the cell as
    // unchanged unless the test then alters the image.
    EEImage[static_cast<size_t>(address)] = EEShadow[static_cast<size_t>(address)] = value;
    EEValid[static_cast<size_t>(address)] = true;
}

// An EEPROM write of count cells from start with fixed options, with sendAll passed as the last
// argument.
bool writeEEPROM(float start, uint8_t count, bool sendAll = false) {
    return WriteSensorBlock(0, start, count, true, false, false, true, true, sendAll);
}

// The exact unlock and lock frames expected from the platform-61 and platform-7 devices.
const QByteArray kUnlockV2 = QByteArray::fromHex("b13ced");
const QByteArray kLockV2 = QByteArray::fromHex("a9a54e");

class WriteSensorBlockTest : public VirtualLineTest {};

TEST_F(WriteSensorBlockTest, NeighbouringRAMCellsGoInOneFrame) {
    startDevice(Platform5V1);
    RAMImage[31] = 17;
    RAMImage[32] = 18;
    // Cells 31 and 32 are adjacent, so they go as one frame; afterwards the shadow holds the sent
    // value and the port is closed again.
    ASSERT_TRUE(WriteSensorBlock(0, 31, 2, false, false, false, false, false, false));
    EXPECT_EQ(requests(), std::vector<QByteArray>{bytes({2, 31, 17, 18, 68})});
    EXPECT_EQ(device().ram(31, 2), (std::vector<uint8_t>{17, 18}));
    EXPECT_FLOAT_EQ(RAMShadow[32], 18.0f);
    EXPECT_EQ(ActionText, QString());
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(WriteSensorBlockTest, RAMWriteWithSaveAsksTheDeviceToStoreIt) {
    startDevice(Platform5V1);
    identify(Platform5V1);
    RAMImage[130] = 5;
    // With save, the data frame is followed by a second frame and the device counts one
    // RAM-to-EEPROM command; cell 130 is found at device RAM address 258.
    ASSERT_TRUE(WriteSensorBlock(0, 130, 1, false, true, false, true, true, false));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{bytes({65, 2, 5, 72}), bytes({161, 0, 161})}));
    EXPECT_EQ(device().ram(258), 5);
    EXPECT_EQ(device().commandCount(emu::DeviceCommand::RamToEeprom), 1);
}

TEST_F(WriteSensorBlockTest, Platform7FramesDoNotCrossA16BytePage) {
    startDevice(Platform7);
    identify(Platform7);
    for (int a = 14; a <= 17; ++a) EEImage[static_cast<size_t>(a)] = static_cast<float>(a);
    // Cells 14 to 17 cross the boundary at 16, so platform 7 gets two frames, 14–15 and 16–17,
    // between unlock and lock, and the save frame comes last.
    ASSERT_TRUE(WriteSensorBlock(0, 14, 4, true, true, false, true, true, false));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{kUnlockV2, bytes({10, 0, 14, 14, 15, 53}),
                                                   bytes({10, 0, 16, 16, 17, 59}), kLockV2,
                                                   bytes({145, 0, 145})}));
    EXPECT_EQ(device().eeprom(14, 4), (std::vector<uint8_t>{14, 15, 16, 17}));
    EXPECT_TRUE(device().eepromLocked());
    EXPECT_FLOAT_EQ(EEShadow[17], 17.0f);
}

TEST_F(WriteSensorBlockTest, AChangedByteTakesItsReadPartnerAlong) {
    startDevice(Platform61);
    identify(Platform61);
    // Only cell 33 changes, yet the frame carries the read and unchanged cell 32 with it, so the
    // device gets 7 and 8 from cell 32 onward.
    readCell(32, 7);
    readCell(33, 1);
    EEImage[33] = 8;
    ASSERT_TRUE(writeEEPROM(33, 1));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{kUnlockV2, bytes({10, 16, 7, 8, 41}), kLockV2}));
    EXPECT_EQ(device().eeprom(32, 2), (std::vector<uint8_t>{7, 8}));
}

TEST_F(WriteSensorBlockTest, APartnerNeverReadRefusesTheWriteBeforeTheUnlock) {
    startDevice(Platform61);
    identify(Platform61);
    // Cell 33 has changed but 32 was never read, so its partner cannot be filled in: the write
    // prompts and fails with nothing sent and the device still locked.
    EEImage[33] = 8;
    EXPECT_FALSE(writeEEPROM(33, 1));
    EXPECT_EQ(m_dialogs.prompts(), QStringList{QStringLiteral("Word varning ")});
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(device().eepromLocked());
}

TEST_F(WriteSensorBlockTest, UnchangedCellsSendNoFrameButTheCommandsStillRun) {
    startDevice(Platform61);
    identify(Platform61);
    // Every cell matches its shadow, yet unlock, lock and the save frame are still sent.
    for (int a = 0; a < 4; ++a) readCell(a, 1);
    ASSERT_TRUE(WriteSensorBlock(0, 0, 4, true, true, false, true, true, false));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{kUnlockV2, kLockV2, bytes({145, 0, 145})}));
}

TEST_F(WriteSensorBlockTest, ValuesThatAreNotBytesRefuseTheWholeWriteBeforeTheUnlock) {
    startDevice(Platform61);
    identify(Platform61);
    // Each bad value sits at cell 40 among good cells: 256 is out of range, 12.5 is fractional and
    // -1 is negative. Each one refuses the whole 42-cell write before anything is sent.
    for (const float bad : {256.0f, 12.5f, -1.0f}) {
        StatusText.clear();
        EEImage[0] = 1;
        EEImage[1] = 2;
        EEImage[40] = bad;
        EEImage[41] = 3;
        EXPECT_FALSE(WriteSensorBlock(0, 0, 42, true, true, false, true, true, true)) << bad;
        EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
    }
    EXPECT_TRUE(requests().empty());

    startDevice(Platform5V1);
    // The same byte check refuses a RAM value of 300.
    RAMImage[31] = 300;
    EXPECT_FALSE(WriteSensorBlock(0, 31, 1, false, false, false, false, false, false));
    EXPECT_TRUE(requests().empty());
}

TEST_F(WriteSensorBlockTest, ABusIDOutsideTheRangeIsRefusedBeforeSending) {
    startDevice(Platform5V2);
    identify(Platform5V2);
    RAMImage[31] = 1;
    // Bus ID 31 is refused by both the write and SensorCommand, each with its own text, and the
    // device receives nothing.
    SensorBusID = 31;
    EXPECT_FALSE(WriteSensorBlock(0, 31, 1, false, true, false, false, false, false));
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
    StatusText.clear();
    EXPECT_FALSE(SensorCommand(5, false));
    EXPECT_EQ(StatusText, QStringLiteral("Can't reset TWA"));
    EXPECT_TRUE(received().empty());
}

TEST_F(WriteSensorBlockTest, Platform5EEPROMIsNeverWritten) {
    startDevice(Platform5V1);
    identify(Platform5V1);
    // Platform 5 EEPROM writes are refused with a prompt, even when every cell is to be sent.
    EXPECT_FALSE(writeEEPROM(0, 2, true));
    EXPECT_EQ(m_dialogs.prompts(),
              QStringList{QStringLiteral("Kan inte skriva till infPlatform 5 EEPROM")});
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
    EXPECT_TRUE(requests().empty());
}

TEST_F(WriteSensorBlockTest, CentralUnitEEPROMIsNotWrittenByTheDirectProtocol) {
    startDevice(Platform8);
    identify(Platform8);
    // Platform 8 EEPROM writes send nothing by this route either.
    EXPECT_FALSE(writeEEPROM(0, 2, true));
    EXPECT_TRUE(requests().empty());
}

TEST_F(WriteSensorBlockTest, AWriteFailingAfterTheUnlockLocksAgainAndKeepsItsText) {
    startDevice(Platform61);
    identify(Platform61);
    EEImage[0] = 9;
    readCell(1, 1);
    // The unlock gets its normal answer, then all ten attempts of the frame get no ready byte. The
    // lock is still sent, the device keeps 0xFF at cell 0, and the shadow stays at 0.
    device().injectFault({emu::FaultKind::None});         // the unlock
    device().injectFault({emu::FaultKind::NoReady}, 10);  // every attempt of the frame
    EXPECT_FALSE(writeEEPROM(0, 1));
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{kUnlockV2, kLockV2}));
    EXPECT_TRUE(device().eepromLocked());
    EXPECT_EQ(device().eeprom(0), 0xFF);
    EXPECT_FLOAT_EQ(EEShadow[0], 0.0f);
}

TEST_F(WriteSensorBlockTest, AFailedUnlockSendsNoData) {
    startDevice(Platform61);
    identify(Platform61);
    EEImage[0] = 9;
    readCell(1, 1);
    // Every unlock attempt gets a wrong acknowledgement, so after 100 attempts the write gives up
    // without sending data or the lock.
    device().injectFault({emu::FaultKind::WrongAck}, 100);
    EXPECT_FALSE(writeEEPROM(0, 1));
    EXPECT_EQ(StatusText, QStringLiteral("Can't unlock EEPROM"));
    EXPECT_EQ(requests().size(), 100u);
    for (const QByteArray& r : requests()) EXPECT_EQ(r, kUnlockV2);
}

// A predefined block number and whether its cells are in EEPROM.
struct BlockWrite {
    int block;
    bool eeprom;
};

class PredefinedBlockWriteTest : public VirtualLineTest,
                                 public ::testing::WithParamInterface<BlockWrite> {};

// Every block writes the frames its selection plans and leaves the device
// holding the image's bytes.
TEST_P(PredefinedBlockWriteTest, WritesTheBlockWithThePlannedFrames) {
    const BlockWrite b = GetParam();
    const FrameDevice d = b.eeprom ? Platform61 : Platform5V2;
    startDevice(d);
    identify(d);
    // Both images are filled with distinct patterns. The EEPROM cells have equal shadows, so it is
    // the final true argument of the write that sends them.
    for (size_t a = 0; a < 512; ++a)
        readCell(static_cast<int>(a), static_cast<float>((a * 5 + 1) & 0xFF));
    for (size_t c = 0; c < 256; ++c) RAMImage[c] = static_cast<float>((c * 3 + 2) & 0xFF);
    // Cell 65 holds the device's own part byte, so a block that covers it writes back the same
    // identity.
    RAMImage[65] = d.part;

    ASSERT_TRUE(WriteSensorBlock(b.block, 0, 0, b.eeprom, false, false, true, true, true))
        << StatusText.toStdString();

    // The block's mask marks the cells it selects, and the expected frames are planned from that
    // selection with the same planner.
    const std::vector<uint8_t>& mask = *PredefinedBlocks::maskOf(b.block);
    std::vector<bool> selected(mask.size());
    for (size_t a = 0; a < mask.size(); ++a) selected[a] = mask[a] != 0;
    const auto form =
        b.eeprom ? DirectAddressing::MemoryForm::EEPROMWord : DirectAddressing::MemoryForm::RAM;
    if (b.eeprom) {
        std::vector<bool> valid(512, true);
        // With every cell valid, completeWords must return false for each EEPROM block, so the
        // selection is planned as it stands.
        ASSERT_FALSE(RequestPlanner::completeWords(selected, valid));
    }
    const auto planned = RequestPlanner::planWrites(selected, form);
    std::vector<QByteArray> frames = requests();
    if (b.eeprom) {
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames.front(), kUnlockV2);
        EXPECT_EQ(frames.back(), kLockV2);
        // The unlock and lock are stripped so only the data frames are compared with the plan.
        frames = std::vector<QByteArray>(frames.begin() + 1, frames.end() - 1);
    }
    ASSERT_EQ(frames.size(), planned.size());
    for (size_t i = 0; i < planned.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(frames[i][0]) & 0x07, planned[i].count) << "frame " << i;
    for (size_t a = 0; a < selected.size(); ++a) {
        if (!selected[a]) continue;
        if (b.eeprom)
            EXPECT_FLOAT_EQ(EEImage[a], device().eeprom(static_cast<int>(a))) << a;
        else
            EXPECT_FLOAT_EQ(RAMImage[a], device().ram(RAMAddressOfCell(static_cast<int>(a)))) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, PredefinedBlockWriteTest,
    ::testing::Values(BlockWrite{1, false}, BlockWrite{2, false}, BlockWrite{3, false},
                      BlockWrite{4, false}, BlockWrite{6, false}, BlockWrite{7, false},
                      BlockWrite{8, false}, BlockWrite{9, false}, BlockWrite{11, false},
                      BlockWrite{12, true}, BlockWrite{13, true}, BlockWrite{15, true},
                      BlockWrite{20, false}, BlockWrite{21, false}, BlockWrite{30, true},
                      BlockWrite{31, true}, BlockWrite{32, true}, BlockWrite{35, true},
                      BlockWrite{37, true}, BlockWrite{39, true}, BlockWrite{40, true},
                      BlockWrite{41, false}),
    [](const ::testing::TestParamInfo<BlockWrite>& info) {
        // Parameterised tests are named after the block, such as Block12.
        return "Block" + std::to_string(info.param.block);
    });

class WriteSensorBlockRetryTest : public VirtualLineTest {};

TEST_F(WriteSensorBlockRetryTest, AFrameGetsTenAttemptsWithAReopenAfterFive) {
    startDevice(Platform5V1);
    // Against a silent device the frame gets five attempts, a close and reopen, five more
    // attempts, and then the save failure text.
    port().setSilent(true);
    RAMImage[31] = 1;
    EXPECT_FALSE(WriteSensorBlock(0, 31, 1, false, false, false, false, false, false));
    const QStringList& e = port().trace();
    EXPECT_EQ(e.count(QStringLiteral("out 254")), 10);
    EXPECT_EQ(
        e, (QStringList{"open", "out 254", "out 254", "out 254", "out 254", "out 254", "close",
                        "open", "out 254", "out 254", "out 254", "out 254", "out 254", "close"}));
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
}

// A ready byte where the answer to a frame is due answers an earlier
// select: the device has not refused the frame and may still take it.
TEST_F(WriteSensorBlockRetryTest, AFrameAnsweredOnlyByReadyBytesMayHaveReachedTheDevice) {
    startDevice(Platform5V1);
    // Every attempt is answered with 0xDF. The write fails, and WritesSoFar counts one more
    // unanswered frame and no more accepted ones.
    device().injectFault({emu::FaultKind::WrongAck, std::chrono::milliseconds(0), {0xDF}}, 10);
    RAMImage[31] = 1;
    const WriteCount before = WritesSoFar();
    EXPECT_FALSE(WriteSensorBlock(0, 31, 1, false, false, false, false, false, false));
    EXPECT_EQ(WritesSoFar().unanswered, before.unanswered + 1);
    EXPECT_EQ(WritesSoFar().accepted, before.accepted);
}

TEST_F(WriteSensorBlockRetryTest, ACancelledWriteStillLocksTheEEPROMAndStaysCancelled) {
    startDevice(Platform61);
    identify(Platform61);
    for (int a = 0; a < 8; ++a) EEImage[static_cast<size_t>(a)] = static_cast<float>(a);
    // Once the unlock and the first frame are sent, the yield hook sets the cancel text. The write
    // stops there, still sends the lock and keeps the text, so exactly three frames go.
    clock().onYield = [&] {
        if (ActionText == QStringLiteral("Sending to sensor") && requests().size() == 2)
            StatusText = QStringLiteral("Avbryt");
    };
    EXPECT_FALSE(WriteSensorBlock(0, 0, 8, true, true, false, true, true, true));
    clock().onYield = nullptr;
    EXPECT_EQ(StatusText, QStringLiteral("Avbryt"));
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], kUnlockV2);
    EXPECT_EQ(sent[2], kLockV2);
    EXPECT_TRUE(device().eepromLocked());
}

// The device goes away after taking the unlock and the first frame, over the
// pseudo-terminal: the record names the device by its part byte and serial
// number; nothing the protocol sends by itself locks it, and a relock reads
// who answers and locks that device only.
class LeftUnlockedPtyTest : public EmulatorTest {
protected:
    // The serial cells 170/171 are read (0x3039 = 12345, matching kUnit) so the record can name
    // the unit. The device is then unplugged on the fourth answer of an eight-cell EEPROM write.
    void writeUntilTheDeviceGoes() {
        auto& d = startDevice(Platform61);
        identify(Platform61);
        d.setEeprom(170, {0x30, 0x39});
        ASSERT_TRUE(ReadSensorBlock(0, 170, 2, true, false, 100, true));
        for (int a = 0; a < 8; ++a) EEImage[static_cast<size_t>(a)] = static_cast<float>(a + 1);
        // Own protocol: every exchange answers its select first; the fourth
        // answer is the first frame's acknowledgement.
        d.frameLog().clear();
        d.unplugDuringAnswer(4);
        EXPECT_FALSE(WriteSensorBlock(0, 0, 8, true, true, false, true, true, true));
        ASSERT_FALSE(d.isPlugged());
        ASSERT_FALSE(d.eepromLocked());
        EXPECT_EQ(d.eeprom(0, 2), (std::vector<uint8_t>{1, 2})) << "the first frame was taken";
        StatusText.clear();
    }
    // Relocks kUnit, finding who answers through UnitOnLine and locking with SendLock.
    static UnlockedUnits::Relock relock() {
        return UnlockedUnits::relock(
            kUnit, [] { return UnitOnLine(false, 3); }, [] { return SendLock(); });
    }
    static constexpr UnitIdentity kUnit{Platform61.part, 12345};
};

TEST_F(LeftUnlockedPtyTest, TheRecordNamesTheDeviceAndNoExchangeLocksItByItself) {
    writeUntilTheDeviceGoes();
    EXPECT_EQ(EEPROMUnlockState(), UnlockedUnits::State::Unlocked);
    ASSERT_TRUE(UnlockedUnits::recordOf(kUnit));

    device().plugBack();
    device().frameLog().clear();
    // After the device comes back, a read sends one frame and leaves both the EEPROM unlocked and
    // the record in place.
    EXPECT_TRUE(ReadSensorBlock(0, 20, 2, false, false, 100, true));
    EXPECT_EQ(requests().size(), 1u) << "a read is a read";
    EXPECT_FALSE(device().eepromLocked());
    EXPECT_TRUE(EEPROMLeftUnlocked());
}

TEST_F(LeftUnlockedPtyTest, ARelockReadsWhoAnswersThenLocksItSilently) {
    writeUntilTheDeviceGoes();
    device().plugBack();
    device().frameLog().clear();
    ClearImages(30);
    // The relock reads the configuration byte first and sends the lock once, as its last frame,
    // then drops the record. A second call finds nothing to lock and sends nothing.
    EXPECT_EQ(relock(), UnlockedUnits::Relock::Locked);
    const std::vector<QByteArray> sent = requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), kLockV2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kLockV2), 1);
    EXPECT_EQ(sent.front(), bytes({131, 65, 196})) << "who answers is read first";
    EXPECT_TRUE(device().eepromLocked());
    EXPECT_FALSE(UnlockedUnits::recordOf(kUnit));
    EXPECT_EQ(StatusText, QString());

    device().frameLog().clear();
    EXPECT_EQ(relock(), UnlockedUnits::Relock::NothingToLock);
    EXPECT_TRUE(requests().empty()) << "locked once";
}

TEST_F(LeftUnlockedPtyTest, ADeviceThatNeverComesBackStaysRecorded) {
    writeUntilTheDeviceGoes();
    // While the device is away, the relock reports Away, sets no text and keeps the record; once
    // the device is plugged back, it locks.
    EXPECT_EQ(relock(), UnlockedUnits::Relock::Away);
    EXPECT_EQ(StatusText, QString());
    EXPECT_TRUE(EEPROMLeftUnlocked());

    device().plugBack();
    EXPECT_EQ(relock(), UnlockedUnits::Relock::Locked);
    EXPECT_TRUE(device().eepromLocked());
}

// The device goes away with the unlock's answer: it may have taken it.
TEST_F(LeftUnlockedPtyTest, AnUnlockWhoseAnswerWasLostMayHaveBeenTaken) {
    auto& d = startDevice(Platform61);
    identify(Platform61);
    ASSERT_TRUE(ReadSensorBlock(0, 170, 2, true, false, 100, true));
    for (int a = 0; a < 2; ++a) EEImage[static_cast<size_t>(a)] = static_cast<float>(a + 1);
    d.frameLog().clear();
    // The hang-up comes in the second answer, the one to the unlock.
    d.unplugDuringAnswer(2);
    EXPECT_FALSE(WriteSensorBlock(0, 0, 2, true, true, false, true, true, true));
    ASSERT_FALSE(d.eepromLocked());
    EXPECT_EQ(EEPROMUnlockState(), UnlockedUnits::State::MayBeUnlocked);
}

// A unit recorded as left unlocked, and what answers on its line: the lock
// goes to that unit only, and a unit that refuses it is asked again only
// when asked for.
struct RelockCase {
    const char* name;
    FrameDevice device;
    int serial;  // of the device on the line
    // Guard bytes for the emulated device's profile; only the refusing case sets any.
    emu::vobus::GuardBytes guards;
    UnlockedUnits::Relock outcome;
    bool lockSent;
};

class RelockTest : public VirtualLineTest, public ::testing::WithParamInterface<RelockCase> {};

TEST_P(RelockTest, LocksTheUnitTheRecordNamesAndNoOther) {
    emu::DeviceProfile profile = profileOf(GetParam().device);
    profile.guards = GetParam().guards;
    m_line = std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(frmCom::ports(), profile);
    const int serial = GetParam().serial;
    const std::vector<uint8_t> bytes{static_cast<uint8_t>(serial >> 8),
                                     static_cast<uint8_t>(serial)};
    // The serial goes where each family keeps it, high byte first: RAM 66 for platform 5, EEPROM
    // 170 for platform 61.
    if (GetParam().device.platform == 5) device().setRam(66, bytes);
    if (GetParam().device.platform == 61) device().setEeprom(170, bytes);
    device().setEepromLocked(false);
    // A platform-61 unit, SN 21812345, was left unlocked here.
    const UnitIdentity unit{Platform61.part, 12345};
    // Restores a record for the platform-61 unit with serial 12345, with the line's device left
    // unlocked.
    UnlockedUnits::restore({unit, {}, true, false, false, true});

    const auto relock = [&unit](UnlockedUnits::Asking asking) {
        return UnlockedUnits::relock(
            unit, [] { return UnitOnLine(false, 3); }, [] { return SendLock(); }, asking);
    };
    EXPECT_EQ(relock(UnlockedUnits::Asking::Once), GetParam().outcome);
    const std::vector<QByteArray> sent = requests();
    const bool lockSent = std::count(sent.begin(), sent.end(), kLockV2) > 0;
    EXPECT_EQ(lockSent, GetParam().lockSent);
    EXPECT_EQ(StatusText, QString());
    const bool locked = GetParam().outcome == UnlockedUnits::Relock::Locked;
    EXPECT_EQ(device().eepromLocked(), locked);
    EXPECT_EQ(UnlockedUnits::recordOf(unit).has_value(), !locked);

    // Only a refusing unit goes on. Its record turns RefusesLock, Asking::Once then skips it
    // without sending a frame, and EvenRefusing asks it again.
    if (GetParam().outcome != UnlockedUnits::Relock::Refused) return;
    EXPECT_EQ(UnlockedUnits::recordOf(unit)->state(), UnlockedUnits::State::RefusesLock);
    device().frameLog().clear();
    EXPECT_EQ(relock(UnlockedUnits::Asking::Once), UnlockedUnits::Relock::NothingToLock);
    EXPECT_TRUE(requests().empty()) << "a refusing unit is not asked at every step";
    EXPECT_EQ(relock(UnlockedUnits::Asking::EvenRefusing), UnlockedUnits::Relock::Refused);
}

// Only the named unit gets the lock. Another serial or another family is reported as AnotherUnit
// with no lock sent, and a refusing unit gets the lock but stays recorded.
INSTANTIATE_TEST_SUITE_P(
    Units, RelockTest,
    ::testing::Values(
        RelockCase{"TheUnitItNames", Platform61, 12345, {}, UnlockedUnits::Relock::Locked, true},
        RelockCase{"TheSameFamilyWithAnotherSerial",
                   Platform61,
                   12346,
                   {},
                   UnlockedUnits::Relock::AnotherUnit,
                   false},
        RelockCase{
            "AnotherFamily", Platform5V1, 12345, {}, UnlockedUnits::Relock::AnotherUnit, false},
        RelockCase{"TheUnitRefusingTheLock",
                   Platform61,
                   12345,
                   {0x11, 0x22, 0x33},
                   UnlockedUnits::Relock::Refused,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
