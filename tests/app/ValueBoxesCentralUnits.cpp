#include "ValueBoxRows.h"

namespace valueboxes {

namespace {

// Temperatures within -40..125 C, or -40..257 F where the window shows F.
constexpr Range kTemperature{-40, 257};
// A TWA in ppm or a weight: never negative, within a signed word.
constexpr Range kSignedWordUp{0, 32767};

// frmM7310Chart shows every channel value and alarm level through the
// channel's case byte: a 16-bit word read signed, divided by the case's scale
// and decimals, shown in F when the case says so. Two configurations open the
// window: its simulated presets (the gallery and the entry "Zelvan": TEMP 1
// and TEMP 2 in hundredths, the CO2, TWA and WEIGHT cases 0, so whole
// numbers) and the factory unit live (temperatures in tenths of C, CO2 in
// hundredths of %, TWA in whole ppm, weight whole). The temperature-unit
// popup switches both temperatures between C and F and keeps their
// decimals. Each row lists the widest texts of both configurations. The
// dialogs of its menus follow.
std::vector<ValueBox> m7310Rows() {
    // clang-format off
    return {
        // TEMP 1 and TEMP 2: hundredths (presets) or tenths (factory unit) of
        // a signed word, in C or F: -327.68..327.67 C, -557.82..621.81 F,
        // -3276.8..3276.7 C, -5866.2..5930.1 F.
        {"frmM7310Chart", "txbCHact\\([06]\\)|txbTolvanLevel\\([3478]\\)",
         {"-327.68", "327.67", "-557.82", "621.81", "-3276.8", "3276.7", "-5866.2", "5930.1"},
         kTemperature},
        // Momentary CO2 and its two levels: whole (presets) or hundredths
        // (factory unit) of a signed word, in "%".
        {"frmM7310Chart", "txbCHact\\(1\\)", {"-32768", "32767", "-327.68", "327.67"}, Percent,
         "lblCH_Type(%1)"},
        {"frmM7310Chart", "txbTolvanLevel\\([01]\\)", {"-32768", "32767", "-327.68", "327.67"},
         Percent, "lblFTolvanunit(%1)"},
        // TWA CO2, its level and the weight: a whole signed word in both
        // configurations.
        {"frmM7310Chart", "txbCHact\\([25]\\)|txbTolvanLevel\\(2\\)", {"-32768", "32767"},
         kSignedWordUp},
        // A weight level shows its level word less the hysteresis word, the
        // difference read as a signed word would be: down to -98304 (0 less
        // 32768). The window writes a level below zero as 0.
        {"frmM7310Chart", "txbTolvanLevel\\([56]\\)", {"-98304", "-65535", "32767"},
         kSignedWordUp},
        // The alarm rows' states; "N/A" for an absent channel.
        {"frmM7310Chart", "txbStatus\\(\\d\\)", {"OK", "ALARM", "ERR", "N/A"}, Text},
        {"frmM7310Chart", "txbTOLVANActTempAenable", {"Enabled", "Disabled"}, Text},
        // The network ID byte shows 0..255 as read; the ID rule keeps it at 0..29.
        {"frmM7310Chart", "txbID", {"255"}, {0, 29}},
        // The configuration byte, then the serial number of three bytes
        // padded to five digits.
        {"frmM7310Chart", "txbSN", {"25516777215"}, Text},

        // The update period: a 16-bit setting, accepted from 1 second up.
        {"frmM7310Options", "txtSeconds", {"32767", "-32768"}, {1, 32767}},

        // The network ID of the model (the ID byte, 0..255); a new one is
        // accepted from 1 to 29.
        {"frmM7310SensorConfig", "txtCurrentID|txtNewID", {"255"}, {0, 29}},

        // The ABC interval in days, Round(tick * 2 / 3600 * period / 24) of
        // two words: 0..99399. A new one whose period does not fit a word is
        // refused.
        {"frmM7310ABC", "txtCurrent|txtDays", {"0", "99399"}, {0, 99399}},

        // The logger interval: the seconds of a 7-bit code (2..122880) in
        // whole minutes rounded up, 1..2048; typed minutes are read as a
        // 16-bit number.
        {"frmM7310Logger", "txtMinutes", {"2048", "32767", "-32768"}, {1, 2048}},
    };
    // clang-format on
}

// frm8Chart and frm8_2Chart (the platform-8 unit, variants 1 and 2) convert
// by fixed rules: temperatures in hundredths of C, shown in C or F as the
// temperature unit label says; momentary CO2 in thousandths of %; TWA and
// weight as they are, signed; the CO2 levels in thousandths of %, the TWA
// level as it is, from unsigned words.
std::vector<ValueBox> platform8Rows(const char* window) {
    // clang-format off
    return {
        // The temperature word: -327.68..327.67 C, -557.82..621.81 F.
        {window, "txbCHact\\(0\\)|txbTolvanLevel\\([34]\\)",
         {"-327.68", "327.67", "-557.82", "621.81"}, kTemperature},
        // Momentary CO2: a signed word in thousandths of %, -32.768..32.767.
        {window, "txbCHact\\(1\\)", {"-32.768", "32.767"}, Percent, "lblCH_Type(%1)"},
        // TWA and weight: a signed word as it is.
        {window, "txbCHact\\([25]\\)", {"-32768", "32767"}, kSignedWordUp},
        // The CO2 levels: an unsigned word in thousandths of %, 0..65.535.
        {window, "txbTolvanLevel\\([01]\\)", {"0", "65.535"}, Percent, "lblFTolvanunit(%1)"},
        // The TWA level: an unsigned word, 0..65535.
        {window, "txbTolvanLevel\\(2\\)", {"0", "65535"}, kSignedWordUp},
        {window, "txbStatus\\(\\d\\)", {"OK", "ALARM"}, Text},
        {window, "txbTOLVANActTempAenable", {"Enabled", "Disabled"}, Text},
        // The ID byte shows 0..255 as read; an edit keeps it at 0..29.
        {window, "txbID", {"255"}, {0, 29}},
        // The configuration byte, then the serial number of three bytes
        // padded to five digits.
        {window, "txbSN", {"25516777215"}, Text},
    };
    // clang-format on
}

}  // namespace

const std::vector<ValueBox>& centralUnitRows() {
    static const std::vector<ValueBox> rows = [] {
        std::vector<ValueBox> all = m7310Rows();
        for (const char* window : {"frm8Chart", "frm8_2Chart"}) {
            const std::vector<ValueBox> p8 = platform8Rows(window);
            all.insert(all.end(), p8.begin(), p8.end());
        }
        return all;
    }();
    return rows;
}

}  // namespace valueboxes
