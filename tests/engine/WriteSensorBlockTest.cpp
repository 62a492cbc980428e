#include <gtest/gtest.h>

#include <chrono>

#include "EngineTestSupport.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/PredefinedBlocks.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/RequestPlanner.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

// An EEPROM cell as a read leaves it.
void readCell(int address, float value) {
    EEImage[static_cast<size_t>(address)] = EEShadow[static_cast<size_t>(address)] = value;
    EEValid[static_cast<size_t>(address)] = true;
}

bool writeEEPROM(float start, uint8_t count, bool sendAll = false) {
    return WriteSensorBlock(0, start, count, true, false, false, true, true, sendAll);
}

const QByteArray kUnlockV2 = QByteArray::fromHex("b13ced");
const QByteArray kLockV2 = QByteArray::fromHex("a9a54e");

class WriteSensorBlockTest : public VirtualLineTest {};

TEST_F(WriteSensorBlockTest, NeighbouringRAMCellsGoInOneFrame) {
    startDevice(Platform5V1);
    RAMImage[31] = 17;
    RAMImage[32] = 18;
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
    ASSERT_TRUE(WriteSensorBlock(0, 130, 1, false, true, false, true, true, false));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{bytes({65, 2, 5, 72}), bytes({161, 0, 161})}));
    EXPECT_EQ(device().ram(258), 5);
    EXPECT_EQ(device().commandCount(emu::DeviceCommand::RamToEeprom), 1);
}

TEST_F(WriteSensorBlockTest, Platform7FramesDoNotCrossA16BytePage) {
    startDevice(Platform7);
    identify(Platform7);
    for (int a = 14; a <= 17; ++a) EEImage[static_cast<size_t>(a)] = static_cast<float>(a);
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
    for (int a = 0; a < 4; ++a) readCell(a, 1);
    ASSERT_TRUE(WriteSensorBlock(0, 0, 4, true, true, false, true, true, false));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{kUnlockV2, kLockV2, bytes({145, 0, 145})}));
}

TEST_F(WriteSensorBlockTest, ValuesThatAreNotBytesRefuseTheWholeWriteBeforeTheUnlock) {
    startDevice(Platform61);
    identify(Platform61);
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
    RAMImage[31] = 300;
    EXPECT_FALSE(WriteSensorBlock(0, 31, 1, false, false, false, false, false, false));
    EXPECT_TRUE(requests().empty());
}

TEST_F(WriteSensorBlockTest, ABusIDOutsideTheRangeIsRefusedBeforeSending) {
    startDevice(Platform5V2);
    identify(Platform5V2);
    RAMImage[31] = 1;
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
    EXPECT_FALSE(writeEEPROM(0, 2, true));
    EXPECT_EQ(m_dialogs.prompts(),
              QStringList{QStringLiteral("Kan inte skriva till infPlatform 5 EEPROM")});
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
    EXPECT_TRUE(requests().empty());
}

TEST_F(WriteSensorBlockTest, CentralUnitEEPROMIsNotWrittenByTheDirectProtocol) {
    startDevice(Platform8);
    identify(Platform8);
    EXPECT_FALSE(writeEEPROM(0, 2, true));
    EXPECT_TRUE(requests().empty());
}

TEST_F(WriteSensorBlockTest, AWriteFailingAfterTheUnlockLocksAgainAndKeepsItsText) {
    startDevice(Platform61);
    identify(Platform61);
    EEImage[0] = 9;
    readCell(1, 1);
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
    device().injectFault({emu::FaultKind::WrongAck}, 100);
    EXPECT_FALSE(writeEEPROM(0, 1));
    EXPECT_EQ(StatusText, QStringLiteral("Can't unlock EEPROM"));
    EXPECT_EQ(requests().size(), 100u);
    for (const QByteArray& r : requests()) EXPECT_EQ(r, kUnlockV2);
}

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
    for (size_t a = 0; a < 512; ++a)
        readCell(static_cast<int>(a), static_cast<float>((a * 5 + 1) & 0xFF));
    for (size_t c = 0; c < 256; ++c) RAMImage[c] = static_cast<float>((c * 3 + 2) & 0xFF);
    RAMImage[65] = d.part;

    ASSERT_TRUE(WriteSensorBlock(b.block, 0, 0, b.eeprom, false, false, true, true, true))
        << StatusText.toStdString();

    const std::vector<uint8_t>& mask = *PredefinedBlocks::maskOf(b.block);
    std::vector<bool> selected(mask.size());
    for (size_t a = 0; a < mask.size(); ++a) selected[a] = mask[a] != 0;
    const auto form =
        b.eeprom ? DirectAddressing::MemoryForm::EEPROMWord : DirectAddressing::MemoryForm::RAM;
    if (b.eeprom) {
        std::vector<bool> valid(512, true);
        ASSERT_FALSE(RequestPlanner::completeWords(selected, valid));
    }
    const auto planned = RequestPlanner::planWrites(selected, form);
    std::vector<QByteArray> frames = requests();
    if (b.eeprom) {
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames.front(), kUnlockV2);
        EXPECT_EQ(frames.back(), kLockV2);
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
        return "Block" + std::to_string(info.param.block);
    });

class WriteSensorBlockRetryTest : public VirtualLineTest {};

