#pragma once

#include <QString>
#include <array>
#include <memory>

#include "platform/ComPort.h"

// The eight serial ports of one library build, addressed by COM number 1..8.
// Each port is created on first use; tests may install ports of their own.
class ComPortTable {
public:
    ComPortTable();
    ~ComPortTable();

    // Error 340 for a number outside 1..8, like a missing control-array element.
    ComPort& port(int comNumber);
    void install(int comNumber, std::unique_ptr<ComPort> port);

    // The device behind COM number n: environment variable VENTORA_COM<n>,
    // else the per-user setting Ports/COM<n>, else the platform's own name.
    static QString deviceName(int comNumber);

    static constexpr int Size = 8;

private:
    static void checkNumber(int comNumber);
    std::array<std::unique_ptr<ComPort>, Size> m_ports;
};
