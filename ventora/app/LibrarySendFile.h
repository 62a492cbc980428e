#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "ventora/engine/WriteOutcome.h"

// Sending a settings file through the settings-file library into a central
// unit: the file is loaded masked into a connection object's image and the
// masked EEPROM cells that differ are written, only to the unit that
// answered when the send began (the file's questions may keep the
// technician a while). One implementation, compiled for both library builds,
// in the protocol the start dialog chose. Library errors are thrown
// (VbError); the outcome then says what of the file reached the unit and
// whether the failure left its EEPROM unlocked.
namespace ventora {

struct LibrarySendOutcome {
    WriteReach reach = WriteReach::Nothing;
    UnlockedUnits::State lockState = UnlockedUnits::State::Locked;
    // The unit read when the send began, as far as it was read.
    std::optional<UnitIdentity> sending;
    // Why the writes stopped: another unit answered a look than the one
    // that answered when the send began; and that unit.
    std::optional<QString> anotherUnit;
    std::optional<UnitIdentity> otherUnit;
    // The look that ended the send did not find the unit sent to.
    std::optional<WriteGate::EndLook> end;
};

struct LibrarySendHooks {
    std::function<void(const QString&)> action;  // status texts of the libraries
    std::function<void(int)> progress;           // 0..100
    // Asked at every event of both objects; true makes the send stop at its
    // next frame with the connection object's cancel error, the unit locked.
    std::function<bool()> cancelled;
};

}  // namespace ventora

namespace setstore {
void SendSettingsFile(const QString& fileName, int16_t port, int16_t deviceId, bool modbus,
                      const ventora::LibrarySendHooks& hooks, ventora::LibrarySendOutcome& outcome);
}
namespace setstore2 {
void SendSettingsFile(const QString& fileName, int16_t port, int16_t deviceId, bool modbus,
                      const ventora::LibrarySendHooks& hooks, ventora::LibrarySendOutcome& outcome);
}
