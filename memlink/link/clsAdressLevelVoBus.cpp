#include <QScopedValueRollback>

#include "memlink/frames/VoBusFrames.h"
#include "memlink/link/AdressLevelShared.h"
#include "memlink/link/DeviceConstants.h"
#include "memlink/link/SerialLink.h"
#include "memlink/link/VoBusAddressing.h"
#include "memlink/link/VoBusExchange.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPort.h"

// Block transfers and commands of the own protocol.

namespace MEMLINK_NS {

using namespace adresslevel;

void clsAdressLevel::lockIfLeftUnlocked() {
    // The lock's frame depends on the unit's protocol variant: an image that
    // lacks the part byte reads it first, and that read must not ask for
    // the lock again.
    if (m_locking || !leftUnlocked()) return;
    const QScopedValueRollback locking(m_locking, true);
    int32_t command = kLockEEPROM;
    SendCommandVO(command, 0);
}

void clsAdressLevel::ReadBlockVO(int32_t& lngAdr, uint8_t& bteCount, voMemTypes& voMemType,
                                 uint8_t& bteTiming) {
    lockIfLeftUnlocked();
    try {
        if (gProtokoll == voMB) {
            ReadBlockMB(lngAdr, bteCount, voMemType);
            m_link->close();
            trace(QStringLiteral("OK"));
            return;
        }
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(voBusSettings());
        // The part byte is read before the platform is known, and RAM below
        // 512 takes the short form everywhere.
        const bool partByte = voMemType == voRAM && lngAdr == kPartAdress && bteCount == 1;
        const bool longAdress = !partByte && HasLongAdress();
        const auto request = VoBusAddressing::readRequest(voMemType, lngAdr, bteCount, longAdress);
        if (!request) m_errors.Raise(clsErrors::MemTypeNotSupported);
        trace(QStringLiteral("Reading %1 bytes from adress %2%3")
                  .arg(bteCount)
                  .arg(lngAdr)
                  .arg(memName(voMemType)));
        m_link->open();
        const QByteArray reply =
            VoBusExchange::run(*m_link, VoBusExchange::Kind::Read, *request, bteCount, bteTiming);
        storeRead(lngAdr, reply.mid(1, bteCount), voMemType);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        failTransfer(e);
    }
}

void clsAdressLevel::WriteBlockVO(int32_t lngAdr, uint8_t bteCount, voMemTypes voMemType,
                                  uint8_t bteTiming) {
    lockIfLeftUnlocked();
    try {
        if (gProtokoll == voMB) {
            WriteBlockMB(lngAdr, bteCount, voMemType);
            m_link->close();
            trace(QStringLiteral("OK"));
            return;
        }
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(voBusSettings());
        const QByteArray data = programBytes(lngAdr, bteCount, voMemType);
        const auto request =
            VoBusAddressing::writeRequest(voMemType, lngAdr, data, HasLongAdress());
        if (!request) m_errors.Raise(clsErrors::MemTypeNotSupported);
        trace(QStringLiteral("Writing %1 bytes to adress %2%3")
                  .arg(bteCount)
                  .arg(lngAdr)
                  .arg(memName(voMemType)));
        m_link->open();
        uint8_t timing = bteTiming;
        VoBusExchange::run(*m_link, VoBusExchange::Kind::Write, *request, 0, timing);
        commitWrite(lngAdr, bteCount, voMemType);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        failTransfer(e);
    }
}

void clsAdressLevel::SendCommandVO(int32_t& lngCommand, uint8_t bteTiming) {
    if (lngCommand != kLockEEPROM && lngCommand != kUnlockEEPROM) lockIfLeftUnlocked();
    try {
        if (gProtokoll == voMB) {
            // An unlock may take effect even when its reply is lost.
            if (lngCommand == kUnlockEEPROM) noteUnlockSent();
            SendCommandMB(lngCommand);
            if (lngCommand == kLockEEPROM) noteLocked();
            m_link->close();
            trace(QStringLiteral("OK"));
            return;
        }
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(voBusSettings());
        const QString name = VoBusFrames::commandName(lngCommand);
        if (name.isEmpty()) m_errors.Raise(clsErrors::CommandNotSupported);
        trace(name);
        const auto request = VoBusFrames::commandRequest(lngCommand, ProtocolVariant(),
                                                         DeviceConstants::voBusGuards());
        if (!request) m_errors.Raise(clsErrors::CommandNotSupported);
        if (lngCommand == kUnlockEEPROM && Platform() == 6) {
            setValue(230, 1, voRAM, true, 0, voLSByteAtHighAdress, 1);
        }
        m_link->open();
        uint8_t timing = bteTiming;
        if (lngCommand == kUnlockEEPROM) noteUnlockSent();
        VoBusExchange::run(*m_link, VoBusExchange::Kind::Command, *request, 0, timing);
        if (lngCommand == kLockEEPROM) noteLocked();
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        failTransfer(e);
    }
}

void clsAdressLevel::SensorReset() {
    int32_t command = kRestart;
    SendCommandVO(command, 0);
}

}  // namespace MEMLINK_NS
