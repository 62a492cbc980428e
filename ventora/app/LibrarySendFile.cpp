// Compiled twice: as is for Setstore and Memlink, and through
// LibrarySendFile2.cpp for Setstore2 and Memlink2.
#include "ventora/app/LibrarySendFile.h"

#include <functional>
#include <memory>
#include <utility>

#include "common/AnswerWatch.h"
#include "common/VbError.h"
#include "common/WriteGate.h"
#include "common/clsErrors.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/UnitOnLine.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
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
    // The cancel goes to the connection object alone: it stops the send at
    // its next frame, the file's questions and reads among them, and the
    // send then locks the unit. The file object's own cancel would outlive
    // a load it came too late for and stop the next file this build saves
    // or loads (a window's Save). While the link holds cancels off (a look
    // at the unit, the lock after a failed write) it waits: handed on then,
    // it would be lost.
    bool cancelSent = false;
    auto checkCancel = [&] {
        if (cancelSent || !hooks.cancelled || !hooks.cancelled() ||
            MEMLINK_NS::CancelHeld::active())
            return;
        cancelSent = true;
        sensor->Cancel();
    };
    // Every attempt of every exchange reports here, so that a cancel stops
    // the send at its next attempt, also while one exchange retries a unit
    // that does not answer and no event of the objects comes.
    class CancelAtEachAttempt : public AnswerWatch {
    public:
        explicit CancelAtEachAttempt(std::function<void()> check)
            : m_check(std::move(check)), m_previous(AnswerWatch::setCurrent(this)) {}
        ~CancelAtEachAttempt() override { AnswerWatch::setCurrent(m_previous); }
        CancelAtEachAttempt(const CancelAtEachAttempt&) = delete;
        CancelAtEachAttempt& operator=(const CancelAtEachAttempt&) = delete;
        void attemptFailed() override {
            if (m_previous) m_previous->attemptFailed();
            m_check();
        }
        void answered() override {
            if (m_previous) m_previous->answered();
            m_check();
        }

    private:
        const std::function<void()> m_check;
        AnswerWatch* const m_previous;
    };
    const CancelAtEachAttempt watch(checkCancel);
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
    } catch (const VbError& e) {
        // Nothing answered: the writes below meet the silence themselves.
        // A cancel ends the send here, before anything went out.
        if (e.number() == MemlinkError::Cancel) {
            try {
                sensor->ClosePort(sensor->ComPort());
            } catch (const VbError&) {
            }
            throw;
        }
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
