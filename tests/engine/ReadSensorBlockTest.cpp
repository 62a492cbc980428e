/*
 * Checks ReadSensorBlock, which reads an address range or a predefined block of sensor RAM or
 * EEPROM into RAMImage and EEImage through an emulated unit on COM 1. The cases cover one trace
 * line per attempt, and the splitting of a selection into requests as RequestPlanner plans them.
 * They also cover each platform's EEPROM request form, retries after bad replies, bus addressing,
 * and the checks made before anything is sent. The VirtualLineTest cases run on virtual time and
 * cover the long attempt sequence with wake-up and reopen, cancelling, refusing a nested transfer,
 * progress, and what a lost ready byte costs.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestSupport.h"
#include "platform/QtComPort.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/PredefinedBlocks.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/RequestPlanner.h"
#include "ventora/engine/WaitWindow.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

// Emulated unit whose part byte is 154, the value the part-byte reads below expect back in
// RAMImage[65] and in the traced reply.
constexpr FrameDevice PartByte154{154, 8, emu::vobus::CommandSet::Variant2, 8192};

// Reads an explicit RAM range (block 0) and lets the port close afterwards; `tries` caps the
// attempts.
bool readRAM(float start, uint8_t count, uint8_t tries = 100) {
    return ReadSensorBlock(0, start, count, false, false, tries, true);
}

bool readEEPROM(float start, uint8_t count) {
    return ReadSensorBlock(0, start, count, true, false, 100, true);
}

// Deterministic bytes (i*7 + seed) mod 256; seed 3 gives 3, 10, 17, …, so the two RAM pages and
// the EEPROM hold different values.
std::vector<uint8_t> pattern(int size, int seed) {
    std::vector<uint8_t> v(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        v[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 7 + seed) & 0xFF);
    return v;
}

class ReadSensorBlockTest : public EmulatorTest {};

TEST_F(ReadSensorBlockTest, PartByteReadIsTracedAsOneLinePerAttempt) {
    startDevice(PartByte154);
    ComLoggEnabled = true;
    ASSERT_TRUE(readRAM(65, 1));
    // The first line records the call itself, and every attempt adds one line with the bytes of
    // the select, the ready reply, the request and the data.
    EXPECT_EQ(traceLines(),
              (QStringList{QStringLiteral("READ(0 65 1 False)"),
                           QStringLiteral(" RTS(254) CTR(223) MR(129 65 194) DC(6 154 160)")}));
    EXPECT_FLOAT_EQ(RAMImage[65], 154.0f);
    // A good read fills the shadow as well as the image.
    EXPECT_FLOAT_EQ(RAMShadow[65], 154.0f);
    EXPECT_TRUE(RAMValid[65]);
    EXPECT_EQ(StatusText, QString());
    EXPECT_EQ(ActionText, QString());
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(ReadSensorBlockTest, RAMReadAcrossThePageBorderTakesTwoRequests) {
    startDevice(Platform5V1);
    device().setRam(126, std::vector<uint8_t>{11, 12});
    device().setRam(256, std::vector<uint8_t>{13});
    ASSERT_TRUE(readRAM(126, 3));
    // Cells 126–128 cross the 128 border, and cell 128 is read from device RAM 256, so the read
    // takes two requests: two bytes at 126, then one byte for cell 128.
    EXPECT_EQ(requests(), (std::vector<QByteArray>{bytes({130, 126, 0}), bytes({193, 0, 193})}));
    EXPECT_FLOAT_EQ(RAMImage[126], 11.0f);
    EXPECT_FLOAT_EQ(RAMImage[127], 12.0f);
    EXPECT_FLOAT_EQ(RAMImage[128], 13.0f);
}

TEST_F(ReadSensorBlockTest, EEPROMReadsFollowThePlatformsRequestForm) {
    startDevice(Platform61);
    device().setEeprom(4, std::vector<uint8_t>{40, 50});
    // The part byte is already valid, so no configuration read comes first (compare the test
    // below). The word form starts at an even address, so asking for 5 fetches 4 and 5.
    RAMImage[65] = Platform61.part;
    RAMValid[65] = true;
    ASSERT_TRUE(readEEPROM(5, 1));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{bytes({138, 2, 140})}));
    EXPECT_FLOAT_EQ(EEImage[4], 40.0f);
    EXPECT_FLOAT_EQ(EEImage[5], 50.0f);
    EXPECT_TRUE(EEValid[4]);
}

TEST_F(ReadSensorBlockTest, Platform7ReadsTwoMarkedAddressesInOneRequest) {
    startDevice(Platform7);
    device().setEeprom(10, std::vector<uint8_t>{1, 2, 3, 4});
    RAMImage[65] = Platform7.part;
    RAMValid[65] = true;
    // Block 0 with start and count 0 reads whatever BlockMask selects; only full masks of 255
    // select a cell.
    BlockMask.fill(0);
    BlockMask[10] = BlockMask[12] = 255;
    ComLoggEnabled = true;
    ASSERT_TRUE(ReadSensorBlock(0, 0, 0, true, false, 100, true));
    // Addresses 10 and 12 come back in one four-byte request covering 10–13, and all four cells
    // are filled with the device's 1–4.
    EXPECT_EQ(requests(), (std::vector<QByteArray>{bytes({140, 0, 10, 150})}));
    for (int a = 10; a <= 13; ++a) EXPECT_FLOAT_EQ(EEImage[static_cast<size_t>(a)], a - 9.0f);
    // Platform-7 EEPROM requests are not traced.
    EXPECT_EQ(traceLines().value(1), QStringLiteral(" RTS(254) CTR(223) DC(6 1 2 3 4 16)"));
}

TEST_F(ReadSensorBlockTest, ConfigurationByteIsReadFirstWhenTheEEPROMFormDependsOnIt) {
    startDevice(Platform61);
    // With no valid part byte, RAM 65 is read first to choose the EEPROM form, and the EEPROM
    // request follows it.
    ASSERT_TRUE(readEEPROM(170, 2));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{bytes({131, 65, 196}), bytes({138, 85, 223})}));
    EXPECT_FLOAT_EQ(RAMImage[65], Platform61.part);
}

TEST_F(ReadSensorBlockTest, BadChecksumLeavesTheImagesUntouched) {
    startDevice(PartByte154);
    RAMImage[65] = 7;
    // Three bad checksums against only three tries makes every attempt fail. The old image value 7
    // stays, validity is cleared, the shadow is not written, and the trace has the call line plus
    // one line per attempt.
    device().injectFault({emu::FaultKind::BadChecksum}, 3);
    ComLoggEnabled = true;
    EXPECT_FALSE(readRAM(65, 1, 3));
    EXPECT_FLOAT_EQ(RAMImage[65], 7.0f);
    EXPECT_FALSE(RAMValid[65]);
    EXPECT_FLOAT_EQ(RAMShadow[65], 0.0f);
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
    const QStringList lines = traceLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral(" RTS(254) CTR(223) MR(129 65 194) DC(6 154 161) 161"));
}

// One fault is used up per attempt, so the fourth attempt succeeds; each failed attempt's line
// ends where it went wrong.
TEST_F(ReadSensorBlockTest, ABadReplyIsRetriedAndTheGoodOneKept) {
    startDevice(PartByte154);
    device().injectFault({emu::FaultKind::BadChecksum});
    device().injectFault({emu::FaultKind::WrongReady});
    device().injectFault({emu::FaultKind::WrongAck});
    ComLoggEnabled = true;
    ASSERT_TRUE(readRAM(65, 1));
    EXPECT_FLOAT_EQ(RAMImage[65], 154.0f);
    EXPECT_EQ(traceLines().mid(1),
              (QStringList{QStringLiteral(" RTS(254) CTR(223) MR(129 65 194) DC(6 154 161) 161"),
                           QStringLiteral(" RTS(254) CTR(21)"),
                           QStringLiteral(" RTS(254) CTR(223) MR(129 65 194) DC(21)"),
                           QStringLiteral(" RTS(254) CTR(223) MR(129 65 194) DC(6 154 160)")}));
}

// Bus ID 5 changes the first byte sent from 254 to 229. IDs 31, -1 and 2.5 are refused before
// anything reaches the line, so the frame log stays empty.
TEST_F(ReadSensorBlockTest, NetworkIDsAreAddressedAndOthersRefusedBeforeSending) {
    startDevice(PartByte154);
    device().setBusAddress(5);
    SensorBusID = 5;
    ASSERT_TRUE(readRAM(65, 1));
    EXPECT_EQ(received().front(), bytes({229}));

    device().frameLog().clear();
    for (const float id : {31.0f, -1.0f, 2.5f}) {
        SensorBusID = id;
        StatusText.clear();
        EXPECT_FALSE(readRAM(65, 1)) << id;
        EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
    }
    EXPECT_EQ(device().frameLog().size(), 0u);
}

// A status text left from earlier aborts the read before it sends. The text is kept, ActionText is
// cleared, only the call is traced and the port ends closed.
TEST_F(ReadSensorBlockTest, AnEarlierStatusTextStopsTheReadBeforeItSends) {
    startDevice(PartByte154);
    StatusText = QStringLiteral("Earlier error");
    ComLoggEnabled = true;
    EXPECT_FALSE(readRAM(65, 1));
    EXPECT_EQ(StatusText, QStringLiteral("Earlier error"));
    EXPECT_EQ(ActionText, QString());
    EXPECT_EQ(device().frameLog().size(), 0u);
    EXPECT_EQ(traceLines(), QStringList{QStringLiteral("READ(0 65 1 False)")});
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

// keepOpen true leaves the port open for the next call, and a later call with false closes it.
TEST_F(ReadSensorBlockTest, KeepOpenLeavesThePortOpen) {
    startDevice(PartByte154);
    ASSERT_TRUE(ReadSensorBlock(0, 65, 1, false, true, 100, true));
    EXPECT_TRUE(frmCom::Comm1().PortOpen());
    ASSERT_TRUE(ReadSensorBlock(0, 66, 1, false, false, 100, true));
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

// The failure to open reports its own status text rather than the generic read failure, and no
// attempt line is traced.
TEST_F(ReadSensorBlockTest, APortThatCannotOpenFailsWithItsOwnText) {
    frmCom::ports().install(
        1, std::make_unique<QtComPort>([] { return QStringLiteral("/nonexistent/tty"); }));
    ComLoggEnabled = true;
    EXPECT_FALSE(readRAM(65, 1));
    EXPECT_FALSE(StatusText.isEmpty());
    EXPECT_NE(StatusText, QStringLiteral("Can't read from sensor"));
    EXPECT_EQ(ActionText, QString());
    EXPECT_EQ(traceLines(), QStringList{QStringLiteral("READ(0 65 1 False)")});
}

// One parameter per predefined block: its number and whether it lives in EEPROM.
struct BlockRead {
    int block;
    bool eeprom;
};

class PredefinedBlockReadTest : public VirtualLineTest,
                                public ::testing::WithParamInterface<BlockRead> {};

// Each block reads exactly the requests its selection plans, and every
// selected cell holds the device's byte afterwards.
TEST_P(PredefinedBlockReadTest, ReadsTheBlockWithThePlannedRequests) {
    const BlockRead b = GetParam();
    // EEPROM blocks run on Platform61 and RAM blocks on Platform5V2. The patterns fill RAM 0–127,
    // RAM from 256 and 512 EEPROM bytes, so every selected cell has a known device byte.
    const FrameDevice d = b.eeprom ? Platform61 : Platform5V2;
    startDevice(d);
    device().setRam(0, pattern(128, 3));
    device().setRam(256, pattern(128, 5));
    device().setEeprom(0, pattern(512, 11));
    RAMImage[65] = d.part;
    RAMValid[65] = true;

    ASSERT_TRUE(ReadSensorBlock(b.block, 0, 0, b.eeprom, false, 100, true))
        << StatusText.toStdString();

    // The expected requests are planned again from the block's mask. The low three bits of each
    // sent request's first byte carry its byte count; for example, 130 & 7 = 2 for the two-byte
    // request at 126.
    const std::vector<uint8_t>& mask = *PredefinedBlocks::maskOf(b.block);
    const auto selected = RequestPlanner::readSelection(mask, b.eeprom);
    const auto planned =
        RequestPlanner::planReads(selected, b.eeprom ? DirectAddressing::MemoryForm::EEPROMWord
                                                     : DirectAddressing::MemoryForm::RAM);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), planned.size());
    for (size_t i = 0; i < planned.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(sent[i][0]) & 0x07, planned[i].count) << "request " << i;
    for (size_t a = 0; a < selected.size(); ++a) {
        if (!selected[a]) continue;
        const int address = static_cast<int>(a);
        if (b.eeprom) {
            EXPECT_FLOAT_EQ(EEImage[a], device().eeprom(address)) << a;
            EXPECT_TRUE(EEValid[a]);
        } else {
            // RAM cells go through RAMAddressOfCell before comparing, while EEPROM cells compare
            // at the same address.
            EXPECT_FLOAT_EQ(RAMImage[a], device().ram(RAMAddressOfCell(address))) << a;
            EXPECT_TRUE(RAMValid[a]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, PredefinedBlockReadTest,
    ::testing::Values(BlockRead{1, false}, BlockRead{2, false}, BlockRead{3, false},
                      BlockRead{4, false}, BlockRead{6, false}, BlockRead{7, false},
                      BlockRead{8, false}, BlockRead{9, false}, BlockRead{11, false},
                      BlockRead{12, true}, BlockRead{13, true}, BlockRead{15, true},
                      BlockRead{20, false}, BlockRead{21, false}, BlockRead{30, true},
                      BlockRead{31, true}, BlockRead{32, true}, BlockRead{33, true},
                      BlockRead{34, true}, BlockRead{35, true}, BlockRead{36, true},
                      BlockRead{37, true}, BlockRead{39, true}, BlockRead{40, true},
                      BlockRead{41, false}),
    [](const ::testing::TestParamInfo<BlockRead>& info) {
        // Names each instance after its block number.
        return "Block" + std::to_string(info.param.block);
    });

// Long attempt sequences on virtual time.
class ReadSensorBlockRetryTest : public VirtualLineTest {};

// A silent line with 100 tries gives exactly 100 selects. It shows one DTR pulse and the "ATO"
// bytes after the 10th, one close and reopen after the 15th, two opens in all, and a final close.
TEST_F(ReadSensorBlockRetryTest, ASilentDeviceGetsTheWakeUpAndAReopenThenTheReadFails) {
    startDevice(Platform5V1);
    port().setSilent(true);
    EXPECT_FALSE(readRAM(65, 1));
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));

    const QStringList& e = port().trace();
    EXPECT_EQ(e.count(QStringLiteral("out 254")), 100);
    // The DTR pulse and "ATO" come after the 10th select, the reopen after the 15th.
    auto nthSelect = [&](int n) {
        int seen = 0;
        for (int i = 0; i < e.size(); ++i)
            if (e[i] == QStringLiteral("out 254") && ++seen == n) return i;
        return -1;
    };
    const int tenth = nthSelect(10);
    EXPECT_EQ(e.mid(tenth + 1, 6),
              (QStringList{"DTR 1", "DTR 0", "out 65", "out 84", "out 79", "out 254"}));
    const int fifteenth = nthSelect(15);
    EXPECT_EQ(e.mid(fifteenth + 1, 3), (QStringList{"close", "open", "out 254"}));
    EXPECT_EQ(e.count(QStringLiteral("DTR 1")), 1);
    EXPECT_EQ(e.count(QStringLiteral("open")), 2);
    EXPECT_EQ(e.last(), QStringLiteral("close"));
}

// The hook runs whenever the clock yields and cancels once three selects are out. No fourth select
// follows, StatusText becomes "Avbryt" and CancelFlag is set.
TEST_F(ReadSensorBlockRetryTest, TheWaitWindowsCancelStopsTheReadAtItsNextAttempt) {
    startDevice(Platform5V1);
    port().setSilent(true);
    clock().onYield = [&] {
        if (port().trace().count(QStringLiteral("out 254")) == 3) WaitWindow::Cancel();
    };
    EXPECT_FALSE(readRAM(65, 1));
    clock().onYield = nullptr;
    EXPECT_EQ(StatusText, QStringLiteral("Avbryt"));
    EXPECT_TRUE(CancelFlag);
    EXPECT_EQ(port().trace().count(QStringLiteral("out 254")), 3);
    EXPECT_EQ(ActionText, QString());
}

// `nested` makes the hook start just one inner read during the outer read's wait. The inner read
// fails without sending, so only the outer request reaches the line and cell 66 stays invalid.
TEST_F(ReadSensorBlockRetryTest, ATransferStartedWhileAnotherWaitsIsRefused) {
    startDevice(Platform5V1);
    bool nestedResult = true;
    bool nested = false;
    clock().onYield = [&] {
        if (nested) return;
        nested = true;
        nestedResult = readRAM(66, 1);
    };
    EXPECT_TRUE(readRAM(65, 1));
    clock().onYield = nullptr;
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(requests(), std::vector<QByteArray>{bytes({129, 65, 194})});
    EXPECT_FALSE(RAMValid[66]);
}

// An empty mask, or one holding only the partial value 8, counts as success and never touches the
// port.
TEST_F(ReadSensorBlockRetryTest, ASelectionWithoutAddressesSucceedsWithoutOpeningThePort) {
    startDevice(Platform5V1);
    BlockMask.fill(0);
    EXPECT_TRUE(ReadSensorBlock(0, 0, 0, false, false, 100, true));
    BlockMask[7] = 8;  // partial masks are not read
    EXPECT_TRUE(ReadSensorBlock(0, 0, 0, false, false, 100, true));
    EXPECT_TRUE(port().trace().isEmpty());
}

// Whatever comes back on the line, a transfer ends with a verdict of its
// own: no crash, no access outside the images, nothing thrown.
TEST_F(ReadSensorBlockRetryTest, RandomRepliesEndInAVerdict) {
    // Forty noise seeds, with even seeds reading EEPROM and odd ones reading RAM. Each seed then
    // runs a write and a command too, and the read's status must be empty or the generic failure.
    // The port must be closed after each seed.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        ClearImages(30);
        startDevice(Platform61);
        port().setNoise(seed);
        RAMImage[65] = Platform61.part;
        RAMValid[65] = true;
        for (int i = 0; i < 8; ++i) EEImage[static_cast<size_t>(i)] = static_cast<float>(i);
        StatusText.clear();
        ReadSensorBlock(0, 0, 40, seed % 2 == 0, false, 20, true);
        EXPECT_TRUE(StatusText.isEmpty() || StatusText == QStringLiteral("Can't read from sensor"));
        StatusText.clear();
        WriteSensorBlock(0, 0, 8, true, true, false, true, true, true);
        StatusText.clear();
        SensorCommand(static_cast<int32_t>(seed % 6), false);
        EXPECT_FALSE(frmCom::Comm1().PortOpen()) << seed;
    }
}

// Twenty-four RAM bytes from 0 go out as four six-byte requests, and progress counts the bytes of
// earlier requests: 0, 6/24 = 25 %, 50 %, 75 %. No yield happens after the last request, so 100 %
// is never seen here.
TEST_F(ReadSensorBlockRetryTest, ProgressCountsTheBytesOfEarlierRequests) {
    startDevice(Platform5V1);
    std::vector<int> seen;
    clock().onYield = [&] {
        if (seen.empty() || seen.back() != ProgressPercent) seen.push_back(ProgressPercent);
    };
    ASSERT_TRUE(readRAM(0, 24));
    clock().onYield = nullptr;
    EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75}));
    EXPECT_EQ(ActionText, QString());
}

// A ready byte lost on the line, on a unit that answers in a character
// time: what it adds to a read, in virtual seconds. The wait for it (0.1 s),
// the quiet after a failed attempt (20 ms) and the next select, when the
// unit was heard within the last half second. After a longer silence the
// unit may be another, or slower: the ready byte to the next select counts
// only once the line has stayed as quiet as the lost select has waited, in
// case it is that select's late answer (docs/benchmarks.md).
struct LostReady {
    const char* name;
    // Since the unit was last heard.
    double quietSeconds;
    // Extra virtual seconds a read with a lost ready byte takes over the same read without the
    // loss.
    double cost;
};

// Lets gtest print a parameter by its name.
void PrintTo(const LostReady& r, std::ostream* os) {
    *os << r.name;
}

class LostReadyTest : public VirtualLineTest, public ::testing::WithParamInterface<LostReady> {};

// The first read makes the unit heard. After the quiet spell come a clean timed read, a second
// spell, and a read with one lost ready byte, and their difference must match cost within 5 ms.
TEST_P(LostReadyTest, CostsItsWaitAndTheQuietTheUnitIsOwed) {
    const LostReady& r = GetParam();
    startDevice(Platform61);
    port().setPaced(true);
    auto timedRead = [&] {
        const double start = clock().monotonicSeconds();
        EXPECT_TRUE(readRAM(20, 6));
        return clock().monotonicSeconds() - start;
    };
    timedRead();
    clock().advance(r.quietSeconds);
    const double clean = timedRead();
    clock().advance(r.quietSeconds);
    device().injectFault({emu::FaultKind::NoReady});
    const double lost = timedRead();
    EXPECT_NEAR(lost - clean, r.cost, 0.005);
}

// For the first case, 0.1 s of wait plus 20 ms of quiet leaves about 6 ms of the 0.126 s for the
// next select.
INSTANTIATE_TEST_SUITE_P(Spells, LostReadyTest,
                         ::testing::Values(LostReady{"HeardJustBefore", 0.05, 0.126},
                                           // A window's poll, every 2 s.
                                           LostReady{"AfterAQuietLine", 1.7, 0.278}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
