#pragma once

#include <termios.h>

#include <chrono>
#include <string>

namespace emu {

// The line settings of a serial port, as the port's owner set them.
struct LineSettings {
    int baud = 9600;
    char parity = 'n';  // 'n', 'e' or 'o'
    int dataBits = 8;
    int stopBits = 1;

    // Start bit, data bits, parity bit, stop bits.
    int bitsPerCharacter() const;
    std::chrono::microseconds characterTime() const;
    // In the serial-port control's notation: "9600,n,8,1".
    std::string text() const;
    static LineSettings fromTermios(const termios& attributes);

    bool operator==(const LineSettings&) const = default;
};

}  // namespace emu
