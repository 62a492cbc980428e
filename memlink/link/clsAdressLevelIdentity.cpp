/*
 * Derives a device's identity from the part byte and the EEPROM size code in the image: platform,
 * protocol variant, flash processor, RAM and EEPROM sizes, processor version and serial number.
 * Most queries go through family(), which takes the part byte through Part, and then look the
 * family up in a table. A family without a row raises UnknownProduct. KnownUnit reads nothing and
 * uses only bytes the device itself reported.
 */
#include <array>

#include "memlink/link/AdressLevelShared.h"
#include "memlink/link/clsAdress.h"
#include "memlink/link/clsAdressLevel.h"

// The device identity read from the image: part family, platform, memory sizes.

namespace MEMLINK_NS {

using namespace adresslevel;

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

// Rows are searched in order and their ranges do not overlap; families 0 to 11, 16 to 18 and 25
// have no row. Example: part byte 163 gives (163 & 0xF8) / 8 = 20, which falls in the row for 20
// to 22.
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
            // In the legacy build, family 19 is the one family this treats as having no row.
            if (VENTORA_IS_LEGACY_BUILD && !row.legacyKnows) return nullptr;
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

int clsAdressLevel::family() {
    const uint8_t part = Part(false);
    // Part 255 is refused here because its family, 31, would otherwise match the last row.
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
    // This loop ignores legacyKnows, so family 19 reports a flash processor in the legacy build
    // too, although Platform refuses that family.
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
    // The low four bits select the size: code 3 gives 1024 << 3 = 8192. Any code of 6 or more
    // exceeds 65535 and is refused.
    const int64_t size = int64_t{1024} << (code & 15);
    if (size > 65535) m_errors.Raise(clsErrors::UnknownEEPROMSize);
    // The code is also handed to setValue, unforced, at an address derived from the size: for 8192
    // that is 8191 & 0xFFE9 = 8169.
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
    // Only a byte is taken as a code. The cell is set first, then setValue gets the code at the
    // derived address (forced when asked) and at the size-code address (unforced). Example: value
    // 2 gives 4096 and the address 4095 & 0xFFE9 = 4073.
    if (value < 0 || value > 255) throw VbError::overflow();
    const auto cell = GetAdress(kSizeCodeAdress, voEEPROM, true, true);
    cell->bteValueP = static_cast<uint8_t>(value);
    cell->blnGotValueP = true;
    const int64_t size = int64_t{1024} << (value & 15);
    setValue(static_cast<int32_t>((size - 1) & 0xFFE9), 1, voEEPROM, blnForce, 0,
             voLSByteAtHighAdress, value);
    setValue(kSizeCodeAdress, 1, voEEPROM, false, 0, voLSByteAtHighAdress, value);
}

UnitIdentity clsAdressLevel::KnownUnit() const {
    // What the unit said of itself, not what a file put in its place.
    auto unitByte = [this](int32_t adr, voMemTypes type) -> std::optional<uint32_t> {
        const auto cell = GetAdress(adr, type, false, false);
        // Only blnGotValueS counts, so a byte a file or the program set is ignored.
        if (!cell || !cell->blnGotValueS) return std::nullopt;
        return cell->bteValueS;
    };
    const std::optional<uint32_t> part = unitByte(PartByteAddress, voRAM);
    // Without a part byte from the device the identity is empty. An unknown family or part 255
    // yields the part without a serial.
    if (!part) return {};
    UnitIdentity unit{static_cast<uint8_t>(*part), std::nullopt};
    const FamilyRow* row = familyRow((unit.part & 0xF8) / 8);
    if (!row || unit.part == 255) return unit;
    // Where SerialNr reads it: more significant byte first on platforms 5
    // and 6, three bytes less significant first on platforms 7 and 8.
    auto number = [&](voMemTypes type, int32_t first, int count, bool lowFirst) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const std::optional<uint32_t> byte = unitByte(first + i, type);
            // Any byte the device never reported leaves the serial unset rather than partial.
            if (!byte) return;
            const int shift = 8 * (lowFirst ? i : count - 1 - i);
            value |= *byte << shift;
        }
        unit.serial = value;
    };
    switch (row->platform) {
        case 5:
            number(voRAM, 66, 2, false);
            break;
        case 6:
            number(voEEPROM, 170, 2, false);
            break;
        case 7:
        case 8: {
            const std::optional<uint32_t> code = unitByte(kSizeCodeAdress, voEEPROM);
            if (!code) break;
            const int64_t size = int64_t{1024} << (*code & 15);
            // Example: size code 3 gives 8192 and the serial bytes 8166 to 8168 (8191 & 0xFFE6),
            // the first of them the least significant.
            number(voEEPROM, static_cast<int32_t>((size - 1) & 0xFFE6), 3, true);
            break;
        }
        default:
            break;
    }
    return unit;
}

uint8_t clsAdressLevel::ProcessorVersion() {
    // The last EEPROM byte is the version unless it is 0 or 255. In that case an 8192-byte EEPROM
    // means 1; otherwise the word 12 bytes from the end decides.
    if (Platform() != 7) return 0;
    const int32_t size = EEPROMsize();
    const int32_t v = Value(size - 1, 1, voEEPROM, false, 0, voLSByteAtHighAdress);
    if (v != 0 && v != 255) return static_cast<uint8_t>(v);
    if (size == 8192) return 1;
    const int32_t w = Value(size - 12, 2, voEEPROM, false, 0, voLSByteAtHighAdress);
    return w == 0xFD80 ? 0 : 1;
}

}  // namespace MEMLINK_NS
