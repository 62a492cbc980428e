#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace emu {

// A disturbance of one exchange (select and ready byte, then request and
// reply). The request itself is still carried out: only what travels back
// on the line is disturbed, except that a device that never gave its ready
// byte never sees the request, and one that refuses it does not carry it out.
enum class FaultKind {
    None,            // a clean exchange, to let others pass before a fault
    NoReady,         // the select goes unanswered
    WrongReady,      // the select is answered with bytes[0] (default 0x15)
    LateReady,       // the ready byte comes after delay
    NoReply,         // the request goes unanswered
    WrongAck,        // the reply's first byte becomes bytes[0] (default 0x15)
    BadChecksum,     // a read reply's checksum is off by one (no effect on a lone ack)
    ShortReply,      // the reply's last byte is missing
    LongReply,       // bytes (default 0x00) follow the reply
    GarbageBefore,   // bytes (default 0xFF, 0x00) precede the reply
    SlowBytes,       // delay between the bytes of the reply
    LateReply,       // the reply comes after delay
    VerifyMismatch,  // the next EEPROM write, whenever it comes, stores every byte inverted
    ShortError,      // Modbus: the reply becomes function, code bytes[0] (default 2)
    Exception,       // Modbus: the reply becomes the exception with code bytes[0] (default 4)
    Refused,         // the request is not carried out but refused: a NAK, over Modbus the
                     // exception with code bytes[0] (default 4)
};

struct Fault {
    FaultKind kind = FaultKind::None;
    std::chrono::milliseconds delay{50};
    std::vector<std::uint8_t> bytes{};
};

const char* faultName(FaultKind kind);

}  // namespace emu
