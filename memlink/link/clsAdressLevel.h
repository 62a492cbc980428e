#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "common/BuildVariant.h"
#include "common/Relock.h"
#include "common/UnitIdentity.h"
#include "common/UnlockedUnits.h"
#include "common/VbVariant.h"
#include "common/clsErrors.h"
#include "memlink/link/ExchangeOutcome.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

class clsAdress;
class SerialLink;

// The byte-exact image of one device's memory on the PC side, the device's
// identity derived from it, and the transfers that move bytes between the
// image and the device over the own protocol or the Modbus variant.
//
// Arguments that VB passes by reference and that the member writes back
// (the start and count of ReadFromSensor and WriteToSensor, the size of CRC)
// come in two overloads: a non-const lvalue gets the value written back, any
// other argument is taken by value.
class clsAdressLevel : public QObject {
    Q_OBJECT

public:
    clsAdressLevel();
    ~clsAdressLevel() override;

    // Device identity.
    int32_t MemSize(voMemTypes voMemType, bool blnForce = false);
    // Sets the EEPROM size code (forced: also written to the device).
    void setMemSize(voMemTypes voMemType, bool blnForce, int32_t value);
    int32_t EEPROMsize();
    uint8_t Platform();
    uint8_t ProcessorVersion();
    bool IsFlashProc();

    // The image.
    void Clear();
    void ClearAdressMasks();
    void ClearFileLocks();
    void ClearFileWarnings();
    void MaskAll();

    void RTSenable(bool NewValue);

    bool AdressGotValueP(int32_t lngAdr, voMemTypes voMemType = voEEPROM) const;
    bool AdressGotValueS(int32_t lngAdr, voMemTypes voMemType) const;
    uint8_t Mask(int32_t lngAdr, voMemTypes voMemType = voEEPROM) const;
    uint8_t FileLock(int32_t lngAdr, voMemTypes voMemType = voEEPROM) const;
    uint8_t FileWarning(int32_t lngAdr, voMemTypes voMemType = voEEPROM) const;
    void setMask(int32_t lngAdr, voMemTypes voMemType, uint8_t value);
    void setFileLock(int32_t lngAdr, voMemTypes voMemType, uint8_t value);
    void setFileWarning(int32_t lngAdr, voMemTypes voMemType, uint8_t value);

    // Device commands of the Modbus variant.
    void Transparent(bool Value);
    void Power(bool Value);
    void SensorReset();

    int32_t Value(int32_t lngAdr, int32_t lngNrOfBytes, voMemTypes voMemType = voRAM,
                  bool blnForce = false, int32_t lngBitMask = 0,
                  voByteOrders voByteOrder = voLSByteAtHighAdress);
    void setValue(int32_t lngAdr, int32_t lngNrOfBytes, voMemTypes voMemType, bool blnForce,
                  int32_t lngBitMask, voByteOrders voByteOrder, int32_t newValue);

    VbVariant ReadFromSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                             voMemTypes voMemType = voRAM,
                             voReadSensOptions voReadSensOption = voAutoReadFromSensor);
    VbVariant ReadFromSensor(const int32_t& lngStartAdr = 0, const int32_t& lngNrOfBytes = 0,
                             voMemTypes voMemType = voRAM,
                             voReadSensOptions voReadSensOption = voAutoReadFromSensor);
    VbVariant WriteToSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                            voMemTypes voMemType = voRAM,
                            voWriteSensOptions voWriteSensOption = voAutoWriteToSensor);
    VbVariant WriteToSensor(const int32_t& lngStartAdr = 0, const int32_t& lngNrOfBytes = 0,
                            voMemTypes voMemType = voRAM,
                            voWriteSensOptions voWriteSensOption = voAutoWriteToSensor);

    // Modbus CRC-16 of the first Size bytes (all of them when Size is negative,
    // and then the length is written back).
    int32_t CRC(const QByteArray& ByteArray, int32_t& Size);
    int32_t CRC(const QByteArray& ByteArray, const int32_t& Size = -1);

    // The part byte, RAM address 65.
    uint8_t Part(bool blnForce = false);
    void setPart(bool blnForce, uint8_t value);

#ifndef VENTORA_LEGACY_BUILD
    void OpenCOMport();
    void CloseCOMport();
