// Compiled twice: as is for Setstore and Memlink, and through
// LibrarySendFile2.cpp for Setstore2 and Memlink2.
#include "ventora/app/LibrarySendFile.h"

#include <memory>

#include "common/VbError.h"
#include "common/WriteGate.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/UnitOnLine.h"
#include "memlink/link/clsAdressLevel.h"
#include "setstore/ISetFile.h"
#include "ventora/app/LoadedNetworkId.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/UnitIdentity.h"

namespace SETSTORE_NS {

void SendSettingsFile(const QString& fileName, int16_t port, int16_t deviceId, bool modbus,
                      const ventora::LibrarySendHooks& hooks,
                      ventora::LibrarySendOutcome& outcome) {
    outcome = {};
    auto file = std::make_unique<ISetFile>();
    auto sensor = std::make_unique<MEMLINK_NS::ISensMem>();
    bool cancelSent = false;
    auto checkCancel = [&] {
        if (cancelSent || !hooks.cancelled || !hooks.cancelled()) return;
        cancelSent = true;
        sensor->Cancel();
        file->Cancel();
    };
    QObject::connect(sensor.get(), &MEMLINK_NS::ISensMem::Action, [&](const QString& text) {
        if (hooks.action) hooks.action(text);
        checkCancel();
    });
    QObject::connect(sensor.get(), &MEMLINK_NS::ISensMem::Progress, [&](int) { checkCancel(); });
    QObject::connect(file.get(), &ISetFile::Action, [&](const QString& text) {
        if (hooks.action) hooks.action(text);
        checkCancel();
    });
    QObject::connect(file.get(), &ISetFile::Progress, [&](int value) {
        if (hooks.progress) hooks.progress(value);
        checkCancel();
    });

    file->setFileName(fileName);
    sensor->Connect(port, deviceId, 0, 0);
    // The protocol is library-wide and stays as the last user of this build
    // left it.
    sensor->setProtokoll(modbus ? MEMLINK_NS::voMB : MEMLINK_NS::voVO);
    auto written = [&sensor] { return ventora::WritesOf(*sensor->AdressLevel()); };
    const ventora::WriteCount before = written();
    constexpr int attempts = ventora::SensorWindow::UnitCheckAttempts;
    // The file goes only to the unit that answers now, read into the
    // connection object's image, so that a write that stops leaves a record
    // of the unit it may have left unlocked, and of no other. Nothing is
    // written to a unit whose serial number cannot be read.
    std::optional<ventora::UnitIdentity> sending;
    try {
        sensor->AdressLevel()->Part(true);
        sensor->SerialNumber(true);
        sending = MEMLINK_NS::ImageUnit(*sensor);
        outcome.sending = sending;
    } catch (const VbError&) {
        // Nothing answered: the writes below meet the silence themselves.
    }
    auto lookAt = [&](int tries) -> WriteGate::Look {
        const std::optional<ventora::UnitIdentity> answering =
            MEMLINK_NS::UnitOnLine(*sensor, false, tries);
        if (!sending) return {WriteGate::Look::Found::Nothing, QString(), answering};
        return ventora::LookFor(answering, *sending);
    };
    // The gate looks again before the first write: the cable may have moved
    // while the unit was read, and its reads then name no one unit.
    WriteGate gate(lookAt, attempts);
    try {
        file->setSensor(sensor.get());
        file->LoadFile(voLoadMasked, voUseFileLock, voUseFileWarning, false);
        // A device ID is given on a network only.
        ventora::KeepUnitsNetworkId(*sensor, deviceId >= 0);
        sensor->AdressLevel()->WriteToSensor(0, 0, MEMLINK_NS::voEEPROM,
                                             MEMLINK_NS::voAutoWriteMaskedAdressesToSensor);
    } catch (const VbError&) {
        outcome.reach = ventora::ReachBetween(before, written());
        outcome.lockState = sensor->EEPROMUnlockState();
        // A failure before the first write may come of another unit's
        // cells, read while the file was loaded.
        if (gate.checked()) {
            outcome.anotherUnit = gate.refusal();
            if (gate.refusal()) outcome.otherUnit = gate.look().unit;
        } else {
            const WriteGate::Look look = lookAt(attempts);
            if (look.found == WriteGate::Look::Found::Another) {
                outcome.anotherUnit = look.refusal;
                outcome.otherUnit = look.unit;
            }
        }
        outcome.end = gate.finish();
        try {
            sensor->ClosePort(sensor->ComPort());
        } catch (const VbError&) {
        }
        throw;
    }
    // The send ends with a look: its lock counts once the unit is read to be
    // the one sent to, and a unit switched in meanwhile is named.
    outcome.end = gate.finish();
    sensor->ClosePort(sensor->ComPort());
}

}  // namespace SETSTORE_NS