TEST_F(WriteSensorBlockRetryTest, AFrameGetsTenAttemptsWithAReopenAfterFive) {
    startDevice(Platform5V1);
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
// pseudo-terminal: the program knows the device is left unlocked, and the
// next exchange with it, once it answers again, locks it before anything
// else and says nothing.
class LeftUnlockedPtyTest : public EmulatorTest {
protected:
    void writeUntilTheDeviceGoes() {
        auto& d = startDevice(Platform61);
        identify(Platform61);
        for (int a = 0; a < 8; ++a) EEImage[static_cast<size_t>(a)] = static_cast<float>(a + 1);
        // Own protocol: every exchange answers its select first; the fourth
        // answer is the first frame's acknowledgement.
        d.unplugDuringAnswer(4);
        EXPECT_FALSE(WriteSensorBlock(0, 0, 8, true, true, false, true, true, true));
        ASSERT_FALSE(d.isPlugged());
        ASSERT_FALSE(d.eepromLocked());
        EXPECT_EQ(d.eeprom(0, 2), (std::vector<uint8_t>{1, 2})) << "the first frame was taken";
        StatusText.clear();
    }
};

TEST_F(LeftUnlockedPtyTest, TheNextExchangeLocksTheDeviceFirstAndSilently) {
    writeUntilTheDeviceGoes();
    EXPECT_TRUE(EEPROMLeftUnlocked());

    device().plugBack();
    device().frameLog().clear();
    EXPECT_TRUE(ReadSensorBlock(0, 20, 2, false, false, 100, true));
    const std::vector<QByteArray> sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], kLockV2);
    EXPECT_TRUE(device().eepromLocked());
    EXPECT_FALSE(EEPROMLeftUnlocked());
    EXPECT_EQ(StatusText, QString());

    device().frameLog().clear();
    EXPECT_TRUE(ReadSensorBlock(0, 20, 2, false, false, 100, true));
    EXPECT_EQ(requests().size(), 1u) << "locked once";
}

TEST_F(LeftUnlockedPtyTest, ADeviceThatNeverComesBackStaysLeftUnlocked) {
    writeUntilTheDeviceGoes();
    EXPECT_FALSE(ReadSensorBlock(0, 20, 2, false, false, 100, true));
    EXPECT_FALSE(StatusText.isEmpty());
    EXPECT_TRUE(EEPROMLeftUnlocked());
    EXPECT_FALSE(device().eepromLocked());
    // Another device on the line was never unlocked.
    SensorBusID = 4;
    EXPECT_FALSE(EEPROMLeftUnlocked());
    SensorBusID = 30;

    // The lock the failed read could not send goes out once the device is back.
    device().plugBack();
    device().frameLog().clear();
    StatusText.clear();
    EXPECT_TRUE(ReadSensorBlock(0, 20, 2, false, false, 100, true));
    ASSERT_FALSE(requests().empty());
    EXPECT_EQ(requests().front(), kLockV2);
    EXPECT_TRUE(device().eepromLocked());
}

// A read that has to learn the unit's kind first, after a Read cleared the
// images, meets the unit left unlocked: the lock goes out as the unlock did,
// without asking the unit anything, and the read follows.
TEST_F(LeftUnlockedPtyTest, AReadAfterTheImagesWereClearedLocksTheDeviceAsItsUnlockWent) {
    writeUntilTheDeviceGoes();
    ASSERT_TRUE(EEPROMLeftUnlocked());
    device().plugBack();
    device().frameLog().clear();
    ClearImages(30);

    EXPECT_EQ(GetPlatform(), 61) << StatusText.toStdString();
    EXPECT_EQ(StatusText, QString());
    const std::vector<QByteArray> sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.front(), kLockV2);
    EXPECT_FALSE(EEPROMLeftUnlocked());
    EXPECT_TRUE(device().eepromLocked());
}

// A device on the line where a unit was left unlocked that does not take
// the lock as that unit's unlock went out (another device, or one that
// refuses EEPROM commands): it is asked a few times, forgotten, and the
// read goes on.
struct NoLockCase {
    const char* name;
    FrameDevice device;
    emu::vobus::GuardBytes guards;
    uint8_t platform;
};

class DeviceTakingNoLockTest : public VirtualLineTest,
                               public ::testing::WithParamInterface<NoLockCase> {};

TEST_P(DeviceTakingNoLockTest, IsForgottenAndTheReadGoesOn) {
    emu::DeviceProfile profile = profileOf(GetParam().device);
    profile.guards = GetParam().guards;
    m_line = std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(frmCom::ports(), profile);
    // A platform-61 unit, command set 2, was left unlocked here.
    RecordOwnUnitLeftUnlocked({1, 30, {false, 2, Platform61.part}});
    ASSERT_TRUE(EEPROMLeftUnlocked());

    EXPECT_EQ(GetPlatform(), GetParam().platform) << StatusText.toStdString();
    EXPECT_EQ(StatusText, QString());
    EXPECT_FALSE(EEPROMLeftUnlocked());

    device().frameLog().clear();
    EXPECT_TRUE(ReadSensorBlock(0, 20, 2, false, false, 100, true));
    EXPECT_EQ(requests().size(), 1u) << "no lock any more";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceTakingNoLockTest,
    ::testing::Values(NoLockCase{"APlatform5UnitInItsPlace", Platform5V1, {}, 5},
                      NoLockCase{
                          "AUnitRefusingEEPROMCommands", Platform61, {0x11, 0x22, 0x33}, 61}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
