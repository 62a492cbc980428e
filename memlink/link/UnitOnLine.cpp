#include "memlink/link/UnitOnLine.h"

#include "common/AnswerWatch.h"
#include "common/VbError.h"
#include "common/WriteGate.h"
#include "memlink/link/AdressLevelShared.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdress.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS {

namespace {

// Lets a read give up after a few attempts without an accepted reply: the
// connection object is cancelled, which ends its transfer at the next
// attempt. Every report goes on to the watch in force before, so that a
// window's poll still shows a unit that is not answering.
class AttemptLimit : public AnswerWatch {
public:
    AttemptLimit(ISensMem& sensor, int attempts)
        : m_sensor(sensor), m_attempts(attempts), m_previous(AnswerWatch::setCurrent(this)) {}
    ~AttemptLimit() override { AnswerWatch::setCurrent(m_previous); }
    AttemptLimit(const AttemptLimit&) = delete;
    AttemptLimit& operator=(const AttemptLimit&) = delete;

    void attemptFailed() override {
        if (m_previous) m_previous->attemptFailed();
        if (++m_failed >= m_attempts) m_sensor.Cancel();
    }
    void answered() override {
        if (m_previous) m_previous->answered();
        m_failed = 0;
    }

private:
    ISensMem& m_sensor;
    const int m_attempts;
    AnswerWatch* const m_previous;
    int m_failed = 0;
};

// The library-wide connection state as it was, put back when the look is
// over: the connection object that talks next, or the image in the middle
// of a write, goes on as if nothing had happened.
class KeptConnection {
public:
    KeptConnection()
        : m_onLine(gOnLine),
          m_port(gComPort),
          m_id(gComID),
          m_idx(gComIDx),
          m_idy(gComIDy),
          m_adressLevel(gAdressLevel),
          m_arrayLevel(gArrayLevel) {}
    ~KeptConnection() {
        gOnLine = m_onLine;
        gComPort = m_port;
        gComID = m_id;
        gComIDx = m_idx;
        gComIDy = m_idy;
        gAdressLevel = m_adressLevel;
        gArrayLevel = m_arrayLevel;
    }
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

private:
    const bool m_onLine;
    const int16_t m_port;
    const int16_t m_id;
    const int16_t m_idx;
    const int16_t m_idy;
    const std::shared_ptr<clsAdressLevel> m_adressLevel;
    const std::shared_ptr<clsArrayLevel> m_arrayLevel;
};

}  // namespace

std::optional<UnitIdentity> UnitOnLine(ISensMem& connection, bool partOnly, int attempts) {
    std::optional<uint8_t> sizeCode;
    const clsAdress* size = connection.AdressLevel()->Cell(adresslevel::kSizeCodeAdress, voEEPROM);
    if (size && size->blnGotValueS) sizeCode = size->bteValueS;
    return UnitOnLine(connection.ComPort(), connection.ComID(), connection.ComIDx(),
                      connection.ComIDy(), partOnly, attempts, sizeCode);
}

std::optional<UnitIdentity> UnitOnLine(int16_t port, int16_t id, int16_t idx, int16_t idy,
                                       bool partOnly, int attempts,
                                       std::optional<uint8_t> eepromSizeCode) {
    // A cancel asked for the caller's transfers would stop the look's reads,
    // which read nothing then, and the look would end it: the caller's next
    // exchange would go out as if no one had asked.
    const CancelHeld held;
    const KeptConnection kept;
    const WriteGate::PassReads looking;
    const voProtokoll protocol = gProtokoll;
    ISensMem sensor;
    sensor.Connect(port, id, idx, idy);
    sensor.setProtokoll(protocol);
    std::optional<UnitIdentity> unit;
    {
        AttemptLimit limit(sensor, attempts);
        const auto image = sensor.AdressLevel();
        try {
            unit = UnitIdentity{image->Part(true), std::nullopt};
            if (!partOnly) {
                if (eepromSizeCode) image->setMemSize(voEEPROM, false, *eepromSizeCode);
                unit->serial = sensor.SerialNumber(true);
            }
        } catch (const VbError&) {
            // No answer, or a unit of a kind this build cannot place, whose
            // part byte the image holds all the same.
            if (!unit && image->AdressGotValueP(PartByteAddress, voRAM))
                unit = UnitIdentity{image->Part(false), std::nullopt};
        }
    }
    // Closing also drops a cancel the limit left after the last attempt.
    try {
        sensor.ClosePort(sensor.ComPort());
    } catch (const VbError&) {
    }
    return unit;
}

std::optional<UnitIdentity> ImageUnit(ISensMem& connection) {
    try {
        return UnitIdentity{connection.PartNr(), connection.SerialNumber(false)};
    } catch (const VbError&) {
        return std::nullopt;
    }
}

}  // namespace MEMLINK_NS
