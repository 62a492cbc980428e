#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "LineSettings.h"
#include "Transmission.h"

namespace emu {

// The device side of one protocol: takes the received bytes one at a time and
// says what to send back once a frame is complete. The emulator's line thread
// feeds it; a responder for another protocol, or a front end such as the
// production-network selector that handles its own frames and passes the rest
// on, plugs in here.
class LineResponder {
public:
    virtual ~LineResponder() = default;

    virtual std::optional<Transmission> receive(std::uint8_t byte) = 0;
    // True while a frame has begun and not ended: the line thread then
    // watches for the line falling quiet.
    virtual bool inFrame() const = 0;
    // How long the line may stay quiet inside a frame, at the line's settings.
    virtual std::chrono::microseconds frameGap(const LineSettings& line) const = 0;
    // The line stayed quiet that long inside a frame: the frame has ended,
    // and what it holds is answered or forgotten.
    virtual std::optional<Transmission> lineQuiet() = 0;
};

}  // namespace emu
