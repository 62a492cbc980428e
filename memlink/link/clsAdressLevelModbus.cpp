/*
 * Carries block reads, block writes and commands over the Modbus variant. Each call switches the
 * port to the Modbus settings, takes the slave address from gComID, builds the request with
 * ModbusFrames, opens the link for one exchange through ModbusExchange and closes it again. Any
 * VbError inside the try goes to failTransfer, which closes the port and throws the error on.
 * Transparent and Power send their commands this way whatever protocol is in force.
 */
#include "memlink/link/AdressLevelShared.h"
#include "memlink/link/DeviceConstants.h"
#include "memlink/link/GatedAttempt.h"
#include "memlink/link/ModbusExchange.h"
#include "memlink/link/ModbusFrames.h"
#include "memlink/link/SerialLink.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPort.h"

// Block transfers and commands of the Modbus variant.

namespace MEMLINK_NS {

using namespace adresslevel;

namespace {

// A comId with no slave address is refused as an overflow.
uint8_t slaveOf(int16_t comId) {
    const auto slave = ModbusFrames::slaveAddress(comId);
    if (!slave) throw VbError::overflow();
    return *slave;
}

}  // namespace

void clsAdressLevel::ReadBlockMB(int32_t& lngAdr, uint8_t& bteCount, voMemTypes& voMemType) {
    try {
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(modbusSettings());
        const uint8_t slave = slaveOf(gComID);
        // The type range is checked before any frame is built. A type in range that the frame
        // builder cannot carry is refused as well.
        if (voMemType < voRAM || voMemType > voMBHR) m_errors.Raise(clsErrors::MemTypeNotSupported);
        const auto request = ModbusFrames::readRequest(slave, voMemType, lngAdr, bteCount);
        if (!request) m_errors.Raise(clsErrors::MemTypeNotSupported);
        switch (voMemType) {
            case voRAM:
            case voEEPROM:
            case voFLASH: {
                const QString where = voMemType == voRAM      ? QStringLiteral(" in RAM")
                                      : voMemType == voEEPROM ? QStringLiteral(" in EEPROM")
                                                              : QStringLiteral(" in FLASH");
                trace(QStringLiteral("Reading %1 bytes from adress %2%3")
                          .arg(bteCount)
                          .arg(lngAdr)
                          .arg(where));
                break;
            }
            case voMBIR:
                trace(QStringLiteral("Reading %1 bytes from adress %2 in IR")
                          .arg(bteCount)
                          .arg(lngAdr / 2));
                break;
            default:
                break;
        }
        m_link->open();
        const QByteArray reply = ModbusExchange::read(*m_link, *request, bteCount);
        // The data starts after the reply's three header bytes (slave address, function code and
        // byte count). The image takes the data before the port closes.
        storeRead(lngAdr, reply.mid(3, bteCount), voMemType);
        for (int i = 0; i < bteCount; ++i) {
            trace(QString::number(static_cast<uint8_t>(reply[3 + i])));
        }
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        failTransfer(e);
    }
}

void clsAdressLevel::WriteBlockMB(int32_t lngAdr, int32_t lngCount, voMemTypes voMemType) {
    // These refusals come before the try, so they raise without going through failTransfer: the
    // port is never touched and no failed write is reported for the unit.
    if (voMemType < voRAM || voMemType > voMBHR) m_errors.Raise(clsErrors::MemTypeNotSupported);
    if (voMemType == voMBIR) m_errors.Raise(clsErrors::MemTypeReadOnly);
    // FLASH has no write frame: refused before the port is touched.
    if (voMemType == voFLASH) m_errors.Raise(clsErrors::MemTypeNotSupported);
    ExchangeOutcome outcome;
    // This is built before the try so that the catch can pass it the outcome.
    const GateWatch gate;
    try {
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(modbusSettings());
        const uint8_t slave = slaveOf(gComID);
        // Nobody answers a broadcast, so a write to it could never be proved.
        if (slave == 0) m_errors.Raise(clsErrors::IllegalId);
        // Holding-register writes get no log line of their own.
        if (voMemType != voMBHR) {
            trace(QStringLiteral("Writing %1 bytes to adress %2%3")
                      .arg(lngCount)
                      .arg(lngAdr)
                      .arg(memName(voMemType)));
        }
        const QByteArray data = programBytes(lngAdr, lngCount, voMemType);
        const auto request = ModbusFrames::writeRequest(slave, voMemType, lngAdr, data);
        if (!request) m_errors.Raise(clsErrors::MemTypeNotSupported);
        m_link->open();
        ModbusExchange::write(*m_link, *request, &outcome);
        // commitWrite runs only after the exchange has returned without error.
        commitWrite(lngAdr, lngCount, voMemType);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        // A failed call counts once, however many of its frames went unanswered.
        if (outcome.unanswered > 0) ++m_unansweredWrites;
        gate.failed(outcome);
        failTransfer(e);
    }
}

void clsAdressLevel::SendCommandMB(int32_t& lngCommand, ExchangeOutcome* outcome,
                                   ExchangeLimits limits) {
    try {
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(modbusSettings());
        const uint8_t slave = slaveOf(gComID);
        const QString name = ModbusFrames::commandName(lngCommand);
        // An unknown command is refused before the broadcast check, so it reports
        // CommandNotSupported even for slave 0.
        if (name.isEmpty()) m_errors.Raise(clsErrors::CommandNotSupported);
        if (slave == 0) m_errors.Raise(clsErrors::IllegalId);
        trace(name);
        const ModbusFrames::Confirmations confirmations{
            DeviceConstants::modbusLockEEPROM(), DeviceConstants::modbusUnlockEEPROM(),
            DeviceConstants::modbusRestartWord(), DeviceConstants::modbusTransparentWord(),
            DeviceConstants::modbusPowerOnWord()};
        const auto request = ModbusFrames::commandRequest(slave, lngCommand, confirmations);
        if (!request) m_errors.Raise(clsErrors::CommandNotSupported);
        m_link->open();
        // outcome may be null, since Transparent and Power pass none.
        ModbusExchange::command(*m_link, *request, outcome, limits);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        failTransfer(e);
    }
}

void clsAdressLevel::Transparent(bool Value) {
    int32_t command = Value ? kTransparentOn : kTransparentOff;
    SendCommandMB(command);
}

void clsAdressLevel::Power(bool Value) {
    int32_t command = Value ? kPowerOn : kPowerOff;
    SendCommandMB(command);
}

}  // namespace MEMLINK_NS
