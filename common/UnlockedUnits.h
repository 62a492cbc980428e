#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// What locking a unit again takes, kept from the unlock so that the lock
// never has to ask the unit anything first, and what names the unit to the
// technician.
struct LockRecipe {
    bool modbus = false;     // the unlock went out over the Modbus variant
    uint8_t commandSet = 0;  // the own protocol's command set it went out in (1 or 2)
    uint8_t part = 0;        // the unit's part byte, 0 when it was not known

    bool operator==(const LockRecipe&) const = default;
};

// Which units may take EEPROM writes now. A unit is held unlocked from the
// moment it took an unlock (acknowledged it, or was sent it and its answer
// was lost, so it may have) until a lock is acknowledged; a held unit whose
// transfer then fails is left unlocked, and the next exchange with it sends
// the lock before anything else. An unlock the unit refused every time
// unlocked nothing and is not recorded. Each layer that unlocks units (the
// program's own protocol, each build of the device link) keeps one record,
// with its own idea of what names a unit.
template <class Unit>
class UnlockedUnits {
public:
    enum class State { Held, Left };

    void unlockTaken(const Unit& unit, const LockRecipe& recipe) {
        m_units[unit] = {State::Held, recipe};
    }
    void locked(const Unit& unit) { m_units.erase(unit); }
    void transferFailed(const Unit& unit) {
        const auto it = m_units.find(unit);
        if (it != m_units.end()) it->second.state = State::Left;
    }
    bool leftUnlocked(const Unit& unit) const {
        const auto it = m_units.find(unit);
        return it != m_units.end() && it->second.state == State::Left;
    }
    // Held or left: the unit may take EEPROM writes.
    bool mayBeUnlocked(const Unit& unit) const { return m_units.count(unit) != 0; }
    std::optional<LockRecipe> recipe(const Unit& unit) const {
        const auto it = m_units.find(unit);
        if (it == m_units.end()) return std::nullopt;
        return it->second.recipe;
    }

    // A unit known from elsewhere (an earlier run of the program) to be left
    // unlocked.
    void leftBefore(const Unit& unit, const LockRecipe& recipe) {
        m_units[unit] = {State::Left, recipe};
    }
    std::vector<std::pair<Unit, LockRecipe>> left() const {
        std::vector<std::pair<Unit, LockRecipe>> units;
        for (const auto& [unit, entry] : m_units)
            if (entry.state == State::Left) units.emplace_back(unit, entry.recipe);
        return units;
    }

    void clear() { m_units.clear(); }

private:
    struct Entry {
        State state;
        LockRecipe recipe;
    };
    std::map<Unit, Entry> m_units;
};
