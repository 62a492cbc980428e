/*
 * Decodes a channel's case byte through three small tables to turn the unit's 16-bit words into
 * shown values and back, and encodes logger intervals as exponent-mantissa codes. The TEMP 2
 * calibration builds on the same conversions: it turns the correct temperature into a raw target,
 * averages forced reads and shifts every table word by the difference, writing through
 * VerifiedWrite while watching its write counts.
 */
#include "ventora/central/m7310/Functions.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "ventora/central/m7310/M7310Exchange.h"
#include "ventora/central/m7310/VerifiedWrite.h"
#include "ventora/central/m7310/snsM7310.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"

namespace ventora::Functions {

namespace {

// Decimals code (case bits 0-1): digits shown and the divisor of the raw value.
struct DecimalsRow {
    int digits;
    double divisor;
};
// clang-format off
constexpr std::array<DecimalsRow, 4> kDecimals{{
    {0, 1.0},
    {0, 1.0},
    {2, 100.0},
    {1, 10.0},
}};
// clang-format on

// Scale code (case bits 5-6).
constexpr std::array<double, 4> kScales{1.0, 10.0, 16375.0, 1.0};

// Unit code (case bits 2-4).
constexpr std::array<const char*, 8> kUnits{"w/o", "C", "F", "V", "ppm", "%", "", ""};

const DecimalsRow& decimalsOf(int32_t caseValue) {
    return kDecimals[static_cast<size_t>(caseValue & 0x3)];
}
double scaleOf(int32_t caseValue) {
    return kScales[static_cast<size_t>((caseValue & 0x60) >> 5)];
}
// Fahrenheit is chosen by the unit text, so only unit code 2 converts.
bool showsFahrenheit(int32_t caseValue) {
    return UnitName(caseValue) == QLatin1String("F");
}

constexpr int kLastIntervalCode = 127;
constexpr int32_t kIntervalCodeFlag = 128;

constexpr int kTableWords = Temp2TableWords;
constexpr int kTemp2Reads = 3;
constexpr int kTemp2ReadPauseMs = 1500;

QString temp2TableKey(int index) {
    return QStringLiteral("eaTable3_%1").arg(index);
}

// Goes through float because Common::ToSigned16 takes one; a word like 65526 is read as -10.
int32_t signed16(int32_t raw) {
    return static_cast<int32_t>(Common::ToSigned16(static_cast<float>(raw)));
}

int32_t readForced(memlink::ISensMem& sens, const QString& key) {
    return sens.ArrayLevel()->GetNode(key)->Value(true);
}

}  // namespace

// Example: code 11 gives exponent 1 and mantissa 3, so 2 * (11 * 4 / 16) = 5.5 seconds, which CLng
// rounds to 6; code 0 gives 2 seconds.
int32_t LoggerIntervalSeconds(int32_t code) {
    const int exponent = (code & 0xF8) >> 3;
    const int mantissa = code & 0x7;
    const double seconds = 2.0 * ((8 + mantissa) * std::pow(2.0, exponent + 1) / 16.0);
    return vb::CLng(seconds);
}

// Intervals grow with the code, so the scan stops at the first code that exceeds the minutes and
// keeps the one before it. For 1 minute, code 39 gives 60 s and code 40 gives 64 s, so the result
// is 39 | 128 = 167; 0 or fewer minutes leave code 0 and give 128.
int32_t LoggerIntervalCode(int16_t minutes) {
    int32_t code = 0;
    for (int i = 0; i <= kLastIntervalCode; ++i) {
        if (LoggerIntervalSeconds(i) / 60.0 > minutes) break;
        code = i;
    }
    return code | kIntervalCodeFlag;
}

QString UnitName(int32_t caseValue) {
    return QString::fromLatin1(kUnits[static_cast<size_t>((caseValue & 0x1C) >> 2)]);
}

// Example: case 7 (tenths, C, scale 1) with raw 65526 reads signed -10, and dividing by 1 and then
// by 10 gives -1; case 11 (the same but F) shows that raw as 30.2.
double RawToValue(int32_t raw, int32_t caseValue) {
    const DecimalsRow& decimals = decimalsOf(caseValue);
    double v = signed16(raw) / scaleOf(caseValue) / decimals.divisor;
    if (showsFahrenheit(caseValue)) v = CelsiusToFahrenheit(v);
    return vb::Round(v, decimals.digits);
}

// Undoes RawToValue: 30.2 in case 11 is -1 C, and times scale 1 and divisor 10 that gives raw -10.
int32_t ValueToRaw(double value, int32_t caseValue) {
    if (showsFahrenheit(caseValue)) value = FahrenheitToCelsius(value);
    return vb::CLng(scaleOf(caseValue) * value * decimalsOf(caseValue).divisor);
}

double CelsiusToFahrenheit(double x) {
    return 9.0 / 5.0 * x + 32.0;
}

double FahrenheitToCelsius(double x) {
    return (x - 32.0) * (5.0 / 9.0);
}

// A missing text gives the list's length, one past its last index.
int16_t IndexOfText(const QStringList& list, const QString& text) {
    const qsizetype i = list.indexOf(text);
    return vb::ToInteger(i < 0 ? list.size() : i);
}

bool CalibrateTemp2Table(memlink::ISensMem& sens, const snsM7310& settings,
                         double correctTemperature, int32_t caseValue, int* reached, bool* changed,
                         bool* complete) {
    // The outputs are reset first, so they hold defined values when the function returns false
    // early or throws.
    if (reached) *reached = 0;
    if (changed) *changed = false;
    if (complete) *complete = false;
    const int32_t reference = ValueToRaw(correctTemperature, caseValue);

    // Readings below 0 degrees arrive as 16-bit two's complement words.
    double sum = 0.0;
    for (int i = 0; i < kTemp2Reads; ++i) {
        // The pause comes only between reads, so the three reads wait 3 s in all.
        if (i > 0) Clock::current().sleepMs(kTemp2ReadPauseMs);
        sum += signed16(readForced(sens, settings.Temp2IRValue()));
    }
    // Example: a target raw of 250 and readings of 240, 242 and 244 give an offset of 8 raw units;
    // an offset can also be fractional.
    const double offset = reference - sum / kTemp2Reads;

    // The table holds two's complement words like the reading it produces.
    // Every word is shifted and checked first, so that a word that would not
    // fit leaves the whole table as it was rather than half shifted.
    std::vector<int32_t> held;
    std::vector<int32_t> shifted;
    held.reserve(kTableWords);
    shifted.reserve(kTableWords);
    for (int i = 0; i < kTableWords; ++i) {
        held.push_back(readForced(sens, temp2TableKey(i)));
        const double word = signed16(held.back()) + offset;
        const double rounded = vb::RoundHalfEven(word);
        // A word out of range returns false before the write loop starts, so no word has been
        // written.
        if (rounded < -32768.0 || rounded > 32767.0) return false;
        // A negative word is stored as its low 16 bits, so -5 becomes 0xFFFB.
        shifted.push_back(static_cast<int32_t>(rounded) & 0xFFFF);
    }

    for (int i = 0; i < kTableWords; ++i) {
        // Counted before the write, so a word whose write fails or throws is included.
        if (reached) ++*reached;
        const auto at = static_cast<size_t>(i);
        // A word changes the table once its write may have reached the unit:
        // one refused before anything of it went out changes nothing.
        const bool differs = shifted[at] != (held[at] & 0xFFFF);
        // On failure, the counts taken before the write tell whether any part of it was accepted
        // or left unanswered.
        const ventora::WriteCount before = VerifiedWrite::WritesSoFar(sens);
        bool written = false;
        try {
            written = VerifiedWrite::WriteToSensor(sens, temp2TableKey(i),
                                                   static_cast<float>(shifted[at]), true);
        } catch (const VbError&) {
            const ventora::WriteCount after = VerifiedWrite::WritesSoFar(sens);
            if (changed && differs &&
                (after.accepted != before.accepted || after.unanswered != before.unanswered))
                *changed = true;
            // The last word acknowledged: what failed after it (its
            // read-back, lock or check read) leaves the table whole.
            if (complete && i + 1 == kTableWords)
                *complete = VerifiedWrite::Acknowledged(sens, before, temp2TableKey(i),
                                                        static_cast<float>(shifted[at]));
            // The error goes on to the caller once the outputs are set.
            throw;
        }
        if (changed && differs) *changed = true;
        if (!written) return false;
    }
    return true;
}

double TypedNumber(const QString& text) {
    const std::optional<double> value = ventora::TypedNumber(text);
    if (!value) throw VbError::typeMismatch();
    return *value;
}

NumberRange CaseRange(const QString& caption, const QString& unit, int32_t caseValue,
                      int32_t lowest, int32_t highest) {
    return NumberRange::ofCell(
        caption, unit, lowest, highest,
        [caseValue](double word) {
            const auto raw = static_cast<int32_t>(word);
            // The range hands over a signed word, and a negative one is turned back into its
            // unsigned form before LevelText, so -10 becomes 65526.
            return M7310Exchange::LevelText(raw < 0 ? raw + 0x10000 : raw, caseValue);
        },
        [caseValue](const QString& text) {
            return ValueToRaw(Common::ParseNumber(text), caseValue);
        });
}

double CalibrationAnswer(const QString& text, const QString& what, int32_t caseValue) {
    const NumberRange range = CaseRange(what, UnitName(caseValue), caseValue).asLevel();
    const std::optional<double> value = range.answer(text);
    // The error keeps the type-mismatch number but carries the range's message.
    if (!value) throw VbError(VbError::typeMismatch().number(), range.message());
    return *value;
}

}  // namespace ventora::Functions
