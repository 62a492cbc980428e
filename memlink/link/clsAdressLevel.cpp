#include "memlink/link/clsAdressLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "common/Clock.h"
#include "common/VbMath.h"
#include "common/mTools.h"
#include "memlink/link/DeviceConstants.h"
#include "memlink/link/ModbusExchange.h"
#include "memlink/link/ModbusFrames.h"
#include "memlink/link/NetworkSelect.h"
#include "memlink/link/SerialLink.h"
#include "memlink/link/VoBusExchange.h"
#include "memlink/link/VoBusFrames.h"
#include "memlink/link/clsAdress.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPort.h"

namespace MEMLINK_NS {

namespace {

// Where the image keeps the EEPROM size code, whatever the EEPROM's size.
constexpr int32_t kSizeCodeAdress = 65513;  // &HFFE9
constexpr int32_t kPartAdress = 65;

// Device commands by number.
constexpr int32_t kEEPROMtoRAM = 0;
constexpr int32_t kRAMtoEEPROM = 1;
constexpr int32_t kLockEEPROM = 2;
constexpr int32_t kUnlockEEPROM = 3;
constexpr int32_t kRestart = 6;
constexpr int32_t kTransparentOn = 7;
constexpr int32_t kTransparentOff = 8;
constexpr int32_t kPowerOn = 9;
constexpr int32_t kPowerOff = 10;

const QString kVoBusSettings = QStringLiteral("9600,n,8,1");
const QString kModbusSettings = QStringLiteral("9600,n,8,2");

QString memName(voMemTypes memType) {
    return memType == voEEPROM ? QStringLiteral(" in EEPROM") : QStringLiteral(" in RAM");
}

// Progress of `done` out of `total` in percent, rounded as VB's CInt does.
int percent(double done, double total) {
    if (total <= 0) return 0;
    return std::min(100, static_cast<int>(vb::RoundHalfEven(done / total * 100.0)));
}

bool isRegister(voMemTypes memType) {
    return memType == voMBIR || memType == voMBHR;
}

}  // namespace

// The state one WriteToSensor call carries from block to block.
struct clsAdressLevel::WriteCall {
    voMemTypes memType = voRAM;
    uint8_t platform = 0;
    bool wordAligned = false;
    bool unlockNeeded = true;
    // An unlock went out in this call, so a failure must try to lock again.
    bool unlockSent = false;
    bool lockTried = false;
    bool writingShown = false;
};

clsAdressLevel::clsAdressLevel()
    : m_link(std::make_unique<SerialLink>([this](const QString& text) { trace(text); })) {}

clsAdressLevel::~clsAdressLevel() = default;

void clsAdressLevel::trace(const QString& text) {
    emit ComLogg(text);
}

QString clsAdressLevel::AdressKey(int32_t lngAdr, voMemTypes voMemType) {
    static const char* const letters[] = {"r", "e", "f", "i", "h"};
    if (voMemType < voRAM || voMemType > voMBHR) return QString();
    return QLatin1String(letters[voMemType]) + QString::number(lngAdr);
}

// ---------------------------------------------------------------- cells

clsAdressLevel::CellPtr clsAdressLevel::GetAdress(int32_t lngAdr, voMemTypes voMemType, bool create,
                                                  bool raise) const {
    (void)create;
    const auto it = m_cells.find({voMemType, lngAdr});
    if (it != m_cells.end()) return it->second;
    if (raise) m_errors.Raise(clsErrors::AdressNotSet);
    return nullptr;
}

clsAdressLevel::CellPtr clsAdressLevel::GetAdress(int32_t lngAdr, voMemTypes voMemType, bool create,
                                                  bool raise) {
    const auto it = m_cells.find({voMemType, lngAdr});
    if (it != m_cells.end()) return it->second;
    if (create) {
        auto cell = std::make_shared<clsAdress>();
        cell->strKey = AdressKey(lngAdr, voMemType);
        cell->lngAdr = lngAdr;
        cell->bteMemType = static_cast<uint8_t>(voMemType);
        m_cells.emplace(CellId{voMemType, lngAdr}, cell);
        return cell;
    }
    if (raise) m_errors.Raise(clsErrors::AdressNotSet);
    return nullptr;
}

const clsAdress* clsAdressLevel::Cell(int32_t lngAdr, voMemTypes voMemType) const {
    return GetAdress(lngAdr, voMemType, false, false).get();
}

void clsAdressLevel::Clear() {
    while (!m_cells.empty()) {
        Clock::current().yield();
        // An event handler that ran meanwhile may have emptied the image.
        if (m_cells.empty()) break;
        m_cells.erase(m_cells.begin());
    }
}

void clsAdressLevel::ClearAdressMasks() {
    for (auto& [id, cell] : m_cells) cell->bteMask = 0;
}

void clsAdressLevel::ClearFileLocks() {
    for (auto& [id, cell] : m_cells) cell->bteFileLock = 0;
}

void clsAdressLevel::ClearFileWarnings() {
    for (auto& [id, cell] : m_cells) cell->bteFileWarning = 0;
}

void clsAdressLevel::MaskAll() {
    for (auto& [id, cell] : m_cells) cell->bteMask = 255;
}

bool clsAdressLevel::AdressGotValueP(int32_t lngAdr, voMemTypes voMemType) const {
    const auto cell = GetAdress(lngAdr, voMemType, false, false);
    return cell && cell->blnGotValueP;
}

bool clsAdressLevel::AdressGotValueS(int32_t lngAdr, voMemTypes voMemType) const {
    const auto cell = GetAdress(lngAdr, voMemType, false, false);
    return cell && cell->blnGotValueS;
}

uint8_t clsAdressLevel::Mask(int32_t lngAdr, voMemTypes voMemType) const {
    const auto cell = GetAdress(lngAdr, voMemType, false, false);
    return cell ? cell->bteMask : 0;
}

uint8_t clsAdressLevel::FileLock(int32_t lngAdr, voMemTypes voMemType) const {
    const auto cell = GetAdress(lngAdr, voMemType, false, false);
    return cell ? cell->bteFileLock : 0;
}

uint8_t clsAdressLevel::FileWarning(int32_t lngAdr, voMemTypes voMemType) const {
    const auto cell = GetAdress(lngAdr, voMemType, false, false);
    return cell ? cell->bteFileWarning : 0;
}

void clsAdressLevel::setMask(int32_t lngAdr, voMemTypes voMemType, uint8_t value) {
    GetAdress(lngAdr, voMemType, true, true)->bteMask = value;
}

void clsAdressLevel::setFileLock(int32_t lngAdr, voMemTypes voMemType, uint8_t value) {
    GetAdress(lngAdr, voMemType, true, true)->bteFileLock = value;
}

void clsAdressLevel::setFileWarning(int32_t lngAdr, voMemTypes voMemType, uint8_t value) {
    GetAdress(lngAdr, voMemType, true, true)->bteFileWarning = value;
}

// ---------------------------------------------------------------- values

int32_t clsAdressLevel::Value(int32_t lngAdr, int32_t lngNrOfBytes, voMemTypes voMemType,
                              bool blnForce, int32_t lngBitMask, voByteOrders voByteOrder) {
    const int32_t n = lngNrOfBytes;
    if (n < 1 || n > 255) throw VbError::overflow();
    for (int32_t i = 0; i < n; ++i) {
        if ((blnForce && i == 0) || !AdressGotValueP(lngAdr + i, voMemType)) {
            ReadFromSensor(lngAdr + i, n - i, voMemType,
                           blnForce ? voReadFromSensor : voAutoReadFromSensor);
            break;
        }
    }
    double value = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const auto cell = GetAdress(lngAdr + i, voMemType, false, true);
        int power = -1;
        if (voByteOrder == voLSByteAtHighAdress) power = n - 1 - i;
        if (voByteOrder == voLSByteAtLowAdress) power = i;
        if (power < 0) continue;
        const double weight = std::pow(256.0, power);
        if (std::isinf(weight)) throw VbError::overflow();
        value += cell->bteValueP * weight;
        if (value > std::numeric_limits<int32_t>::max()) throw VbError::overflow();
    }
    const auto result = static_cast<int32_t>(value);
    if (lngBitMask > 0) return (result & lngBitMask) / mTools::LowestSetBit(lngBitMask);
    return result;
}

