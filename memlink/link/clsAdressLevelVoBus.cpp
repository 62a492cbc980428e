#include <QScopedValueRollback>
#include <optional>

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

void clsAdressLevel::lockIfLeftUnlocked(int attempts) {
    // The lock goes out as the unlock did, in its protocol and command set,
    // so that it reads nothing first: a read the lock led to could only ask
    // for the lock again.
    if (m_locking || !leftUnlocked()) return;
    const QScopedValueRollback locking(m_locking, true);
    const std::optional<LockRecipe> recipe = lockRecipe();
    ExchangeOutcome outcome;
    try {
        sendCommand(kLockEEPROM, 0, recipe->modbus, recipe->commandSet, outcome,
                    {attempts, kLockRequestsUnheard});
    } catch (const VbError&) {
        // A unit that refuses the lock, or answers its select and then
        // never the lock, does not take EEPROM commands as the unlock went
        // out: it is not the unit that took it, or it never took it. Asking
        // again would fail every exchange with it. (A Modbus request left
        // unanswered tells nothing of whether a unit is there.)
        const bool unheard = !recipe->modbus && outcome.unanswered >= kLockRequestsUnheard;
        if (!outcome.refused && !unheard) throw;
        noteLocked();
    }
}

uint8_t clsAdressLevel::knownPart() const {
    return AdressGotValueP(kPartAdress, voRAM)
               ? GetAdress(kPartAdress, voRAM, false, true)->bteValueP
               : 0;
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
    passWriteGate();
    lockIfLeftUnlocked();
    ExchangeOutcome outcome;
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
        VoBusExchange::run(*m_link, VoBusExchange::Kind::Write, *request, 0, timing, &outcome);
        commitWrite(lngAdr, bteCount, voMemType);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        if (outcome.unanswered > 0) ++m_unansweredWrites;
        failTransfer(e);
    }
}

void clsAdressLevel::SendCommandVO(int32_t& lngCommand, uint8_t bteTiming) {
    if (lngCommand != kLockEEPROM && lngCommand != kUnlockEEPROM) lockIfLeftUnlocked();
    ExchangeOutcome outcome;
    sendCommand(lngCommand, bteTiming, gProtokoll == voMB, std::nullopt, outcome, {});
}

void clsAdressLevel::sendCommand(int32_t lngCommand, uint8_t bteTiming, bool modbus,
                                 std::optional<uint8_t> commandSet, ExchangeOutcome& outcome,
                                 ExchangeLimits limits) {
    passWriteGate();
    LockRecipe recipe{modbus, 0, 0};
    // An unlock may take effect even when its reply is lost; one refused
    // every time it arrived unlocked nothing.
    auto unlockTaken = [&] {
        recipe.part = knownPart();
        noteUnlockTaken(recipe);
    };
    try {
        if (modbus) {
            SendCommandMB(lngCommand, &outcome, {limits.attempts, 0});
        } else {
            if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
            m_link->port().setSettings(voBusSettings());
            const QString name = VoBusFrames::commandName(lngCommand);
            if (name.isEmpty()) m_errors.Raise(clsErrors::CommandNotSupported);
            trace(name);
            recipe.commandSet = commandSet ? *commandSet : ProtocolVariant();
            const auto request = VoBusFrames::commandRequest(lngCommand, recipe.commandSet,
                                                             DeviceConstants::voBusGuards());
            if (!request) m_errors.Raise(clsErrors::CommandNotSupported);
            if (lngCommand == kUnlockEEPROM && Platform() == 6) {
                setValue(230, 1, voRAM, true, 0, voLSByteAtHighAdress, 1);
            }
            m_link->open();
            uint8_t timing = bteTiming;
            VoBusExchange::run(*m_link, VoBusExchange::Kind::Command, *request, 0, timing, &outcome,
                               limits);
            m_link->close();
            trace(QStringLiteral("OK"));
        }
    } catch (const VbError& e) {
        if (lngCommand == kUnlockEEPROM && outcome.unanswered > 0) unlockTaken();
        failTransfer(e);
    }
    if (lngCommand == kUnlockEEPROM) unlockTaken();
    if (lngCommand == kLockEEPROM) noteLocked();
}

void clsAdressLevel::LockIfLeftUnlocked(bool fewAttempts) {
    lockIfLeftUnlocked(fewAttempts ? kFewLockAttempts : 0);
}

void clsAdressLevel::SensorReset() {
    int32_t command = kRestart;
    SendCommandVO(command, 0);
}

}  // namespace MEMLINK_NS
