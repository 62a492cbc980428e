#pragma once

#include <memory>
#include <optional>

#include "common/Relock.h"
#include "common/UnitIdentity.h"
#include "common/UnlockedUnits.h"

namespace ventora {

// How a window reaches the unit it works: what identifies the unit its
// image was read from, the unit that answers on its line now, and the lock.
class UnitLine {
public:
    virtual ~UnitLine() = default;
    // From what the window has read; none when it cannot tell.
    virtual std::optional<UnitIdentity> shown() = 0;
    // What the window's images hold of the unit as the unit gave it (its
    // part byte and serial cells), without asking the unit: no serial number
    // when a cell of it is missing.
    virtual UnitIdentity inImages() = 0;
    // Read anew in short reads that change nothing the window holds: with
    // partOnly its part byte (and what comes with it in the same read)
    // only. Each read gives up after `attempts` attempts; none when
    // nothing answered.
    virtual std::optional<UnitIdentity> onLine(bool partOnly, int attempts) = 0;
    // The lock, to whatever unit answers, in a few attempts.
    virtual UnlockedUnits::LockAnswer sendLock() = 0;
};

// The program's own protocol on Comm1 (the older sensor windows).
std::unique_ptr<UnitLine> OwnProtocolLine();

// A device-link connection object that a window holds, of either library
// build (the client's translation unit chooses the build); none while the
// window holds none.
template <class Sensor>
class LinkLine : public UnitLine {
public:
    explicit LinkLine(const std::unique_ptr<Sensor>& sensor) : m_sensor(sensor) {}

    std::optional<UnitIdentity> shown() override {
        return m_sensor ? ImageUnit(*m_sensor) : std::nullopt;
    }
    UnitIdentity inImages() override {
        return m_sensor ? m_sensor->AdressLevel()->KnownUnit() : UnitIdentity{};
    }
    std::optional<UnitIdentity> onLine(bool partOnly, int attempts) override {
        return m_sensor ? UnitOnLine(*m_sensor, partOnly, attempts) : std::nullopt;
    }
    UnlockedUnits::LockAnswer sendLock() override {
        return m_sensor ? m_sensor->AdressLevel()->SendLock()
                        : UnlockedUnits::LockAnswer::Unanswered;
    }

private:
    const std::unique_ptr<Sensor>& m_sensor;
};

}  // namespace ventora