#endif

    // The cell of an address as the image holds it (none when untouched).
    // For clients that inspect the image without changing it.
    const clsAdress* Cell(int32_t lngAdr, voMemTypes voMemType) const;
    // How many write frames the device has acknowledged through this image:
    // a caller that compares the count before and after a failed procedure
    // knows whether any of its writes reached the device.
    int32_t AcceptedWrites() const {
        return m_acceptedWrites;
    }
    // How many write frames went out through this image and failed with an
    // answer lost on the way: the device may have taken them.
    int32_t UnansweredWrites() const {
        return m_unansweredWrites;
    }
    // How many writes had every block acknowledged and then stopped at the
    // command that ends them: the lock, or the save (into RAM after an
    // EEPROM write, into EEPROM after a RAM write).
    int32_t StoppedAtLock() const {
        return m_stoppedAtLock;
    }
    int32_t StoppedAtSave() const {
        return m_stoppedAtSave;
    }
    // The unit the image was read from, as far as it holds the unit's own
    // part byte and serial number (common/UnlockedUnits.h names units so);
    // nothing is read.
    UnitIdentity KnownUnit() const;
    // Sends the current unit the lock, in the protocol in force, with a few
    // attempts, so that a unit still away costs only a moment; what it
    // answered. Nothing else is sent, and nothing raised.
    UnlockedUnits::LockAnswer SendLock();
    // The cell key of a memory type and address ("e170"; empty for coils and
    // discrete inputs).
    static QString AdressKey(int32_t lngAdr, voMemTypes voMemType);

signals:
    void ComLogg(QString Text);
    void Action(QString Text);
    void Progress(int intValue);

private:
    // Takes the cells and puts them back whole.
    friend class CellsSnapshot;

    using CellId = std::pair<int32_t, int32_t>;  // memory type, address
    using CellPtr = std::shared_ptr<clsAdress>;

    CellPtr GetAdress(int32_t lngAdr, voMemTypes voMemType, bool create, bool raise) const;
    CellPtr GetAdress(int32_t lngAdr, voMemTypes voMemType, bool create, bool raise);

    bool HasLongAdress();
    uint8_t ProtocolVariant();
    int family();

    VbVariant readFromSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes, voMemTypes voMemType,
                             voReadSensOptions voReadSensOption);
    VbVariant writeToSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes, voMemTypes voMemType,
                            voWriteSensOptions voWriteSensOption);
    struct WriteCall;
    void writeBlockVerified(WriteCall& call, int32_t start, int32_t count);
    // The lock a write that failed after its unlock sends, to the unit that
    // took the unlock only.
    void lockAfterFailedWrite();

    void ReadBlockVO(int32_t& lngAdr, uint8_t& bteCount, voMemTypes& voMemType, uint8_t& bteTiming);
    void WriteBlockVO(int32_t lngAdr, uint8_t bteCount, voMemTypes voMemType, uint8_t bteTiming);
    void SendCommandVO(int32_t& lngCommand, uint8_t bteTiming);
    void ReadBlockMB(int32_t& lngAdr, uint8_t& bteCount, voMemTypes& voMemType);
    void WriteBlockMB(int32_t lngAdr, int32_t lngCount, voMemTypes voMemType);
    void SendCommandMB(int32_t& lngCommand, ExchangeOutcome* outcome = nullptr,
                       ExchangeLimits limits = {});
    // A command over the protocol in force, in the unit's command set,
    // within the limits; an unlock the unit took, or may have, is recorded.
    void sendCommand(int32_t lngCommand, uint8_t bteTiming, ExchangeOutcome& outcome,
                     ExchangeLimits limits);
    void SelectNetworkPosition();
    void checkExpressible(voMemTypes voMemType, int32_t first, int32_t last, bool write);
    void checkProtocolCarries(voMemTypes voMemType, bool write);

    QByteArray programBytes(int32_t lngAdr, int32_t count, voMemTypes voMemType);
    void storeRead(int32_t lngAdr, const QByteArray& data, voMemTypes voMemType);
    void commitWrite(int32_t lngAdr, int32_t count, voMemTypes voMemType);
    [[noreturn]] void failTransfer(const VbError& error);

    void trace(const QString& text);

    clsErrors m_errors;
    std::map<CellId, CellPtr> m_cells;
    // The production-network pair switched to last; none when a select
    // failed, so that the next read selects again.
    std::optional<std::pair<int32_t, int32_t>> m_selected{std::pair<int32_t, int32_t>{0, 0}};
    std::unique_ptr<SerialLink> m_link;
    int32_t m_acceptedWrites = 0;
    int32_t m_unansweredWrites = 0;
    int32_t m_stoppedAtLock = 0;
    int32_t m_stoppedAtSave = 0;
};

}  // namespace MEMLINK_NS
