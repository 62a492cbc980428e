/*
 * Converts a port's termios attributes into the emulator's line settings and derives timing from
 * them. fromTermios maps the output speed code through a table and decodes parity, data bits and
 * stop bits from the control flags. characterTime turns the resulting bit count into a duration
 * that is rounded up.
 */
#include "LineSettings.h"

#include <array>
#include <utility>

namespace emu {

namespace {

// clang-format off
constexpr std::array<std::pair<speed_t, int>, 19> kSpeeds{{
    {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},
    {B200, 200},     {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},   {B9600, 9600},   {B19200, 19200}, {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
}};
// clang-format on

int baudOf(speed_t speed) {
    // Linear search over the table; a speed code the table lacks gives 0, and characterTime turns
    // a baud of 0 or less into a zero duration.
    for (const auto& [code, baud] : kSpeeds)
        if (code == speed) return baud;
    return 0;
}

int dataBitsOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
        case CS5:
            return 5;
        case CS6:
            return 6;
        case CS7:
            return 7;
        default:
            return 8;
    }
}

}  // namespace

int LineSettings::bitsPerCharacter() const {
    // For 8n1 this is 1 + 8 + 0 + 1 = 10 bits; for 7e2 it is 1 + 7 + 1 + 2 = 11.
    return 1 + dataBits + (parity == 'n' ? 0 : 1) + stopBits;
}

std::chrono::microseconds LineSettings::characterTime() const {
    if (baud <= 0) return std::chrono::microseconds{0};
    // Rounds up: 10 bits at 9600 baud gives 10,009,599 / 9600 = 1042 µs rather than 1041.
    return std::chrono::microseconds{(bitsPerCharacter() * 1'000'000LL + baud - 1) / baud};
}

std::string LineSettings::text() const {
    return std::to_string(baud) + "," + parity + "," + std::to_string(dataBits) + "," +
           std::to_string(stopBits);
}

LineSettings LineSettings::fromTermios(const termios& attributes) {
    LineSettings settings;
    settings.baud = baudOf(cfgetospeed(&attributes));
    const tcflag_t cflag = attributes.c_cflag;
    settings.parity = !(cflag & PARENB) ? 'n' : (cflag & PARODD) ? 'o' : 'e';
    settings.dataBits = dataBitsOf(cflag);
    settings.stopBits = (cflag & CSTOPB) ? 2 : 1;
    return settings;
}

}  // namespace emu
