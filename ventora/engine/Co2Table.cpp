/*
 * Builds, reads and writes the CO2 linearisation tables in the sensor image's EEPROM and converts
 * between gas values and counts with them. Point i of a table stands at count 4096·i and holds a
 * value, one two-byte word per point at base + 34·table + 2·i, with the base chosen by platform.
 * ComputeCO2Table fits the points to a Co2Model by bisection and BuildCO2Table stores them.
 * ValueToCount and CountToValue interpolate linearly between points fetched by GetTablePoint,
 * which reads missing cells from the sensor. The target and sample word functions apply each
 * platform's zero and gain corrections on top of those conversions.
 */
#include "ventora/engine/Co2Table.h"

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "ventora/engine/ImageCells.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/snscom.h"

namespace ventora {

using namespace ImageCells;

namespace {

// The count the fit gives F(0), i.e. zero concentration: 61440 = 15·4096, so the zero distances
// scaled by the corrections are measured from it.
constexpr float kZeroCount = 61440.0f;
constexpr float kCountStep = 4096.0f;
constexpr int kTableBytes = 34;
constexpr int kFirstTableBlock = 32;
constexpr int kBlockTables = 6;  // blocks 32..37

constexpr double kP5TableBase = 0;
constexpr double kP6TableBase = 308;
constexpr double kP7TableBase = 512;

// Where the image keeps table t on the connected platform; nothing on a
// platform without tables.
std::optional<double> tableBase(uint8_t platform) {
    // Platform 61 shares platform 6's layout.
    switch (platform) {
        case 5:
            return kP5TableBase;
        case 6:
        case 61:
            return kP6TableBase;
        case 7:
            return kP7TableBase;
        default:
            return std::nullopt;
    }
}

// Platform-5 tables exist only in the image, built from the definition of the
// configuration byte they belong to.
void ensureDefinition() {
    // Loads the definition only when the image's configuration byte differs from the one it was
    // built for.
    if (ConfigByte() != DefinitionConfig) LoadProductDefinition();
}

void readTable(uint8_t platform, double table) {
    // Example: platform 6, table 2 starts at 308 + 34·2 = 376.
    const double base = *tableBase(platform) + kTableBytes * table;
    const int32_t t = vb::CLng(table);
    // Tables 0..5 off platform 7 come as whole blocks 32..37; any other table is read as its
    // 34-byte range.
    if (platform != 7 && t >= 0 && t < kBlockTables) {
        ReadSensorBlock(kFirstTableBlock + t, 0.0f, 0, true, false, OnDemandTries, true);
    } else {
        ReadSensorBlock(0, static_cast<float>(base), kTableBytes, true, false, OnDemandTries, true);
    }
}

// Gas channel n's words: the target word (gain corrected) and, on platforms
// 6 and 61, the sample word (zero and gain corrected).
struct WordCell {
    bool eeprom;
    double high;
};

std::optional<WordCell> targetWordCell(uint8_t platform, uint8_t n) {
    switch (platform) {
        case 5:
            // Example: n = 2 gives RAM word 230 on platform 5, EEPROM word 48 on platform 6 and 62
            // on platform 61.
            return WordCell{false, 7.0 * n + 216};
        case 6:
            return WordCell{true, 5.0 * n + 38};
        case 61:
            return WordCell{true, 2.0 * n + 58};
        default:
            return std::nullopt;
    }
}

std::optional<WordCell> sampleWordCell(uint8_t platform, uint8_t n) {
    switch (platform) {
        case 6:
            return WordCell{true, 5.0 * n + 36};
        case 61:
            return WordCell{true, 2.0 * n + 34};
        default:
            return std::nullopt;
    }
}

float wordAt(const WordCell& cell) {
    return cell.eeprom ? eeWord(cell.high) : ramWord(cell.high);
}

bool wordValid(const WordCell& cell) {
    // A word counts as present only when both of its bytes are valid.
    if (cell.eeprom) return eeValid(cell.high) && eeValid(cell.high + 1);
    return ramValid(cell.high) && ramValid(cell.high + 1);
}

bool readWord(const WordCell& cell) {
    const int high = cell.eeprom ? eeIndex(cell.high) : ramIndex(cell.high);
    return cell.eeprom ? readEEPROM(high, 2) : readRAM(high, 2);
}

void storeWord(const WordCell& cell, float value) {
    if (cell.eeprom) {
        setEEWord(cell.high, value);
    } else {
        setRAMWord(cell.high, value);
    }
}

// The table of gas channel n: n + 1 on platform 5, else its channel's table.
double gasTable(uint8_t platform, uint8_t n) {
    if (platform == 5) return n + 1.0;
    return ChannelTable(static_cast<float>(GasChannel(n)));
}

// The gain of the sample word: platform 61 knows only the factors 1 and 2.
double sampleGain(uint8_t platform) {
    const float factor = GainFactor();
    // Any other factor counts as 1, so 1.5 gives 1.
    if (platform == 61) return factor == 2.0f ? 2.0 : 1.0;
    return factor;
}

float limitedValue(float value) {
    if (value > 65535.0f) return 65535.0f;
    if (value < 0.0f) return 0.0f;
    return value;
}

}  // namespace

std::optional<Co2TablePoints> ComputeCO2Table(const Co2Model& model, float tmax) {
    // All three of A, B and C zero means no model, so there is no table.
    if (model.A == 0.0f && model.B == 0.0f && model.C == 0.0f) return std::nullopt;
    const float ft = model.F(tmax);
    // F(tmax) equal to 1 would put every count at a zero division, so that is refused as an error.
    const long double range = 1.0L - ft;
    if (range == 0.0L) throw VbError::divisionByZero();

    Co2TablePoints points{};
    // Fills every point but the last, top down; point i is the concentration whose scaled signal
    // truncates to 4096·i.
    for (int i = TablePoints - 2; i >= 0; --i) {
        const float count = kCountStep * static_cast<float>(i);
        // Bisection from 32768 with halving steps; because F falls as x rises, a target count
        // above q means x is too high. It stops on an exact match or once the step underflows to
        // 0.
        float x = 32768.0f;
        float step = 16384.0f;
        for (;;) {
            // Yields on each pass, since one point can take many iterations.
            Clock::current().yield();
            const long double scaled =
                61440.0L * (static_cast<long double>(model.F(x)) - ft) / range;
            const float q = vb::CSng(vb::Fix(static_cast<double>(scaled)));
            if (count > q) x -= step;
            if (count < q) x += step;
            step /= 2.0f;
            if (step == 0.0f || q == count) break;
        }
        // Points hold the concentration truncated plus an offset of 5000.
        points[i] = static_cast<float>(vb::Fix(x)) + 5000.0f;
    }
    // A straight-line extension past zero concentration.
    points[16] = points[15] - (points[14] - points[15]);
    return points;
}

bool BuildCO2Table(uint8_t table, float A, float B, float C, float D, float E, float Tmax) {
    try {
        const std::optional<Co2TablePoints> points = ComputeCO2Table(Co2Model{A, B, C, D, E}, Tmax);
        if (!points) return false;
        const uint8_t platform = GetPlatform();
        // Other platforms report success without storing anything.
        if (platform != 5 && platform != 6 && platform != 61) return true;
        const double base = *tableBase(platform) + kTableBytes * static_cast<double>(table);
        for (int i = 0; i < TablePoints; ++i) setEEWord(base + 2 * i, (*points)[i]);
        return true;
    } catch (const VbError&) {
        return false;
    }
}

std::optional<int> TableFirstCell(double table) {
    const std::optional<double> base = tableBase(GetPlatform());
    if (!base) return std::nullopt;
    return eeIndex(*base + kTableBytes * table);
}

float GetTablePoint(double table, double point) {
    const uint8_t platform = GetPlatform();
    const std::optional<double> base = tableBase(platform);
    if (!base) return 0.0f;
    // Platform 5 tables come from the product definition, never from a sensor read.
    if (platform == 5) ensureDefinition();
    const int high = eeIndex(*base + kTableBytes * table + 2 * point);
    if (platform != 5 && (!eeValid(high) || !eeValid(high + 1))) readTable(platform, table);
    return eeWord(high);
}

void SetTablePoint(double table, double point, float value) {
    const uint8_t platform = GetPlatform();
    const std::optional<double> base = tableBase(platform);
    if (!base) return;
    if (platform == 5) ensureDefinition();
    setEEWord(eeIndex(*base + kTableBytes * table + 2 * point), value);
}

float ValueToCount(double table, double value) {
    try {
        double result = 0;
        for (int i = 0; i < TablePoints - 1; ++i) {
            const double p0 = GetTablePoint(table, i);
            const double p1 = GetTablePoint(table, i + 1);
            // Flat segments are skipped, which also avoids dividing by zero.
            if (p0 == p1) continue;
            if ((p0 <= value && value <= p1) || (p1 <= value && value <= p0)) {
                // Example: p0 = 5000, p1 = 5800, value 5400 at i = 3 gives 12288 + 4096·0.5 =
                // 14336.
                result = vb::RoundHalfEven(kCountStep * i + kCountStep * (value - p0) / (p1 - p0));
                break;
            }
            // A value bracketed by no segment ends as 65535; if every segment is flat it stays 0.
            result = 65535;
        }
        if (result > 65536) result = 65536;
        if (result < 0) result = 0;
        return static_cast<float>(result);
    } catch (const VbError&) {
        return 0.0f;
    }
}

float CountToValue(double table, double count) {
    try {
        double result = 0;
        for (int i = 0; i < TablePoints - 1; ++i) {
            // Takes the first segment whose upper count reaches count; a count above the last
            // segment leaves 0.
            if (kCountStep * (i + 1) < count) continue;
            const double p0 = GetTablePoint(table, i);
            const double p1 = GetTablePoint(table, i + 1);
            // Example: count 14336 at i = 3 gives p0 + 0.5·(p1 − p0).
            result = vb::RoundHalfEven(p0 + (count - kCountStep * i) / kCountStep * (p1 - p0));
            break;
        }
        return limitedValue(static_cast<float>(result));
    } catch (const VbError&) {
        return 0.0f;
    }
}

float TargetWordValue(uint8_t n) {
    try {
        const uint8_t platform = GetPlatform();
        const std::optional<WordCell> cell = targetWordCell(platform, n);
        if (!cell) return 0.0f;
        // The read reports its own failure in StatusText, which stays.
        if (!wordValid(*cell) && !readWord(*cell)) return 0.0f;
        const double w = wordAt(*cell);
        double corrected;
        if (platform == 5) {
            // A gain word of 2048 is unity: w = 57344 with gain 4096 gives 61440 − 4096·2 = 53248.
            corrected = kZeroCount - (kZeroCount - w) * GainWord(n + 1.0) / 2048.0;
        } else {
            corrected = kZeroCount - (kZeroCount - w) * GainFactor();
        }
        return CountToValue(gasTable(platform, n), static_cast<float>(corrected));
    } catch (const VbError&) {
        return 0.0f;
    }
}

std::optional<double> TargetWordFor(uint8_t n, float value) {
    const uint8_t platform = GetPlatform();
    if (!targetWordCell(platform, n)) return std::nullopt;
    if (platform == 5) {
        const double gain = GainWord(n + 1.0);
        // No word is computed on a zero gain or while StatusText holds a message.
        if (gain == 0 || !StatusText.isEmpty()) return std::nullopt;
        const double count = ValueToCount(gasTable(platform, n), value);
        // Inverse of the platform-5 correction in TargetWordValue, rounded half to even.
        return vb::RoundHalfEven(kZeroCount - (kZeroCount - count) * 2048.0 / gain);
    }
    // A gain factor of 0 (some platform-61 devices) has no inverse; the
    // word keeps what it holds.
    const double factor = GainFactor();
    if (factor == 0) return std::nullopt;
    const double count = ValueToCount(gasTable(platform, n), value);
    // Inverse of the gain-factor correction in TargetWordValue.
    return vb::RoundHalfEven(kZeroCount - (kZeroCount - count) / factor);
}

void SetTargetWordValue(uint8_t n, float value) {
    const std::optional<WordCell> cell = targetWordCell(GetPlatform(), n);
    if (!cell) return;
    const std::optional<double> w = TargetWordFor(n, value);
    // Without a computable word the cell keeps what it holds.
    if (w) storeWord(*cell, static_cast<float>(*w));
}

float SampleWordValue(uint8_t n, bool readFirst) {
    try {
        const uint8_t platform = GetPlatform();
        const std::optional<WordCell> cell = sampleWordCell(platform, n);
        if (!cell) return 0.0f;
        // Without readFirst the image word is used as it stands, valid or not.
        if (readFirst && !readWord(*cell)) return 0.0f;
        const double w = wordAt(*cell);
        const double zero = ZeroWord(GasChannel(n));
        const double corrected =
            kZeroCount - (kZeroCount - zero * w / 2048.0) * sampleGain(platform);
        // Any status text, such as from a failed read, makes the value 0.
        if (!StatusText.isEmpty()) return 0.0f;
        return CountToValue(gasTable(platform, n), static_cast<float>(corrected));
    } catch (const VbError&) {
        return 0.0f;
    }
}

void SetSampleWordValue(uint8_t n, float value) {
    const uint8_t platform = GetPlatform();
    const std::optional<WordCell> cell = sampleWordCell(platform, n);
    if (!cell) return;
    const double zero = ZeroWord(GasChannel(n));
    // A zero word has no inverse, so the cell is left unchanged.
    if (zero == 0 || !StatusText.isEmpty()) return;
    const double gain = sampleGain(platform);
    if (gain == 0) return;
    const double count = ValueToCount(gasTable(platform, n), value);
    const double corrected = kZeroCount - (kZeroCount - count) / gain;
    // Undoes the gain, then the zero scaling, of SampleWordValue.
    storeWord(*cell, static_cast<float>(corrected * 2048.0 / zero));
}

}  // namespace ventora
