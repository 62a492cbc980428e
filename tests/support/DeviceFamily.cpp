#include "DeviceFamily.h"

#include <stdexcept>

#include "DeviceIdentity.h"

namespace emu {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr DeviceBytes::Memory Ram = DeviceBytes::Ram;
constexpr DeviceBytes::Memory Eeprom = DeviceBytes::Eeprom;
constexpr DeviceState::RegisterKind Input = DeviceState::RegisterKind::Input;
constexpr DeviceState::RegisterKind Holding = DeviceState::RegisterKind::Holding;

std::uint8_t hi(int value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
std::uint8_t lo(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
// A channel value of the older sensors, stored 5000 above its zero.
Bytes offset(int value) {
    return {hi(value + 5000), lo(value + 5000)};
}
// A 15-bit threshold or function point with its flag in bit 7 of the high byte.
Bytes point(int raw, bool flag) {
    return {static_cast<std::uint8_t>((hi(raw) & 0x7F) | (flag ? 0x80 : 0)), lo(raw)};
}
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
Bytes word(int value) {
    return {hi(value), lo(value)};
}
// A 17-point table as the sensors keep it, one word per point (a negative
// point as its 16-bit two's complement).
Bytes table(const std::vector<int>& points) {
    Bytes all;
    for (const int p : points) {
        const Bytes w = word(p < 0 ? p + 65536 : p);
        all.insert(all.end(), w.begin(), w.end());
    }
    return all;
}

// ---- Platform 5 -------------------------------------------------------------
// Channels of the product definition: 0 TEMP (whole degrees C), 1 CO2 (ppm),
// 2 CO2 TWA, 3 the TWA value the monitor keeps (thousandths of a percent).

constexpr std::uint8_t kPart5 = 232;

// What both platform-5 windows read alike: the live values (22.8 C, 612 ppm,
// a TWA of 0.045 %), the serial number, the temperature shown in C, no second
// format override, network ID 1.
std::vector<DeviceBytes> platform5Common(std::uint8_t shiftChannel) {
    return {
        {Ram, 20, join({offset(2280), offset(612), offset(45), offset(45)})},
        {Ram, 66, {hi(1234), lo(1234)}},
        {Ram, 333, {16, 0xFF, shiftChannel, 1}},
        // Factory calibration: the CO2 detector's live signal 51304, which
        // with the zero word 2080 and the gain word 2150 reads 612 ppm on
        // the definition's table; the temperature's zero word without
        // correction (5000); the detector at 23 C with a coefficient of 1;
        // the fresh-air target 400 ppm.
        {Ram, 70, word(51304)},
        {Ram, 256, join({word(5000), word(2080)})},
        {Ram, 266, word(2150)},
        {Ram, 330, {128}},
        {Ram, 344, word(55117)},
        {Ram, 362, {127 + 23}},
    };
}

// The sensor with five output functions: P1 follows CO2 from 400 to 1400 ppm
// into Out 1 (0-100 %), P2 the temperature from 20 to 30 C into Out 2; P3 to
// P5 wait on CO2, fed to no output. Base lines 0 %, integration 8 s. Display
// "TEMP + CO2"; the shift button moves CO2 by +250 ppm; trigger 50 % for 10 s.
std::vector<DeviceBytes> platform5Sensor() {
    std::vector<DeviceBytes> s = platform5Common(4 * 32 + 1);
    const Bytes co2Ramp = join({{1}, point(400 + 5000, false), point(1400 + 5000, true)});
    const Bytes tempRamp = join({{0}, point(2000 + 5000, false), point(3000 + 5000, true)});
    const Bytes co2Band = join({{1}, point(800 + 5000, false), point(1000 + 5000, true)});
    s.push_back({Ram, 31, {3, 32 + 16}});
    s.push_back({Ram, 57, {0}});
    s.push_back({Ram, 290, join({co2Ramp, tempRamp, co2Band, co2Band, co2Band})});
    s.push_back({Ram, 315, {10 * 4, 64}});
    s.push_back({Ram, 317, {0x01, 0x80, 0x00, 2, 0x02, 0x80, 0x00, 2}});
    s.push_back({Ram, 325, {hi(3277), lo(3277), hi(4915), lo(4915)}});
    return s;
}

// The CO2 TWA monitor: pre-alarm at 5000 ppm and main alarm at 10000 ppm on
// the momentary value, the TWA alarm at 5000 ppm, temperature alarms at -5 C
// (frost) and 40 C; the two CO2 alarms drive the relay (a digital output).
// Display "TEMP + CO2", temperature alarm on a central unit enabled, no row
// in alarm.
std::vector<DeviceBytes> platform5Monitor() {
    std::vector<DeviceBytes> s = platform5Common(16);
    const auto row = [](int channel, int first, bool firstFlag, int second, bool secondFlag) {
        return join({{static_cast<std::uint8_t>(channel)},
                     point(first + 5000, firstFlag),
                     point(second + 5000, secondFlag)});
    };
    s.push_back({Ram, 14, {0x80}});
    s.push_back({Ram, 31, {3}});
    s.push_back({Ram, 290,
                 join({row(1, 5000 - 10, false, 5000, true), row(1, 10000 - 10, false, 10000, true),
                       row(3, 5000, false, 5000, true), row(0, -500, false, -500 + 100, false),
                       row(0, 4000 - 100, false, 4000, true)})});
    s.push_back({Ram, 315, {0, 0, 0x40 | 0x03, 0x80, 0x00, 2}});
    s.push_back({Ram, 383, {0}});
    return s;
}

const char* const kPlatform5Names[] = {"p5v0", "p5v1", "p5v2", "p5v3"};
const char* const kPlatform5Descriptions[] = {
    "CO2 sensor with five output functions (platform 5 variant 0)",
    "CO2 TWA monitor (platform 5 variant 1)",
    "CO2 TWA monitor (platform 5 variant 2)",
    "CO2 TWA monitor (platform 5 variant 3)",
};

DeviceFamily platform5(int variant) {
    const bool sensor = variant == 0;
    return {kPlatform5Names[variant],
            kPlatform5Descriptions[variant],
            5,
            sensor ? "frm5" : "frm5Chart",
            kPart5,
            variant,
            512,
            {{Ram, 354, {static_cast<std::uint8_t>(variant)}}},
            sensor ? platform5Sensor() : platform5Monitor(),
            {}};
}

// ---- Platform 6 -------------------------------------------------------------

// The transmitter-controller's factory table for configuration byte &HDE:
// set points 22 C and 800 ppm, the six function records and the four output
// records (EEPROM 0..31 and 106..149).
// clang-format off
const Bytes kTransmitterDefaults0{
    19, 136, 127, 255, 0, 6, 28, 32, 127, 255, 0, 0, 19, 136, 127, 255,
    0, 6, 22, 168, 127, 255, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kTransmitterDefaults106{
    8, 60, 125, 191, 172, 0, 19, 136, 147, 136, 0, 19, 136, 147, 136,
    9, 19, 136, 148, 80, 0, 19, 136, 147, 236, 8, 0, 0, 191, 172,
    0, 0, 0, 128, 128, 16, 128, 0, 65, 192, 0, 8, 128, 0};
// clang-format on

// The CO2 table of a 0-2000 ppm detector and the temperature table, both
// 5000 above their zero, one point per count 4096 * i.
const std::vector<int> kTransmitterCO2Table{7000, 6751, 6524, 6319, 6133, 5966, 5818, 5685, 5566,
                                            5459, 5363, 5277, 5198, 5126, 5060, 5000, 4940};
const std::vector<int> kTransmitterTemperatureTable{11000, 10410, 9832, 9266, 8712, 8170,
                                                    7640,  7122,  6616, 6122, 5640, 5170,
                                                    4712,  4266,  3832, 3410, 3000};

struct TransmitterIdentity {
    std::uint8_t part;
    std::uint8_t e173, e165, e90;
};
// What makes each variant: EEPROM 173, 165 and 90 as GetVariant reads them.
// clang-format off
constexpr TransmitterIdentity kTransmitterIdentity[] = {
    {0xDE, 6, 1, 0},
    {0xDE, 1, 1, 0},
    {0xDE, 2, 1, 1},
    {0xDE, 3, 1, 0},
    {0xDE, 0, 0, 0},
    {0xDD, 5, 1, 0},
};
// clang-format on

const char* const kTransmitterNames[] = {"p6v0", "p6v1", "p6v2", "p6v3", "p6v4", "p6v5"};
const char* const kTransmitterDescriptions[] = {
    "transmitter-controller (platform 6 variant 0)",
    "VAV controller (platform 6 variant 1)",
    "transmitter-controller with CO (platform 6 variant 2)",
    "CO2 transmitter with range jumpers (platform 6 variant 3)",
    "sequential controller (platform 6 variant 4)",
    "transmitter-controller, second firmware (platform 6 variant 5)",
};

DeviceFamily platform6(int variant) {
    const TransmitterIdentity& id = kTransmitterIdentity[variant];
    std::vector<DeviceBytes> settings{
        {Eeprom, 0, Bytes(512, 0)},
        {Eeprom, 0, kTransmitterDefaults0},
        {Eeprom, 106, kTransmitterDefaults106},
        {Eeprom, 32, {1}},
        // Display: CO2, Temp, then Error, RH.
        {Eeprom, 50, {11 | (2 << 4), 13 | (6 << 4)}},
        // Fitted: temperature 1 and humidity RH 1 (CO2 by EEPROM 158), no CO.
        {Eeprom, 98, {0x11}},
        {Eeprom, 158, {0x04}},
        {Eeprom, 170, {hi(1234), lo(1234)}},
        // Case bytes 0..12: outputs and relays in %, temperatures in signed
        // hundredths of C, humidity in tenths of g/kg and in %, CO2 and CO in
        // signed ppm (the set points of the factory table are read so).
        {Eeprom,
         218,
         {0x14, 0x14, 0x86, 0x86, 0x1B, 0x1B, 0x14, 0x14, 0x86, 0x14, 0x14, 0x90, 0x90}},
        // Live: outputs 0 and 1, temperature 22.8 C, RH 45 %, CO2 612 ppm.
        {Ram, 364, {0, 55, 0, 66}},
        {Ram, 12, offset(2280)},
        {Ram, 20, {0, 45}},
        {Ram, 30, offset(612)},
        {Ram, 34, {0}},
        // Factory calibration of the CO2 detector (sensor type 1, gain
        // factor 1): zero word 2080, a live signal of 30705 that reads 612
        // ppm on its table of 0-2000 ppm, the fresh-air target 400 ppm, a
        // temperature coefficient of 1 and the detector at 23 C (device RAM
        // 382, which the program's image holds in cell 254). The
        // temperature table of "Temp" runs from 60 C at count 0 down to
        // -20 C past count 61440, in the channel's signed hundredths.
        {Eeprom, 38, word(39381)},
        {Eeprom, 46, word(2080)},
        {Eeprom, 58, {1}},
        {Eeprom, 104, {128}},
        {Eeprom, 308, table(kTransmitterTemperatureTable)},
        {Eeprom, 444, table(kTransmitterCO2Table)},
        {Ram, 72, word(30705)},
        {Ram, 382, {127 + 23}},
    };
    if (variant != 1) {
        // P1 and P6 take channel 10 ("Out 4" on variant 0, "CO" on variant
        // 2), shown in %: they follow it over 0..100 %.
        settings.push_back({Eeprom, 107, join({point(0, false), point(100, true)})});
        settings.push_back({Eeprom, 132, join({point(0, false), point(100, true)})});
    }
    if (variant == 4) {
        // The sequential controller: temperature set point 22 C, cooling
        // over a range of 3 C (P2's B point) and ventilation on CO2 over
        // 400 ppm (P3's B point), each A point the mirror of its B point
        // about the points' offset, as the window writes them.
        settings.push_back({Eeprom, 0, offset(2200)});
        settings.push_back(
            {Eeprom, 112, join({point(5000 - 300, false), point(5000 + 300, true)})});
        settings.push_back(
            {Eeprom, 117, join({point(5000 - 400, false), point(5000 + 400, true)})});
    }
    if (variant == 3) {
        // What the range jumpers of a 0-2000 ppm transmitter set (C 2000,
        // A 1000, B 1500, D 800, E 900, F 1000, G 1400, I 1200, K 1600): the
        // six functions on CO2 with the factory table's slope flags, and the
        // digital trigger level of 20 %.
        const auto function = [](int a, int b) {
            return join({{9}, point(a + 5000, false), point(b + 5000, true)});
        };
        settings.push_back({Eeprom, 106,
                            join({function(-2000, 2000), function(600, 1000), function(1300, 1400),
                                  function(50, 150), function(40, 50), function(55, 60)})});
        settings.push_back({Eeprom, 136, {25}});
    }
    return {kTransmitterNames[variant],
            kTransmitterDescriptions[variant],
            6,
            "frm6",
            id.part,
            variant,
            512,
            {{Eeprom, 164, {id.part}},
             {Eeprom, 165, {id.e165}},
             {Eeprom, 173, {id.e173}},
             {Eeprom, 90, {id.e90}}},
            settings,
            {}};
}

// ---- Platform 61 and 7 ------------------------------------------------------

// The CO2/O2 monitor: ID 5, display TEMP CO2 / O2 CH0, CO2 levels 1.5 % and
// 3 %, O2 levels 19 % and 18 %; temperature in tenths of C, O2 in hundredths
// of a percent. Variant 0 holds CO2 in hundredths of a percent (live 0.06 %),
// variant 1, the CO2 monitor without alarm panel, in whole ppm (live
// 612 ppm). Live 22.8 C, 20.9 % O2. Configuration byte &HD7, whose
// variants carry a CO2 gain factor (1 for variant 0, 2 for variant 1).
DeviceFamily platform61(int variant) {
    // CO2 is a signed channel: its words, the levels and the live value
    // among them, carry the 5000 offset of the detector's table.
    const std::uint8_t co2Case = variant == 0 ? 0x96 : 0x90;
    const int co2 = 5000 + (variant == 0 ? 6 : 612);
    const int co2Pre = 5000 + (variant == 0 ? 150 : 15000);
    const int co2Main = 5000 + (variant == 0 ? 300 : 30000);
    // The detector's table in hundredths of a percent; variant 1 keeps it in
    // ppm, a hundred times finer, about the same 5000 offset.
    std::vector<int> co2Table{5500, 5439, 5383, 5332, 5286, 5244, 5207, 5173, 5142,
                              5115, 5090, 5068, 5049, 5031, 5014, 5000, 4986};
    if (variant == 1)
        for (int& point : co2Table) point = 5000 + (point - 5000) * 100;
    return {variant == 0 ? "p61v0" : "p61v1",
            variant == 0 ? "CO2/O2 monitor with alarm panel (platform 61 variant 0)"
                         : "CO2 monitor, TEMP and CO2 (platform 61 variant 1)",
            61,
            "frm61",
            0xD7,
            variant,
            512,
            {{Eeprom, 164, {0xD7}},
             {Eeprom, 165, {1}},
             {Eeprom, 173, {static_cast<std::uint8_t>(variant)}},
             {Eeprom, 90, {0}}},
            {
                {Eeprom, 0, Bytes(512, 0)},
                {Eeprom, 32, {5}},
                {Eeprom, 50, {0x54, 0x06}},
                {Eeprom,
                 76,
                 {hi(co2Pre), lo(co2Pre), hi(co2Main), lo(co2Main), 7, 108, 0xAA, 0xBB, 7, 8}},
                {Eeprom, 170, {hi(1234), lo(1234)}},
                {Eeprom, 222, {0x07, co2Case, 0x16}},
                {Ram, 20, {hi(228), lo(228), hi(co2), lo(co2), hi(2090), lo(2090)}},
                // Factory calibration of the CO2 detector: zero word 2080,
                // the fresh-air target, a temperature coefficient of 1,
                // the temperature table (60 C at count 0 to 4 C, tenths)
                // and the CO2 table of a 0-5 % detector (in the channel's
                // scale, 5000 above zero: hundredths of a percent, or ppm);
                // live signal 58767, detector at 23 C.
                {Eeprom, 46, word(2080)},
                {Eeprom, 58, word(60270)},
                {Eeprom, 83, {128}},
                {Eeprom, 308,
                 table({600, 565, 530, 495, 460, 425, 390, 355, 320, 285, 250, 215, 180, 145, 110,
                        75, 40})},
                {Eeprom, 444, table(co2Table)},
                {Ram, 40, join({word(58767), word(23)})},
            },
            {}};
}

// The platform-7 sensor: ID 7, display Temp CO2 O2 CH9, alarms CO2 above
// 1000 ppm, temperature above 40 C, O2 below 19 %, channel 13 above 0;
// temperature in hundredths of C, CO2 in ppm, O2 in hundredths of a percent.
// Live 22.8 C, 612 ppm, 20.9 % O2.
DeviceFamily platform7(int variant) {
    return {variant == 1 ? "p7v1" : "p7v2",
            variant == 1 ? "CO2/O2 sensor (platform 7 variant 1)"
                         : "CO2/O2 sensor (platform 7 variant 2)",
            7,
            "frm61",
            0xB8,
            variant,
            1024,
            {{Eeprom, 1023, {static_cast<std::uint8_t>(variant)}}},
            {
                {Eeprom, 0, Bytes(1024, 0)},
                {Eeprom, 16, {7}},
                {Eeprom, 385, {4, 5, 6, 9}},
                // Alarm records: level, slope byte, spare, slope word.
                {Eeprom, 834, {0x03, 0xE8, 0x12, 0x77, 0,    0,    0x0F, 0xA0, 0x01, 0x66, 0, 0,
                               0x07, 0x6C, 0x83, 0x55, 0x3F, 0xFF, 0x00, 0x00, 0x00, 0x44, 0, 0}},
                {Eeprom, 796, {0x06, 0x10, 0x16}},
                {Eeprom, 805, {0x10}},
                {Eeprom, 925, {0x35, 0x99, 0x34, 0x99, 0x06, 0x99, 0x2D, 0x99}},
                {Eeprom, 998, {0x39, 0x30, 0x01}},
                {Ram, 20, {hi(2280), lo(2280), hi(612), lo(612), hi(2090), lo(2090)}},
                // Factory calibration. CO2 (sensor type 0 in EEPROM 1003):
                // zero word 2080, temperature coefficient 1, the table of a
                // 0-5000 ppm detector, the fresh-air target; live signal
                // 41326, detector at 23 C. Temperature table 60 C at count
                // 0 down to -20 C, hundredths. O2: gain word 1290 on its
                // table (25 % at count 0, 0 % at count 61440), zero word
                // 400, live signal 16000; gain factor word 2048.
                {Eeprom, 0, word(1290)},
                {Eeprom, 14, word(2080)},
                {Eeprom, 512,
                 table({6000, 5500, 5000, 4500, 4000, 3500, 3000, 2500, 2000, 1500, 1000, 500, 0,
                        -500, -1000, -1500, -2000})},
                {Eeprom, 580,
                 table({5000, 4280, 3647, 3086, 2585, 2139, 1745, 1403, 1110, 863, 655, 481, 333,
                        206, 96, 0, -96})},
                {Eeprom, 648,
                 table({2500, 2333, 2167, 2000, 1833, 1667, 1500, 1333, 1167, 1000, 833, 667, 500,
                        333, 167, 0, 0})},
                {Eeprom, 760, join({word(400), word(2048)})},
                {Eeprom, 881, {1}},
                {Eeprom, 976, word(47298)},
                {Ram, 38, join({word(16000), word(41326), word(23)})},
            },
            {}};
}

// ---- Central units ----------------------------------------------------------

constexpr int kCentralEeprom = 8192;
constexpr int kUserInfo = 4096 + 64;

// The block pointers in the EEPROM's last bytes, one menu, the product code
// 117 and the variant, the copy of the part byte near the top and the serial
// number 12345.
std::vector<DeviceBytes> centralUnitIdentity(std::uint8_t part, int variant) {
    const auto word = [](int value) { return Bytes{hi(value), lo(value)}; };
    return {
        {Eeprom, kCentralEeprom - 16,
         join({word(4096), word(0x0300), word(0x0400), word(0x0500), word(kUserInfo),
               word(kCentralEeprom - 2048)})},
        {Eeprom, 0x0400 + 1, {1}},
        {Eeprom, kUserInfo + 28, {117, static_cast<std::uint8_t>(variant)}},
        {Eeprom, 8163, {part}},
        {Eeprom, 8166, {0x39, 0x30, 0x00}},
    };
}

// Levels in the unit's raw units: CO2 pre-alarm 0.8 % and main alarm 1.5 %,
// TWA 5000 ppm, temperatures below -5 C and above 30 C; display sequence
// CO2, TEMP 1, TWA CO2, WEIGHT; network ID 1; live 21.5 C, 0.85 % CO2, TWA
// 420 ppm. TEMP 1 in hundredths of C and CO2 in thousandths of a percent,
// as the window reads them.
// clang-format off
const std::vector<KeyedCell> kPlatform8Settings{
    {"eaCaseChannel_4", 0x06}, {"eaCaseChannel_5", 0x15},
    {"eaSensorID_0", 1},
    {"eaRegPar0_5", 800},   {"eaRegPar1_5", 800},
    {"eaRegPar0_7", 1500},  {"eaRegPar1_7", 1500},
    {"eaRegPar0_6", 5000},  {"eaRegPar1_6", 5000},
    {"eaRegPar0_4", 65036}, {"eaRegPar1_4", 65036},
    {"eaRegPar0_8", 3000},  {"eaRegPar1_8", 3000},
    {"eaCountPar_10", 0x8479},
    {"eaCountPar_11", 0x0059},
    {"eaMenuItemMPar1_0", 5}, {"eaMenuItemMPar2_0", 4},
    {"eaMenuItemMPar3_0", 8}, {"eaMenuItemMPar4_0", 11},
    {"raChan_4", 2150}, {"raChan_5", 850}, {"raChan_8", 420}, {"raChan_11", 0},
    // The CO2 probe as it leaves the factory: a 0-3 % detector whose table
    // runs from 3 % at count 0 to none at count 61440; zero word 2080, span
    // word 2150, a temperature slope of 1 with the detector at 23 C, and the
    // raw signal 55060 that these turn into the live 0.85 %. Fresh air is
    // 400 ppm (the ABC target, a count under the span); a lamp cycle of
    // 0.5 s on and 1.5 s off, two cycles to average.
    {"eaTable2_0", 30000}, {"eaTable2_1", 25680}, {"eaTable2_2", 21882}, {"eaTable2_3", 18516},
    {"eaTable2_4", 15510}, {"eaTable2_5", 12834}, {"eaTable2_6", 10470}, {"eaTable2_7", 8418},
    {"eaTable2_8", 6660}, {"eaTable2_9", 5178}, {"eaTable2_10", 3930}, {"eaTable2_11", 2886},
    {"eaTable2_12", 1998}, {"eaTable2_13", 1236}, {"eaTable2_14", 576}, {"eaTable2_15", 0},
    {"eaTable2_16", -576},
    {"eawPar_7", 2080}, {"eawPar_9", 2150}, {"eabPar_9", 1}, {"raChan_15", 23},
    {"raChan_14", 55060}, {"eaABC_Target_0", 61169},
    {"eaLampOn", 125}, {"eaLampOff", 375}, {"raFracXcurr", 7},
    // A temperature sensor fitted, its TEMP 1 table rising by 10 C a point
    // from -20 C.
    {"eaSpaceTemp_sensor", 1},
    {"eaTable0_0", -2000}, {"eaTable0_1", -1000}, {"eaTable0_2", 0}, {"eaTable0_3", 1000},
    {"eaTable0_4", 2000}, {"eaTable0_5", 3000}, {"eaTable0_6", 4000}, {"eaTable0_7", 5000},
    {"eaTable0_8", 6000}, {"eaTable0_9", 7000}, {"eaTable0_10", 8000}, {"eaTable0_11", 9000},
    {"eaTable0_12", 10000}, {"eaTable0_13", 11000}, {"eaTable0_14", 12000},
    {"eaTable0_15", 13000}, {"eaTable0_16", 14000},
};
// clang-format on

// Both temperatures in tenths of C, weight whole, TWA in ppm, CO2 in
// hundredths of a percent. CO2 pre-alarm 1 % (level B), main alarm 3 % (level A),
// TWA 5000 ppm; temperatures 5 C and 30 C; weight 130 and 200 with a
// hysteresis of 10; display CO2, TEMP 1, TWA CO2, WEIGHT (second set TEMP
// 2); network ID 1; live 21.5 C and 25.0 C, weight 500, 0.06 % CO2.
// clang-format off
const std::vector<KeyedCell> kM7310Settings{
    {"eaSensorID_0", 1},
    {"eaState1Alg_30", 37302},
    {"eaCaseChannel_4", 0x07},  {"eaCaseChannel_9", 0x07},
    {"eaCaseChannel_5", 0x16},  {"eaCaseChannel_11", 0x00}, {"eaCaseChannel_8", 0x10},
    {"eaRegPar0_4", 300},  {"eaRegPar1_4", 50},
    {"eaRegPar0_7", 300},  {"eaRegPar1_7", 50},
    {"eawPar_1", 130}, {"eawPar_2", 200}, {"eawPar_3", 10},
    {"eaRegPar0_6", 5000}, {"eaRegPar1_6", 5000},
    {"eaRegPar0_5", 300},  {"eaRegPar1_5", 100},
    {"eaMenuItemMPar1_0", 5}, {"eaMenuItemMPar2_0", 4},
    {"eaMenuItemMPar3_0", 8}, {"eaMenuItemMPar4_0", 11},
    {"eaMenuItemMPar1_1", 9}, {"eaMenuItemMPar2_1", 9},
    {"eaMenuItemMPar3_1", 9}, {"eaMenuItemMPar4_1", 9},
    {"eaCountPar_9", 2153}, {"eaCountPar_10", 2153}, {"eaCountPar_11", 0xE0F9},
    {"raChan_4", 215}, {"raChan_9", 250}, {"raChan_11", 500}, {"raChan_5", 6}, {"raChan_8", 420},
    // The CO2 probe as it leaves the factory: a lamp cycle of 0.5 s on and
    // 1.5 s off, two cycles to average, a raw signal of 30000 and the zero
    // that gives no CO2 for it; a temperature sensor fitted, with the TEMP 1
    // and TEMP 2 tables rising by 10 C a point from -20 C.
    {"eaLampOn", 125}, {"eaLampOff", 375}, {"raFracXcurr", 7},
    {"raChan_14", 30000}, {"eawPar_7", 4194},
    {"eaSpaceTemp_sensor", 1},
    // The logger records CO2 and TEMP 1.
    {"eaState0Alg_21", 0x1235}, {"eaState0Alg_22", 0x0A04}, {"eaCountPar_14", 0x052C},
    {"eaTable0_0", -200}, {"eaTable0_1", -100}, {"eaTable0_2", 0}, {"eaTable0_3", 100},
    {"eaTable0_4", 200}, {"eaTable0_5", 300}, {"eaTable0_6", 400}, {"eaTable0_7", 500},
    {"eaTable0_8", 600}, {"eaTable0_9", 700}, {"eaTable0_10", 800}, {"eaTable0_11", 900},
    {"eaTable0_12", 1000}, {"eaTable0_13", 1100}, {"eaTable0_14", 1200}, {"eaTable0_15", 1300},
    {"eaTable0_16", 1400},
    {"eaTable3_0", -200}, {"eaTable3_1", -100}, {"eaTable3_2", 0}, {"eaTable3_3", 100},
    {"eaTable3_4", 200}, {"eaTable3_5", 300}, {"eaTable3_6", 400}, {"eaTable3_7", 500},
    {"eaTable3_8", 600}, {"eaTable3_9", 700}, {"eaTable3_10", 800}, {"eaTable3_11", 900},
    {"eaTable3_12", 1000}, {"eaTable3_13", 1100}, {"eaTable3_14", 1200}, {"eaTable3_15", 1300},
    {"eaTable3_16", 1400},
};
// clang-format on

// What a central unit serves over Modbus: its live values, channel states
// and alarm states in input registers, its case bytes two to a register,
// its alarm levels in holding registers. All come from the cells the own
// protocol reads, so both protocols see one unit.
// clang-format off
const std::vector<KeyedRegister> kCentralUnitRegisters{
    // Alarm words: weight pre- and main alarm; CO2 pre- and main alarm, TWA,
    // TEMP 1 high and low, TEMP 2 high and low.
    {Input, 1, {{"raRegStat_13", 0x02, 0}, {"raRegStat_13", 0x08, 1}}},
    {Input, 2, {{"raRegStat_5", 0x04, 0}, {"raRegStat_5", 0x01, 1}, {"raRegStat_6", 0x01, 2},
                {"raRegStat_4", 0x01, 5}, {"raRegStat_4", 0x08, 6},
                {"raRegStat_7", 0x01, 7}, {"raRegStat_7", 0x08, 8}}},
    {Input, 6, {{"raChan_5", 0, 0}}},    // CO2
    {Input, 7, {{"raChan_4", 0, 0}}},    // TEMP 1
    {Input, 8, {{"raChan_6", 0, 0}}},    // O2
    {Input, 9, {{"raChan_9", 0, 0}}},    // TEMP 2
    // Channel states a nibble each: CO2, TEMP 1, O2, TEMP 2.
    {Input, 10, {{"raChanStat_5", 0, 0}, {"raChanStat_4", 0, 4},
                 {"raChanStat_6", 0, 8}, {"raChanStat_9", 0, 12}}},
    {Input, 11, {{"raChan_11", 0, 0}}},  // WEIGHT
    {Input, 13, {{"raChan_8", 0, 0}}},   // TWA CO2
    // Channel states: WEIGHT, TWA CO2.
    {Input, 15, {{"raChanStat_11", 0, 0}, {"raChanStat_8", 0, 8}}},
    {Input, 16, {{"eaCaseChannel_4", 0xFF, 8}, {"eaCaseChannel_5", 0xFF, 0}}},
    {Input, 17, {{"eaCaseChannel_9", 0xFF, 8}}},
    {Input, 18, {{"eaCaseChannel_11", 0xFF, 0}}},
    {Input, 19, {{"eaCaseChannel_8", 0xFF, 0}}},
    // Weight levels and hysteresis.
    {Holding, 11, {{"eawPar_1", 0, 0}}},
    {Holding, 12, {{"eawPar_2", 0, 0}}},
    {Holding, 13, {{"eawPar_3", 0, 0}}},
    // Levels A and B of TEMP 1, CO2, TWA CO2 and TEMP 2.
    {Holding, 20, {{"eaRegPar0_4", 0, 0}}}, {Holding, 21, {{"eaRegPar1_4", 0, 0}}},
    {Holding, 23, {{"eaRegPar0_5", 0, 0}}}, {Holding, 24, {{"eaRegPar1_5", 0, 0}}},
    {Holding, 26, {{"eaRegPar0_6", 0, 0}}}, {Holding, 27, {{"eaRegPar1_6", 0, 0}}},
    {Holding, 29, {{"eaRegPar0_7", 0, 0}}}, {Holding, 30, {{"eaRegPar1_7", 0, 0}}},
};
// clang-format on

// The tank-weight calibration: told 1 (empty tank) or 2 (full tank), the
// unit weighs the tank and clears the command once it is done; a value it
// has no command for it leaves as it is.
std::uint32_t weighTank(std::uint32_t command) {
    return command == 1 || command == 2 ? 0 : command;
}

DeviceFamily platform8(int variant) {
    std::vector<KeyedReaction> reactions;
    if (variant == 2) reactions.push_back({"raGenStat_8", weighTank});
    return {variant == 1 ? "p8v1" : "p8v2",
            variant == 1 ? "CO2 safety central unit (platform 8 variant 1)"
                         : "CO2 safety central unit with tank weight (platform 8 variant 2)",
            8,
            variant == 1 ? "frm8Chart" : "frm8_2Chart",
            0xA8,
            variant,
            kCentralEeprom,
            centralUnitIdentity(0xA8, variant),
            {},
            kPlatform8Settings,
            kCentralUnitRegisters,
            reactions};
}

DeviceFamily m7310() {
    return {"m7310",
            "M7310 CO2 safety central unit",
            9,
            "frmM7310Chart",
            0x9A,
            1,
            kCentralEeprom,
            centralUnitIdentity(0x9A, 1),
            {{Eeprom,
              kCentralEeprom - 2048,
              {0, 16, 0, 0, hi(5000), lo(5000), 0, 0, 0, 16, 0, 0, hi(5100), lo(5100), 0, 0}},
             {Eeprom, kCentralEeprom - 2048 + 16, Bytes(16, 0)},
             // Both loggers empty, as a new unit's are: erased buffers of 16
             // words, clear of every other block, each written from its start.
             {Eeprom, 5000, Bytes(32, 0xFF)},
             {Eeprom, 5100, Bytes(32, 0xFF)},
             {Ram, 802, {hi(5000), lo(5000)}},
             {Ram, 810, {hi(5100), lo(5100)}},
             // The ABC block (pointer in the processor's map) with a period of
             // 96 ticks of 900 s: a calibration every 2 days.
             {Eeprom, 7868, {0xFE, 0x00}},
             {Eeprom, 7680 + 4, {hi(96), lo(96)}},
             {Eeprom, 7680 + 8, {hi(900), lo(900)}}},
            kM7310Settings,
            kCentralUnitRegisters,
            {{"raGenStat_8", weighTank}}};
}

std::vector<DeviceFamily> makeFamilies() {
    std::vector<DeviceFamily> all;
    for (int v = 0; v <= 3; ++v) all.push_back(platform5(v));
    for (int v = 0; v <= 5; ++v) all.push_back(platform6(v));
    for (int v = 0; v <= 1; ++v) all.push_back(platform61(v));
    for (int v = 1; v <= 2; ++v) all.push_back(platform7(v));
    for (int v = 1; v <= 2; ++v) all.push_back(platform8(v));
    all.push_back(m7310());
    return all;
}

}  // namespace

const std::vector<DeviceFamily>& deviceFamilies() {
    static const std::vector<DeviceFamily> families = makeFamilies();
    return families;
}

const DeviceFamily* findDeviceFamily(std::string_view name) {
    for (const DeviceFamily& f : deviceFamilies())
        if (name == f.name) return &f;
    return nullptr;
}

const DeviceFamily* familyOfPlatform(int platform, int variant) {
    for (const DeviceFamily& f : deviceFamilies())
        if (f.platform == platform && (variant < 0 || f.variant == variant)) return &f;
    return nullptr;
}

DeviceProfile profileOf(const DeviceFamily& family) {
    DeviceProfile profile = DeviceProfile::ofPart(family.part);
    profile.eepromSize = family.eepromSize;
    return profile;
}

bool speaksModbus(const DeviceFamily& family) {
    return family.platform == 8 || family.platform == 9;
}

std::vector<DeviceFamily> modbusFamilies() {
    std::vector<DeviceFamily> families;
    for (const DeviceFamily& family : deviceFamilies())
        if (speaksModbus(family)) families.push_back(family);
    return families;
}

DeviceFamily withNetworkId(DeviceFamily family, int id) {
    const auto byte = static_cast<std::uint8_t>(id);
    switch (family.platform) {
        case 5:
            family.settings.push_back({Ram, 336, {byte}});
            break;
        case 6:
        case 61:
            family.settings.push_back({Eeprom, 32, {byte}});
            break;
        case 7:
            family.settings.push_back({Eeprom, 16, {byte}});
            break;
        default:
            family.keyedSettings.push_back({"eaSensorID_0", id});
            break;
    }
    return family;
}

DeviceFamily withSerialNumber(DeviceFamily family, int serial) {
    const auto byte = [serial](int shift) { return static_cast<std::uint8_t>(serial >> shift); };
    switch (family.platform) {
        case 5:
            family.identity.push_back({Ram, 66, {byte(8), byte(0)}});
            break;
        case 6:
        case 61:
            family.identity.push_back({Eeprom, 170, {byte(8), byte(0)}});
            break;
        case 7:
            family.identity.push_back({Eeprom, 998, {byte(0), byte(8), byte(16)}});
            break;
        default:
            family.identity.push_back({Eeprom, 8166, {byte(0), byte(8), byte(16)}});
            break;
    }
    return family;
}

void loadDeviceFamily(DeviceMemory& device, const DeviceFamily& family) {
    const auto store = [&device](const DeviceBytes& b) {
        if (b.memory == DeviceBytes::Ram)
            device.setRam(b.address, b.bytes);
        else
            device.setEeprom(b.address, b.bytes);
    };
    for (const DeviceBytes& b : family.settings) store(b);
    for (const DeviceBytes& b : family.identity) store(b);
}

}  // namespace emu
