// Compiled twice: as is for Memlink, and through CentralUnitIdentity2.cpp
// for Memlink2.
#include "ventora/app/CentralUnitIdentity.h"

#include <memory>

#include "common/AnswerWatch.h"
#include "common/VbError.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"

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

// The part byte's RAM address.
constexpr int32_t kPartAddress = 65;

void closeQuietly(ISensMem& sensor) {
    try {
        sensor.ClosePort(sensor.ComPort());
    } catch (const VbError&) {
    }
}

}  // namespace

ventora::CentralUnitIdentity IdentifyCentralUnit(int16_t port, int16_t deviceId, bool modbus) {
    auto sensor = std::make_unique<ISensMem>();
    ventora::CentralUnitIdentity identity;
    try {
        sensor->Connect(port, deviceId, 0, 0);
        if (modbus) sensor->setProtokoll(voMB);
        QString parent;
        identity.variant =
            sensor->ArrayLevel()->GetNode(QStringLiteral("eaUserInfo_29"), parent)->Value(false);
        parent.clear();
        identity.productCode =
            sensor->ArrayLevel()->GetNode(QStringLiteral("eaUserInfo_28"), parent)->Value(false);
    } catch (const VbError&) {
        try {
            sensor->ClosePort(port);
        } catch (const VbError&) {
        }
        throw;
    }
    // The older build leaves its port open after a transfer; the window that
    // follows opens its own.
    try {
        sensor->ClosePort(port);
    } catch (const VbError&) {
    }
    return identity;
}

std::optional<ventora::UnitIdentity> UnitOnLine(const ISensMem& window, bool partOnly,
                                                int attempts) {
    const voProtokoll protocol = window.Protokoll();
    ISensMem sensor;
    sensor.Connect(window.ComPort(), window.ComID(), window.ComIDx(), window.ComIDy());
    sensor.setProtokoll(protocol);
    std::optional<ventora::UnitIdentity> unit;
    {
        AttemptLimit limit(sensor, attempts);
        const auto image = sensor.AdressLevel();
        try {
            unit = ventora::UnitIdentity{image->Part(true), std::nullopt};
            if (!partOnly) unit->serial = sensor.SerialNr(true);
        } catch (const VbError&) {
            // No answer, or a unit of a kind this build cannot place, whose
            // part byte the image holds all the same.
            if (!unit && image->AdressGotValueP(kPartAddress, voRAM))
                unit = ventora::UnitIdentity{image->Part(false), std::nullopt};
        }
    }
    // Closing also drops a cancel the limit left after the last attempt.
    closeQuietly(sensor);
    return unit;
}

std::optional<ventora::UnitIdentity> ImageUnit(ISensMem& window) {
    try {
        return ventora::UnitIdentity{window.PartNr(), window.SerialNr(false)};
    } catch (const VbError&) {
        return std::nullopt;
    }
}

}  // namespace MEMLINK_NS
