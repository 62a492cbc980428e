/*
 * Keeps a memory image of cells keyed by memory type and address, each holding a program value, a
 * last-seen device value and three bit sets. The non-const GetAdress creates cells on demand,
 * while lookups and the const overload only find existing ones. Value and setValue combine several
 * one-byte cells into one number in a chosen byte order, optionally through a bit mask, and call
 * ReadFromSensor or WriteToSensor when the image lacks data or a write is forced. storeRead
 * records a completed read and commitWrite records an accepted write, and the owned SerialLink
 * reports its trace text through the ComLogg signal.
 */
#include "memlink/link/clsAdressLevel.h"

#include "common/Clock.h"
#include "common/mTools.h"
#include "memlink/link/AdressLevelShared.h"
#include "memlink/link/SerialLink.h"
#include "memlink/link/clsAdress.h"

// The image: cells by memory type and address, their values and masks.

namespace MEMLINK_NS {

using namespace adresslevel;

// The link's trace callback captures this; the link is owned through unique_ptr and is destroyed
// with the image, so the capture never outlives its target.
clsAdressLevel::clsAdressLevel()
    : m_link(std::make_unique<SerialLink>([this](const QString& text) { trace(text); })) {}

clsAdressLevel::~clsAdressLevel() = default;

void clsAdressLevel::trace(const QString& text) {
    emit ComLogg(text);
}

// Out-of-range memory types give an empty key; otherwise the key is a letter picked by the enum
// value as an index, followed by the decimal address.
QString clsAdressLevel::AdressKey(int32_t lngAdr, voMemTypes voMemType) {
    static const char* const letters[] = {"r", "e", "f", "i", "h"};
    if (voMemType < voRAM || voMemType > voMBHR) return QString();
    return QLatin1String(letters[voMemType]) + QString::number(lngAdr);
}

// ---------------------------------------------------------------- cells

clsAdressLevel::CellPtr clsAdressLevel::GetAdress(int32_t lngAdr, voMemTypes voMemType, bool create,
                                                  bool raise) const {
    (void)create;
    // The create flag is ignored here: a const image never adds cells, and a missing one is null
    // or AdressNotSet.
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

// Erases one cell per yield, and re-checks emptiness after each yield because handlers run during
// it.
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

// Masks only cells that already exist; addresses without a cell keep reporting mask 0.
void clsAdressLevel::MaskAll() {
    for (auto& [id, cell] : m_cells) cell->bteMask = 255;
}

// A missing cell counts as having no value, like the getters below that return 0 for it.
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
    // Reads once, from the first byte lacking a program value (or byte 0 when forced) to the
    // block's end. Example: n=4 with bytes 0 and 1 held, so byte 2 is read with count 2.
    for (int32_t i = 0; i < n; ++i) {
        if ((blnForce && i == 0) || !AdressGotValueP(lngAdr + i, voMemType)) {
            ReadFromSensor(lngAdr + i, n - i, voMemType,
                           blnForce ? voReadFromSensor : voAutoReadFromSensor);
            break;
        }
    }
    double value = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        // Raising here means any byte still missing after the read ends with AdressNotSet; a byte
        // order other than the two handled adds nothing, giving 0.
        const auto cell = GetAdress(lngAdr + i, voMemType, false, true);
        int power = -1;
        if (voByteOrder == voLSByteAtHighAdress) power = n - 1 - i;
        if (voByteOrder == voLSByteAtLowAdress) power = i;
        if (power < 0) continue;
        const double weight = std::pow(256.0, power);
        if (std::isinf(weight)) throw VbError::overflow();
        value += cell->bteValueP * weight;
        // Example: LS byte at high address, bytes 0x12 and 0x34 give 0x1234. A four-byte value
        // whose top byte is 0x80 or more exceeds int32 and throws.
        if (value > std::numeric_limits<int32_t>::max()) throw VbError::overflow();
    }
    const auto result = static_cast<int32_t>(value);
    // Dividing by the mask's lowest set bit moves the field down. Example: mask 0x30 on 0x1234
    // gives 0x30/0x10 = 3.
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
    // The value must fit the mask once moved up into it.
    if (shifted > lngBitMask) m_errors.Raise(clsErrors::ValueTooBigForMask);

