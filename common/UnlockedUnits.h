#pragma once

#include <map>
#include <optional>

// Which units may take EEPROM writes now. A unit is held unlocked from the
// moment an unlock goes out to it until a lock is acknowledged; a held unit
// whose transfer then fails is left unlocked, and the next exchange with it
// sends the lock before anything else. Each layer that unlocks units (the
// program's own protocol, each build of the device link) keeps one record,
// with its own idea of what names a unit.
template <class Unit>
class UnlockedUnits {
public:
    enum class State { Held, Left };

    void unlockSent(const Unit& unit) { m_units[unit] = State::Held; }
    void locked(const Unit& unit) { m_units.erase(unit); }
    void transferFailed(const Unit& unit) {
        const auto it = m_units.find(unit);
        if (it != m_units.end()) it->second = State::Left;
    }
    bool leftUnlocked(const Unit& unit) const {
        const auto it = m_units.find(unit);
        return it != m_units.end() && it->second == State::Left;
    }

    // What the record says of a unit, and putting that back: an unlock the
    // unit refused outright unlocked nothing.
    std::optional<State> state(const Unit& unit) const {
        const auto it = m_units.find(unit);
        if (it == m_units.end()) return std::nullopt;
        return it->second;
    }
    void restore(const Unit& unit, std::optional<State> state) {
        if (state)
            m_units[unit] = *state;
        else
            m_units.erase(unit);
    }

    void clear() { m_units.clear(); }

private:
    std::map<Unit, State> m_units;
};
