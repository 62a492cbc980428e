/*
 * Converts between the platform-8 central unit's raw cell words and the window's shown values,
 * captions and boxes, keeping no state. Temperatures and alarm levels convert both ways, and a
 * value no 16-bit cell can hold raises the overflow error instead of being cut down. Relay words
 * are built from ticked rows and read back into boxes through the slot-code table. Display codes
 * and captions come from one choice list, from which Weight drops out when the unit has no weight
 * channel. The *CellToSend functions decide for a send whether a cell keeps the word it holds or
 * takes the control's value.
 */
#include "ventora/central/p8/P8Exchange.h"

#include "common/NetworkId.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"

namespace ventora::P8Exchange {

namespace {

constexpr QChar kDegree(0x00B0);

// Goes through float because Common::ToSigned16 takes one; the word comes back read as a signed
// 16-bit number.
int32_t signed16(int32_t raw) {
    return static_cast<int32_t>(Common::ToSigned16(static_cast<float>(raw)));
}

// A rounded number as a 16-bit cell's word: negatives as their two's
// complement. Anything no 16-bit cell can hold is refused rather than cut
// down to its low bytes.
int32_t word16(double value) {
    // vb::CLng rounds first, and the accepted span covers both readings of a 16-bit word. For
    // example, -1 becomes 65535 and 40000 stays 40000, while 70000 and -40000 raise the overflow
    // error.
    const int32_t n = vb::CLng(value);
    if (n < -32768 || n > 65535) throw VbError::overflow();
    return n < 0 ? n + 65536 : n;
}

struct DisplayChoice {
    int code;
    const char* caption;
};
// clang-format off
constexpr DisplayChoice kDisplayChoices[] = {
    {4,  "Temp"},
    {5,  "CO2"},
    {8,  "CO2 TWA"},
    {11, "Weight"},
};
// clang-format on
constexpr int kWeightCode = 11;

// Slot code -> relay box; -1 where no box belongs to the code.
// clang-format off
constexpr int kBoxOfSlotCode[16] = {
    5,  // 0: empty slot
    0, 0, 0,
    3,  // 4: TEMP ALARM LOW
    0,  // 5: CO2 PRE ALARM
    2,  // 6: CO2 TWA ALARM
    1,  // 7: CO2 MAIN ALARM
    4,  // 8: TEMP ALARM HIGH
    5,  // 9: the lowest slot's fixed code
    -1, -1, -1, -1, -1, -1,
};
// clang-format on

}  // namespace

QString FahrenheitCaption() {
    return QString(kDegree) + QLatin1Char('F');
}

QString CelsiusCaption() {
    return QString(kDegree) + QLatin1Char('C');
}

bool IsFahrenheit(const QString& unitCaption) {
    return unitCaption == FahrenheitCaption();
}

// Example: raw 65036 reads as -500, so -5.00 °C, or -5 × 1.8 + 32 = 23 °F.
double TemperatureShown(int32_t raw, bool fahrenheit) {
    const double celsius = signed16(raw) / 100.0;
    return vb::Round(fahrenheit ? celsius * 1.8 + 32.0 : celsius, 2);
}

// This is the inverse of TemperatureShown: 23 °F gives (23 − 32) / 1.8 × 100 = −500 hundredths,
// stored as 65036. Unlike word16, it accepts only the signed span.
int32_t TemperatureRaw(double shown, bool fahrenheit) {
    const double hundredths = fahrenheit ? (shown - 32.0) / 1.8 * 100.0 : shown * 100.0;
    const int32_t n = vb::CLng(hundredths);
    if (n < -32768 || n > 32767) throw VbError::overflow();
    return n < 0 ? n + 65536 : n;
}

// CO2 levels are thousandths, so raw 1500 shows 1.5; TWA levels show as stored. The last return is
// reached only by a value outside the enum.
double LevelShown(LevelKind kind, int32_t raw, bool fahrenheit) {
    switch (kind) {
        case LevelKind::CO2:
            return raw / 1000.0;
        case LevelKind::TWA:
            return raw;
        case LevelKind::Temperature:
            return TemperatureShown(raw, fahrenheit);
    }
    return raw;
}

// Example: a CO2 level typed as 1.5 becomes 1500, and anything above 65.535 overflows.
int32_t LevelRaw(LevelKind kind, double typed, bool fahrenheit) {
    switch (kind) {
        case LevelKind::CO2:
            return word16(typed * 1000.0);
        case LevelKind::TWA:
            return word16(typed);
        case LevelKind::Temperature:
            return TemperatureRaw(typed, fahrenheit);
    }
    return 0;
}

LevelWords LevelEnds(LevelKind kind) {
    if (kind == LevelKind::Temperature) return {0x8000, 0x7FFF};
    return {0, 0xFFFF};
}

// Slot n takes bits 4n to 4n+3. Example: rows 0 and 3 ticked give 9 | 5<<4 | 4<<8 = 0x459 (1113).
int32_t RelayWord(const std::array<bool, 5>& ticked) {
    int32_t word = kHiddenRelayCode;
    int slot = 1;
    for (size_t row = 0; row < ticked.size() && slot <= kRowsPerRelay; ++row) {
        if (!ticked[row]) continue;
        word |= kAlarmRows[row].relayCode << (4 * slot);
        ++slot;
    }
    return word;
}

std::optional<int> BoxOfSlotCode(int code) {
    if (code < 0 || code > 15 || kBoxOfSlotCode[code] < 0) return std::nullopt;
    return kBoxOfSlotCode[code];
}

// Slot 0 is never read. An upper slot that holds 0 ticks the hidden box, so 0x459 gives boxes 0, 3
// and 5.
std::vector<int> BoxesOfRelayWord(int32_t word) {
    std::vector<int> boxes;
    for (int slot = 1; slot <= kRowsPerRelay; ++slot)
        if (auto box = BoxOfSlotCode((word >> (4 * slot)) & 0xF)) boxes.push_back(*box);
    return boxes;
}

std::vector<int> DisplayCodes(bool weight) {
    std::vector<int> codes;
    for (const DisplayChoice& c : kDisplayChoices)
        if (weight || c.code != kWeightCode) codes.push_back(c.code);
    return codes;
}

QString DisplayCaption(int code, bool weight) {
    for (const DisplayChoice& c : kDisplayChoices)
        if (c.code == code && (weight || c.code != kWeightCode))
            return QString::fromLatin1(c.caption);
    return {};
}

std::optional<int> DisplayCode(const QString& caption, bool weight) {
    for (const DisplayChoice& c : kDisplayChoices)
        if (caption == QLatin1String(c.caption) && (weight || c.code != kWeightCode)) return c.code;
    return std::nullopt;
}

std::optional<int> NetworkId(const QString& typed) {
    return TypedNetworkId(typed, NetworkIds::LowestOfBothProtocols, NetworkIds::Highest);
}

// Only boxes 0 to 4 are compared; the hidden box plays no part. When they match, the held word
// goes back whole, including a slot 0 other than 9 or codes 10 to 15.
int32_t RelayCellToSend(const std::array<bool, 5>& ticked, int32_t held) {
    std::array<bool, 5> shown{};
    for (int box : BoxesOfRelayWord(held))
        if (box >= 0 && box < static_cast<int>(shown.size()))
            shown[static_cast<size_t>(box)] = true;
    return shown == ticked ? held : RelayWord(ticked);
}

// Any held word other than kP0Momentary counts as TWA, the same reading FormUpdate uses for the
// box. For example, a held 0 stays while the box is ticked and becomes 37301 once it is unticked.
int32_t P0CellToSend(bool twa, int32_t held) {
    if ((held != kP0Momentary) == twa) return held;
    return twa ? kP0TWA : kP0Momentary;
}

// Only 2 reads as Fahrenheit, so a held 0 goes back unchanged while Celsius is shown.
int32_t UnitCellToSend(bool fahrenheit, int32_t held) {
    if ((held == 2) == fahrenheit) return held;
    return fahrenheit ? 2 : 1;
}

// A text that still equals the held number keeps it, even if NetworkId would refuse that number.
std::optional<int> IdCellToSend(const QString& shown, int32_t held) {
    if (shown == QString::number(held)) return held;
    return NetworkId(shown);
}

// Both comparisons include equality, so a value exactly at the level is in alarm.
bool SimulatedAlarm(float level, float value, bool lowLimit) {
    return lowLimit ? value <= level : level <= value;
}

}  // namespace ventora::P8Exchange
