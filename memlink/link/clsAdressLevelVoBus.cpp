/*
 * Carries out block reads, block writes and commands over the own bus protocol, and hands each one
 * to its Modbus counterpart when gProtokoll is voMB. On the bus path, each call first requires
 * gOnLine and puts the port into the bus settings. It then builds a request through
 * VoBusAddressing or VoBusFrames, opens the link, runs a single VoBusExchange and closes the link
 * again. A VbError is caught and passed to failTransfer. Writes and commands also report their
 * ExchangeOutcome to a GateWatch, and commands record how they ended. SendLock and SensorReset are
 * both built on sendCommand.
 */
#include <optional>

#include "memlink/frames/VoBusFrames.h"
#include "memlink/link/AdressLevelShared.h"
#include "memlink/link/DeviceConstants.h"
#include "memlink/link/GatedAttempt.h"
#include "memlink/link/SerialLink.h"
#include "memlink/link/VoBusAddressing.h"
#include "memlink/link/VoBusExchange.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPort.h"

// Block transfers and commands of the own protocol.

namespace MEMLINK_NS {

using namespace adresslevel;

void clsAdressLevel::ReadBlockVO(int32_t& lngAdr, uint8_t& bteCount, voMemTypes& voMemType,
                                 uint8_t& bteTiming) {
    try {
        if (gProtokoll == voMB) {
            ReadBlockMB(lngAdr, bteCount, voMemType);
            // The Modbus path also closes the link and traces success here, so both protocols
            // leave the link closed on success.
            m_link->close();
            trace(QStringLiteral("OK"));
            return;
        }
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(voBusSettings());
        // The part byte is read before the platform is known, and RAM below
        // 512 takes the short form everywhere.
        const bool partByte = voMemType == voRAM && lngAdr == PartByteAddress && bteCount == 1;
        // The long address form is used only when HasLongAdress says so and this is not the
        // part-byte read.
        const bool longAdress = !partByte && HasLongAdress();
        const auto request = VoBusAddressing::readRequest(voMemType, lngAdr, bteCount, longAdress);
        // An empty request means the memory type has no read form for this address width.
        if (!request) m_errors.Raise(clsErrors::MemTypeNotSupported);
        trace(QStringLiteral("Reading %1 bytes from adress %2%3")
                  .arg(bteCount)
                  .arg(lngAdr)
                  .arg(memName(voMemType)));
        m_link->open();
        const QByteArray reply =
            VoBusExchange::run(*m_link, VoBusExchange::Kind::Read, *request, bteCount, bteTiming);
        // The first reply byte is skipped. For bteCount 4, bytes 1 to 4 of the reply are stored. A
        // shorter reply gives mid fewer bytes.
        storeRead(lngAdr, reply.mid(1, bteCount), voMemType);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        failTransfer(e);
    }
}

void clsAdressLevel::WriteBlockVO(int32_t lngAdr, uint8_t bteCount, voMemTypes voMemType,
                                  uint8_t bteTiming) {
    // The outcome and gate are declared outside the try so that the catch can read what the failed
    // exchange left in them.
    ExchangeOutcome outcome;
    const GateWatch gate;
    try {
        if (gProtokoll == voMB) {
            WriteBlockMB(lngAdr, bteCount, voMemType);
            m_link->close();
            trace(QStringLiteral("OK"));
            return;
        }
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(voBusSettings());
        // The bytes to send come from programBytes, read before the request is built, so the
        // request carries the image as it stands now.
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
        // commitWrite is reached only when the exchange returned without error, so a failed write
        // commits nothing.
        commitWrite(lngAdr, bteCount, voMemType);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        // A failed write counts toward m_unansweredWrites only if at least one of its attempts
        // went unanswered.
        if (outcome.unanswered > 0) ++m_unansweredWrites;
        // The Modbus write has told of its own exchange.
        if (gProtokoll != voMB) gate.failed(outcome);
        failTransfer(e);
    }
}

void clsAdressLevel::SendCommandVO(int32_t& lngCommand, uint8_t bteTiming) {
    ExchangeOutcome outcome;
    // Uses a fresh outcome and default limits, so a caller of SendCommandVO never sees the counts.
    sendCommand(lngCommand, bteTiming, outcome, {});
}

void clsAdressLevel::sendCommand(int32_t lngCommand, uint8_t bteTiming, ExchangeOutcome& outcome,
                                 ExchangeLimits limits) {
    // The record takes the unit and place at the start, before any exchange can change them.
    RecordedCommand record(lngCommand, KnownUnit(), currentPlace());
    const GateWatch gate;
    // A unit that refuses a lock again and again refuses it.
    if (lngCommand == kLockEEPROM && limits.refusals == 0)
        limits.refusals = UnlockedUnits::LockRefusals;
    try {
        if (gProtokoll == voMB) {
            SendCommandMB(lngCommand, &outcome, limits);
        } else {
            if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
            m_link->port().setSettings(voBusSettings());
            const QString name = VoBusFrames::commandName(lngCommand);
            if (name.isEmpty()) m_errors.Raise(clsErrors::CommandNotSupported);
            trace(name);
            const auto request = VoBusFrames::commandRequest(lngCommand, ProtocolVariant(),
                                                             DeviceConstants::voBusGuards());
            if (!request) m_errors.Raise(clsErrors::CommandNotSupported);
            // Before the unlock command on platform 6, setValue first writes 1 into RAM address
            // 230.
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
        // A failed command is recorded with its unanswered and refusal counts before the gate and
        // failTransfer see the error.
        record.ended(false, outcome.unanswered, outcome.refusals);
        gate.failed(outcome);
        failTransfer(e);
    }
    // On the path without error, the command is recorded as ended well with the same counts.
    record.ended(true, outcome.unanswered, outcome.refusals);
}

UnlockedUnits::LockAnswer clsAdressLevel::SendLock() {
    ExchangeOutcome outcome;
    try {
        // The outcome passed in stays readable in the catch below, which is how the number of
        // refusals reaches the answer.
        sendCommand(kLockEEPROM, 0, outcome, {kFewLockAttempts, 0, UnlockedUnits::LockRefusals});
        return UnlockedUnits::LockAnswer::Acknowledged;
    } catch (const VbError&) {
        // Only a unit that answers the lock with a refusal refuses it: one
        // whose answers were lost may have taken it, and is asked again
        // later.
        return outcome.refusals >= UnlockedUnits::LockRefusals
                   ? UnlockedUnits::LockAnswer::Refused
                   : UnlockedUnits::LockAnswer::Unanswered;
    }
}

// Sends kRestart with timing 0 through the ordinary command path, with all of its checks and
// records.
void clsAdressLevel::SensorReset() {
    int32_t command = kRestart;
    SendCommandVO(command, 0);
}

}  // namespace MEMLINK_NS