void clsAdressLevel::setValue(int32_t lngAdr, int32_t lngNrOfBytes, voMemTypes voMemType,
                              bool blnForce, int32_t lngBitMask, voByteOrders voByteOrder,
                              int32_t newValue) {
    const int32_t n = lngNrOfBytes;
    const int64_t lowest = mTools::LowestSetBit(lngBitMask);
    const int64_t shifted = lowest * newValue;
    if (shifted > std::numeric_limits<int32_t>::max() ||
        shifted < std::numeric_limits<int32_t>::min()) {
        throw VbError::overflow();
    }
    if (shifted > lngBitMask) m_errors.Raise(clsErrors::ValueTooBigForMask);

    int64_t cellValue = newValue;
    if (lngBitMask > 0) {
        const int64_t current = Value(lngAdr, n, voMemType, false, 0, voByteOrder);
        // Computed in 64 bits so that a four-byte cell merges like the others.
        const int64_t all = n >= 8 ? -1 : (int64_t{1} << (8 * n)) - 1;
        cellValue = (current & (all - lngBitMask)) + (shifted & lngBitMask);
    }
    for (int32_t i = 0; i < n; ++i) {
        int shift = -1;
        if (voByteOrder == voLSByteAtHighAdress) shift = 8 * (n - 1 - i);
        if (voByteOrder == voLSByteAtLowAdress) shift = 8 * i;
        const auto cell = GetAdress(lngAdr + i, voMemType, true, true);
        if (shift < 0) continue;
        cell->bteValueP = static_cast<uint8_t>((cellValue >> std::min(shift, 63)) & 0xFF);
        cell->blnGotValueP = true;
    }
    if (blnForce) WriteToSensor(lngAdr, n, voMemType, voWriteToSensor);
}

