#pragma once

#include <string>
#include <vector>

#include "FrameLog.h"

// What a unit's frame log says of the exchanges it took: the tests that
// judge the program's exchanges frame by frame read it the same way.
namespace emu {

inline bool isSelect(const FrameLogEntry& e) {
    return e.direction == Direction::Received && e.note.rfind("select", 0) == 0;
}

inline bool isReady(const FrameLogEntry& e) {
    return e.direction == Direction::Sent &&
           (e.note.rfind("ready", 0) == 0 || e.note.rfind("late ready", 0) == 0);
}

// A request the unit took: what it received that is neither a select nor a
// byte it ignored.
inline bool isRequest(const FrameLogEntry& e) {
    return e.direction == Direction::Received && !isSelect(e) && e.note != "ignored";
}

inline bool isWriteOrCommand(const std::string& note) {
    return note.rfind("write ", 0) == 0 || note.rfind("command ", 0) == 0;
}

inline bool isWriteOrCommand(const FrameLogEntry& e) {
    return e.direction == Direction::Received && isWriteOrCommand(e.note);
}

// Where the own protocol went out of step from `from` on, as the unit saw
// it: a select where it waits for a request, or a byte where it waits for a
// select; empty when it never did.
inline std::string outOfStep(const std::vector<FrameLogEntry>& entries, std::size_t from) {
    bool requestDue = false;
    for (std::size_t i = from; i < entries.size(); ++i) {
        const FrameLogEntry& e = entries[i];
        if (isReady(e)) {
            requestDue = true;
        } else if (isSelect(e)) {
            if (requestDue) return "a select where a request is due, entry " + std::to_string(i);
        } else if (e.direction == Direction::Received) {
            if (e.note == "ignored")
                return "a byte where a select is due, entry " + std::to_string(i);
            requestDue = false;
        }
    }
    return {};
}

}  // namespace emu
