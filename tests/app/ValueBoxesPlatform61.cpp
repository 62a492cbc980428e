#include "ValueBoxRows.h"

namespace valueboxes {

// frm61 serves the platform-61 monitors and the platform-7 sensors, and one
// box name serves both, so each row lists the widest texts of both:
// - platform 61: words 0..65535 scaled by the case byte at EEPROM
//   218 + channel; the shipped images keep no offset (a set offset flag only
//   narrows the ends) and hold temperature in tenths of a degree C, O2 in
//   hundredths of a percent, CO2 in hundredths of a percent (variant 0) or
//   whole ppm (variant 1);
// - platform 7: signed words scaled by the case byte at EEPROM 792 + channel;
//   the gallery's typical sensor holds temperature and O2 in hundredths, CO2
//   in whole ppm.
// The texts carry no leading blank: the window's number texts have none.
// The platform-7 status row (txbCHact(5)) is a label of a line per
// condition; the look test shows it with every status byte.
const std::vector<ValueBox>& platform61Rows() {
    // clang-format off
    static const std::vector<ValueBox> rows{
        // The configuration byte, then the serial number padded to five
        // digits: a word on platform 61 (65535), three bytes on platform 7.
        {"frm61", "txbSN", {"25565535", "25516777215"}, Text},
        // The ID byte shows 0..255 as read; the ID rule keeps an ID at 0..29.
        {"frm61", "txbID", {"255"}, {0, 29}},
        // Temperature: platform 61 0..6553.5 (tenths), platform 7
        // -327.68..327.67 (hundredths).
        // The channel boxes show "XX" until the first measurement.
        {"frm61", "txbCHact\\(0\\)", {"6553.5", "-327.68", "327.67"}, {-40, 125}, nullptr, "XX"},
        // CO2: platform 61 0..655.35 (hundredths of %; a ppm case byte gives
        // 0..65535), platform 7 -32768..32767 ppm. No CO2 sensor measures
        // beyond 5 % (50000 ppm).
        {"frm61", "txbCHact\\(1\\)", {"655.35", "65535", "-32768", "32767"}, {0, 50000},
         "lblCH_Type(%1)", "XX"},
        // O2: platform 61 0..655.35, platform 7 -327.68..327.67 (hundredths of %).
        {"frm61", "txbCHact\\(2\\)", {"655.35", "-327.68", "327.67"}, Percent, "lblCH_Type(%1)",
         "XX"},
        // Platform-61 alarm levels, CO2 (0, 1) and O2 (2, 3): words in
        // hundredths of %, 0..655.35; a typed level is stored as a word too.
        {"frm61", "txbAlarm061Level\\(\\d\\)", {"655.35"}, Percent, "lblAlarm061Unit(%1)"},
        {"frm61", "txbAlarm061Status\\(\\d\\)", {"OK", "ALARM"}, Text},
        // Platform-7 alarm levels: a signed word in the scale of the channel
        // the technician picks (Temp, CO2, O2), as read; the window writes
        // bit 15 clear, so a factory level is 0..32767.
        {"frm61", "lblAlarm7Level\\(\\d\\)", {"-327.68", "327.67", "-32768", "32767"}, {0, 32767},
         "lblAlarm7Unit(%1)"},
        {"frm61", "txbAlarm7Status(Pre|Main)", {"OK", "ALARM"}, Text},
    };
    // clang-format on
    return rows;
}

}  // namespace valueboxes
