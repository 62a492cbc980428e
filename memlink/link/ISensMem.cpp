/*
 * Front object of one connection to a unit: it keeps the online state, port and IDs, and creates
 * the address, array and object levels on demand. Those settings and levels are published into
 * globals for code elsewhere, which is why most entry points call install() first. The address
 * level's log, action and progress signals are forwarded as this object's own: connected each time
 * a level is made or set, disconnected when it is replaced or cleared. Identity queries such as
 * serial number, platform and part go through the address level's image.
 */
#include "memlink/link/ISensMem.h"

#include "common/Clock.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/link/AdressLevelShared.h"
#include "memlink/link/UnitOnLine.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voEnums.h"
#include "platform/ComPort.h"
#include "platform/ComPortTable.h"

namespace MEMLINK_NS {

ISensMem::ISensMem(QObject* parent) : QObject(parent) {
    // Publishes this object's starting settings into the globals at once; Connect later publishes
    // the real ones.
    install();
}

ISensMem::~ISensMem() = default;

UnlockedUnits::State ISensMem::EEPROMUnlockState() {
    return UnlockedUnits::stateOf(image().KnownUnit(),
                                  placeOf(m_comPort, m_comID, m_comIDx, m_comIDy));
}

bool ISensMem::EEPROMLeftUnlocked() {
    return EEPROMUnlockState() != UnlockedUnits::State::Locked;
}

UnlockedUnits::Relock ISensMem::LockIfLeftUnlocked() {
    // The look for the unit, with kFewLockAttempts attempts, and the lock are handed over as
    // callbacks, so each runs only when relock calls it.
    return UnlockedUnits::relock(
        std::nullopt, [this] { return UnitOnLine(*this, false, adresslevel::kFewLockAttempts); },
        [this] { return AdressLevel()->SendLock(); });
}

void ISensMem::install() const {
    // The globals describe whichever object installed last, so calls that do transfers install
    // first.
    gOnLine = m_onLine;
    gComPort = m_comPort;
    gComID = m_comID;
    gComIDx = m_comIDx;
    gComIDy = m_comIDy;
}

void ISensMem::subscribe() {
    // Called only right after a level is made or set, since a second call on the same level would
    // forward each signal twice.
    connect(mAdressLevel.get(), &clsAdressLevel::ComLogg, this, &ISensMem::ComLogg);
    connect(mAdressLevel.get(), &clsAdressLevel::Action, this, &ISensMem::Action);
    connect(mAdressLevel.get(), &clsAdressLevel::Progress, this, &ISensMem::Progress);
}

void ISensMem::unsubscribe() {
    // Removes every connection from the level to this object, which are the three forwards.
    if (mAdressLevel) disconnect(mAdressLevel.get(), nullptr, this, nullptr);
}

clsAdressLevel& ISensMem::image() {
    // Creates and subscribes the level but neither installs nor publishes gAdressLevel;
    // AdressLevel() does both.
    if (!mAdressLevel) {
        mAdressLevel = std::make_shared<clsAdressLevel>();
        subscribe();
    }
    return *mAdressLevel;
}

std::shared_ptr<clsAdressLevel> ISensMem::AdressLevel() {
    install();
    if (!mAdressLevel) {
        mAdressLevel = std::make_shared<clsAdressLevel>();
        subscribe();
    }
    // The global and this object now share one level object.
    gAdressLevel = mAdressLevel;
    return mAdressLevel;
}

std::shared_ptr<clsArrayLevel> ISensMem::ArrayLevel() {
    install();
    if (!m_arrayLevel) m_arrayLevel = std::make_shared<clsArrayLevel>();
    // The array level works with an address level too, so one is made here and published as well.
    if (!mAdressLevel) {
        mAdressLevel = std::make_shared<clsAdressLevel>();
        subscribe();
    }
    gAdressLevel = mAdressLevel;
    return m_arrayLevel;
}

std::shared_ptr<clsObjectLevel> ISensMem::ObjectLevel() {
    if (!m_objectLevel) m_objectLevel = std::make_shared<clsObjectLevel>();
    if (!m_arrayLevel) m_arrayLevel = std::make_shared<clsArrayLevel>();
    if (!mAdressLevel) {
        mAdressLevel = std::make_shared<clsAdressLevel>();
        subscribe();
    }
    gAdressLevel = mAdressLevel;
    gArrayLevel = m_arrayLevel;
    // Installs last, once all three levels exist.
    install();
    return m_objectLevel;
}

std::shared_ptr<voEnums> ISensMem::Enums() {
    if (!m_enums) m_enums = std::make_shared<voEnums>();
    return m_enums;
}

void ISensMem::setArrayLevel(std::shared_ptr<clsArrayLevel> level) {
    install();
    m_arrayLevel = std::move(level);
}

void ISensMem::setObjectLevel(std::shared_ptr<clsObjectLevel> level) {
    m_objectLevel = std::move(level);
}

void ISensMem::setAdressLevel(std::shared_ptr<clsAdressLevel> level) {
    install();
    // The old level is disconnected before it is replaced, so its signals stop reaching this
    // object; a null level leaves nothing subscribed.
    unsubscribe();
    mAdressLevel = std::move(level);
    if (mAdressLevel) subscribe();
}

void ISensMem::ClearAll() {
    unsubscribe();
    mAdressLevel.reset();
    m_arrayLevel.reset();
    m_objectLevel.reset();
}

void ISensMem::ClosePort(int16_t PortNr) {
    // Closing ends the connection's use of the line: a cancel that came
    // after the last transfer's last look at it has nothing left to stop,
    // and must not stop the next one.
    gCancel = false;
    ::ComPort& port = frmCom().port(PortNr);
    if constexpr (!VENTORA_IS_LEGACY_BUILD) Clock::current().yield();
    if (port.PortOpen()) {
        if constexpr (!VENTORA_IS_LEGACY_BUILD) Clock::current().yield();
        port.setPortOpen(false);
    }
}

void ISensMem::Cancel() {
    gCancel = true;
}

VbVariant ISensMem::Connect(int16_t intComPort, int16_t intComID, int16_t intComIDx,
                            int16_t intComIDy) {
    // If logging or clearing throws, the global goes off line and the error passes on; the new
    // settings are stored only after both have succeeded.
    try {
        emit ComLogg(QStringLiteral("Connect port=%1 ID=%2").arg(intComPort).arg(intComID));
        ClearAll();
    } catch (...) {
        gOnLine = false;
        throw;
    }
    m_onLine = true;
    m_comPort = intComPort;
    m_comID = intComID;
    m_comIDx = intComIDx;
    m_comIDy = intComIDy;
    install();
    return VbVariant();
}

void ISensMem::DisConnect() {
    m_onLine = false;
}

std::optional<uint32_t> ISensMem::SerialNumber(bool Force) {
    install();
    clsAdressLevel& level = image();
    switch (level.Platform()) {
        case 5:
            return level.Value(66, 2, voRAM, Force, 0, voLSByteAtHighAdress);
        case 6:
            return level.Value(170, 2, voEEPROM, Force, 0, voLSByteAtHighAdress);
        case 7:
        case 8: {
            // With 0x8000 bytes of EEPROM, 0x7FFF & 0xFFE6 gives 0x7FE6, and three bytes are read
            // from there.
            const int32_t adr = (level.MemSize(voEEPROM) - 1) & 0xFFE6;
            return level.Value(adr, 3, voEEPROM, Force, 0, voLSByteAtLowAdress);
        }
        default:
            // Any other platform number has no known place for a serial number.
            return std::nullopt;
    }
}

QString ISensMem::SerialLabel(bool Force) {
    const std::optional<uint32_t> number = SerialNumber(Force);
    return UnitIdentity{image().Part(false), number}.serialText();
}

QString ISensMem::SerialNr(bool Force) {
    const std::optional<uint32_t> number = SerialNumber(Force);
    if (!number) return QString();
    const QString digits = QString::number(*number);
    // A number longer than five digits gives empty text; shorter ones are zero-padded to five
    // after the part number, so part 12 with serial 345 gives "1200345".
    if (digits.size() > 5) return QString();
    return QString::number(image().Part(false)) + QString(5 - digits.size(), QLatin1Char('0')) +
           digits;
}

int32_t ISensMem::MemSize(enmMemTypes enmMemType) {
    install();
    return image().MemSize(static_cast<voMemTypes>(enmMemType), false);
}

uint8_t ISensMem::Platform() {
    install();
    return image().Platform();
}

uint8_t ISensMem::ProcessorVersion() {
    install();
    return image().ProcessorVersion();
}

uint8_t ISensMem::PartNr() {
    install();
    return image().Part(false);
}

voProtokoll ISensMem::Protokoll() const {
    // The protocol is a global, so every ISensMem reads and sets the same value.
    return gProtokoll;
}

void ISensMem::setProtokoll(voProtokoll value) {
    gProtokoll = value;
}

}  // namespace MEMLINK_NS
