/*
 * Implements the field lookup and the field encodings. AddressOf finds a field in kMemoryMap, and
 * each of the other pairs turns RAM bytes into the number the window shows, or a typed number back
 * into bits. Per cent and quotient steps pass through float, and whole results come from vb::CLng.
 */
#include "ventora/sensors/p5/P5Map.h"

#include <algorithm>
#include <cmath>

#include "common/VbMath.h"

namespace ventora::sensors::p5 {

namespace {

// The window computes in Singles, so quotients round as the device's tables
// were made.
float single(double x) {
    return static_cast<float>(x);
}

}  // namespace

// A linear search: element index lies one stride per index past the row's first address, so
// OutputBaseLine index 1 is 318 + 4 = 322. The index is not checked against the row's count.
int AddressOf(Field field, int index) {
    for (const MapRow& row : kMemoryMap)
        if (row.field == field) return row.address + row.stride * index;
    return -1;
}

int LiveOutputPercent(int word) {
    // A word of 8192 gives 0.5 * 100 = 50. Any word above 16384 would give more than 100 and is
    // shown as 100.
    const int percent = vb::CLng(single(single(word / 16384.0f) * 100.0f));
    return std::min(percent, 100);
}

int BaseLinePercent(int word) {
    // A word of 40960 gives 8192 / 16384 * 100 = 50, and 24576 gives -50.
    return vb::CLng(single(single((word - 32768) / 16384.0f) * 100.0f));
}

int BaseLineWord(double percent) {
    // 50 % gives 8192 + 32768 = 40960. -250 % would give -8192, which is clamped to 0.
    const double word = single(single(percent / 100.0) * 16384.0f) + 32768.0;
    return vb::CLng(std::clamp(word, 0.0, 65535.0));
}

double IntTimeSeconds(int code) {
    return 2.0 * std::pow(2.0, code);
}

int IntTimeCode(double seconds) {
    // The negated test also turns NaN into 2. For 10 s, log2 is 3.32, Fix gives 3 and minus 1
    // gives code 2, which stands for 8 s.
    if (!(seconds >= 2.0)) seconds = 2.0;
    if (seconds > IntTimeSeconds(LongestIntTimeCode)) return LongestIntTimeCode;
    const int code = static_cast<int>(vb::Fix(std::log2(seconds))) - 1;
    return std::clamp(code, 0, LongestIntTimeCode);
}

double TriggerTime(int byte) {
    return (byte & 127) / 4.0;
}

bool TriggerInMinutes(int byte) {
    return Bit(byte, 7);
}

int TriggerTimeByte(double time, bool minutes) {
    if (!(time >= 0.0)) time = 0.0;
    // 5.3 gives 21.2 quarters, which rounds to 21. Minutes then add 128, giving 149.
    const int quarters = vb::CLng(std::min(time, 31.75) * 4.0);
    return quarters + (minutes ? 128 : 0);
}

int TriggerLevelPercent(int byte) {
    // Byte 64 gives 64 / 127 * 100 = 50.39, truncated to 50. Bit 7 only negates the result.
    const int magnitude = static_cast<int>(vb::Fix(single(single((byte & 127) / 127.0f) * 100.0f)));
    return Bit(byte, 7) ? -magnitude : magnitude;
}

int TriggerLevelByte(double percent) {
    const double magnitude = std::min(std::fabs(percent), 100.0);
    // -50 % gives 0.5 * 127 = 63.5, which rounds to 64; the negative sign adds 128, giving 192.
    const int steps = vb::CLng(single(single(magnitude / 100.0) * 127.0f));
    return steps + (percent < 0.0 ? 128 : 0);
}

int ShiftAmountRaw(int code) {
    // Only the low five bits count: code 0 gives -3750 and code 31 gives 4000.
    return ((code & 31) - 15) * 250;
}

int ShiftAmountCode(double raw) {
    // 1000 raw gives 4 + 15 = code 19. Amounts outside -3750..4000 end at code 0 or 31.
    const double code = std::clamp(raw / 250.0 + 15.0, 0.0, 31.0);
    return vb::CLng(code);
}

int ShiftAmountByte(int channel, int code) {
    // Channel 2 with code 19 gives 64 + 19 = 83.
    return (channel & 3) * 32 + (code & 31);
}

int ShiftChannelByte(int format, int channel) {
    return (format & 15) * 16 + (channel & 15);
}

int ShiftChannelOf(int byte) {
    return byte & 15;
}

int ParameterRaw(int high, int low) {
    return (high & 127) * 256 + (low & 255);
}

bool ParameterFlag(int high) {
    return Bit(high, 7);
}

std::array<int, 2> ParameterBytes(double raw, bool flag) {
    // 1000 with the flag set gives a high byte of 3 + 128 = 131 and a low byte of 232.
    const int value = vb::CLng(std::clamp(raw, 0.0, 32767.0));
    return {(value >> 8) + (flag ? 128 : 0), value & 255};
}

bool Bit(int byte, int bit) {
    return ((byte >> bit) & 1) != 0;
}

int WithBit(int byte, int bit, bool on) {
    return on ? (byte | (1 << bit)) : (byte & ~(1 << bit));
}

}  // namespace ventora::sensors::p5
