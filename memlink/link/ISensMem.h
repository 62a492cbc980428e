#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/BuildVariant.h"
#include "common/Relock.h"
#include "common/UnlockedUnits.h"
#include "common/VbVariant.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

class clsAdressLevel;
class clsArrayLevel;
class clsObjectLevel;
class voEnums;

// One connection to one device: its connection values, its three levels
// (memory image, register map, object map), created on first use, and the
// memory image's events relayed to its own clients.
//
// The transport reads the library-wide connection state (mdlCom.h), not the
// object: the members that talk to the device install this object's values
// there first, so several connection objects can exist while one talks.
class ISensMem : public QObject {
    Q_OBJECT

public:
    explicit ISensMem(QObject* parent = nullptr);
    ~ISensMem() override;

    std::shared_ptr<clsArrayLevel> ArrayLevel();
    std::shared_ptr<clsAdressLevel> AdressLevel();
    std::shared_ptr<voEnums> Enums();
    void ClearAll();
    void ClosePort(int16_t PortNr = 1);
    std::shared_ptr<clsObjectLevel> ObjectLevel();
    void setArrayLevel(std::shared_ptr<clsArrayLevel> level);
    void setObjectLevel(std::shared_ptr<clsObjectLevel> level);
    void setAdressLevel(std::shared_ptr<clsAdressLevel> level);
    void Cancel();
    VbVariant Connect(int16_t intComPort = 1, int16_t intComID = -1, int16_t intComIDx = 0,
                      int16_t intComIDy = 0);
    QString SerialNr(bool Force = false);
    void DisConnect();
    bool OnLine() const { return m_onLine; }
    int16_t ComID() const { return m_comID; }
    int16_t ComIDx() const { return m_comIDx; }
    int16_t ComPort() const { return m_comPort; }
    int16_t ComIDy() const { return m_comIDy; }
    int32_t MemSize(enmMemTypes enmMemType);
    uint8_t Platform();
    uint8_t ProcessorVersion();
    voProtokoll Protokoll() const;
    void setProtokoll(voProtokoll value);
    uint8_t PartNr();
    // The serial number as a number (SerialNr's, of any size); none where
    // the platform keeps none. A failed read is raised.
    std::optional<uint32_t> SerialNumber(bool Force = false);
    // The serial number as the unit's label shows it, of any size
    // (UnitIdentity::serialText), where SerialNr gives none past five
    // digits; empty where the platform keeps none.
    QString SerialLabel(bool Force = false);
    // What the writes through this connection left of its unit's EEPROM
    // (common/UnlockedUnits.h): a write unlocked it and failed before its
    // lock went through.
    UnlockedUnits::State EEPROMUnlockState();
    bool EEPROMLeftUnlocked();
    // Reads the part byte and serial number of the unit that answers where
    // this connection talks and, when a write left that very unit unlocked,
    // sends it the lock, in the protocol in force; nothing goes to any other
    // unit. A few attempts each: a unit still away costs only a moment.
    UnlockedUnits::Relock LockIfLeftUnlocked();

signals:
    void ComLogg(QString strLoggText);
    void Action(QString strActionText);
    void Progress(int intValue);

private:
    void install() const;
    // The memory image, created when missing, without making it the current one.
    clsAdressLevel& image();
    void subscribe();
    void unsubscribe();

    std::shared_ptr<clsArrayLevel> m_arrayLevel;
    std::shared_ptr<clsObjectLevel> m_objectLevel;
    std::shared_ptr<voEnums> m_enums;
    bool m_onLine = false;
    int16_t m_comPort = 0;
    int16_t m_comID = 0;
    int16_t m_comIDx = 0;
    int16_t m_comIDy = 0;
    std::shared_ptr<clsAdressLevel> mAdressLevel;
};

}  // namespace MEMLINK_NS