    int64_t cellValue = newValue;
    if (lngBitMask > 0) {
        // Reads the current bytes without forcing, which may fetch missing bytes from the device,
        // so bits outside the mask survive the merge.
        const int64_t current = Value(lngAdr, n, voMemType, false, 0, voByteOrder);
        // Computed in 64 bits so that a four-byte cell merges like the others.
        const int64_t all = n >= 8 ? -1 : (int64_t{1} << (8 * n)) - 1;
        // Example: n=1, mask 0x30, newValue 2 gives shifted 0x20; with current 0xFF, the result is
        // (0xFF & 0xCF) + 0x20 = 0xEF.
        cellValue = (current & (all - lngBitMask)) + (shifted & lngBitMask);
    }
    for (int32_t i = 0; i < n; ++i) {
        int shift = -1;
        if (voByteOrder == voLSByteAtHighAdress) shift = 8 * (n - 1 - i);
        if (voByteOrder == voLSByteAtLowAdress) shift = 8 * i;
        // Cells are created even when the byte order skips them, and only the program value
        // changes; the device sees it only when blnForce is set.
        const auto cell = GetAdress(lngAdr + i, voMemType, true, true);
        if (shift < 0) continue;
        cell->bteValueP = static_cast<uint8_t>((cellValue >> std::min(shift, 63)) & 0xFF);
        cell->blnGotValueP = true;
    }
    if (blnForce) WriteToSensor(lngAdr, n, voMemType, voWriteToSensor);
}

// The part byte is one RAM byte; a forced call reads it from the device again, even when the image
// already holds it.
uint8_t clsAdressLevel::Part(bool blnForce) {
    return static_cast<uint8_t>(
        Value(PartByteAddress, 1, voRAM, blnForce, 0, voLSByteAtHighAdress));
}

void clsAdressLevel::setPart(bool blnForce, uint8_t value) {
    GetAdress(PartByteAddress, voRAM, true, true);
    setValue(PartByteAddress, 1, voRAM, blnForce, 0, voLSByteAtHighAdress, value);
}

// ---------------------------------------------------------------- blocks in and out

QByteArray clsAdressLevel::programBytes(int32_t lngAdr, int32_t count, voMemTypes voMemType) {
    QByteArray data;
    for (int32_t i = 0; i < count; ++i) {
        const auto cell = GetAdress(lngAdr + i, voMemType, false, false);
        // Every byte of the block must already hold a program value, or the block raises
        // AdressNotSet.
        if (!cell || !cell->blnGotValueP) m_errors.Raise(clsErrors::AdressNotSet);
        data.append(static_cast<char>(cell->bteValueP));
    }
    return data;
}

void clsAdressLevel::storeRead(int32_t lngAdr, const QByteArray& data, voMemTypes voMemType) {
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto cell = GetAdress(lngAdr + static_cast<int32_t>(i), voMemType, true, true);
        // A read sets both values, so it replaces any program value not yet written.
        cell->bteValueS = static_cast<uint8_t>(data[i]);
        cell->bteValueP = cell->bteValueS;
        cell->blnGotValueS = true;
        cell->blnGotValueP = true;
    }
}

// Runs after an accepted write, counting it and taking each cell's device value from its program
// value; each cell must already exist.
void clsAdressLevel::commitWrite(int32_t lngAdr, int32_t count, voMemTypes voMemType) {
    ++m_acceptedWrites;
    for (int32_t i = 0; i < count; ++i) {
        const auto cell = GetAdress(lngAdr + i, voMemType, false, true);
        cell->bteValueS = cell->bteValueP;
        cell->blnGotValueS = cell->blnGotValueP;
        trace(QString::number(cell->bteValueP));
    }
}

}  // namespace MEMLINK_NS
