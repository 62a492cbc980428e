#include "ValueBoxRows.h"

namespace valueboxes {

// Both platform-5 windows read their channels through the product definition
// of configuration byte 232: channel 0 TEMP in whole degrees (format 1, or 2
// once the technician picks "F" in the temperature-unit popup), channel 1 CO2
// in ppm (format 4) measured by a 0-20000 ppm cell, channel 2 CO2 TWA in
// thousandths of a percent (format 15); frm5Chart shows its TWA value as
// channel 3, which it gives format 15 itself. Values carry an offset of 5000,
// and the windows show them without a leading blank. (A named namespace: the
// row files share one translation unit in unity builds.)
namespace p5rows {

// A 15-bit function point or alarm threshold (0..32767, less the offset:
// -5000..27767) in each channel: C -50..278, F -58..532, ppm -5000..27767,
// TWA -5..27.767 (and -4.999, the widest negative with decimals).
const std::vector<const char*> kPointTexts{"-50",   "278", "-58",    "532",   "-5000",
                                           "27767", "-5",  "27.767", "-4.999"};

// A live 16-bit value (0..65535, less the offset: -5000..60535).
const std::vector<const char*> kLiveTemperatureTexts{"-50", "605", "-58", "1122"};
const std::vector<const char*> kLiveCo2Texts{"-5000", "60535"};
const std::vector<const char*> kLiveTwaTexts{"-5", "60.535", "-4.999"};

// What a factory device may show, by channel: a temperature sensor's
// -40..85 C (-40..185 F), CO2 within the cell's 0..20000 ppm, and its TWA
// within the same 0..2 %.
constexpr Range kTemperature{-40, 185};
constexpr Range kCo2{0, 20000};
constexpr Range kTwa{0, 2};
// A function point in whichever channel the technician picks.
constexpr Range kAnyChannel{kTemperature.low, kCo2.high};

}  // namespace p5rows

const std::vector<ValueBox>& platform5Rows() {
    // clang-format off
    static const std::vector<ValueBox> rows{
        // ---- frm5, the sensor with five output functions ----
        // The configuration byte and the serial number word padded to five digits.
        {"frm5", "txbSN", {"23265535", "25565535"}, Text},
        // The ID byte shows 0..255 as read; the ID rule keeps it at 0..29.
        {"frm5", "txbID", {"255"}, {0, 29}},
        // Shift amount: code 0..31 in steps of 250 raw units without offset
        // (-3750..4000) in the shift button's channel: C -38..40, F -36..104,
        // ppm -3750..4000, TWA -3.75..4.
        {"frm5", "txbShiftBamount", {"-38", "40", "-36", "104", "-3750", "4000", "-3.75"},
         {-3750, 4000}},
        // Live values of the channel rows, each in its own channel.
        {"frm5", "txbCHact\\(0\\)", p5rows::kLiveTemperatureTexts, p5rows::kTemperature, "lblCH_Type(%1)"},
        {"frm5", "txbCHact\\(1\\)", p5rows::kLiveCo2Texts, p5rows::kCo2, "lblCH_Type(%1)"},
        {"frm5", "txbCHact\\(2\\)", p5rows::kLiveTwaTexts, p5rows::kTwa, "lblCH_Type(%1)"},
        // A and B of a function: 15-bit points in the channel its picker offers.
        {"frm5", "txbFa\\(\\d\\)", p5rows::kPointTexts, p5rows::kAnyChannel, "lblFaUnit(%1)"},
        {"frm5", "txbFb\\(\\d\\)", p5rows::kPointTexts, p5rows::kAnyChannel, "lblFbUnit(%1)"},
        // Base line word 0..65535 around 32768, 16384 per 100 %.
        {"frm5", "txbOutBaseLine\\(\\d\\)", {"-200", "200"}, {-200, 200}},
        // Integration time 2 * 2^n s of a code byte 0..255: a Single shows
        // 2^24 and up in exponent form and overflows from code 127 on.
        {"frm5", "txbOutIntTime\\(\\d\\)", {"2", "1.701412e+38", "inf"}, {2, 256}},
        // Live output word, 16384 = 100 %, shown at most 100; the simulation
        // keeps it to 0..100 too.
        {"frm5", "txbOutOut\\(\\d\\)", {"0", "100"}, Percent},
        // Trigger level byte: 0..127 = 0..100 %, bit 7 the sign.
        {"frm5", "txbDigTlevel", {"-100", "100"}, SignedPercent},
        // Trigger time byte: bits 0-6 in quarter units, 0..31.75.
        {"frm5", "txbDigTtime", {"0", "31.75"}, {0, 31.75}},

        // ---- frm5Chart, the CO2 TWA monitor ----
        {"frm5Chart", "txbSN", {"23265535", "25565535"}, Text},
        {"frm5Chart", "txbID", {"255"}, {0, 29}},
        // The variant byte (hidden); a monitor is variant 1 to 3.
        {"frm5Chart", "txbVersion", {"255"}, {1, 3}},
        // Not tied to any cell: it keeps its design text.
        {"frm5Chart", "txbShiftBamount", {"100"}, AnyNumber},
        // Live values: temperature, momentary CO2 and the TWA (channel 3).
        {"frm5Chart", "txbCHact\\(0\\)", p5rows::kLiveTemperatureTexts, p5rows::kTemperature, "lblCH_Type(%1)"},
        {"frm5Chart", "txbCHact\\(1\\)", p5rows::kLiveCo2Texts, p5rows::kCo2, "lblCH_Type(%1)"},
        {"frm5Chart", "txbCHact\\(2\\)", p5rows::kLiveTwaTexts, p5rows::kTwa, "lblCH_Type(%1)"},
        // Alarm levels, 15-bit thresholds: the pre-alarm in ppm or, with the
        // TWA choice, in the TWA's percent; the main and TWA alarms in ppm;
        // the temperature alarms in C or F.
        {"frm5Chart", "txbTolvanLevel\\(0\\)",
         {"-5000", "27767", "-5", "27.767", "-4.999"}, p5rows::kCo2},
        {"frm5Chart", "txbTolvanLevel\\([12]\\)", {"-5000", "27767"}, p5rows::kCo2},
        {"frm5Chart", "txbTolvanLevel\\([34]\\)", {"-50", "278", "-58", "532"}, p5rows::kTemperature},
        {"frm5Chart", "txbStatus\\(\\d\\)", {"OK", "ALARM"}, Text},
        {"frm5Chart", "txbTOLVANActTempAenable", {"Enabled", "Disabled"}, Text},
    };
    // clang-format on
    return rows;
}

}  // namespace valueboxes
