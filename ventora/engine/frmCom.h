#pragma once

#include <cstdint>

#include "platform/ComPortTable.h"

namespace ventora {

// Holder of the program's own serial port, Comm1, for the direct protocol:
// fixed line settings 9600,n,8,1 and the COM number chosen in the start
// dialog (1 until then). The protocol opens and closes it around each transfer.
class frmCom {
public:
    static ComPort& Comm1();
    static int16_t CommPort();
    // Takes effect at the next open; an open port is closed first.
    static void setCommPort(int16_t comNumber);
    // The program's eight ports; tests install their own here.
    static ComPortTable& ports();
    // Closes Comm1 when it is open, ignoring errors.
    static void closeComm1();

    static constexpr const char* LineSettings = "9600,n,8,1";
};

}  // namespace ventora
