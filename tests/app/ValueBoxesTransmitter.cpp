#include "ValueBoxRows.h"

namespace valueboxes {

// frm6 serves the platform-6 transmitter-controllers, variants 0 to 5, one
// row per box for all of them. The shipped images' case bytes (EEPROM 218 +
// channel) give the units and decimals: outputs 0, 1, 9, 10 and RH 6, 7 in
// whole % without offset (0x14); temperatures 2, 3, 8 in hundredths of C
// with the 5000 offset (0x86); AH 4, 5 in tenths of g/kg (0x1B); CO2 11 and
// CO 12 in whole ppm with the offset (0x90); the error byte 13 as it is. The
// device has Temp 1 (2), RH 1 (6), CO2 (11) and the error byte (13), besides
// its outputs (variant 2 leaves Temp 1 out and shows channel 10, "CO", in %).
//
// Ranges: temperatures within -50 C (the lowest an offset word holds) and
// 100 C, CO2 within 0..10000 ppm (the widest transmitter range); a box whose
// unit label shows "%" keeps to 0..100 besides.
const std::vector<ValueBox>& transmitterRows() {
    // clang-format off
    static const std::vector<ValueBox> rows{
        // The configuration byte of platform 6 (at most 223) and the serial
        // word padded to five digits.
        {"frm6", "txbSN", {"22365535"}, Text},
        // The ID byte shows 0..255 as read; the ID rule keeps it at 0..29.
        {"frm6", "txbID", {"0", "255"}, {0, 29}},
        // A live 16-bit channel word in its row's case: % 0..65535,
        // -50..605.35 C, 0..6553.5 g/kg, -5000..60535 ppm, the error byte
        // 0..255.
        {"frm6", "txbCHact\\(\\d\\)",
         {"0", "65535", "-50", "-49.99", "605.35", "6553.5", "-5000", "60535", "255"},
         {-50, 10000}, "lblCH_Type(%1)"},
        // A 15-bit function point in the case of the input channel the picker
        // offers (Temp 1, RH 1, Out 3, Out 4 or CO, CO2, Error): -50..277.67 C,
        // 0..32767 %, -5000..27767 ppm, 0..32767 for the error byte.
        {"frm6", "txbFa\\(\\d\\)",
         {"-50", "-49.99", "277.67", "0", "32767", "-5000", "27767"},
         {-50, 10000}, "lblFaUnit(%1)"},
        {"frm6", "txbFb\\(\\d\\)",
         {"-50", "-49.99", "277.67", "0", "32767", "-5000", "27767"},
         {-50, 10000}, "lblFbUnit(%1)"},
        // Integration times 2 * 2^n over the three bits: 2..256 s.
        {"frm6", "txbOutIntTime\\(\\d\\)", {"2", "256"}, {2, 256}},
        {"frm6", "txbOutV1IntTime(VAV)?", {"2", "256"}, {2, 256}},
        // The baseline byte shows -200..198; a commit writes back at most
        // "200" or "-200" before it shows the byte again.
        {"frm6", "txbOutBaseLine\\(\\d\\)", {"-200", "198", "200"}, {-200, 200}},
        // An output's live word in % (0..65535), or the simulated 0..100.
        {"frm6", "txbOutOut\\(\\d\\)", {"0", "65535", "100"}, Percent},
        {"frm6", "txbOutV1Out(VAV)?", {"0", "65535"}, Percent},
        {"frm6", "txbV4Out[12]Out", {"0", "65535"}, Percent},
        {"frm6", "txb6v3AN\\(\\d\\)", {"0", "65535", "100"}, Percent},
        // Level bytes: -100..100 %.
        {"frm6", "txbDig(T)?[Ll]evel", {"-100", "100"}, SignedPercent},
        // The trigger time: seven bits, 0..127.
        {"frm6", "txbDigTtime", {"0", "127"}, {0, 127}},
        // Set-point words (16 bits, no offset in the word's 5000): CO2
        // -5000..60535 ppm, temperature -50..605.35 C.
        {"frm6", "txbSetPV1CO2|txbV4SetPCO2", {"-5000", "60535"}, {0, 10000}},
        {"frm6", "txbSetPV1Temp|txbV4SetPtemp", {"-50", "-49.99", "605.35"}, {-50, 100}},
        // The VAV limits as the show-back gives them from the baseline bytes
        // (-200..198 each): the maximum a + 100 is -100..298, the minimum
        // b - |a| is -400..198; leaving a box limits it to 0..100.
        {"frm6", "txbUseMax", {"-100", "298", "0", "100"}, Percent},
        {"frm6", "txbUseMin", {"-400", "198", "0", "100"}, Percent},
        // P4's B point less its A point, both -50..277.67 C: -327.67..327.67;
        // a proportional range, never negative on a factory device, at most
        // the sensible temperature span.
        {"frm6", "txbV4PrangeVentTemp", {"-327.67", "327.67"}, {0, 150}},
        // P2's B point: -50..277.67 C.
        {"frm6", "txbV4PrangeCoolTemp", {"-50", "-49.99", "277.67"}, {0, 150}},
        // P3's B point: -5000..27767 ppm.
        {"frm6", "txbV4PrangeVentCO2", {"-5000", "27767"}, {0, 10000}},
        // Out 2's baseline byte, -200..198, the minimum ventilation in %.
        {"frm6", "txbV4MinVent", {"-200", "198"}, Percent},
        // The jumper values from the six CO2 functions' points (-5000..27767
        // ppm, the jumper transmitter's input bytes): C, F, G are B points, D
        // the centre of P2.
        {"frm6", "txb6v3(C|F|G1|G2|D1|D2)", {"-5000", "27767"}, {0, 10000}},
        // A and I are points scaled by C / 100: -5000 * 27767 / 100 up to
        // 27767 * 27767 / 100.
        {"frm6", "txb6v3(A1|A2|I)", {"-1388350", "7710063"}, {0, 10000}},
        // B, E and K come from halving searches that start at 0 with a step of
        // 9999: within -19998..19998.
        {"frm6", "txb6v3(B|E|K)", {"-19998", "19998"}, {0, 10000}},
    };
    // clang-format on
    return rows;
}

}  // namespace valueboxes
