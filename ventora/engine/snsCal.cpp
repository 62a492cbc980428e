#include "ventora/engine/snsCal.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "ventora/engine/Co2Model.h"
#include "ventora/engine/Co2Table.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ImageCells.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberRange.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/engine/SpanTableSearch.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

namespace ventora {

using namespace ImageCells;

namespace {

constexpr double kZeroCount = 61440.0;
constexpr double kUnity = 2048.0;  // a word of 2048 is the factor 1
constexpr int kFirstTableBlock = 32;
constexpr double kSettleSeconds = 2.5;
constexpr int kSettleSliceMs = 20;

const QString kNoSignal = QStringLiteral("The sensor gives no signal, can't calibrate");
const QString kNoGain = QStringLiteral("The sensor's gain is 0, can't calibrate");
const QString kOutsideModel =
    QStringLiteral("The calibration gas doesn't fit the sensor, can't calibrate");
const QString kUnknownCalType = QStringLiteral("Unknown calibration type");
const QString kUnknownSensor = QStringLiteral("Sensor = 0, ");
const QString kFlatTable = QStringLiteral("The sensor's CO2 table holds no curve, can't calibrate");
const QString kFlatDefinitionTable =
    QStringLiteral("The product definition's CO2 table holds no curve, can't calibrate");
const QString kNoTarget = QStringLiteral("The sensor holds no fresh-air value, can't calibrate");
const QString kTemperatureOutside =
    QStringLiteral("The temperature correction doesn't fit the sensor, can't calibrate");
const QString kNoO2Calibration =
    QStringLiteral("This sensor keeps no O2 calibration, can't calibrate");

// --- Built-in sensor models of the span calibrations -------------------------

struct ModelSet {
    int set;
    double B;
    float A;
    float C;
    float D;
    float E;
};

// clang-format off
constexpr std::array kModelSets{
    ModelSet{1, -0.00185441, 0.115081f,  0.42264f,  0.114645f, 0.2415f},
    ModelSet{2, -0.00995154, 0.0717408f, 0.218223f, 0.194551f, 0.386614f},
    ModelSet{3, -0.00162505, 0.124038f,  0.390136f, 0.130051f, 0.213468f},
    ModelSet{4, -0.01291,    0.0514902f, 0.178395f, 0.173295f, 0.480166f},
};

// Platforms 6 and 61: the set by the channel's sensor type.
struct TypeChoice {
    int sensorType;
    int set;
};
constexpr std::array kSetsBySensorType{
    TypeChoice{1, 1},
    TypeChoice{2, 2},
    TypeChoice{9, 3},
};

// Platform 7: the set and gain by the sensor type in EEPROM byte 1003.
struct P7Choice {
    int sensorType;
    int set;
    int gain;
};
constexpr std::array kSetsP7{
    P7Choice{0, 1, 2},
    P7Choice{1, 2, 1},
    P7Choice{2, 3, 2},
    P7Choice{3, 4, 1},
};
// clang-format on

Co2Model modelOfSet(int set) {
    for (const ModelSet& m : kModelSets) {
        if (m.set == set) return Co2Model{m.A, static_cast<float>(m.B), m.C, m.D, m.E};
    }
    return Co2Model{};
}

std::optional<int> setOfSensorType(int type) {
    for (const TypeChoice& c : kSetsBySensorType) {
        if (c.sensorType == type) return c.set;
    }
    return std::nullopt;
}

// --- Channels and words -------------------------------------------------------

float co2Channel(uint8_t platform) {
    switch (platform) {
        case 5:
            return 1;
        case 6:
            return 11;
        case 61: {
            const float variant = GetVariant();
            return variant == 0 || variant == 1 ? 5 : 0;
        }
        default:
            return 0;
    }
}

float temperatureChannel(uint8_t platform) {
    switch (platform) {
        case 5:
            return 0;
        case 6: {
            const uint8_t config = ConfigByte();
            if (config == 0xDF) return 3;
            if (config == 0xDE || config == 0xDD) return 2;
            return 0;
        }
        case 61: {
            const float variant = GetVariant();
            return variant == 0 || variant == 1 ? 4 : 0;
        }
        case 7:
            return 4;
        default:
            return 0;
    }
}

struct WordPlace {
    bool eeprom;
    int high;
};

// Where SetZeroWord keeps a channel's zero word.
std::optional<WordPlace> zeroWordPlace(uint8_t platform, float code) {
    if (platform == 5 && code >= 0 && code < 5) return WordPlace{false, ramIndex(128 + 2.0 * code)};
    if (platform == 6 && code == 11) return WordPlace{true, 46};
    if (platform == 6 && code == 12) return WordPlace{true, 48};
    if (platform == 61 && code == 5) return WordPlace{true, 46};
    return std::nullopt;
}

// --- Transfers ---------------------------------------------------------------

// Closes the port at the end of a calibration unless the caller keeps it.
class PortAtEnd {
public:
    explicit PortAtEnd(bool keepOpen) : m_keepOpen(keepOpen) {}
    ~PortAtEnd() {
        if (!m_keepOpen) frmCom::closeComm1();
    }
    PortAtEnd(const PortAtEnd&) = delete;
    PortAtEnd& operator=(const PortAtEnd&) = delete;

private:
    bool m_keepOpen;
};

bool refuse(const QString& text) {
    StatusText = text;
    return false;
}

// A transfer or an accessor has already put its failure into StatusText.
bool failed() {
    return !StatusText.isEmpty();
}

bool reportError(const VbError& e) {
    if (StatusText.isEmpty()) StatusText = e.text();
    return false;
}

QString unknownChannel(float code) {
    return QStringLiteral("Unknown channel '") + NumberText(code) + QStringLiteral("'.");
}

void settle(double seconds) {
    Clock::current().waitSeconds(seconds, kSettleSliceMs);
}

// The exponent L of the refitted model G(x) = F(x)^L through the measured span
// point: F(span concentration)^L = Fs. Only a signal between full scale and
// zero concentration gives a model that falls as F does.
std::optional<double> spanExponent(double Fs, double Fspan) {
    if (!(Fs > 0 && Fs < 1 && Fspan > 0 && Fspan < 1)) return std::nullopt;
    const double L = std::log(Fs) / std::log(Fspan);
    if (!std::isfinite(L) || L <= 0) return std::nullopt;
    return L;
}

// A calibration word as the device keeps it: a whole 16-bit number. A word
// outside is refused, never cut to fit.
bool fitsWord(double word) {
    if (!std::isfinite(word)) return false;
    const double whole = vb::RoundHalfEven(word);
    return whole >= 0 && whole <= 65535;
}

// A factor or zero word: 0 means no signal at all to the device.
bool fitsFactor(double word) {
    return fitsWord(word) && vb::RoundHalfEven(word) >= 1;
}

// The lowest and the highest point of a table.
struct TableEnds {
    float low;
    float high;
};

TableEnds tableEnds(double table) {
    TableEnds ends{GetTablePoint(table, 0), GetTablePoint(table, 0)};
    for (int i = 1; i < TablePoints; ++i) {
        const float p = GetTablePoint(table, i);
        ends.low = std::min(ends.low, p);
        ends.high = std::max(ends.high, p);
    }
    return ends;
}

// A table whose points are all alike gives no curve to calibrate against. A
// platform-5 unit keeps no table of its own: the program computes it from
// the product definition.
std::optional<QString> flatTableRefusal(uint8_t platform, const TableEnds& ends) {
    if (ends.low != ends.high) return std::nullopt;
    return platform == 5 ? kFlatDefinitionTable : kFlatTable;
}

// A gas the table does not reach gives no count to calibrate with.
std::optional<QString> outsideTableRefusal(const TableEnds& ends, double value) {
    if (value < ends.low || value > ends.high) return kOutsideModel;
    return std::nullopt;
}

// The writes of one calibration, in order. When they stop after some of the
// calibration's cells reached the device, the sensor holds part of it: the
// technician must hear that, and whether its EEPROM is locked again.
class CalWrites {
public:
    // plural: what the calibration writes is named in the plural ("words").
    explicit CalWrites(QString what, bool plural = false)
        : m_what(std::move(what)), m_plural(plural) {}