uint8_t clsAdressLevel::Part(bool blnForce) {
    return static_cast<uint8_t>(Value(kPartAdress, 1, voRAM, blnForce, 0, voLSByteAtHighAdress));
}

void clsAdressLevel::setPart(bool blnForce, uint8_t value) {
    GetAdress(kPartAdress, voRAM, true, true);
    setValue(kPartAdress, 1, voRAM, blnForce, 0, voLSByteAtHighAdress, value);
}

// ---------------------------------------------------------------- identity

namespace {

// What the part family (the upper five bits of the part byte) says.
struct FamilyRow {
    int first;
    int last;
    uint8_t platform;
    uint8_t protocolVariant;
    bool flashProc;
    bool legacyKnows;
};

constexpr std::array<FamilyRow, 9> kFamilies{{
    {12, 12, 5, 2, false, true},
    {13, 15, 5, 1, false, true},
    {19, 19, 8, 2, true, false},
    {20, 22, 8, 2, true, true},
    {23, 24, 7, 2, false, true},
    {26, 26, 61, 2, false, true},
    {27, 27, 6, 1, false, true},
    {28, 28, 5, 2, false, true},
    {29, 31, 5, 1, false, true},
}};

const FamilyRow* familyRow(int family) {
    for (const FamilyRow& row : kFamilies) {
        if (family >= row.first && family <= row.last) {
            if (VENTORA_IS_LEGACY_BUILD && !row.legacyKnows) return nullptr;
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

int clsAdressLevel::family() {
    const uint8_t part = Part(false);
    if (part == 255) m_errors.Raise(clsErrors::UnknownProduct);
    return (part & 0xF8) / 8;
}

uint8_t clsAdressLevel::Platform() {
    const FamilyRow* row = familyRow(family());
    if (!row) m_errors.Raise(clsErrors::UnknownProduct);
    return row->platform;
}

bool clsAdressLevel::IsFlashProc() {
    // Asks the family alone, not the platform: a family outside the table
    // is no flash processor rather than an error.
    const int f = family();
    for (const FamilyRow& row : kFamilies) {
        if (f >= row.first && f <= row.last) return row.flashProc;
    }
    return false;
}

bool clsAdressLevel::HasLongAdress() {
    const uint8_t platform = Platform();
    return platform == 7 || platform == 8;
}

uint8_t clsAdressLevel::ProtocolVariant() {
    const FamilyRow* row = familyRow(family());
    if (!row) m_errors.Raise(clsErrors::UnknownProduct);
    return row->protocolVariant;
}

int32_t clsAdressLevel::EEPROMsize() {
    const uint8_t platform = Platform();
    if (platform == 5) return 0;
    if (platform == 6 || platform == 61) return 512;
    if (!AdressGotValueP(kSizeCodeAdress, voEEPROM)) {
        int32_t adr = kSizeCodeAdress;
        uint8_t count = 1;
        voMemTypes memType = voEEPROM;
        uint8_t timing = 0;
        ReadBlockVO(adr, count, memType, timing);
    }
    const uint8_t code = GetAdress(kSizeCodeAdress, voEEPROM, false, true)->bteValueP;
    const int64_t size = int64_t{1024} << (code & 15);
    if (size > 65535) m_errors.Raise(clsErrors::UnknownEEPROMSize);
    setValue(static_cast<int32_t>((size - 1) & 0xFFE9), 1, voEEPROM, false, 0, voLSByteAtHighAdress,
             code);
    return static_cast<int32_t>(size);
}

int32_t clsAdressLevel::MemSize(voMemTypes voMemType, bool blnForce) {
    (void)blnForce;
    if (voMemType == voRAM) {
        const uint8_t platform = Platform();
        return platform == 7 ? 1024 : platform == 8 ? 2048 : 0;
    }
    if (voMemType == voEEPROM) return EEPROMsize();
    m_errors.Raise(clsErrors::MemTypeNotSupported);
}

void clsAdressLevel::setMemSize(voMemTypes voMemType, bool blnForce, int32_t value) {
    if (voMemType != voEEPROM) m_errors.Raise(clsErrors::MemTypeNotSupported);
    if (value < 0 || value > 255) throw VbError::overflow();
    const auto cell = GetAdress(kSizeCodeAdress, voEEPROM, true, true);
    cell->bteValueP = static_cast<uint8_t>(value);
    cell->blnGotValueP = true;
    const int64_t size = int64_t{1024} << (value & 15);
    setValue(static_cast<int32_t>((size - 1) & 0xFFE9), 1, voEEPROM, blnForce, 0,
             voLSByteAtHighAdress, value);
    setValue(kSizeCodeAdress, 1, voEEPROM, false, 0, voLSByteAtHighAdress, value);
}

uint8_t clsAdressLevel::ProcessorVersion() {
    if (Platform() != 7) return 0;
    const int32_t size = EEPROMsize();
    const int32_t v = Value(size - 1, 1, voEEPROM, false, 0, voLSByteAtHighAdress);
    if (v != 0 && v != 255) return static_cast<uint8_t>(v);
    if (size == 8192) return 1;
    const int32_t w = Value(size - 12, 2, voEEPROM, false, 0, voLSByteAtHighAdress);
    return w == 0xFD80 ? 0 : 1;
}

// ---------------------------------------------------------------- port

#ifndef VENTORA_LEGACY_BUILD
void clsAdressLevel::OpenCOMport() {
    m_link->open();
}
void clsAdressLevel::CloseCOMport() {
    m_link->close();
}
#endif

void clsAdressLevel::RTSenable(bool NewValue) {
    m_link->port().setRTSEnable(NewValue);
}

int32_t clsAdressLevel::CRC(const QByteArray& ByteArray, int32_t& Size) {
    if (Size < 0) Size = static_cast<int32_t>(ByteArray.size());
    if (Size > ByteArray.size()) throw VbError::subscriptOutOfRange();
    return ModbusFrames::crc16(ByteArray, Size);
}

int32_t clsAdressLevel::CRC(const QByteArray& ByteArray, const int32_t& Size) {
    int32_t size = Size;
    return CRC(ByteArray, size);
}

// ---------------------------------------------------------------- reading and writing

VbVariant clsAdressLevel::ReadFromSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                                         voMemTypes voMemType, voReadSensOptions voReadSensOption) {
    return readFromSensor(lngStartAdr, lngNrOfBytes, voMemType, voReadSensOption);
}

VbVariant clsAdressLevel::ReadFromSensor(const int32_t& lngStartAdr, const int32_t& lngNrOfBytes,
                                         voMemTypes voMemType, voReadSensOptions voReadSensOption) {
    int32_t start = lngStartAdr;
    int32_t count = lngNrOfBytes;
    return readFromSensor(start, count, voMemType, voReadSensOption);
}

VbVariant clsAdressLevel::WriteToSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                                        voMemTypes voMemType,
                                        voWriteSensOptions voWriteSensOption) {
    return writeToSensor(lngStartAdr, lngNrOfBytes, voMemType, voWriteSensOption);
}

VbVariant clsAdressLevel::WriteToSensor(const int32_t& lngStartAdr, const int32_t& lngNrOfBytes,
                                        voMemTypes voMemType,
                                        voWriteSensOptions voWriteSensOption) {
    int32_t start = lngStartAdr;
    int32_t count = lngNrOfBytes;
    return writeToSensor(start, count, voMemType, voWriteSensOption);
}

void clsAdressLevel::checkProtocolCarries(voMemTypes voMemType, bool write) {
    if (gProtokoll == voMB) {
        if (write && voMemType == voMBIR) m_errors.Raise(clsErrors::MemTypeReadOnly);
        const bool carried = write ? ModbusFrames::writeFunction(voMemType) != 0
                                   : ModbusFrames::readFunction(voMemType) != 0;
        if (!carried) m_errors.Raise(clsErrors::MemTypeNotSupported);
    } else if (voMemType != voRAM && voMemType != voEEPROM) {
        m_errors.Raise(clsErrors::MemTypeNotSupported);
    }
}

void clsAdressLevel::checkExpressible(voMemTypes voMemType, int32_t first, int32_t last,
                                      bool write) {
    (void)write;
    if (first > last) return;
    bool fits = first >= 0;
    if (gProtokoll == voMB) {
        fits = fits && last <= (isRegister(voMemType) ? 0x1FFFF : 0xFFFF);
    } else if (HasLongAdress()) {
        fits = fits && last <= 0xFFFF;
    } else {
        // Nine address bits for RAM, word addresses 0..255 for EEPROM.
        fits = fits && last <= 511;
    }
    if (!fits) m_errors.Raise(clsErrors::MemTypeNotSupported);
}

VbVariant clsAdressLevel::readFromSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                                         voMemTypes voMemType, voReadSensOptions voReadSensOption) {
    try {
        checkProtocolCarries(voMemType, false);
        if (voMemType == voEEPROM) lngStartAdr = lngStartAdr & (EEPROMsize() - 1);
        if (lngNrOfBytes == 0) {
            lngStartAdr = 0;
            lngNrOfBytes = MemSize(voMemType);
        }
        const int32_t start = lngStartAdr;
        const int32_t count = std::max(lngNrOfBytes, 0);
        const int32_t last = start + count - 1;

        std::vector<bool> marked(static_cast<size_t>(count), false);
        int32_t markedCount = 0;
        auto mark = [&](int32_t adr) {
            if (!marked[static_cast<size_t>(adr - start)]) {
                marked[static_cast<size_t>(adr - start)] = true;
                ++markedCount;
            }
        };
        switch (voReadSensOption) {
            case voAutoReadFromSensor:
                for (int32_t a = start; a <= last; ++a) {
                    if (!GetAdress(a, voMemType, true, true)->blnGotValueP) mark(a);
                }
                break;
            case voReadFromSensor:
                for (int32_t a = start; a <= last; ++a) mark(a);
                break;
            case voAutoReadMaskedAdressesFromSensor:
            case voReadMaskedAdressesFromSensor: {
                // Only the masked cells of this memory type inside the range:
                // a masked cell elsewhere is not what the caller asked for.
                const bool missingOnly = voReadSensOption == voAutoReadMaskedAdressesFromSensor;
                const auto from = m_cells.lower_bound({voMemType, start});
                const auto to = m_cells.upper_bound({voMemType, last});
                for (auto it = from; it != to; ++it) {
                    const clsAdress& cell = *it->second;
                    if (cell.bteMask > 0 && !(missingOnly && cell.blnGotValueP)) mark(cell.lngAdr);
                }
                break;
            }
        }

        SelectNetworkPosition();
        emit Action(QStringLiteral("Reading from sensor"));
        if (!AdressGotValueP(kPartAdress, voRAM)) {
            int32_t adr = kPartAdress;
            uint8_t one = 1;
            voMemTypes ram = voRAM;
            uint8_t timing = 0;
            ReadBlockVO(adr, one, ram, timing);
        }
        const uint8_t platform = Platform();
        if (voMemType == voEEPROM && platform == 5) m_errors.Raise(clsErrors::CantAccessEEPROM);
        const bool longAdress = HasLongAdress();
        const bool wordAligned =
            (voMemType == voEEPROM && !longAdress) || (gProtokoll == voMB && isRegister(voMemType));
        if (markedCount > 0) {
            int32_t firstMarked = start;
            while (!marked[static_cast<size_t>(firstMarked - start)]) ++firstMarked;
            checkExpressible(voMemType, wordAligned ? (firstMarked & ~1) : firstMarked,
                             wordAligned ? (last | 1) : last, false);
        }

        uint8_t timing = platform;
        const int32_t maxBlock = gProtokoll == voMB ? ModbusFrames::MaxRead : VoBusFrames::MaxRead;
        auto readBlock = [&](int32_t blockStart, int32_t blockEnd) {
            int32_t n = blockEnd - blockStart + 1;
            if (wordAligned && (n & 1) != 0) ++n;
            int32_t adr = blockStart;
            auto count8 = static_cast<uint8_t>(n);
            voMemTypes memType = voMemType;
            ReadBlockVO(adr, count8, memType, timing);
        };
        int32_t passed = 0;
        bool open = false;
        int32_t blockStart = 0;
        for (int32_t a = start; a <= last; ++a) {
            if (marked[static_cast<size_t>(a - start)]) {
                emit Progress(percent(passed, markedCount));
                if (!open) {
                    blockStart = a;
                    if (wordAligned && (blockStart & 1) != 0) --blockStart;
                    open = true;
                }
                const bool ends = a - blockStart + 1 >= maxBlock || a == last;
                ++passed;
                if (ends) {
                    open = false;
                    readBlock(blockStart, a);
                }
            } else if (open) {
                open = false;
                readBlock(blockStart, a - 1);
            }
        }
        emit Action(QString());
        emit Progress(100);
    } catch (const VbError& e) {
        emit Action(QString());
        emit ComLogg(e.text());
        emit Progress(100);
        throw;
    }
    return VbVariant();
}

VbVariant clsAdressLevel::writeToSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                                        voMemTypes voMemType,
                                        voWriteSensOptions voWriteSensOption) {
    const bool all =
        voWriteSensOption == voWriteToSensor || voWriteSensOption == voWriteMaskedAdressesToSensor;
    const bool masked = voWriteSensOption == voAutoWriteMaskedAdressesToSensor ||
                        voWriteSensOption == voWriteMaskedAdressesToSensor;
    WriteCall call;
    call.memType = voMemType;
    try {
        checkProtocolCarries(voMemType, true);
        if (voMemType == voEEPROM) lngStartAdr = lngStartAdr & (EEPROMsize() - 1);
        if (lngNrOfBytes == 0) {
            lngStartAdr = 0;
            lngNrOfBytes = MemSize(voMemType);
        }
        const int32_t start = lngStartAdr;
        const int32_t count = lngNrOfBytes;
        const int32_t last = start + count - 1;

        if (!AdressGotValueP(kPartAdress, voRAM)) {
            emit Action(QStringLiteral("Reading Part"));
            int32_t adr = kPartAdress;
            uint8_t one = 1;
            voMemTypes ram = voRAM;
            uint8_t timing = 0;
            ReadBlockVO(adr, one, ram, timing);
        }
        call.platform = Platform();
        const bool longAdress = HasLongAdress();
        call.wordAligned =
            (voMemType == voEEPROM && !longAdress) || (gProtokoll == voMB && isRegister(voMemType));
        call.unlockNeeded = true;
        emit Action(QStringLiteral("Searching"));

        auto candidate = [&](int32_t a) {
            const auto cell = GetAdress(a, voMemType, false, false);
            if (masked && (!cell || cell->bteMask == 0)) return false;
            if (!all && cell && cell->blnGotValueS && cell->bteValueS == cell->bteValueP) {
                return false;
            }
            return cell && cell->blnGotValueP;
        };
        // Refuse a range the protocol cannot address before anything goes out.
        for (int32_t a = start; a <= last; ++a) {
            if (candidate(a)) {
                checkExpressible(voMemType, call.wordAligned ? (a & ~1) : a,
                                 call.wordAligned ? (last | 1) : last, true);
                break;
            }
        }

        const int32_t maxWrite = gProtokoll == voMB && call.platform == 8 ? ModbusFrames::MaxWrite
                                                                          : VoBusFrames::MaxWrite;
        bool open = false;
        int32_t blockStart = 0;
        auto endBlock = [&](int32_t blockEnd) {
            open = false;
            int32_t n = blockEnd - blockStart + 1;
            if (call.wordAligned && (n & 1) != 0) ++n;
            writeBlockVerified(call, blockStart, n);
        };
        int32_t a = start;
        while (a <= last) {
            emit Progress(percent(a - start + 1, count));
            if (candidate(a)) {
                if (!open) {
                    blockStart = a;
                    if (call.wordAligned && (blockStart & 1) != 0) --blockStart;
                    open = true;
                }
                if (((a ^ blockStart) & 0x10) != 0) {
                    endBlock(a - 1);
                    continue;
                }
                if (a - blockStart + 1 >= maxWrite || a == last) endBlock(a);
                ++a;
            } else {
                if (open) {
                    endBlock(a - 1);
                    continue;
                }
                ++a;
            }
        }

        if (!call.unlockNeeded) {
            emit Action(QStringLiteral("Locking EEPROM"));
            call.lockTried = true;
            int32_t command = kLockEEPROM;
            SendCommandVO(command, 0);
        }
        if (voMemType == voEEPROM && (call.platform == 6 || call.platform == 61)) {
            emit Action(QStringLiteral("Sending EEPROM to RAM"));
            int32_t command = kEEPROMtoRAM;
            SendCommandVO(command, 0);
        } else if (voMemType != voEEPROM && call.platform == 5) {
            emit Action(QStringLiteral("Sending RAM to EEPROM"));
            int32_t command = kRAMtoEEPROM;
            SendCommandVO(command, 0);
        }
        emit Action(QString());
        emit Progress(0);
    } catch (const VbError& e) {
        // An EEPROM left unlocked would take any stray frame as a write, so
        // a failed write locks it again before it reports, as well as it can.
        if (call.unlockSent && !call.lockTried) {
            emit Action(QStringLiteral("Locking EEPROM"));
            try {
                int32_t command = kLockEEPROM;
                SendCommandVO(command, 0);
            } catch (const VbError&) {
                // The original error is the one the caller needs.
            }
        }
        emit Action(QString());
        emit ComLogg(e.text());
        emit Progress(0);
        throw;
    }
    return VbVariant();
}

