/*
 * Checks how the engine derives a sensor's identity and calibration cells from the memory images.
 * The configuration byte in RAM cell 65 selects a platform and protocol, and the platform then
 * decides which RAM or EEPROM cells hold the serial number, variant, zero word and gain word. The
 * FrameTest cases fill the images by hand with setRAM and setEE after ClearImages and call the
 * lookups directly. The EmulatorTest cases start an emulated device and check which request frames
 * a lookup sends when a value is missing or live, and the VirtualLineTest case counts attempts
 * against a silent port. StatusText carries failure texts, and the tests check that a lookup
 * leaves an earlier text in place.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"

using namespace ventora;

namespace {

class SnsInfoTest : public FrameTest {};

struct Identity {
    int configByte;
    int platform;
    int protocol;
    const char* status;  // after GetPlatform and GetProtocol from an empty status text
};

TEST_F(SnsInfoTest, ConfigurationBytesDecodeToPlatformAndProtocol) {
    // Each row pairs a configuration byte with the platform and protocol it must decode to and the
    // StatusText left behind. More than one byte maps to a family: 0x60 and 0xE0 both give
    // platform 5 with protocol 2, while 0xE8 and 0xF8 give platform 5 with protocol 1.
    const std::vector<Identity> table = {
        {0x60, 5, 2, ""},
        {0xE0, 5, 2, ""},
        {0xE8, 5, 1, ""},
        {0xF8, 5, 1, ""},
        {0xDD, 6, 1, ""},
        {0xD6, 61, 2, ""},
        {0xA8, 8, 2, ""},
        {0xA0, 7, 2, ""},
        {0xB8, 7, 2, ""},
        {0x9A, 9, 0, "Unkown protokol"},
        {0x40, 0, 0, "Unknown product"},
        {0x00, 0, 0, "Unknown product"},
        {0xC8, 0, 0, "Unknown product"},
    };
    for (const Identity& id : table) {
        // The images and the status are reset for every row so one row's cells or failure text
        // cannot leak into the next; the status must start empty because the lookups keep an
        // earlier text.
        ClearImages(30);
        StatusText.clear();
        setRAM(65, static_cast<float>(id.configByte));
        // All rows share one test, so any failure is tagged with the row's byte.
        SCOPED_TRACE(::testing::Message() << "configuration byte " << id.configByte);
        EXPECT_EQ(ConfigByte(), id.configByte);
        EXPECT_EQ(GetPlatform(), id.platform);
        EXPECT_EQ(GetProtocol(), id.protocol);
        EXPECT_EQ(StatusText, QString::fromLatin1(id.status));
    }
}

// 0x40 is an unknown product, which with an empty status would leave "Unknown product"; here both
// lookups still return 0 but the earlier text stays.
TEST_F(SnsInfoTest, AnEarlierStatusTextIsNeverOverwritten) {
    setRAM(65, 0x40);
    StatusText = QStringLiteral("Earlier");
    EXPECT_EQ(GetPlatform(), 0);
    EXPECT_EQ(GetProtocol(), 0);
    EXPECT_EQ(StatusText, QStringLiteral("Earlier"));
}

// One serial-number case: the configuration byte, the RAM and EEPROM cells to set as address/value
// pairs, the number expected, and its printed form.
struct Serial {
    int configByte;
    std::vector<std::pair<int, int>> ram;
    std::vector<std::pair<int, int>> eeprom;
    float number;
    const char* text;
};

TEST_F(SnsInfoTest, SerialNumbersAndTheirTexts) {
    // Each family keeps its serial in its own cells and byte order. Platform 6 (0xDD) reads EEPROM
    // 170 high and 171 low, so 0x04D2 = 1234. Platform 5 (0xE8) reads RAM 66 high and 67 low, so
    // 0x3039 = 12345. Platform 7 (0xB8) reads EEPROM 998 to 1000 lowest byte first, so 0x013039 =
    // 77881. The text is a three-digit family prefix followed by the number padded to at least
    // five digits, so 1234 becomes 221 then 01234.
    const std::vector<Serial> table = {
        {0xDD, {}, {{170, 0x04}, {171, 0xD2}}, 1234, "22101234"},
        {0xD6, {}, {{170, 0}, {171, 7}}, 7, "21400007"},
        {0xE8, {{66, 0x30}, {67, 0x39}}, {}, 12345, "23212345"},
        {0xB8, {}, {{998, 0x39}, {999, 0x30}, {1000, 0x01}}, 77881, "18477881"},
        // The label's form, however many digits.
        {0xA8, {}, {{8166, 0x40}, {8167, 0xE2}, {8168, 0x01}}, 123456, "168123456"},
        {0xB8, {}, {{998, 0xFF}, {999, 0xFF}, {1000, 0xFF}}, 16777215, "18416777215"},
        {0xA8, {}, {{8166, 9}, {8167, 0}, {8168, 0}}, 9, "16800009"},
        {0x9A, {}, {}, 0, "15400000"},
    };
    for (const Serial& s : table) {
        ClearImages(30);
        setRAM(65, static_cast<float>(s.configByte));
        for (const auto& [cell, value] : s.ram) setRAM(cell, static_cast<float>(value));
        for (const auto& [address, value] : s.eeprom) setEE(address, static_cast<float>(value));
        SCOPED_TRACE(::testing::Message() << "configuration byte " << s.configByte);
        // 16777215 still compares exactly as a float because it fits in a float's 24-bit mantissa.
        EXPECT_FLOAT_EQ(SerialNumber(), s.number);
        EXPECT_EQ(SerialNumberText(), QString::fromLatin1(s.text));
    }
}

TEST_F(SnsInfoTest, VariantsOfTheOlderFamilies) {
    struct Case {
        int configByte;
        int e173, e165, e90;
        float variant;
    };
    // Each row sets EEPROM cells 173, 165 and 90. For 0xDD, cell 165 at 1 gives variant 5 and at 0
    // gives 4. For 0xDE with 173 at 6, the variant is 2 only in the row where both 165 and 90 are
    // 1. 0xD6 gives 3 whatever 165 holds.
    for (const Case& c : std::vector<Case>{{0xDD, 0, 0x01, 0, 5},
                                           {0xDD, 0, 0x00, 0, 4},
                                           {0xDE, 6, 0x00, 0, 0},
                                           {0xDE, 6, 0x01, 1, 2},
                                           {0xD6, 3, 0x01, 0, 3},
                                           {0xD6, 3, 0x00, 0, 3}}) {
        ClearImages(30);
        setRAM(65, static_cast<float>(c.configByte));
        // Every cell the rows touch, plus 91, 164 and 172, is zeroed first, so each row's result
        // rests only on its own three values.
        for (const int a : {90, 91, 164, 165, 172, 173}) setEE(a, 0);
        setEE(173, static_cast<float>(c.e173));
        setEE(165, static_cast<float>(c.e165));
        setEE(90, static_cast<float>(c.e90));
        EXPECT_FLOAT_EQ(GetVariant(), c.variant) << c.configByte << " " << c.e173 << " " << c.e165;
    }
    // Platforms 5 and 7 take the variant straight from one cell: RAM 226 for 0xE8 and EEPROM 1023
    // for 0xB8.
    ClearImages(30);
    setRAM(65, 0xE8);
    setRAM(226, 2);
    EXPECT_FLOAT_EQ(GetVariant(), 2.0f);
    ClearImages(30);
    setRAM(65, 0xB8);
    setEE(1023, 3);
    EXPECT_FLOAT_EQ(GetVariant(), 3.0f);
}

TEST_F(SnsInfoTest, GasChannelCells) {
    setRAM(65, 0xDD);  // platform 6
    // On platform 6, channels 0 and 1 sit at cell codes 11 and 12, and channel 2 gives 0.
    EXPECT_EQ(GasChannel(0), 11);
    EXPECT_EQ(GasChannel(1), 12);
    EXPECT_EQ(GasChannel(2), 0);
    // ChannelTable runs the other way: it maps the codes 2, 5, 7, 8, 11 and 12 to positions 0 to
    // 5, and an unlisted code such as 13 also gives 0.
    EXPECT_EQ(ChannelTable(2), 0);
    EXPECT_EQ(ChannelTable(5), 1);
    EXPECT_EQ(ChannelTable(7), 2);
    EXPECT_EQ(ChannelTable(8), 3);
    EXPECT_EQ(ChannelTable(11), 4);
    EXPECT_EQ(ChannelTable(12), 5);
    EXPECT_EQ(ChannelTable(13), 0);
    // The zero word is EEPROM 46 high and 47 low, 0x0800 = 2048. The temperature coefficient is
    // EEPROM 104 as stored. Cell 165 at 2, with 164 at 0, gives gain factor 2.
    setEE(46, 0x08);
    setEE(47, 0x00);
    setEE(104, 130);
    setEE(164, 0);
    setEE(165, 0x02);
    EXPECT_FLOAT_EQ(ZeroWord(11), 2048.0f);
    EXPECT_FLOAT_EQ(TempCoefficient(11), 130.0f);
    EXPECT_FLOAT_EQ(GainFactor(), 2.0f);
    EXPECT_FLOAT_EQ(GainWord(11), 0.0f);
    // A code without cells reads nothing (no port is installed).
    EXPECT_FLOAT_EQ(RawSignal(13), 0.0f);
    EXPECT_EQ(StatusText, QString());

    ClearImages(30);
    setRAM(65, 0xE8);  // platform 5
    // On platform 5, channel 1 is code 2; ChannelTable takes a float, and 2.5 gives 2 here.
    EXPECT_EQ(GasChannel(1), 2);
    EXPECT_EQ(ChannelTable(2.5f), 2);
    // Here the zero and gain words come from RAM, high byte first: cells 132/133 give 0x0910 and
    // cells 140/141 give 0x07FF.
    setRAM(132, 0x09);
    setRAM(133, 0x10);
    setRAM(140, 0x07);
    setRAM(141, 0xFF);
    EXPECT_FLOAT_EQ(ZeroWord(2), 0x0910);
    EXPECT_FLOAT_EQ(GainWord(2), 0x07FF);
    EXPECT_FLOAT_EQ(GainFactor(), 1.0f);

    ClearImages(30);
    setRAM(65, 0xB8);  // platform 7
    // With EEPROM 762 at 8, platform 7's gain factor follows EEPROM 763: a value of 0 gives factor
    // 1 and a value of 1 gives factor 2.
    setEE(762, 8);
    setEE(763, 0);
    EXPECT_FLOAT_EQ(GainFactor(), 1.0f);
    setEE(763, 1);
    EXPECT_FLOAT_EQ(GainFactor(), 2.0f);

    ClearImages(30);
    setRAM(65, 0xD6);  // platform 61, not &HD7
    // Platform 61 reports gain factor 0, and its channel 0 is code 5, which its own table places
    // at position 4 rather than 1 as on platform 6.
    EXPECT_FLOAT_EQ(GainFactor(), 0.0f);
    EXPECT_EQ(GasChannel(0), 5);
    EXPECT_EQ(ChannelTable(5), 4);
}

TEST_F(SnsInfoTest, SetZeroWordLimitsTheCallersValue) {
    setRAM(65, 0xD6);
    float value = 70000;
    // 70000 does not fit a 16-bit word, so it is clamped to 65535 both in EEPROM 46/47 and in the
    // caller's variable, and cell 46 is left marked not valid.
    SetZeroWord(5, false, false, value);
    EXPECT_FLOAT_EQ(EEImage[46], 255.0f);
    EXPECT_FLOAT_EQ(EEImage[47], 255.0f);
    EXPECT_FLOAT_EQ(value, 65535.0f);
    EXPECT_FALSE(EEValid[46]);

    ClearImages(30);
    setRAM(65, 0xE8);
    float gain = 0x1234;
    // On platform 5, channel 1's gain word goes to RAM 138 and 139, high byte first.
    SetGainWord(1, false, false, gain);
    EXPECT_FLOAT_EQ(RAMImage[138], 0x12);
    EXPECT_FLOAT_EQ(RAMImage[139], 0x34);
    float ignored = 5;
    // Channel 5 on platform 5 leaves RAM 146 at 0.
    SetGainWord(5, false, false, ignored);
    EXPECT_FLOAT_EQ(RAMImage[146], 0.0f);
}

// Reads on demand, against the device.
class SnsInfoDeviceTest : public EmulatorTest {};

// One read of cell 65 brings cells 66 and 67 along, so the serial number needs no request of its
// own and the log holds a single frame.
TEST_F(SnsInfoDeviceTest, TheConfigurationByteIsReadOnceWithItsNeighbours) {
    startDevice(Platform5V1);
    device().setRam(66, std::vector<uint8_t>{0x12, 0x34});
    EXPECT_EQ(ConfigByte(), Platform5V1.part);
    EXPECT_EQ(GetPlatform(), 5);
    EXPECT_FLOAT_EQ(SerialNumber(), 0x1234);
    EXPECT_EQ(requests(), std::vector<QByteArray>{bytes({131, 65, 196})});
}

// Platform 7 needs three requests: the configuration byte, then the serial cells, then the variant
// cell, each read because the image lacked it.
TEST_F(SnsInfoDeviceTest, SerialNumberAndVariantAreReadWhenMissing) {
    startDevice(Platform7);
    device().setEeprom(998, std::vector<uint8_t>{0x39, 0x30, 0x01});
    device().setEeprom(1023, std::vector<uint8_t>{4});
    EXPECT_EQ(SerialNumberText(), QStringLiteral("18477881"));
    EXPECT_FLOAT_EQ(GetVariant(), 4.0f);
    EXPECT_EQ(requests(), (std::vector<QByteArray>{bytes({131, 65, 196}), bytes({140, 3, 230, 117}),
                                                   bytes({138, 3, 254, 139})}));
}

TEST_F(SnsInfoDeviceTest, LiveValuesAreReadOnEveryCall) {
    startDevice(Platform61);
    // The configuration byte is marked known, so the only requests are the live reads.
    RAMImage[65] = Platform61.part;
    RAMValid[65] = true;
    for (const int a : {90, 91, 164, 165, 172, 173}) setEE(a, 0);
    setEE(173, 1);
    setEE(165, 1);  // variant 1
    // RAM 40/41 hold the raw signal 0x0102 and 42/43 the detector temperature; 0xFFF6 read as
    // signed 16-bit is -10.
    device().setRam(40, std::vector<uint8_t>{0x01, 0x02, 0xFF, 0xF6});
    EXPECT_FLOAT_EQ(RawSignal(5), 0x0102);
    EXPECT_FLOAT_EQ(DetectorTemp(), -10.0f);
    device().setRam(42, std::vector<uint8_t>{0x00, 0x14});
    EXPECT_FLOAT_EQ(DetectorTemp(), 20.0f);
    // Three calls produce three requests, so no live value is served from the image.
    EXPECT_EQ(requests().size(), 3u);
}

TEST_F(SnsInfoDeviceTest, SetZeroWordSendsTheWordWithUnlockSaveAndLock) {
    startDevice(Platform61);
    RAMImage[65] = Platform61.part;
    RAMValid[65] = true;
    // A write with save to platform 61's EEPROM puts the word at cells 46/47, high byte first, and
    // the sequence ends with the device locked again.
    float value = 0x0801;
    SetZeroWord(5, true, false, value);
    EXPECT_EQ(device().eeprom(46, 2), (std::vector<uint8_t>{0x08, 0x01}));
    EXPECT_EQ(requests(),
              (std::vector<QByteArray>{QByteArray::fromHex("b13ced"), bytes({10, 23, 8, 1, 42}),
                                       QByteArray::fromHex("a9a54e"), bytes({145, 0, 145})}));
    EXPECT_TRUE(device().eepromLocked());
}

class SnsInfoRetryTest : public VirtualLineTest {};

TEST_F(SnsInfoRetryTest, WhileTheConfigurationByteIsMissingEveryLookReadsAgain) {
    startDevice(Platform5V1);
    // With no answers at all, the first read exhausts its attempts and sets the failure text.
    port().setSilent(true);
    EXPECT_EQ(GetPlatform(), 0);
    // The second look finds the first read's failure in StatusText and stops
    // before it sends, but it does try.
    EXPECT_EQ(port().trace().count(QStringLiteral("out 254")), 100);
    EXPECT_EQ(port().trace().count(QStringLiteral("open")), 3);
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
}

}  // namespace
