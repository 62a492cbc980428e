#pragma once

#include <array>
#include <cstdint>

// The RAM layout of the platform-5 sensor with five output functions, and the
// encodings of its fields, as pure functions on numbers. The window moves
// controls to and from the RAM image only through these.
//
// Every address is a device RAM address; RAMCellOfAddress gives the image
// cell. Sixteen-bit values are stored high byte first.
namespace ventora::sensors::p5 {

// Image cell of a device RAM address (0..127 and 256..383).
constexpr int RAMCell(int address) {
    return address < 128 ? address : address - 128;
}

// The device's RAM, one row per field, in address order.
enum class Field {
    LiveChannel,      // 20 + 2k, 16 bits: raw channel value + 5000
    DisplayMode,      // 31: index of the display-mode item
    ShiftAmount,      // 32 bits 0-4: (code - 15) * 250 raw units; bits 5-6 the shift channel
    OutputLiveZero,   // 57 bit 1 + j: output j is a 20-100 % output
    ConfigByte,       // 65
    SerialNumber,     // 66-67
    FunctionChannel,  // 290 + 5i
    FunctionA,        // 291 + 5i bits 0-6, 292 + 5i; bit 7 of 291 + 5i the negative sign
    FunctionB,        // 293 + 5i bits 0-6, 294 + 5i; bit 7 of 293 + 5i the positive slope
    TriggerTime,      // 315: bits 0-6 time * 4, bit 7 minutes
    TriggerLevel,     // 316: bits 0-6 |level| * 127 / 100, bit 7 negative
    OutputRouting,    // 317 + 4j: bits 0-4 functions, 5 trigger, 6 digital
    OutputBaseLine,   // 318 + 4j, 16 bits: 32768 = 0 %, 16384 per 100 %
    OutputIntTime,    // 320 + 4j: time = 2 * 2^n s
    LiveOutput,       // 325 + 2j, 16 bits: 16384 = 100 %
    FormatOverride,   // 333, 334: bits 0-3 channel, 4-7 format code
    ShiftChannel,     // 335: bits 0-3 channel, 4-7 its format code
    NetworkId,        // 336
    Variant,          // 354
};

struct MapRow {
    Field field;
    int address;  // first device RAM address (index 0 of an array field)
    int width;    // bytes
    int stride;   // address step per index, 0 for a single field
    int count;    // indices
};

// clang-format off
inline constexpr std::array<MapRow, 19> kMemoryMap{{
    {Field::LiveChannel,     20,  2, 2, 4},
    {Field::DisplayMode,     31,  1, 0, 1},
    {Field::ShiftAmount,     32,  1, 0, 1},
    {Field::OutputLiveZero,  57,  1, 0, 1},
    {Field::ConfigByte,      65,  1, 0, 1},
    {Field::SerialNumber,    66,  2, 0, 1},
    {Field::FunctionChannel, 290, 1, 5, 5},
    {Field::FunctionA,       291, 2, 5, 5},
    {Field::FunctionB,       293, 2, 5, 5},
    {Field::TriggerTime,     315, 1, 0, 1},
    {Field::TriggerLevel,    316, 1, 0, 1},
    {Field::OutputRouting,   317, 1, 4, 2},
    {Field::OutputBaseLine,  318, 2, 4, 2},
    {Field::OutputIntTime,   320, 1, 4, 2},
    {Field::LiveOutput,      325, 2, 2, 2},
    {Field::FormatOverride,  333, 1, 1, 2},
    {Field::ShiftChannel,    335, 1, 0, 1},
    {Field::NetworkId,       336, 1, 0, 1},
    {Field::Variant,         354, 1, 0, 1},
}};
// clang-format on

// The device address of element index of a field.
int AddressOf(Field field, int index = 0);
// Its image cell.
inline int CellOf(Field field, int index = 0) {
    return RAMCell(AddressOf(field, index));
}

inline constexpr int kFunctions = 5;
inline constexpr int kOutputs = 2;
inline constexpr int kChannels = 4;
inline constexpr int kChannelOffset = 5000;

// Bits of the output routing byte.
inline constexpr int kTriggerBit = 5;
inline constexpr int kDigitalBit = 6;

// Live value of an output in per cent: word / 16384 * 100 to the nearest
// whole number, shown at most 100.
int LiveOutputPercent(int word);

// Base line: word to per cent (nearest whole) and per cent to word. The word
// is kept to what two bytes hold (-200 % to just under +200 %).
int BaseLinePercent(int word);
int BaseLineWord(double percent);

// Integration time: code n to seconds (2 * 2^n), and typed seconds to the
// code of the power of two at or below them; times below 2 count as 2, and
// times past the longest a unit runs, 65536 s (code 15), as that.
inline constexpr int LongestIntTimeCode = 15;
double IntTimeSeconds(int code);
int IntTimeCode(double seconds);

// Trigger time byte: bits 0-6 time * 4, bit 7 minutes. The typed time is
// kept in 0..31.75 (quarter steps, halves to even).
double TriggerTime(int byte);
bool TriggerInMinutes(int byte);
int TriggerTimeByte(double time, bool minutes);

// Trigger level byte: bits 0-6 |level| * 127 / 100, bit 7 negative. The
// shown level is the whole part of the per cent; the typed level is kept in
// -100..100 %.
int TriggerLevelPercent(int byte);
int TriggerLevelByte(double percent);

// Shift amount: code c stands for (c - 15) * 250 raw units. A raw amount
// becomes the nearest code, kept in 0..31.
int ShiftAmountRaw(int code);
int ShiftAmountCode(double raw);
// RAM 32: the code with the shift channel in bits 5-6.
int ShiftAmountByte(int channel, int code);
// RAM 335: the channel in bits 0-3 with its format code in bits 4-7, as in
// the format override bytes.
int ShiftChannelByte(int format, int channel);
int ShiftChannelOf(int byte);

// Function parameter word (A or B) with its flag in bit 15: the raw value is
// kept in 0..32767.
int ParameterRaw(int high, int low);
inline constexpr int ParameterHighest = 32767;
bool ParameterFlag(int high);
std::array<int, 2> ParameterBytes(double raw, bool flag);

// Temperature unit override of channel 0 (RAM 333).
inline constexpr int kCelsiusOverride = 16;
inline constexpr int kFahrenheitOverride = 32;

// Bit helpers on a byte held in an image cell.
bool Bit(int byte, int bit);
int WithBit(int byte, int bit, bool on);

}  // namespace ventora::sensors::p5