void clsAdressLevel::writeBlockVerified(WriteCall& call, int32_t start, int32_t count) {
    int retries = 0;
    for (;;) {
        if (call.memType == voEEPROM && call.unlockNeeded && call.platform != 5) {
            emit Action(QStringLiteral("Unlocking EEPROM"));
            call.unlockSent = true;
            int32_t command = kUnlockEEPROM;
            SendCommandVO(command, 0);
            call.unlockNeeded = false;
        }
        if (!call.writingShown) {
            emit Action(QStringLiteral("Writing to sensor"));
            call.writingShown = true;
        }
        WriteBlockVO(start, static_cast<uint8_t>(count), call.memType, 0);
        if (call.memType != voEEPROM) return;

        std::vector<uint8_t> written(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            written[static_cast<size_t>(i)] =
                GetAdress(start + i, call.memType, false, true)->bteValueS;
        }
        int32_t adr = start;
        auto count8 = static_cast<uint8_t>(count);
        voMemTypes memType = call.memType;
        uint8_t timing = 0;
        ReadBlockVO(adr, count8, memType, timing);

        int32_t differs = -1;
        for (int32_t i = 0; i < count && differs < 0; ++i) {
            if (GetAdress(start + i, call.memType, false, true)->bteValueS !=
                written[static_cast<size_t>(i)]) {
                differs = i;
            }
        }
        if (differs < 0) return;
        // The read-back put the device's bytes into the program values too;
        // the program still wants its own, also when it gives up.
        for (int32_t i = 0; i < count; ++i) {
            const auto cell = GetAdress(start + i, call.memType, false, true);
            cell->bteValueP = written[static_cast<size_t>(i)];
            cell->blnGotValueP = true;
        }
        if (retries == 1) m_errors.Raise(clsErrors::ErrorWritingEEPROM);
        ++retries;
        call.unlockNeeded = true;
        // A device with word addresses cannot take one byte alone: the word
        // that holds it is written instead.
        if (call.wordAligned) {
            WriteBlockVO((start + differs) & ~1, 2, call.memType, call.platform);
        } else {
            WriteBlockVO(start + differs, 1, call.memType, call.platform);
        }
    }
}

