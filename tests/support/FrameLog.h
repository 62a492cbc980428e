#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

enum class Direction { Received, Sent };

struct FrameLogEntry {
    Direction direction = Direction::Received;
    std::vector<std::uint8_t> bytes;
    std::string note;  // what the device made of it: "select", "read RAM 300 x2", "ack" ...
    std::chrono::steady_clock::time_point at;
};

// Every frame the device received and sent, in order. Written by the
// emulator's thread, read by tests on theirs.
class FrameLog {
public:
    using Observer = std::function<void(const FrameLogEntry&)>;

    void record(Direction direction, std::vector<std::uint8_t> bytes, std::string note = {});

    std::vector<FrameLogEntry> entries() const;
    std::vector<std::vector<std::uint8_t>> frames(Direction direction) const;
    std::size_t size() const;
    void clear();
    // Blocks until the log holds at least count entries; false when timeout passed first.
    bool waitForSize(std::size_t count, std::chrono::milliseconds timeout) const;
    // One line per entry ("<- FE  select"), for failure messages and the console.
    std::string dump() const;
    static std::string format(const FrameLogEntry& entry);

    // Called on the recording thread after each entry (outside the log's lock).
    void setObserver(Observer observer);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_grown;
    std::vector<FrameLogEntry> m_entries;
    Observer m_observer;
};

}  // namespace emu
