#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace emu {

// Bytes the device puts on the line, with the pauses a fault asks for.
struct Transmission {
    std::vector<std::uint8_t> bytes;
    std::chrono::milliseconds before{0};
    std::chrono::milliseconds between{0};
};

}  // namespace emu
