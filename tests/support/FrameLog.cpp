/*
 * Keeps every frame with its direction, bytes, note and steady-clock time in one vector guarded by
 * a single mutex, so one thread can record while others read. record appends under the lock, wakes
 * waiters on the condition variable, then calls the observer outside the lock. Readers get copies,
 * not references, and dump formats a snapshot one line per entry.
 */
#include "FrameLog.h"

#include <cstdio>

namespace emu {

void FrameLog::record(Direction direction, std::vector<std::uint8_t> bytes, std::string note) {
    FrameLogEntry entry{direction, std::move(bytes), std::move(note),
                        std::chrono::steady_clock::now()};
    // The observer is copied under the lock so a concurrent setObserver cannot swap it mid-call.
    // It runs unlocked because std::mutex is not recursive, so an observer may call back into the
    // log.
    Observer observer;
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(entry);
        observer = m_observer;
    }
    m_grown.notify_all();
    if (observer) observer(entry);
}

std::vector<FrameLogEntry> FrameLog::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::vector<std::uint8_t>> FrameLog::frames(Direction direction) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::vector<std::uint8_t>> result;
    for (const FrameLogEntry& entry : m_entries)
        if (entry.direction == direction) result.push_back(entry.bytes);
    return result;
}

std::size_t FrameLog::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void FrameLog::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

bool FrameLog::waitForSize(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wake-ups and is checked again at the deadline, so
    // reaching count exactly at the time-out still returns true.
    return m_grown.wait_for(lock, timeout, [&] { return m_entries.size() >= count; });
}

std::string FrameLog::format(const FrameLogEntry& entry) {
    std::string line = entry.direction == Direction::Received ? "<-" : "->";
    // " %02X" writes three characters plus the terminator, e.g. byte 254 gives " FE".
    char hex[4];
    for (std::uint8_t b : entry.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        line += hex;
    }
    if (!entry.note.empty()) line += "  " + entry.note;
    return line;
}

std::string FrameLog::dump() const {
    std::string text;
    for (const FrameLogEntry& entry : entries()) text += format(entry) + "\n";
    return text;
}

void FrameLog::setObserver(Observer observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

}  // namespace emu
