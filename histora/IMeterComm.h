#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "histora/IMeterCommEvents.h"

namespace histora {

// The outside meter-communication component that reaches a logger's clock,
// as far as the clock handler uses it. Each call starts one step; the step's
// end is reported later (or before the call returns) through the events
// connected with setEvents: Done, Error, or gotData after a read.
class IMeterComm {
public:
    virtual ~IMeterComm() = default;

    // Connects the events to a sink; null disconnects them, after which the
    // object reports nothing more.
    virtual void setEvents(IMeterCommEvents* sink) = 0;

    // Opens the link on a serial port to one device: station 254 is the one
    // device on the line, networkX and networkY its production-network
    // position (0, 0 for none), protocol 1 the Modbus variant.
    virtual void Open(int16_t portNr, int32_t station, int32_t networkX, int32_t networkY,
                      int32_t protocol) = 0;
    // dayOfWeek: 0 Sunday ... 6 Saturday.
    virtual void SetDate(uint8_t year, uint8_t month, uint8_t day, uint8_t dayOfWeek) = 0;
    virtual void SetTime(uint8_t hours, uint8_t minutes, uint8_t seconds) = 0;
    // Requests byteCount bytes at a device address of a memory type (1 EEPROM).
    virtual void Read(int32_t address, int32_t byteCount, int32_t memoryType) = 0;
};

// Creates one communication object per operation.
using MeterCommFactory = std::function<std::shared_ptr<IMeterComm>()>;

}  // namespace histora
