/*
 * Answers the engine's questions about the measuring channels of platforms 5, 6, 61, 7 and 8, and
 * converts between the raw words those channels store and the text shown for them. Platform 5
 * takes names, presence and display formats from the product definition, which is reloaded when
 * the configuration byte changes. The conversions on platforms 6, 61, 7 and 8 read one EEPROM case
 * byte per channel: bits 0-1 give the decimals, bits 2-4 the unit, bits 5-6 the scale index and
 * bit 7 the 5000 offset. Cells missing from the images are read on demand, and ChannelValue's
 * block refresh shares one two-second timer across all calls.
 */
#include "ventora/engine/SnsInfoChannels.h"

#include <array>
#include <optional>

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ImageCells.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"

namespace ventora {

using namespace ImageCells;

namespace {

// Set in StatusText where a platform has no answer: ChannelPresent on platform 61, and
// ChannelDivisor and ChannelScale on platform 5.
const QString kNotDone = QStringLiteral("Ej klart");
// Used by reportUnreadableCase only when the failed read left StatusText empty.
const QString kCantRead = QStringLiteral("Can't read from sensor");

// --- Platform-5 display formats -------------------------------------------

struct P5Format {
    // first..last is the inclusive range of format numbers a row serves; the row 2..3 makes
    // formats 2 and 3 both show in F.
    int first;
    int last;
    const char* unit;
    // The shown number of a raw value r (offset already removed).
    double (*text)(float r);
    // The raw value of a typed number v (before the offset).
    double (*raw)(float v);
};

// clang-format off
constexpr std::array kP5Formats{
    P5Format{ 0,  0, "C",    [](float r) { return vb::RoundHalfEven(r / 10.0f) / 10; },          [](float v) { return v * 100.0; }},
    P5Format{ 1,  1, "C",    [](float r) { return vb::RoundHalfEven(r / 100.0f); },               [](float v) { return v * 100.0; }},
    P5Format{ 2,  3, "F",    [](float r) { return vb::RoundHalfEven(r / 100.0f * 1.8 + 32); },   [](float v) { return (v - 32) / 1.8 * 100; }},
    P5Format{ 4,  4, "ppm",  [](float r) { return static_cast<double>(r); },                      [](float v) { return static_cast<double>(v); }},
    P5Format{ 5,  5, "%",    [](float r) { return vb::RoundHalfEven(r / 10.0f) / 100; },         [](float v) { return v * 1000.0; }},
    P5Format{ 6,  6, "%",    [](float r) { return static_cast<double>(r / 10.0f); },              [](float v) { return v * 10.0; }},
    P5Format{ 7,  7, "%",    [](float r) { return static_cast<double>(r / 100.0f); },             [](float v) { return v * 100.0; }},
    P5Format{ 8,  8, "g/kg", [](float r) { return static_cast<double>(r / 10.0f); },              [](float v) { return v * 10.0; }},
    P5Format{ 9,  9, "g/kg", [](float r) { return static_cast<double>(r / 100.0f); },             [](float v) { return v * 100.0; }},
    P5Format{15, 15, "%",    [](float r) { return static_cast<double>(r / 1000.0f); },            [](float v) { return v * 1000.0; }},
};
// clang-format on

const P5Format* p5Format(double format) {
    // A format matches only when it is a whole number inside a row's range: 4 finds the ppm row,
    // while 2.5 or 10 find none, and the callers then give empty text or a raw value of 0 before
    // the offset.
    for (const P5Format& row : kP5Formats) {
        if (format >= row.first && format <= row.last && format == vb::Int(format)) return &row;
    }
    return nullptr;
}

// The definition channel of a platform-5 code: 0..3, else nothing.
std::optional<int> p5Channel(float code) {
    // Written negated so that NaN is refused as well; a fractional code rounds half to even, so
    // 2.5 names channel 2 and 2.6 names channel 3.
    if (!(code >= 0.0f && code <= 3.0f)) return std::nullopt;
    return static_cast<int>(vb::RoundHalfEven(code));
}

// Loads the definition when the device's configuration byte has changed.
bool definitionReady() {
    // Each call asks ConfigByte again; when the byte differs from DefinitionConfig, the answer is
    // whether LoadProductDefinition succeeded.
    if (ConfigByte() != DefinitionConfig) return LoadProductDefinition();
    return true;
}

// The format of definition channel k: the definition's, unless RAM cell 205
// or 206 (checked second, so it wins) names k in its low four bits and the
// format in its high four.
double p5FormatOf(int k) {
    // Both cells are fetched in one two-cell read when either one is missing.
    if (!ramValid(205) || !ramValid(206)) readRAM(205, 2);
    double format = ChannelFormat[k];
    for (const int cell : {205, 206}) {
        // Example: cell 205 holding 0x31 gives channel 1 format 3; if cell 206 also names channel
        // 1, its format replaces that one.
        const int64_t bits = bitsOf(ram(cell));
        if ((bits & 0x0F) == k) format = static_cast<double>((bits & 0xF0) >> 4);
    }
    return format;
}

// --- Case bytes --------------------------------------------------------------

std::optional<double> caseCell(uint8_t platform, float code) {
    // The EEPROM cell of a channel's case byte is a platform base plus the code: platform 7 with
    // code 3 is cell 795. Any other platform has no case bytes.
    switch (platform) {
        case 6:
        case 61:
            return 218.0 + code;
        case 7:
            return 792.0 + code;
        case 8:
            return 7960.0 + code;
        default:
            return std::nullopt;
    }
}

// The case byte, read first when missing; nothing when it cannot be read.
std::optional<int> caseByte(uint8_t platform, float code) {
    try {
        const std::optional<double> cell = caseCell(platform, code);
        if (!cell) return std::nullopt;
        const int index = eeIndex(*cell);
        // A missing cell is read as a two-cell word. A failed read or a VbError means no case
        // byte, which the callers turn into a divisor or scale of 0.
        if (!EEValid[index] && !readEEPROM(index, 2)) return std::nullopt;
        return static_cast<int>(bitsOf(EEImage[index]) & 0xFF);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

// The case byte as the image holds it after an attempt to read it: the unit
// is shown from whatever the cell holds.
int caseByteAsHeld(uint8_t platform, float code) {
    try {
        const std::optional<double> cell = caseCell(platform, code);
        if (!cell) return 0;
        const int index = eeIndex(*cell);
        // Unlike caseByte, a failed read is ignored and whatever the cell held is used, so
        // UnitText still names a unit.
        if (!EEValid[index]) readEEPROM(index, 2);
        return static_cast<int>(bitsOf(EEImage[index]) & 0xFF);
    } catch (const VbError&) {
        return 0;
    }
}

// clang-format off
constexpr std::array<float, 4> kDecimalsDivisor{1.0f, 1000.0f, 100.0f, 10.0f};
// Indexed by bits 5-6 of the case byte: index 2 is 100 on platforms 6 and 61, but 16 on platforms
// 7 and 8.
constexpr std::array<uint8_t, 4> kScale6{1, 10, 100, 163};   // platforms 6, 61
constexpr std::array<uint8_t, 4> kScale7{1, 10, 16, 163};    // platforms 7, 8
// Indexed by bits 2-4 of the case byte: 0x14 gives index 5, "%"; index 0 gives empty text.
constexpr std::array<const char*, 8> kCaseUnits{"", "C", "F", "V", "ppm", "%", "g/kg", "tool"};
// clang-format on

bool isOldFamily(uint8_t platform) {
    return platform == 6 || platform == 61;
}

// A conversion met a case byte it could not read: the read has reported it,
// unless it was refused without a word.
void reportUnreadableCase() {
    // Keeps any more specific message that the failed read already put in StatusText.
    if (StatusText.isEmpty()) StatusText = kCantRead;
}

// --- Platform-6 channels -----------------------------------------------------

// The EEPROM byte at cell, read (as its word) when missing.
std::optional<int> eepromByte(int cell) {
    // The value is the image's bits unmasked; callers that need a single byte mask it with 0xFF
    // themselves, as ChannelType does.
    if (!EEValid[cell] && !readEEPROM(cell, 2)) return std::nullopt;
    return static_cast<int>(bitsOf(EEImage[cell]));
}

bool bitSet(std::optional<int> value, int bit) {
    // An unreadable cell counts as having every bit clear.
    return value && ((*value >> bit) & 1);
}

bool present6(float code) {
    return ChannelPresent(code, false, false);
}

QString name6(float code, bool relay) {
    // Configuration byte 0xDF swaps the labels of the two outputs.
    const bool outputsSwapped = ConfigByte() == 0xDF;
    if (code == 0) return QString::fromLatin1(outputsSwapped ? "Out 2" : "Out 1");
    if (code == 1) return QString::fromLatin1(outputsSwapped ? "Out 1" : "Out 2");
    // Paired inputs get a number only when their partner is present: "Temp 1" when code 3 exists
    // too, otherwise plain "Temp".
    if (code == 2) return QString::fromLatin1(present6(3) ? "Temp 1" : "Temp");
    if (code == 3) return QString::fromLatin1(present6(2) ? "Temp 2" : "Temp");
    if (code == 4) return QString::fromLatin1(present6(5) ? "AH 1" : "AH");
    if (code == 5) return QString::fromLatin1(present6(4) ? "AH 2" : "AH");
    if (code == 6) return QString::fromLatin1(present6(7) ? "RH 1" : "RH");
    if (code == 7) return QString::fromLatin1(present6(6) ? "RH 2" : "RH");
    if (code == 8) return QStringLiteral("Dtemp");
    if (code == 9) return QString::fromLatin1(relay ? "Relay 1" : "Out 3");
    if (code == 10) {
        // Bit 0 of EEPROM cell 90 turns the fourth output into CO; an unreadable cell gives an
        // empty name.
        const std::optional<int> e90 = eepromByte(90);
        if (!e90) return QString();
        if (*e90 & 1) return QStringLiteral("CO");
        return QString::fromLatin1(relay ? "Relay 2" : "Out 4");
    }
    if (code == 11) return QStringLiteral("CO2");
    if (code == 12) return QStringLiteral("CO");
    if (code == 13) return QStringLiteral("Error");
    return QStringLiteral("Ch ") + NumberText(code);
}

bool present6Base(float code) {
    // Codes 2..8 map to bits 0..6 of EEPROM cell 98: code 5 tests bit 3.
    if (code >= 2 && code <= 8 && code == vb::Int(code)) {
        return bitSet(eepromByte(98), static_cast<int>(code) - 2);
    }
    // Codes 11 and 12 are present when cell 158 can be read and its bit 1 (code 11) or bit 2 (code
    // 12) is clear. Code 12 also needs a variant other than 2.
    if (code == 11) {
        const std::optional<int> e158 = eepromByte(158);
        return e158 && !bitSet(e158, 1);
    }
    if (code == 12) {
        const std::optional<int> e158 = eepromByte(158);
        return e158 && GetVariant() != 2 && !bitSet(e158, 2);
    }
    // Code 13 is always present. Outputs and unknown codes are absent here, and present6 decides
    // the outputs.
    return code == 13;
}

bool present6(float code, bool noDtemp, bool inputsOnly) {
    bool present = present6Base(code);
    if (noDtemp && code == 8) present = false;
    // Outputs ignore the base answer: they are present unless inputsOnly is set.
    const bool output = code == 0 || code == 1 || code == 9 || code == 10;
    if (output) present = !inputsOnly;
    const float variant = GetVariant();
    // The variant overrides come last. Variant 1 has no outputs 9 and 10. Variant 2 drops codes 2
    // and 12, and keeps code 10 even when only inputs are asked for.
    if (variant == 1 && (code == 9 || code == 10)) present = false;
    if (variant == 2) {
        if (code == 12 || code == 2) present = false;
        if (inputsOnly && code == 10) present = true;
    }
    return present;
}

// clang-format off
struct TypeCell {
    int code;
    int cell;
};
// The EEPROM cell holding each platform-6 input's sensor type byte.
constexpr std::array kTypeCells6{
    TypeCell{ 2, 53}, TypeCell{ 3, 54}, TypeCell{ 6, 55}, TypeCell{ 7, 56},
    TypeCell{ 8, 57}, TypeCell{11, 58}, TypeCell{12, 59}};
// clang-format on

// --- Live values -------------------------------------------------------------

double g_lastRefresh = 0.0;
// g_refreshed marks that g_lastRefresh holds a real time, so the first block refresh is always
// due.
bool g_refreshed = false;
constexpr double kRefreshPeriod = 2.0;

bool refreshDue(bool blockRefresh) {
    // Without blockRefresh a block read is never due; ChannelValue reads the channel's own cells
    // instead.
    if (!blockRefresh) return false;
    const double now = Clock::current().monotonicSeconds();
    // A clock behind the last refresh (another clock installed) starts anew.
    if (g_refreshed && now >= g_lastRefresh && now - g_lastRefresh < kRefreshPeriod) return false;
    // Example: after a refresh at 10.0 s, a call at 11.5 s gives false and the image is used. At
    // 12.0 s the period is over, so a refresh is due and 12.0 becomes the new mark.
    g_refreshed = true;
    g_lastRefresh = now;
    return true;
}

}  // namespace

QString ChannelName(float code, bool relay) {
    switch (GetPlatform()) {
        case 5: {
            if (!definitionReady()) return QString();
            const std::optional<int> k = p5Channel(code);
            // Channels switched off in the definition, and codes outside 0..3, are named OFF.
            if (code < 4 && k && DefChannelOn[*k] > 0) return DefChannelName[*k];
            return QStringLiteral("OFF");
        }
        case 6:
            return name6(code, relay);
        case 61:
            // Platforms 61 and 7 name only their fixed channels; any other code shows as "Ch"
            // followed by the code.
            if (code == 4) return QStringLiteral("Temp");
            if (code == 5) return QStringLiteral("CO2");
            if (code == 14) return QStringLiteral("Old 0");
            if (code == 15) return QStringLiteral("Dtemp");
            return QStringLiteral("Ch ") + NumberText(code);
        case 7:
            if (code == 4) return QStringLiteral("Temp");
            if (code == 5) return QStringLiteral("CO2");
            if (code == 6) return QStringLiteral("O2");
            return QStringLiteral("Ch ") + NumberText(code);
        default:
            return QString();
    }
}

bool ChannelPresent(float code, bool noDtemp, bool inputsOnly) {
    switch (GetPlatform()) {
        case 5: {
            // Codes 4 and above are absent without loading the definition.
            if (code >= 4) return false;
            if (!definitionReady()) return false;
            const std::optional<int> k = p5Channel(code);
            return k && DefChannelOn[*k] > 0;
        }
        case 6:
            return present6(code, noDtemp, inputsOnly);
        case 61:
            StatusText = kNotDone;
            return false;
        default:
            return false;
    }
}

uint8_t ChannelType(float code) {
    switch (GetPlatform()) {
        case 6: {
            // A listed code returns its EEPROM type byte, or 0 when the cell cannot be read.
            for (const TypeCell& row : kTypeCells6) {
                if (code != row.code) continue;
                const std::optional<int> type = eepromByte(row.cell);
                return type ? static_cast<uint8_t>(*type & 0xFF) : 0;
            }
            // Code 13 has no type cell but is a known channel, so only other codes are reported as
            // unknown.
            if (code != 13)
                StatusText =
                    QStringLiteral("Unknown channel '") + NumberText(code) + QStringLiteral("'.");
            return 0;
        }
        case 61: {
            const float variant = GetVariant();
            // On platform 61 the type follows from the variant alone: variant 0 gives 2, variant 1
            // gives 9, and any other variant gives 0.
            if (variant == 0) return 2;
            if (variant == 1) return 9;
            return 0;
        }
        default:
            return 0;
    }
}

float ChannelDivisor(float code) {
    const uint8_t platform = GetPlatform();
    if (platform == 5) {
        StatusText = kNotDone;
        return 0.0f;
    }
    // On platforms 6 and 61, codes above 12 have no case byte and divide by 1.
    if (isOldFamily(platform) && code > 12) return 1.0f;
    if (!isOldFamily(platform) && platform != 7 && platform != 8) return 0.0f;
    const std::optional<int> b = caseByte(platform, code);
    // Bits 0-1 pick the divisor: 0 is 1, 1 is 1000, 2 is 100 and 3 is 10.
    return b ? kDecimalsDivisor[*b & 0x03] : 0.0f;
}

float RoundToDecimals(float value, float divisor) {
    // Example: 74.2134 with divisor 100 becomes 7421.34, rounds to 7421 and comes back as 74.21;
    // exact halves go to the even neighbour.
    return static_cast<float>(vb::RoundHalfEven(static_cast<double>(value) * divisor) / divisor);
}

uint8_t ChannelSigned(float code) {
    const uint8_t platform = GetPlatform();
    // Platform 5 values always carry the offset, so 1 is returned without a case byte.
    if (platform == 5) return 1;
    if (!isOldFamily(platform) || code < 0 || code > 12) return 0;
    const std::optional<int> b = caseByte(platform, code);
    // Bit 7 of the case byte is the offset flag. Codes outside 0..12, and platforms other than 6
    // and 61, never carry it.
    return b ? static_cast<uint8_t>((*b >> 7) & 1) : 0;
}

uint8_t ChannelScale(float code) {
    const uint8_t platform = GetPlatform();
    if (platform == 5) {
        StatusText = kNotDone;
        return 0;
    }
    if (isOldFamily(platform) && code > 12) return 1;
    if (!isOldFamily(platform) && platform != 7 && platform != 8) return 0;
    const std::optional<int> b = caseByte(platform, code);
    if (!b) return 0;
    // Example: case byte 0x60 has index 3, which is scale 163 on either family; 0x40 gives 100 on
    // platform 6 but 16 on platform 7.
    return (isOldFamily(platform) ? kScale6 : kScale7)[(*b >> 5) & 0x03];
}

QString UnitText(float code) {
    const uint8_t platform = GetPlatform();
    if (platform == 5) {
        const std::optional<int> k = p5Channel(code);
        if (!k) return QString();
        // The result is ignored, so a failed load leaves the formats already held in use.
        definitionReady();
        // The device names in cell 205 a channel whose format cell 207 gives;
        // the definition's format of channel 0 follows it from now on.
        if ((bitsOf(ram(205)) & 0x0F) != 0)
            ChannelFormat[0] = static_cast<float>((bitsOf(ram(207)) & 0xF0) >> 4);
        // Cells 205 and 206 may override this channel's format before its unit is looked up.
        const P5Format* format = p5Format(p5FormatOf(*k));
        return format ? QString::fromLatin1(format->unit) : QString();
    }
    if (isOldFamily(platform) && code == 13) return QString();
    // Platform 8 gets no unit text. Platforms 6, 61 and 7 take it from bits 2-4 of the case byte,
    // even when the byte could not be read.
    if (isOldFamily(platform) || platform == 7)
        return QString::fromLatin1(kCaseUnits[(caseByteAsHeld(platform, code) >> 2) & 0x07]);
    return QString();
}

QString ValueToText(float raw, float code, bool noOffset, bool keepFraction) {
    const uint8_t platform = GetPlatform();
    float r = raw;
    if (platform == 5) {
        const std::optional<int> k = p5Channel(code);
        // Codes outside 0..3 are shown as their raw number without conversion.
        if (!k) return NumberText(r);
        definitionReady();
        const P5Format* format = p5Format(p5FormatOf(*k));
        // Example, format 0 with raw 7345: removing the offset leaves 2345, divided by 10 is
        // 234.5, rounded to even is 234, and divided by 10 it shows 23.4.
        if (!noOffset) r -= 5000.0f;
        return format ? NumberText(format->text(r)) : QString();
    }
    if (isOldFamily(platform)) {
        // Platforms 6 and 61 subtract 5000 only for channels whose case byte has bit 7 set;
        // platforms 7 and 8 store signed words instead of an offset.
        if (!noOffset) r -= static_cast<float>(ChannelSigned(code)) * 5000.0f;
    } else if (platform == 7 || platform == 8) {
        r = static_cast<float>(Common::ToSigned16(r));
    } else {
        return QString();
    }
    // The steps run in a fixed order (offset, scale, truncation, decimals, Fahrenheit), and
    // TextToValue undoes them in reverse.
    const float scale = ChannelScale(code);
    if (scale == 0) {
        reportUnreadableCase();
        return QString();
    }
    r /= scale;
    // Truncation toward zero drops whatever is below one scale step, so several raw words can show
    // alike.
    if (!keepFraction) r = static_cast<float>(vb::Fix(r));
    const float divisor = ChannelDivisor(code);
    if (divisor == 0) {
        reportUnreadableCase();
        return QString();
    }
    r /= divisor;
    // Example: on platform 6, case byte 0x8A (offset, unit F, divisor 100, scale 1) turns raw 7345
    // into 2345, then 23.45, then 23.45 * 1.8 + 32 = 74.21.
    if (UnitText(code) == QLatin1String("F")) {
        r = static_cast<float>(r * 1.8 + 32);
        r = RoundToDecimals(r, divisor);
    }
    return NumberText(r);
}

float TextToValue(const QString& text, float code, bool noOffset) {
    const uint8_t platform = GetPlatform();
    float v = Common::ParseNumber(text);
    if (platform == 5) {
        const std::optional<int> k = p5Channel(code);
        if (!k) return v;
        definitionReady();
        const P5Format* format = p5Format(p5FormatOf(*k));
        // The nearest raw word: (70.7 - 32) / 1.8 * 100 is 2149.9998 in
        // Singles, and the text shown for 2150 must store 2150 again.
        v = format ? static_cast<float>(vb::RoundHalfEven(format->raw(v))) : 0.0f;
        // With the offset, the format-0 text 23.4 becomes 2340 and then 7340.
        if (!noOffset) v += 5000.0f;
        return v;
    }
    // Platform 8 has no text-to-word conversion here and returns 0.
    if (!isOldFamily(platform) && platform != 7) return 0.0f;
    // Code 13 on platforms 6 and 61 stores the typed number's low byte, unscaled.
    if (isOldFamily(platform) && code == 13) return Common::LoByte(v);
    const bool fahrenheit = UnitText(code) == QLatin1String("F");
    // Fahrenheit goes back to Celsius before the decimals are applied: 74.21 becomes 23.45.
    if (fahrenheit) v = static_cast<float>((v - 32) / 1.8);
    const float divisor = ChannelDivisor(code);
    const float scale = ChannelScale(code);
    if (divisor == 0 || scale == 0) {
        reportUnreadableCase();
        return 0.0f;
    }
    v *= divisor;
    // The nearest raw word, so that a value shown and typed back stores the
    // word it was shown from. A value in degrees F is shown in whole
    // decimals-steps (ValueToText rounds it so), which the extra divisor
    // truncated into: the step is rounded before it is scaled up again.
    v = static_cast<float>(fahrenheit ? vb::RoundHalfEven(v) * scale
                                      : vb::RoundHalfEven(static_cast<double>(v) * scale));
    // The example continues: 23.45 * 100 = 2345, which stays 2345 after rounding and scale 1, and
    // the offset makes 7345, the word ValueToText started from.
    if (!noOffset) v += static_cast<float>(ChannelSigned(code)) * 5000.0f;
    if (platform == 7) v = Common::ToUnsigned16(v);
    return v;
}

NumberRange ChannelWordRange(const QString& caption, const QString& unit, float channel,
                             double lowest, double highest, bool signedWords) {
    return NumberRange::ofCell(
        caption, unit, lowest, highest,
        [channel, signedWords](double word) {
            // A negative word of a signed cell is shown as its unsigned form: -1 becomes 65535.
            return ValueToText(static_cast<float>(signedWords && word < 0 ? word + 65536 : word),
                               channel);
        },
        [channel, signedWords, highest](const QString& text) {
            const double word = TextToValue(text, channel);
            // A parsed word above highest is taken back as negative: 65535 returns -1.
            return signedWords && word > highest ? word - 65536 : word;
        });
}

float ChannelValue(float code, bool blockRefresh) {
    try {
        switch (GetPlatform()) {
            case 5: {
                // Channel c's word starts at RAM cell 20 + 2c: code 2 is cells 24 and 25.
                const int high = ramIndex(20 + 2.0 * code);
                // A due block refresh reads cells 20..25 and 236..239. With blockRefresh set but
                // no refresh due, nothing is read and the word comes from the image.
                if (refreshDue(blockRefresh)) {
                    if (!readRAM(20, 6) || !readRAM(236, 4)) return 0.0f;
                } else if (!blockRefresh && !readRAM(high, 2)) {
                    return 0.0f;
                }
                return ramWord(high);
            }
            case 6: {
                const bool refresh = refreshDue(blockRefresh);
                // The block covers RAM 12..34 (every input word plus code 13's single cell) and
                // 236..239 for the two outputs.
                if (refresh && (!readRAM(12, 23) || !readRAM(236, 4))) return 0.0f;
                int high;
                int count = 2;
                if (code == 0 || code == 1) {
                    // Outputs 0 and 1 are at 236 and 238; inputs start at cell 12, so code 12 is
                    // cells 32 and 33.
                    high = ramIndex(236 + 2.0 * code);
                } else if (code >= 2 && code <= 12) {
                    high = ramIndex(12 + 2.0 * (code - 2));
                } else if (code == 13) {
                    // Code 13 is a single byte cell, returned as it stands rather than as a word.
                    high = 34;
                    count = 1;
                } else {
                    return 0.0f;
                }
                if (!blockRefresh && !readRAM(high, count)) return 0.0f;
                return count == 1 ? ram(high) : ramWord(high);
            }
            case 61:
            case 7: {
                // Platforms 61 and 7 ignore blockRefresh and read the two cells on every call;
                // code 15 is cells 42 and 43.
                if (!(code >= 0 && code <= 15)) return 0.0f;
                const int high = ramIndex(12 + 2.0 * code);
                if (!readRAM(high, 2)) return 0.0f;
                return ramWord(high);
            }
            default:
                return 0.0f;
        }
    } catch (const VbError&) {
        return 0.0f;
    }
}

}  // namespace ventora
