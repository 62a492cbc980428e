/*
 * Drives the engine's CO2, O2 and temperature calibrations against an emulated sensor. Each test
 * checks the frames sent, the words left in the device's RAM or EEPROM, and the status text. Most
 * tests run on virtual time; one runs through a pseudo-terminal. Each test starts a device of one
 * platform, identifies it, seeds the engine's images and the device memory, calls one calibration
 * entry point, and compares requests() with frames built by frame(). Device words are big-endian:
 * word() builds them and deviceWord() reads them. Fault queues and the clock's onYield hook cut
 * the line at chosen exchanges to test interrupted writes, the unlocked-EEPROM report and
 * relocking.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snsCal.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

// Command frames the tests expect verbatim. As the expectations below show, platforms 5 and 6 use
// the v1 set, and platforms 7 and 61 use the v2 set.
const QByteArray kSaveRAMv1 = QByteArray::fromHex("200020");
const QByteArray kSaveEEPROMv1 = QByteArray::fromHex("a100a1");
const QByteArray kLockV1 = QByteArray::fromHex("100010");
const QByteArray kUnlockV1 = QByteArray::fromHex("900090");
const QByteArray kSaveRAMv2 = QByteArray::fromHex("910091");
const QByteArray kLockV2 = QByteArray::fromHex("a9a54e");
const QByteArray kUnlockV2 = QByteArray::fromHex("b13ced");

std::vector<uint8_t> word(int value) {
    // High byte first, as the device holds words; e.g. 4096 gives {0x10, 0x00}.
    return {static_cast<uint8_t>((value >> 8) & 0xFF), static_cast<uint8_t>(value & 0xFF)};
}

int deviceWord(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] * 256 + bytes[at + 1];
}

int count(const std::vector<QByteArray>& frames, const QByteArray& frame) {
    return static_cast<int>(std::count(frames.begin(), frames.end(), frame));
}

// The frames after the first n.
std::vector<QByteArray> after(const std::vector<QByteArray>& frames, size_t n) {
    // n is clamped to the frame count, so asking past the end yields an empty list.
    return {frames.begin() + static_cast<std::ptrdiff_t>(std::min(n, frames.size())), frames.end()};
}

// Appends the low byte of the sum as the last byte, e.g. frame({130, 70}) is 130, 70, 200.
QByteArray frame(std::initializer_list<int> values) {
    QByteArray b;
    int sum = 0;
    for (const int v : values) {
        b.append(static_cast<char>(v));
        sum += v;
    }
    b.append(static_cast<char>(sum & 0xFF));
    return b;
}

// Table 1 of a platform-5 definition: 6500 at count 0, 100 less each point.
void platform5Definition(uint8_t config) {
    // Writes straight into the engine's image, so no device exchange is needed; point i sits at
    // cells 34+2i and 35+2i, e.g. point 1 (6400) is 25, 0.
    DefinitionConfig = config;
    for (int i = 0; i < 17; ++i) {
        EEImage[static_cast<size_t>(34 + 2 * i)] = static_cast<float>((6500 - 100 * i) >> 8);
        EEImage[static_cast<size_t>(35 + 2 * i)] = static_cast<float>((6500 - 100 * i) & 0xFF);
    }
}

// The 17 words of a table as the device holds them.
std::vector<int> tableWords(const std::vector<uint8_t>& table) {
    std::vector<int> words;
    // An odd trailing byte is dropped; the 34 bytes of a table give 17 words.
    for (size_t i = 0; i + 1 < table.size(); i += 2) words.push_back(deviceWord(table, i));
    return words;
}

// The calibrations against the device in process on virtual time: the
// settling waits between passes take no real time.
class snsCalTest : public VirtualLineTest {};
// One calibration over the pseudo-terminal, for the wiring.
class snsCalPtyTest : public EmulatorTest {};

// The zero word reaches RAM 258 and is sent as 0x10, 0x00, the bytes of word(4096); the port must
// be closed after the calibration.
TEST_F(snsCalPtyTest, CO2ZeroGasOnPlatform5StoresTheZeroWordInRAMAndSavesIt) {
    auto& d = startDevice(Platform5V1);
    identify(Platform5V1);
    d.setRam(70, word(30720));  // raw signal of channel 1
    ASSERT_TRUE(CalCO2Zero(DefaultChannel, false, 0, QString()));
    EXPECT_EQ(StatusText, QString());
    EXPECT_EQ(requests(), (std::vector<QByteArray>{frame({130, 70}), frame({66, 2, 0x10, 0x00}),
                                                   kSaveEEPROMv1}));
    EXPECT_EQ(d.ram(258, 2), word(4096));
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(snsCalTest, CO2FreshAirOnPlatform6TakesTheTargetWordsValue) {
    auto& d = startDevice(Platform6);
    identify(Platform6);
    // Table 4 (code 11) falls from 6500 by 100 a point; gain factor 2; the
    // target word 60416 means 5050.
    for (int i = 0; i < 17; ++i) setEEWord(444 + 2 * i, 6500 - 100 * i);
    setEE(164, 0);
    setEE(165, 0x02);
    setEEWord(38, 60416);
    d.setRam(72, word(30208));
    ASSERT_TRUE(CalCO2Zero(DefaultChannel, false, 1, QString()));
    // w = 61440 − (61440 − 59392) / 2 = 60416; z = 60416 · 2048 / 30208.
    EXPECT_EQ(requests(),
              (std::vector<QByteArray>{frame({130, 72}), frame({65, 102, 0}), kUnlockV1,
                                       frame({10, 23, 0x10, 0x00}), kLockV1, kSaveRAMv1}));
    // Traced through the test's own formula, z = 123731968 / 30208 = 4096 exactly, the word
    // expected at EEPROM 46.
    EXPECT_EQ(d.eeprom(46, 2), word(4096));
    EXPECT_TRUE(d.eepromLocked());
}

TEST_F(snsCalTest, CO2ZeroOnPlatform7IsAlwaysAZeroGasCalibration) {
    auto& d = startDevice(Platform7);
    identify(Platform7);
    d.setRam(40, word(30720));
    // Type 2 with a typed value still stores the zero word as in a zero-gas calibration, and
    // writes nothing but the zero word between unlock and lock.
    ASSERT_TRUE(CalCO2Zero(DefaultChannel, false, 2, QStringLiteral("850")));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{frame({130, 40}), kUnlockV2,
                                                   frame({10, 0, 14, 0x10, 0x00}), kLockV2}));
    EXPECT_EQ(d.eeprom(14, 2), word(4096));
}

TEST_F(snsCalTest, CO2SpanOnPlatform5SendsTheGainAndTheTargetWordItKeeps) {
    auto& d = startDevice(Platform5V1);
    identify(Platform5V1);
    platform5Definition(Platform5V1.part);
    d.setRam(258, word(2048));   // zero word of channel 1 (cells 130..131)
    d.setRam(266, word(2048));   // gain word (cells 138..139)
    d.setRam(344, word(60416));  // target word of gas channel 0 (cells 216..217): 5025
    d.setRam(70, word(30720));   // raw signal
    d.setRam(362, {127});        // detector temperature (cell 234): 0
    d.setRam(330, {127});        // temperature coefficient (cell 202): none
    ASSERT_TRUE(CalCO2Span(1, QStringLiteral("5050"), false));
    // Gain (61440 − 59392) · 2048 / 30720 = 136.5; 5025 under that gain is
    // 61440 − 1024 · 2048 / 137.
    const auto frames = requests();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(after(frames, frames.size() - 4),
              (std::vector<QByteArray>{frame({66, 10, 0, 137}), kSaveEEPROMv1,
                                       frame({66, 88, 0xB4, 0x34}), kSaveEEPROMv1}));
    EXPECT_EQ(d.ram(266, 2), word(137));
    EXPECT_EQ(d.ram(344, 2), word(46132));
}

TEST_F(snsCalTest, ASpanOnPlatform5CutOffAfterTheGainSaysTheWordsHoldPartOfIt) {
    auto& d = startDevice(Platform5V1);
    identify(Platform5V1);
    platform5Definition(Platform5V1.part);
    d.setRam(258, word(2048));
    d.setRam(266, word(2048));
    d.setRam(344, word(60416));
    d.setRam(70, word(30720));
    d.setRam(362, {127});
    d.setRam(330, {127});
    // The gain and its save go through; then the sensor is silent.
    bool silent = false;
    // Runs on each clock yield; once the first EEPROM save has been sent, it makes the device
    // silent for 100000 exchanges, and the flag keeps this from firing twice.
    clock().onYield = [&] {
        if (silent || count(requests(), kSaveEEPROMv1) < 1) return;
        silent = true;
        d.injectFault({emu::FaultKind::NoReady}, 100000);
    };
    EXPECT_FALSE(CalCO2Span(1, QStringLiteral("5050"), false));
    clock().onYield = nullptr;
    EXPECT_EQ(StatusText,
              QStringLiteral("The calibration was interrupted: the sensor's gain and target words "
                             "now hold part of it and must be calibrated again."));
    // The gain write landed but the target word kept its old value, which is why the status
    // reports a partial calibration.
    EXPECT_EQ(d.ram(266, 2), word(137));
    EXPECT_EQ(d.ram(344, 2), word(60416));
}

// Platform 6, CO2 on code 11: sensor type 1, gain factor 1, zero word 2048,
// no temperature effect, raw signal half of zero: the span point is F = 0.5.
void platform6SpanDevice(emu::DeviceMemory& d, int sensorType) {
    // Writes the device's EEPROM directly; the engine reads these values from the unit during the
    // span.
    d.setEeprom(58, std::vector<uint8_t>{static_cast<uint8_t>(sensorType), 0});
    d.setEeprom(164, std::vector<uint8_t>{0, 0});
    d.setEeprom(46, word(2048));
    d.setEeprom(104, std::vector<uint8_t>{127, 127});
    d.setRam(382, {127});  // detector temperature, cell 254
    d.setRam(72, word(30720));
}

TEST_F(snsCalTest, CO2SpanOnPlatform6RefitsTheTableTwice) {
    auto& d = startDevice(Platform6);
    identify(Platform6);
    platform6SpanDevice(d, 1);
    ASSERT_TRUE(CalCO2Span(11, QStringLiteral("6000"), false)) << StatusText.toStdString();

    // Computed apart from the program from the first coefficient set: the
    // span point F = 0.5 at 1000 ppm, the search from x = 0 in steps of 100
    // halved at each turn; points 0 and 1 ran past 9999.
    const std::vector<uint8_t> table = d.eeprom(444, 34);
    EXPECT_EQ(tableWords(table),
              (std::vector<int>{15183, 15083, 10783, 8921, 7821, 7074, 6541, 6153, 5867, 5650, 5482,
                                5348, 5237, 5145, 5067, 5000, 4933}));

    const auto frames = requests();
    EXPECT_EQ(count(frames, kUnlockV1), 2);
    EXPECT_EQ(count(frames, kLockV1), 2);
    EXPECT_EQ(count(frames, kSaveRAMv1), 2);
    // Each of these frames must occur exactly twice, once for each pass of the refit.
    EXPECT_EQ(count(frames, frame({12, 222, table[0], table[1], table[2], table[3]})), 2);
    EXPECT_EQ(count(frames, frame({130, 30})), 2) << "the channel is read after each pass";
}

TEST_F(snsCalTest, CO2SpanOnPlatform7RefitsItsTableWithoutOffset) {
    auto& d = startDevice(Platform7);
    identify(Platform7);
    d.setEeprom(1003, std::vector<uint8_t>{0x10});  // sensor type 1: set 2, gain 1
    d.setEeprom(14, word(2048));
    d.setEeprom(881, std::vector<uint8_t>{0, 0});
    d.setEeprom(976, word(0x1234));
    d.setRam(42, word(0));
    d.setRam(40, word(30720));
    ASSERT_TRUE(CalCO2SpanP7(1000)) << StatusText.toStdString();

    // Computed apart from the program from the second coefficient set, without
    // offset: points 0 to 3 ran past 9999, point 16 is −40 as a 16-bit word.
    const std::vector<uint8_t> table = d.eeprom(580, 34);
    EXPECT_EQ(tableWords(table),
              (std::vector<int>{10325, 10225, 10125, 10025, 4225, 2619, 1738, 1196, 838, 588, 405,
                                268, 167, 94, 40, 0, 65496}));
    EXPECT_EQ(d.eeprom(976, 2), word(0x1234));

    const auto frames = requests();
    EXPECT_EQ(count(frames, kUnlockV2), 2);
    EXPECT_EQ(count(frames, kLockV2), 2);
    EXPECT_EQ(count(frames, kSaveRAMv2), 0);
    EXPECT_EQ(frames.back(), kLockV2);
    // 3·256 + 208 = 976, so the last write before the lock carries the word at 976, which keeps
    // its old value 0x1234.
    EXPECT_EQ(frames[frames.size() - 2], frame({10, 3, 208, 0x12, 0x34}));
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(snsCalTest, TemperatureOnPlatform61ShiftsItsTableAndSavesIt) {
    auto& d = startDevice(Platform61);
    identify(Platform61);
    setEE(172, 0);  // variant 1
    setEE(173, 1);
    setEE(90, 0);
    setEE(91, 0);
    setEE(164, 0);
    setEE(165, 0);
    setEE(222, 0x07);  // case byte of code 4: tenths of °C
    std::vector<uint8_t> table;
    for (int i = 0; i < 17; ++i) {
        const auto w = word(7000 - 100 * i);
        table.insert(table.end(), w.begin(), w.end());
    }
    d.setEeprom(308, table);
    d.setRam(20, word(200));  // 20.0 °C
    ASSERT_TRUE(CalTempZero(21.5f, DefaultChannel, false));
    const std::vector<uint8_t> shifted = d.eeprom(308, 34);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(deviceWord(shifted, 2 * static_cast<size_t>(i)), 7015 - 100 * i);
    const auto frames = requests();
    EXPECT_EQ(count(frames, frame({130, 20})), 2) << "the reading is taken twice";
    ASSERT_GE(frames.size(), 12u);
    // Twelve frames from the end: the unlock, nine table writes, the lock, then the RAM save.
    EXPECT_EQ(frames[frames.size() - 12], kUnlockV2);
    EXPECT_EQ(frames[frames.size() - 2], kLockV2);
    EXPECT_EQ(frames.back(), kSaveRAMv2);
}

TEST_F(snsCalTest, TemperatureOnPlatform7WrapsAsSignedWords) {
    auto& d = startDevice(Platform7);
    identify(Platform7);
    setEE(796, 0x07);  // case byte of code 4: tenths of °C
    std::vector<uint8_t> table;
    for (int i = 0; i < 17; ++i) {
        const auto w = word(i == 0 ? 0xFFF6 : 10 * i);  // point 0 at −1.0
        table.insert(table.end(), w.begin(), w.end());
    }
    d.setEeprom(512, table);
    d.setRam(20, word(10));  // reads +1.0 °C
    ASSERT_TRUE(CalTempZero(-1.0f, DefaultChannel, false));
    const std::vector<uint8_t> shifted = d.eeprom(512, 34);
    // The shift is −1.0 − 1.0 = −20 tenths: −10 becomes −30 (0xFFE2), 10 becomes −10 (0xFFF6), and
    // point 5's 50 becomes 30.
    EXPECT_EQ(deviceWord(shifted, 0), 0xFFE2);
    EXPECT_EQ(deviceWord(shifted, 2), 0xFFF6);
    EXPECT_EQ(deviceWord(shifted, 10), 30);
    const auto frames = requests();
    EXPECT_EQ(count(frames, kUnlockV2), 1);
    EXPECT_EQ(frames.back(), kLockV2);
}

TEST_F(snsCalTest, TemperatureOnPlatform5MovesTheZeroWord) {
    auto& d = startDevice(Platform5V1);
    identify(Platform5V1);
    platform5Definition(Platform5V1.part);
    ChannelFormat[0] = 0;  // tenths of °C
    setRAM(205, 0x0F);
    setRAM(206, 0x0F);
    setRAM(207, 0);
    d.setRam(20, word(7100));   // 21.0 °C
    d.setRam(256, word(1000));  // zero word of channel 0 (cells 128..129)
    ASSERT_TRUE(CalTempZero(21.5f, DefaultChannel, false));
    const auto frames = requests();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(after(frames, frames.size() - 2),
              (std::vector<QByteArray>{frame({66, 0, 0x04, 0x1A}), kSaveEEPROMv1}));
    EXPECT_EQ(d.ram(256, 2), word(1050));
}

TEST_F(snsCalTest, O2ZeroAndSpan) {
    auto& d = startDevice(Platform7);
    identify(Platform7);
    d.setRam(38, word(0x1234));
    ASSERT_TRUE(CalO2Zero());
    // 2·256 + 248 = 760, the EEPROM address where the O2 zero word lands.
    EXPECT_EQ(requests(), (std::vector<QByteArray>{frame({130, 38}), kUnlockV2,
                                                   frame({10, 2, 248, 0x12, 0x34}), kLockV2}));
    EXPECT_EQ(d.eeprom(760, 2), word(0x1234));

    // Table 4 (648..681) falls from 160 by 10 a point: 50 is point 11.
    std::vector<uint8_t> table;
    for (int i = 0; i < 17; ++i) {
        const auto w = word(160 - 10 * i);
        table.insert(table.end(), w.begin(), w.end());
    }
    d.setEeprom(648, table);
    d.setRam(38, word(16384));
    // Clears the log so that requests() holds only the span's frames.
    d.frameLog().clear();
    ASSERT_TRUE(CalO2Span(50));
    // As in the other tests, a table point is 4096 counts apart from the next, so point 11 is
    // 45056; scaled by 2048 over the reading 16384, that gives 5632 (0x1600).
    EXPECT_EQ(d.eeprom(0, 2), word(45056 * 2048 / 16384));
    const auto frames = requests();
    EXPECT_EQ(after(frames, frames.size() - 3),
              (std::vector<QByteArray>{kUnlockV2, frame({10, 0, 0, 0x16, 0x00}), kLockV2}));
}

// --- On virtual time: the other-gas calibration and the refusals ---------------

class snsCalLineTest : public VirtualLineTest {
protected:
    // Frames that write or command, as opposed to reads.
    std::vector<QByteArray> writes() const {
        std::vector<QByteArray> out;
        for (const QByteArray& f : requests()) {
            const auto first = static_cast<uint8_t>(f[0]);
            // First bytes in these three ranges count as reads; every other frame counts as a
            // write or command.
            const bool read = (first >= 129 && first <= 134) || (first >= 137 && first <= 142) ||
                              (first >= 193 && first <= 198);
            if (!read) out.push_back(f);
        }
        return out;
    }
};

TEST_F(snsCalLineTest, CO2OtherGasOnPlatform5CorrectsTheTypedValueByTheGain) {
    auto& line = startDevice(Platform5V1);
    identify(Platform5V1);
    platform5Definition(Platform5V1.part);
    ChannelFormat[1] = 4;  // ppm
    setRAM(205, 0x0F);
    setRAM(206, 0x0F);
    setRAM(138, 0x10);  // gain word of channel 1: factor 2
    setRAM(139, 0x00);
    line.state().writeRam(70, word(22016));
    // 850 ppm is 5850, count 26624; under gain 2 the count is 44032.
    ASSERT_TRUE(CalCO2Zero(DefaultChannel, false, 2, QStringLiteral("850 ppm")));
    EXPECT_EQ(line.state().readRam(258, 2), word(4096));
    EXPECT_EQ(writes(), (std::vector<QByteArray>{frame({66, 2, 0x10, 0x00}), kSaveEEPROMv1}));
}

TEST_F(snsCalLineTest, NoSignalNoZeroWord) {
    startDevice(Platform5V1);
    identify(Platform5V1);
    // No raw signal is seeded, so the channel reads zero and the calibration stops before any
    // write.
    EXPECT_FALSE(CalCO2Zero(DefaultChannel, false, 0, QString()));
    EXPECT_EQ(StatusText, QStringLiteral("The sensor gives no signal, can't calibrate"));
    EXPECT_TRUE(writes().empty());
}

TEST_F(snsCalLineTest, UnknownCalibrationTypeIsNotSent) {
    startDevice(Platform5V1);
    identify(Platform5V1);
    EXPECT_FALSE(CalCO2Zero(DefaultChannel, false, 3, QString()));
    EXPECT_EQ(StatusText, QStringLiteral("Unknown calibration type"));
    // The type is checked before any exchange, so not even a read is sent.
    EXPECT_TRUE(requests().empty());
}

TEST_F(snsCalLineTest, FreshAirWithoutAGainFactorIsRefused) {
    auto& line = startDevice(Platform61);
    identify(Platform61);  // &HD6: no gain factor
    setEE(172, 0);
    setEE(173, 1);
    setEE(90, 0);
    setEE(91, 0);
    setEE(164, 0);
    setEE(165, 0);
    for (int i = 0; i < 17; ++i) setEEWord(444 + 2 * i, 6500 - 100 * i);
    setEEWord(58, 60416);
    line.state().writeRam(40, word(30720));
    // EEPROM 164..165 hold zero, so the gain factor is missing and the fresh-air path refuses to
    // run.
    EXPECT_FALSE(CalCO2Zero(DefaultChannel, false, 1, QString()));
    EXPECT_EQ(StatusText, QStringLiteral("The sensor's gain is 0, can't calibrate"));
    EXPECT_TRUE(writes().empty());
}

TEST_F(snsCalLineTest, SpanNeedsAKnownSensorType) {
    auto& line = startDevice(Platform6);
    identify(Platform6);
    line.state().writeEeprom(58, std::vector<uint8_t>{5, 0});
    EXPECT_FALSE(CalCO2Span(11, QStringLiteral("6000"), false));
    EXPECT_EQ(StatusText, QStringLiteral("Sensor = 0, "));
    EXPECT_TRUE(writes().empty());
}

TEST_F(snsCalLineTest, Platform7SpanNeedsAKnownSensorType) {
    auto& line = startDevice(Platform7);
    identify(Platform7);
    line.state().writeEeprom(1003, std::vector<uint8_t>{0x40});
    EXPECT_FALSE(CalCO2SpanP7(1000));
    EXPECT_EQ(StatusText, QStringLiteral("Sensor = 0, "));
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(snsCalLineTest, SpanGasAtZeroConcentrationCannotBeFitted) {
    auto& line = startDevice(Platform6);
    identify(Platform6);
    line.state().writeEeprom(58, std::vector<uint8_t>{1, 0});
    line.state().writeEeprom(164, std::vector<uint8_t>{0, 0});
    line.state().writeEeprom(46, word(2048));
    line.state().writeEeprom(104, std::vector<uint8_t>{127, 127});
    line.state().writeRam(382, std::vector<uint8_t>{127});
    line.state().writeRam(72, word(30720));
    EXPECT_FALSE(CalCO2Span(11, QStringLiteral("5000"), false));
    EXPECT_EQ(StatusText,
              QStringLiteral("The calibration gas doesn't fit the sensor, can't calibrate"));
    EXPECT_TRUE(writes().empty());
}

TEST_F(snsCalLineTest, RefusedWriteIsTheCalibrationsResult) {
    auto& line = startDevice(Platform5V1);
    identify(Platform5V1);
    line.state().writeRam(70, word(30720));
    // One exchange is answered normally, then the next 20 get a wrong acknowledgement; the port
    // must still end up closed.
    line.faults().push(emu::Fault{emu::FaultKind::None}, 1);
    line.faults().push(emu::Fault{emu::FaultKind::WrongAck}, 20);
    EXPECT_FALSE(CalCO2Zero(DefaultChannel, false, 0, QString()));
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(snsCalLineTest, UnreadableDeviceLeavesTheTemperatureTableAlone) {
    startDevice(Platform6);
    // The port never answers, so even the first reading fails.
    port().setSilent(true);
    identify(Platform6);
    EXPECT_FALSE(CalTempZero(21.5f, 2, false));
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
    EXPECT_TRUE(writes().empty());
}

// A platform-61 unit whose temperature table falls from 70.00 C by 1 C a
// point, reading 20.0 C, everything the calibration looks up already in
// the images: before the table's nine writes the unit answers the readings
// of the configuration byte and the temperature (twice) and the unlock.
class snsCalInterruptedTest : public snsCalLineTest {
protected:
    // Four exchanges come before the first table write: the configuration byte, the temperature
    // twice, and the unlock.
    static constexpr int kBeforeWrites = 4;
    emu::InProcessDevice& plugTemperatureUnit() {
        auto& line = startDevice(Platform61);
        identify(Platform61);
        setEE(172, 0);
        setEE(173, 1);
        setEE(90, 0);
        setEE(91, 0);
        setEE(222, 0x07);  // code 4 in tenths of C
        // Its serial number, as a window reads it, names it.
        setEEWord(170, 12345);
        // The engine image and the unit agree on serial 12345, which is the identity used later
        // for relocking.
        line.state().writeEeprom(170, word(12345));
        for (int i = 0; i < 17; ++i) setEEWord(308 + 2 * i, 7000 - 100 * i);
        // Copies the table's image cells into the shadow so that both hold the same table.
        for (int a = 308; a < 342; ++a) EEShadow[static_cast<size_t>(a)] = EEImage[a];
        std::vector<uint8_t> table;
        for (int i = 0; i < 17; ++i) {
            const auto w = word(7000 - 100 * i);
            table.insert(table.end(), w.begin(), w.end());
        }
        line.state().writeEeprom(308, table);
        line.state().writeRam(20, word(200));
        return line;
    }
    // The unit answers the readings, the unlock and three writes, then
    // nothing for `silent` exchanges.
    void silentAfterThirdWrite(emu::InProcessDevice& line, int silent) {
        // Seven normal exchanges cover the four before the writes plus three writes, then the unit
        // falls silent.
        line.faults().push(emu::Fault{emu::FaultKind::None}, kBeforeWrites + 3);
        line.faults().push(emu::Fault{emu::FaultKind::NoReady}, silent);
    }
    // The table holds the new points up to EEPROM 319 and the old ones after.
    void expectHalfNewTable(emu::InProcessDevice& line) {
        const std::vector<uint8_t> held = line.state().readEeprom(308, 34);
        // Three writes hold points 0..5 (bytes 308..319), each shifted by 15; the rest keep their
        // old values.
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(deviceWord(held, 2 * static_cast<size_t>(i)),
                      7000 - 100 * i + (i < 6 ? 15 : 0))
                << "point " << i;
    }
};

const QString kInterrupted = QStringLiteral(
    "The calibration was interrupted: the sensor's temperature table now holds part of it and "
    "must be calibrated again.");

TEST_F(snsCalInterruptedTest, AUnitSilentMidTableIsToldOfTheHalfTableAndTheOpenLock) {
    auto& line = plugTemperatureUnit();
    silentAfterThirdWrite(line, 100000);
    EXPECT_FALSE(CalTempZero(21.5f, DefaultChannel, false));
    expectHalfNewTable(line);
    EXPECT_EQ(StatusText, kInterrupted + QStringLiteral("\r\n\r\n") + LeftUnlockedText());
    EXPECT_FALSE(line.state().eepromLocked());
    EXPECT_TRUE(EEPROMLeftUnlocked());

    // A unit that never comes back keeps it so.
    StatusText.clear();
    // A unit that stays silent keeps the unlocked flag set, and the read fails.
    EXPECT_FALSE(ReadSensorBlock(0, 20, 2, false, false, 100, true));
    EXPECT_TRUE(EEPROMLeftUnlocked());
    EXPECT_FALSE(line.state().eepromLocked());
}

TEST_F(snsCalInterruptedTest, AUnitThatAnswersOnlyLaterIsLockedByTheNextLookForIt) {
    auto& line = plugTemperatureUnit();
    silentAfterThirdWrite(line, 100000);
    EXPECT_FALSE(CalTempZero(21.5f, DefaultChannel, false));
    EXPECT_EQ(StatusText, kInterrupted + QStringLiteral("\r\n\r\n") + LeftUnlockedText());

    line.faults().clear();
    line.frameLog().clear();
    StatusText.clear();
    // With faults cleared, the read succeeds and sends only the read frame; relocking then sends
    // the v2 lock and clears the flag, while the half-written table stays as it was.
    EXPECT_TRUE(ReadSensorBlock(0, 20, 2, false, false, 100, true));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{frame({130, 20})})) << "a read is a read";
    const UnitIdentity unit{Platform61.part, 12345};
    EXPECT_EQ(UnlockedUnits::relock(
                  unit, [] { return UnitOnLine(false, 3); }, [] { return SendLock(); }),
              UnlockedUnits::Relock::Locked);
    EXPECT_EQ(requests().back(), kLockV2);
    EXPECT_TRUE(line.state().eepromLocked());
    EXPECT_FALSE(EEPROMLeftUnlocked());
    EXPECT_EQ(StatusText, QString());
    expectHalfNewTable(line);
}

// Nothing of the calibration reached the unit, but its unlock did.
TEST_F(snsCalInterruptedTest, AnUnlockLeftOpenBeforeTheFirstPointIsToldToo) {
    auto& line = plugTemperatureUnit();
    // The unlock is answered, but the first table write is not, so the table keeps 7000 at point 0
    // and the lock stays open.
    line.faults().push(emu::Fault{emu::FaultKind::None}, kBeforeWrites);
    line.faults().push(emu::Fault{emu::FaultKind::NoReady}, 100000);
    EXPECT_FALSE(CalTempZero(21.5f, DefaultChannel, false));
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor\r\n\r\n") + LeftUnlockedText());
    EXPECT_EQ(deviceWord(line.state().readEeprom(308, 2), 0), 7000);
    EXPECT_FALSE(line.state().eepromLocked());
}

TEST_F(snsCalInterruptedTest, AUnitThatAnswersAgainIsLockedAtOnce) {
    auto& line = plugTemperatureUnit();
    // Ten silent exchanges are one frame's attempts; the unit then answers again, so the lock goes
    // through and the message has no unlocked part.
    silentAfterThirdWrite(line, 10);  // one frame's attempts
    EXPECT_FALSE(CalTempZero(21.5f, DefaultChannel, false));
    expectHalfNewTable(line);
    EXPECT_EQ(StatusText, kInterrupted);
    EXPECT_TRUE(line.state().eepromLocked());
}

TEST_F(snsCalInterruptedTest, AWriteThatStopsBeforeAnyPointIsAPlainFailure) {
    auto& line = plugTemperatureUnit();
    line.faults().push(emu::Fault{emu::FaultKind::None}, kBeforeWrites);
    // The first write fails within one frame's attempts and the relock succeeds, so only a plain
    // save failure is reported.
    line.faults().push(emu::Fault{emu::FaultKind::NoReady}, 10);
    EXPECT_FALSE(CalTempZero(21.5f, DefaultChannel, false));
    EXPECT_EQ(StatusText, QStringLiteral("Can't save to sensor"));
    EXPECT_EQ(deviceWord(line.state().readEeprom(308, 2), 0), 7000);
    EXPECT_TRUE(line.state().eepromLocked());
}

TEST_F(snsCalLineTest, O2CalibrationsOfAUnitWithoutO2CellsAreRefused) {
    auto& line = startDevice(Platform61);
    identify(Platform61);
    line.state().writeRam(38, word(16000));
    // Platform 61 is refused before any write, for both the O2 zero and the O2 span.
    EXPECT_FALSE(CalO2Zero());
    EXPECT_EQ(StatusText, QStringLiteral("This sensor keeps no O2 calibration, can't calibrate"));
    StatusText.clear();
    EXPECT_FALSE(CalO2Span(2090));
    EXPECT_EQ(StatusText, QStringLiteral("This sensor keeps no O2 calibration, can't calibrate"));
    EXPECT_TRUE(writes().empty());
}

}  // namespace