    // Every cell of the range is sent, the EEPROM unlocked before and locked
    // after. RAM ranges are image cells. last: no write of the calibration
    // follows this one.
    bool range(bool eeprom, int start, int count, bool save, bool keepOpen, bool last = true) {
        return send(eeprom, start, count, last, [=] {
            return WriteSensorBlock(0, static_cast<float>(start), static_cast<uint8_t>(count),
                                    eeprom, save, keepOpen, true, true, true);
        });
    }
    // Table t of platforms 6 and 61 (its predefined block), with the save
    // command.
    bool table(double table, bool keepOpen, bool last = true) {
        const int t = vb::CLng(table);
        return send(true, TableFirstCell(table).value_or(0), 2 * TablePoints, last, [=] {
            return WriteSensorBlock(kFirstTableBlock + t, 0.0f, 0, true, true, keepOpen, true, true,
                                    true);
        });
    }

private:
    bool send(bool eeprom, int start, int count, bool last, const std::function<bool()>& write) {
        auto shadow = [eeprom](int cell) {
            return eeprom ? EEShadow[static_cast<size_t>(cell)]
                          : RAMShadow[static_cast<size_t>(cell)];
        };
        std::vector<float> before;
        for (int i = 0; i < count; ++i) before.push_back(shadow(start + i));
        const WriteCount rangeStart = WritesSoFar();
        if (write()) {
            m_stored = true;
            return true;
        }
        bool partly = m_stored;
        for (int i = 0; i < count && !partly; ++i) partly = shadow(start + i) != before[i];
        // Every frame of the range went in and the command ending it failed.
        const WriteReach range = ReachBetween(rangeStart, WritesSoFar());
        const bool whole = range == WriteReach::AllButLock || range == WriteReach::AllButSave;
        // A write whose answer was lost may have reached the device too.
        const WriteReach reach = ReachBetween(m_start, WritesSoFar());
        const bool perhaps = reach != WriteReach::Nothing && reach != WriteReach::NoSetting;
        std::optional<CalibrationLeft> left;
        if (whole && last)
            left = CalibrationLeft::All;
        else if (partly || whole)
            left = CalibrationLeft::Part;
        else if (perhaps)
            // A word goes in one frame: it holds all of it or none.
            left = count <= 2 && !m_stored ? CalibrationLeft::MaybeAllOrNone
                                           : CalibrationLeft::MaybePart;
        if (left) {
            const QString calibration = SensorCalibrationText(
                m_what, m_plural, *left, range,
                eeprom ? SettingsKept::InEeprom : SettingsKept::InRamUntilSaved);
            // Another unit's refusal stays in front: the window names the
            // unit the calibration's part is said of after it.
            const std::optional<QString> refused = WriteGate::refusalInForce();
            StatusText = refused ? FailedWriteText(*refused, calibration,
                                                   UnlockedUnits::State::Locked)
                                 : calibration;
        }
        // Whatever reached the device, an unlock that did is told too: any
        // of this calibration's writes may have been the one that left it.
        StatusText = WithLockState(StatusText, EEPROMUnlockState());
        return false;
    }

public:
    // What stopped the calibration after a write of it was stored (a read
    // of a later pass failed): the failure, then that the unit holds part
    // of the calibration. False, for the caller to return.
    bool stoppedAfterAWrite() {
        if (m_stored && !StatusText.isEmpty() && StatusText != CancelText())
            StatusText = FailedWriteText(
                StatusText, SensorCalibrationText(m_what, m_plural, CalibrationLeft::Part),
                EEPROMUnlockState());
        return false;
    }

private:
    QString m_what;
    bool m_plural;
    bool m_stored = false;
    WriteCount m_start = WritesSoFar();
};

bool writeZeroWord(const WordPlace& place, bool keepOpen) {
    return CalWrites(QStringLiteral("zero word"))
        .range(place.eeprom, place.high, 2, true, keepOpen);
}

// --- CO2 span of platform 5 ---------------------------------------------------

bool span5(float span) {
    const TableEnds ends = tableEnds(1);
    if (failed()) return false;
    if (const auto refusal = flatTableRefusal(5, ends)) return refuse(*refusal);
    if (const auto refusal = outsideTableRefusal(ends, span)) return refuse(*refusal);
    float oldGain = GainWord(1);
    const float zero = ZeroWord(1);
    const float target = TargetWordValue(0);
    const float raw = RawSignal(1);
    const double temperature = DetectorTemp();
    const double coefficient = TempCoefficient(1) - 127.0;
    if (failed()) return false;
    if (raw == 0) return refuse(kNoSignal);

    const double count = ValueToCount(1, span);
    const double zeroSignal = kZeroCount - zero * static_cast<double>(raw) / kUnity;
    const double temperatureGain = (coefficient * temperature / 32 + kUnity) / kUnity;
    if (zeroSignal == 0 || temperatureGain == 0) return refuse(kOutsideModel);
    const double gain = (kZeroCount - count) * kUnity / zeroSignal / temperatureGain;
    // A sensor that does not see the span gas gives a gain past any word.
    if (!fitsFactor(gain)) return refuse(kOutsideModel);

    float word = static_cast<float>(gain);
    SetGainWord(1, false, false, word);
    // The target word keeps its value under the new gain, and the device
    // must hold that word to show it: a gain under which it leaves its cell
    // is refused before anything is sent.
    const std::optional<double> targetWord = TargetWordFor(0, target);
    if (failed()) return false;
    if (targetWord && !fitsWord(*targetWord)) {
        SetGainWord(1, false, false, oldGain);
        return refuse(kOutsideModel);
    }
    CalWrites writes(QStringLiteral("gain and target words"), true);
    if (!writes.range(false, ramIndex(136 + 2.0), 2, true, false, false)) return false;
    SetTargetWordValue(0, target);
    if (failed()) return false;
    return writes.range(false, 216, 2, true, false);
}

// --- CO2 span of platforms 6 and 61 -------------------------------------------

bool span6(float code, float span, bool keepOpen) {
    const std::optional<int> set = setOfSensorType(ChannelType(code));
    if (!set) return refuse(kUnknownSensor);
    const Co2Model model = modelOfSet(*set);

    const double gainFactor = GainFactor();
    const double zero = ZeroWord(code);
    const double temperature = DetectorTemp();
    const double coefficient = TempCoefficient(code) - 127.0;
    if (failed()) return false;
    if (gainFactor == 0) return refuse(kNoGain);

    const double table = ChannelTable(code);
    const double Fspan = model.F(span - 5000.0f);
    CalWrites writes(QStringLiteral("CO2 table"));
    for (int pass = 0; pass < 2; ++pass) {
        const float raw = RawSignal(code);
        // The first pass's table may be in the unit already.
        if (failed()) return writes.stoppedAfterAWrite();
        if (raw == 0) return refuse(kNoSignal);
        const double s = kZeroCount - (kZeroCount - zero * raw / kUnity) *
                                          (coefficient * temperature + kUnity) * gainFactor /
                                          kUnity;
        const double Fs = ((gainFactor - 1) + s / kZeroCount) / gainFactor;
        const std::optional<double> L = spanExponent(Fs, Fspan);
        if (!L) return refuse(kOutsideModel);
        const auto points = SearchSpanPoints(model, *L, [gainFactor](double k) {
            return ((gainFactor - 1) + k / kZeroCount) / gainFactor;
        });
        if (!points) return refuse(kOutsideModel);

        Co2TablePoints values{};
        for (int i = 0; i < 15; ++i)
            values[i] = static_cast<float>(vb::Fix((*points)[i])) + 5000.0f;
        values[15] = 5000.0f;
        values[16] = values[15] - (values[14] - values[15]);
        for (const float v : values)
            if (!fitsWord(v)) return refuse(kOutsideModel);
        for (int i = 0; i < TablePoints; ++i) SetTablePoint(table, i, values[i]);
        if (!writes.table(table, keepOpen, pass == 1)) return false;

        settle(kSettleSeconds);
        ChannelValue(code, false);
    }
    return true;
}

}  // namespace

bool CalCO2Zero(float code, bool keepOpen, int32_t calType, const QString& reference) {
    PortAtEnd port(keepOpen);
    try {
        if (calType < 0 || calType > 2) return refuse(kUnknownCalType);
        const uint8_t platform = GetPlatform();
        if (failed()) return false;

        if (platform == 7 && code == DefaultChannel) {
            if (!readRAM(40, 2)) return false;
            const double raw = ramWord(40);
            if (raw == 0) return refuse(kNoSignal);
            const double zero = vb::Fix(kZeroCount / raw * kUnity);
            if (!fitsFactor(zero)) return refuse(kOutsideModel);
            setEEWord(14, static_cast<float>(zero));
            return CalWrites(QStringLiteral("zero word")).range(true, 14, 2, false, keepOpen);
        }

        const float channel = code == DefaultChannel ? co2Channel(platform) : code;
        const std::optional<WordPlace> place = zeroWordPlace(platform, channel);
        if (!place) return refuse(unknownChannel(channel));
        const float raw = RawSignal(channel);
        if (failed()) return false;
        if (raw == 0) return refuse(kNoSignal);

        double zero;
        if (calType == static_cast<int32_t>(CalType::ZeroGas)) {
            zero = vb::Fix(125829120.0 / raw);
        } else {
            const bool freshAir = calType == static_cast<int32_t>(CalType::FreshAir);
            const double table = ChannelTable(channel);
            const TableEnds ends = tableEnds(table);
            if (failed()) return false;
            // Without a curve the fresh-air value reads as none as well:
            // the table is what is missing.
            if (const auto refusal = flatTableRefusal(platform, ends)) return refuse(*refusal);
            const float value =
                freshAir ? TargetWordValue(0) : TextToValue(reference, channel, false);
            if (failed()) return false;
            if (freshAir && value == 0) return refuse(kNoTarget);
            if (const auto refusal = outsideTableRefusal(ends, value)) return refuse(*refusal);
            const double count = ValueToCount(table, value);
            double corrected = count;
            if (platform == 5) {
                const double gain = GainWord(channel);
                if (failed()) return false;
                if (gain == 0) return refuse(kNoGain);
                corrected = vb::RoundHalfEven(kZeroCount - (kZeroCount - count) * kUnity / gain);
            } else {
                const double factor = GainFactor();
                if (failed()) return false;
                if (factor == 0) return refuse(kNoGain);
                corrected = vb::RoundHalfEven(kZeroCount - (kZeroCount - count) / factor);
            }
            zero = vb::Fix(corrected * kUnity / raw);
        }
        if (!fitsFactor(zero)) return refuse(kOutsideModel);
        float word = static_cast<float>(zero);
        SetZeroWord(channel, false, keepOpen, word);
        return writeZeroWord(*place, keepOpen);
    } catch (const VbError& e) {
        return reportError(e);
    }
}

bool CalCO2Span(float code, const QString& spanValue, bool keepOpen) {
    PortAtEnd port(keepOpen);
    try {
        const uint8_t platform = GetPlatform();
        if (failed()) return false;
        const float span = Common::ParseNumber(spanValue);
        if (platform == 5) return span5(span);
        if (platform == 6 || platform == 61) return span6(code, span, keepOpen);
        return true;
    } catch (const VbError& e) {
        return reportError(e);
    }
}

bool CalCO2SpanP7(float spanValue) {
    // The reads keep the port open for the next; any failure closes it.
    PortAtEnd port(false);
    try {
        if (!readEEPROM(1003, 1, true)) return false;
        const int sensorType = static_cast<int>((bitsOf(ee(1003)) & 0xF0) >> 4);
        const P7Choice* choice = nullptr;
        for (const P7Choice& c : kSetsP7) {
            if (c.sensorType == sensorType) choice = &c;
        }
        if (!choice) return refuse(kUnknownSensor);
        const Co2Model model = modelOfSet(choice->set);

        if (!readEEPROM(14, 2, true) || !readEEPROM(881, 2, true) || !readEEPROM(976, 2, true) ||
            !readRAM(42, 2, true) || !readRAM(40, 2, true) || !readEEPROM(580, 34, false))
            return false;
        const double zero = eeWord(14);
        const double coefficient = Common::ToSigned8(ee(881));
        const double temperature = Common::ToSigned16(ramWord(42));
        const double raw = ramWord(40);
        if (raw == 0) return refuse(kNoSignal);

        const double zeroSignal = kZeroCount - raw * zero / kUnity;
        const double temperatureGain = coefficient * temperature + kUnity;
        double Fs;
        if (choice->gain == 1) {
            const double s = kZeroCount - zeroSignal * temperatureGain / 2048;
            Fs = s / kZeroCount;
        } else {
            const double s = kZeroCount - zeroSignal * temperatureGain / 1024;
            Fs = (s / kZeroCount + 1) / 2;
        }
        const std::optional<double> L = spanExponent(Fs, model.F(spanValue));
        if (!L) return refuse(kOutsideModel);
        const int gain = choice->gain;
        const auto points = SearchSpanPoints(model, *L, [gain](double k) {
            return gain == 1 ? k / kZeroCount : (k / kZeroCount + 1) / 2;
        });
        if (!points) return refuse(kOutsideModel);

        Co2TablePoints values{};
        for (int i = 0; i < 15; ++i) values[i] = static_cast<float>(vb::Fix((*points)[i]));
        values[15] = 0.0f;
        values[16] = values[15] - (values[14] - values[15]);
        for (const float v : values)
            if (v < -32768 || v > 32767) return refuse(kOutsideModel);
        for (int i = 0; i < TablePoints; ++i)
            setEEWord(580 + 2 * i, Common::ToUnsigned16(values[i]));
        CalWrites writes(QStringLiteral("CO2 table"));
        return writes.range(true, 580, 34, false, false, false) &&
               writes.range(true, 976, 2, false, false);
    } catch (const VbError& e) {
        return reportError(e);
    }
}

bool CalTempZero(float reference, float code, bool keepOpen) {
    PortAtEnd port(keepOpen);
    try {
        const uint8_t platform = GetPlatform();
        if (failed()) return false;
        const float channel = code == DefaultChannel ? temperatureChannel(platform) : code;
        const float wanted = TextToValue(NumberText(reference), channel, false);
        ChannelValue(channel, false);
        const float reading = ChannelValue(channel, false);
        if (failed()) return false;

        switch (platform) {
            case 5: {
                const std::optional<WordPlace> place = zeroWordPlace(platform, channel);
                if (!place) return refuse(unknownChannel(channel));
                const float zero = ZeroWord(channel);
                if (failed()) return false;
                float word = zero + (wanted - reading);
                if (!fitsWord(word)) return refuse(kTemperatureOutside);
                SetZeroWord(channel, false, false, word);
                return writeZeroWord(*place, false);
            }
            case 6:
            case 61: {
                const double table = ChannelTable(channel);
                const float offset = wanted - reading;
                Co2TablePoints points{};
                for (int i = 0; i < TablePoints; ++i) points[i] = GetTablePoint(table, i) + offset;
                if (failed()) return false;
                for (const float p : points)
                    if (!fitsWord(p)) return refuse(kTemperatureOutside);
                for (int i = 0; i < TablePoints; ++i) SetTablePoint(table, i, points[i]);
                return CalWrites(QStringLiteral("temperature table")).table(table, false);
            }
            case 7: {
                // Temperatures are signed 16-bit words here: a corrected point
                // must stay within what such a word holds.
                const double offset = Common::ToSigned16(wanted) - Common::ToSigned16(reading);
                Co2TablePoints points{};
                for (int i = 0; i < TablePoints; ++i) {
                    const double point = Common::ToSigned16(GetTablePoint(0, i)) + offset;
                    if (point < -32768 || point > 32767) return refuse(kTemperatureOutside);
                    points[i] = Common::ToUnsigned16(static_cast<float>(point));
                }
                if (failed()) return false;
                for (int i = 0; i < TablePoints; ++i) SetTablePoint(0, i, points[i]);
                return CalWrites(QStringLiteral("temperature table"))
                    .range(true, 512, 34, false, false);
            }
            default:
                return true;
        }
    } catch (const VbError& e) {
        return reportError(e);
    }
}

// The O2 calibration cells are those of platform 7; another platform keeps
// other settings there (or has no such cell at all).
bool keepsO2Calibration() {
    const uint8_t platform = GetPlatform();
    if (failed()) return false;
    return platform == 7 || refuse(kNoO2Calibration);
}

bool CalO2Zero() {
    try {
        if (!keepsO2Calibration()) return false;
        if (!readRAM(38, 2)) return false;
        if (ramWord(38) == 0) return refuse(kNoSignal);
        EEImage[760] = RAMImage[38];
        EEImage[761] = RAMImage[39];
        return CalWrites(QStringLiteral("O2 zero word")).range(true, 760, 2, false, false);
    } catch (const VbError& e) {
        return reportError(e);
    }
}

bool CalO2Span(float reference) {
    try {
        if (!keepsO2Calibration()) return false;
        if (!readRAM(38, 2)) return false;
        const double raw = ramWord(38);
        if (raw == 0) return refuse(kNoSignal);
        const double count = ValueToCount(4, reference);
        if (failed()) return false;
        const double gain = count * kUnity / raw;
        if (!fitsFactor(gain)) return refuse(kOutsideModel);
        setEEWord(0, static_cast<float>(gain));
        return CalWrites(QStringLiteral("O2 gain word")).range(true, 0, 2, false, false);
    } catch (const VbError& e) {
        return reportError(e);
    }
}

namespace {

QString answerName(CalAnswer what) {
    switch (what) {
        case CalAnswer::Temperature:
            return QStringLiteral("Temperature");
        case CalAnswer::CO2Concentration:
            return QStringLiteral("CO2 concentration");
        case CalAnswer::SpanGas:
            return QStringLiteral("Span gas concentration");
        case CalAnswer::O2Reading:
            return QStringLiteral("O2 reading");
    }
    return QString();
}

}  // namespace

bool CalAnswerFits(CalAnswer what, const QString& answer, float code) {
    try {
        const uint8_t platform = GetPlatform();
        if (failed()) return false;
        float channel = code;
        if (code == DefaultChannel) {
            if (what == CalAnswer::Temperature)
                channel = temperatureChannel(platform);
            else
                channel = platform == 7 ? 5 : co2Channel(platform);
        }
        // What the channel's cell holds, through its conversion; platform 7
        // keeps signed words. What is asked for is always a level: a
        // temperature, or a gas that is never below 0.
        const bool signedWords = platform == 7;
        const QString unit = UnitText(channel);
        if (failed()) return false;
        const NumberRange range =
            ChannelWordRange(answerName(what), unit, channel, signedWords ? -32768 : 0,
                             signedWords ? 32767 : 65535, signedWords)
                .asLevel();
        if (failed()) return false;
        if (range.answer(answer)) return true;
        return refuse(range.message());
    } catch (const VbError& e) {
        return reportError(e);
    }
}

}  // namespace ventora