// ---------------------------------------------------------------- the own protocol

void clsAdressLevel::failTransfer(const VbError& error) {
    try {
        m_link->close();
    } catch (const VbError&) {
        // The port could not even be looked up or closed; the caller needs
        // the error that ended the transfer.
    }
    trace(error.text());
    gCancel = false;
    throw error;
}

QByteArray clsAdressLevel::programBytes(int32_t lngAdr, int32_t count, voMemTypes voMemType) {
    QByteArray data;
    for (int32_t i = 0; i < count; ++i) {
        const auto cell = GetAdress(lngAdr + i, voMemType, false, false);
        if (!cell || !cell->blnGotValueP) m_errors.Raise(clsErrors::AdressNotSet);
        data.append(static_cast<char>(cell->bteValueP));
    }
    return data;
}

void clsAdressLevel::storeRead(int32_t lngAdr, const QByteArray& data, voMemTypes voMemType) {
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto cell = GetAdress(lngAdr + static_cast<int32_t>(i), voMemType, true, true);
        cell->bteValueS = static_cast<uint8_t>(data[i]);
        cell->bteValueP = cell->bteValueS;
        cell->blnGotValueS = true;
        cell->blnGotValueP = true;
    }
}

void clsAdressLevel::commitWrite(int32_t lngAdr, int32_t count, voMemTypes voMemType) {
    for (int32_t i = 0; i < count; ++i) {
        const auto cell = GetAdress(lngAdr + i, voMemType, false, true);
        cell->bteValueS = cell->bteValueP;
        cell->blnGotValueS = cell->blnGotValueP;
        trace(QString::number(cell->bteValueP));
    }
}

void clsAdressLevel::ReadBlockVO(int32_t& lngAdr, uint8_t& bteCount, voMemTypes& voMemType,
                                 uint8_t& bteTiming) {
    try {
        if (gProtokoll == voMB) {
            ReadBlockMB(lngAdr, bteCount, voMemType);
            m_link->close();
            trace(QStringLiteral("OK"));
            return;
        }
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(kVoBusSettings);
        // The part byte is read before the platform is known, and RAM below
        // 512 takes the short form everywhere.
        const bool partByte = voMemType == voRAM && lngAdr == kPartAdress && bteCount == 1;
        const bool longAdress = !partByte && HasLongAdress();
        const auto request = VoBusFrames::readRequest(voMemType, lngAdr, bteCount, longAdress);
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
    try {
        if (gProtokoll == voMB) {
            WriteBlockMB(lngAdr, bteCount, voMemType);
            m_link->close();
            trace(QStringLiteral("OK"));
            return;
        }
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(kVoBusSettings);
        const QByteArray data = programBytes(lngAdr, bteCount, voMemType);
        const auto request = VoBusFrames::writeRequest(voMemType, lngAdr, data, HasLongAdress());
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
    try {
        if (gProtokoll == voMB) {
            SendCommandMB(lngCommand);
            m_link->close();
            trace(QStringLiteral("OK"));
            return;
        }
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(kVoBusSettings);
        const QString name = VoBusFrames::commandName(lngCommand);
        if (name.isEmpty()) m_errors.Raise(clsErrors::CommandNotSupported);
        trace(name);
        const VoBusFrames::Guards guards{DeviceConstants::guardRAMtoEEPROM(),
                                         DeviceConstants::guardLockEEPROM(),
                                         DeviceConstants::guardUnlockEEPROM()};
        const auto request = VoBusFrames::commandRequest(lngCommand, ProtocolVariant(), guards);
        if (!request) m_errors.Raise(clsErrors::CommandNotSupported);
        if (lngCommand == kUnlockEEPROM && Platform() == 6) {
            setValue(230, 1, voRAM, true, 0, voLSByteAtHighAdress, 1);
        }
        m_link->open();
        uint8_t timing = bteTiming;
        VoBusExchange::run(*m_link, VoBusExchange::Kind::Command, *request, 0, timing);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        failTransfer(e);
    }
}

// ---------------------------------------------------------------- the Modbus variant

namespace {

uint8_t slaveOf(int16_t comId) {
    const auto slave = ModbusFrames::slaveAddress(comId);
    if (!slave) throw VbError::overflow();
    return *slave;
}

}  // namespace

void clsAdressLevel::ReadBlockMB(int32_t& lngAdr, uint8_t& bteCount, voMemTypes& voMemType) {
    try {
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(kModbusSettings);
        const uint8_t slave = slaveOf(gComID);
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
    if (voMemType < voRAM || voMemType > voMBHR) m_errors.Raise(clsErrors::MemTypeNotSupported);
    if (voMemType == voMBIR) m_errors.Raise(clsErrors::MemTypeReadOnly);
    // FLASH has no write frame: refused before the port is touched.
    if (voMemType == voFLASH) m_errors.Raise(clsErrors::MemTypeNotSupported);
    try {
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(kModbusSettings);
        const uint8_t slave = slaveOf(gComID);
        // Nobody answers a broadcast, so a write to it could never be proved.
        if (slave == 0) m_errors.Raise(clsErrors::IllegalId);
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
        ModbusExchange::write(*m_link, *request);
        commitWrite(lngAdr, lngCount, voMemType);
        m_link->close();
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        failTransfer(e);
    }
}

void clsAdressLevel::SendCommandMB(int32_t& lngCommand) {
    try {
        if (!gOnLine) m_errors.Raise(clsErrors::NoConnection);
        m_link->port().setSettings(kModbusSettings);
        const uint8_t slave = slaveOf(gComID);
        const QString name = ModbusFrames::commandName(lngCommand);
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
        ModbusExchange::command(*m_link, *request);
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

void clsAdressLevel::SensorReset() {
    int32_t command = kRestart;
    SendCommandVO(command, 0);
}

// ---------------------------------------------------------------- production network

void clsAdressLevel::SelectNetworkPosition() {
    const int32_t position = gComIDx;
    const int32_t board = gComIDy;
    try {
        if (!m_selected || *m_selected != std::pair<int32_t, int32_t>{position, board}) {
            const auto frame = NetworkSelect::frame(position, board);
            // A position or board the frame cannot carry would switch another
            // position onto the line.
            if (!frame) m_errors.Raise(clsErrors::IllegalId);
            const QString text =
                QStringLiteral("Changing to pos %1 on board nr %2").arg(position).arg(board);
            emit Action(text);
            trace(text);
            m_link->open();
            NetworkSelect::run(*m_link, *frame);
            // Only an acknowledged select has switched the line.
            m_selected = std::pair<int32_t, int32_t>{position, board};
        }
        m_link->close();
        emit Action(QString());
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        m_selected.reset();
        try {
            m_link->close();
        } catch (const VbError&) {
            // Reported below is the error that ended the select.
        }
        emit Action(QString());
        trace(e.text());
        gCancel = false;
        throw;
    }
}

}  // namespace MEMLINK_NS
