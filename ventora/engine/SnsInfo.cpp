/*
 * Reads and sets the connected unit's identity and calibration values through the RAM and EEPROM
 * images. Each getter decodes the platform from the configuration byte, then picks that platform's
 * cells. When a cell is not yet valid it is usually read into the image first, and a failed read
 * gives 0. Some values, such as the raw signal and detector temperature, are read from the unit on
 * every call. The setters write a big-endian word into the image and send it when asked, and
 * UnitOnLine looks at the unit on the line without leaving its cells or status text behind.
 */
#include "ventora/engine/SnsInfo.h"

#include "common/VbError.h"
#include "common/VbMath.h"
#include "common/WriteGate.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ImageCells.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

using ImageCells::ee;
using ImageCells::eeIndex;
using ImageCells::eeValid;
using ImageCells::ram;
using ImageCells::ramIndex;
using ImageCells::ramValid;

// Try count that every read made through readRAM, readEEPROM or SerialNumber passes to
// ReadSensorBlock; UnitOnLine takes its own count from the caller.
constexpr uint8_t kMaxTries = 100;

// Reads count RAM cells from address into the image; the readEEPROM below differs only in the flag
// that selects EEPROM.
bool readRAM(int address, int count) {
    return ReadSensorBlock(0, static_cast<float>(address), static_cast<uint8_t>(count), false,
                           false, kMaxTries, true);
}

bool readEEPROM(int address, int count) {
    return ReadSensorBlock(0, static_cast<float>(address), static_cast<uint8_t>(count), true, false,
                           kMaxTries, true);
}

// A cell number computed from a channel code, rounded as the image index.
int64_t cellOf(double base, double code) {
    // Each channel code owns a two-cell word, so base 128 and code 2 give cell 132 and its low
    // byte sits at 133.
    return vb::CLng(base + 2.0 * code);
}

// Only the first failure message is kept, so a later unknown-protocol report does not hide an
// earlier unknown-product one.
void setUnknown(const char* text) {
    if (StatusText.isEmpty()) StatusText = QString::fromLatin1(text);
}

// A big-endian word of two cells of one image.
float wordOf(float high, float low) {
    // For example, high 0x12 and low 0x34 give 4660.
    return high * 256.0f + low;
}

// The EEPROM word at high, read first when either cell is missing; 0 when
// that read fails.
float eepromWord(int high) {
    if ((!eeValid(high) || !eeValid(high + 1)) && !readEEPROM(high, 2)) return 0.0f;
    return wordOf(ee(high), ee(high + 1));
}

// The RAM counterpart of eepromWord: the two cells are read only when either is invalid, and a
// failed read gives 0.
float ramWord(int64_t high) {
    if ((!ramValid(high) || !ramValid(high + 1)) && !readRAM(static_cast<int>(high), 2))
        return 0.0f;
    return wordOf(ram(high), ram(high + 1));
}

// Sets a word into two cells of one image and sends them when asked.
void setWord(int64_t high, bool eeprom, bool send, bool keepPortOpen, float& value) {
    // The high byte goes into the lower cell, matching wordOf, so ZeroWord reads back what
    // SetZeroWord stores.
    const uint8_t hi = Common::HiByte(value);
    const uint8_t lo = Common::LoByte(value);
    if (eeprom) {
        EEImage[eeIndex(high)] = hi;
        EEImage[eeIndex(high + 1)] = lo;
    } else {
        RAMImage[ramIndex(high)] = hi;
        RAMImage[ramIndex(high + 1)] = lo;
    }
    // Only the two cells just written are sent, starting at high.
    if (send)
        WriteSensorBlock(0, static_cast<float>(high), 2, eeprom, true, keepPortOpen, true, true,
                         true);
}

// Where a platform keeps its serial number: RAM image cells or EEPROM
// addresses.
struct SerialCells {
    // True for EEPROM addresses, false for RAM image cells; the serial number covers first through
    // first plus count minus one.
    bool eeprom;
    int first;
    int count;
};

// Platform 5 keeps two RAM cells at 66, platforms 6 and 61 keep two EEPROM cells at 170, platform
// 7 keeps three at 998 and platform 8 keeps three at 8166; any other platform, 9 included, has
// none.
std::optional<SerialCells> serialCells(uint8_t platform) {
    switch (platform) {
        case 5:
            return SerialCells{false, 66, 2};
        case 6:
        case 61:
            return SerialCells{true, 170, 2};
        case 7:
            return SerialCells{true, 998, 3};
        case 8:
            return SerialCells{true, 8166, 3};
        default:
            return std::nullopt;
    }
}

// The images and the status text, put back when it ends: a look at the unit
// on the line must not leave its cells in the window's images.
class KeptImages {
public:
    // The snapshot is taken before the status copy because members are built in declaration order;
    // the destructor puts the images back first.
    KeptImages() : m_status(StatusText) {}
    ~KeptImages() {
        m_images.restore();
        // A cancel that came meanwhile stands for what follows.
        if (StatusText != CancelText()) StatusText = m_status;
    }
    KeptImages(const KeptImages&) = delete;
    KeptImages& operator=(const KeptImages&) = delete;

private:
    const ImagesSnapshot m_images;
    const QString m_status;
};

}  // namespace

// Reads the configuration cell and the two cells after it when it is invalid, and gives 0 when
// that read fails.
uint8_t ConfigByte() {
    if (!RAMValid[ConfigurationCell] && !readRAM(ConfigurationCell, 3)) return 0;
    return vb::CByte(RAMImage[ConfigurationCell]);
}

// Decodes the platform from bits 5-6 and, where they call for it, bits 3-4 of the configuration
// byte; 0 with "Unknown product" when nothing matches, including a byte of 0 from a failed read.
uint8_t GetPlatform() {
    // The configuration byte is looked at again for every test; while it is
    // missing each look is another read.
    switch ((ConfigByte() & 0x60) / 32) {
        // For example, 0xDD has bits 5-6 at 2 and bits 3-4 at 3, which gives platform 6, while
        // 0xD7 has bits 3-4 at 2, which gives 61.
        case 3:
            return 5;
        case 2:
            switch ((ConfigByte() & 0x18) / 8) {
                case 3:
                    return 6;
                case 2:
                    return 61;
                default:
                    break;
            }
            break;
        case 1:
            // Bits 3-4 equal to 1 mean platform 8, and every other value means platform 7.
            return (ConfigByte() & 0x18) / 8 == 1 ? 8 : 7;
        default:
            // 0x9A has bits 5-6 clear, so it is tested only within this branch.
            if (ConfigByte() == 0x9A) return 9;
            break;
    }
    setUnknown("Unknown product");
    return 0;
}

// Gives 0 with a status message for platform 9 and for an unknown unit, where GetPlatform has
// usually set its own message already.
uint8_t GetProtocol() {
    switch (GetPlatform()) {
        case 5:
            // Platform 5 speaks protocol 2 when bits 3-4 of the configuration byte are clear and
            // protocol 1 otherwise.
            return (ConfigByte() & 0x18) / 8 == 0 ? 2 : 1;
        case 6:
            return 1;
        case 61:
        case 7:
        case 8:
            return 2;
        default:
            setUnknown("Unkown protokol");
            return 0;
    }
}

// The serial number as the images hold it, from its cells; none when a
// cell is missing or the platform keeps none.
std::optional<uint32_t> imageSerial(uint8_t platform) {
    const std::optional<SerialCells> cells = serialCells(platform);
    if (!cells) return std::nullopt;
    const int a = cells->first;
    for (int i = a; i < a + cells->count; ++i)
        if (cells->eeprom ? !EEValid[i] : !RAMValid[i]) return std::nullopt;
    const auto byte = [&](int i) {
        return static_cast<uint32_t>(vb::CByte(cells->eeprom ? EEImage[i] : RAMImage[i]));
    };
    // The two-byte numbers are high byte first, while the three-byte ones are low byte first:
    // bytes 1, 2 and 3 give 1 + 512 + 196608 = 197121.
    if (cells->count == 2) return byte(a) * 256 + byte(a + 1);
    // Least significant byte first.
    return byte(a) + byte(a + 1) * 256 + byte(a + 2) * 65536;
}

// Gives the serial number as a float, reading the cells first when any is missing; it gives 0 when
// the platform keeps no serial number.
float SerialNumber() {
    const std::optional<SerialCells> cells = serialCells(GetPlatform());
    if (!cells) return 0.0f;
    const auto valid = [&](int a) { return cells->eeprom ? EEValid[a] : RAMValid[a]; };
    bool missing = false;
    for (int a = cells->first; a < cells->first + cells->count; ++a) missing = missing || !valid(a);
    // The result of this read is not checked, so the number is built from the image cells whatever
    // the read did.
    if (missing)
        ReadSensorBlock(0, static_cast<float>(cells->first), static_cast<uint8_t>(cells->count),
                        cells->eeprom, false, kMaxTries, true);
    const int a = cells->first;
    switch (cells->count) {
        case 2:
            return cells->eeprom ? wordOf(EEImage[a], EEImage[a + 1])
                                 : wordOf(RAMImage[a], RAMImage[a + 1]);
        default:
            // Least significant byte first.
            return EEImage[a + 1] * 256.0f + EEImage[a + 2] * 65536.0f + EEImage[a];
    }
}

QString SerialNumberText() {
    const uint8_t part = ConfigByte();
    // Three bytes at most: a Single holds every such number exactly.
    return UnitIdentity{part, static_cast<uint32_t>(SerialNumber())}.serialText();
}

// Unlike KnownUnit, this may read the unit; the serial is none if its cells are still invalid
// after SerialNumber's read.
UnitIdentity ImageUnit() {
    const uint8_t part = ConfigByte();
    // Read when missing.
    SerialNumber();
    return {part, imageSerial(GetPlatform())};
}

// Uses only cells already in the image and never reads; with no valid configuration cell the
// identity is empty.
UnitIdentity KnownUnit() {
    if (!RAMValid[ConfigurationCell]) return {};
    const uint8_t part = vb::CByte(RAMImage[ConfigurationCell]);
    return {part, imageSerial(PlatformOfPart(part))};
}

// Returns none only when the part byte cannot be read; a failed serial read still gives the part.
// KeptImages also undoes any "Unknown product" that GetPlatform sets here.
std::optional<UnitIdentity> UnitOnLine(bool partOnly, uint8_t tries) {
    const KeptImages kept;
    const WriteGate::PassReads looking;
    // The part byte with the two cells after it, which hold a platform-5
    // unit's serial number: one read tells that unit whole.
    for (int cell = ConfigurationCell; cell < ConfigurationCell + 3; ++cell)
        RAMValid[static_cast<size_t>(cell)] = false;
    // The cells were marked invalid just above, so this read always reaches the unit rather than
    // the cached image.
    if (!ReadSensorBlock(0, ConfigurationCell, 3, false, false, tries, false)) return std::nullopt;
    UnitIdentity unit{vb::CByte(RAMImage[ConfigurationCell]), std::nullopt};
    const uint8_t platform = GetPlatform();
    // A platform-5 serial number lies in the cells just read, so that unit gets its serial even
    // when only the part was asked for.
    if (partOnly && platform != 5) return unit;
    const std::optional<SerialCells> cells = serialCells(platform);
    if (!cells) return unit;
    // RAM serial cells need no second read: they belong only to platform 5, which the first read
    // already covered.
    if (cells->eeprom)
        for (int a = cells->first; a < cells->first + cells->count; ++a)
            EEValid[static_cast<size_t>(a)] = false;
    if (cells->eeprom &&
        !ReadSensorBlock(0, static_cast<float>(cells->first), static_cast<uint8_t>(cells->count),
                         true, false, tries, false))
        return unit;
    unit.serial = imageSerial(platform);
    return unit;
}

// Platforms 6 and 61 take the variant from EEPROM cells 90, 164-165 and 172-173, each pair read
// when missing; platform 5 uses RAM 226, with its read result ignored, and platform 7 uses EEPROM
// 1023.
float GetVariant() {
    switch (GetPlatform()) {
        case 5:
            if (!RAMValid[226]) readRAM(226, 1);
            return RAMImage[226];
        case 6:
        case 61: {
            if (!EEValid[173] && !readEEPROM(172, 2)) return 0.0f;
            if (!EEValid[90] && !readEEPROM(90, 2)) return 0.0f;
            if (!EEValid[164] && !readEEPROM(164, 2)) return 0.0f;
            const int e165 = vb::CLng(EEImage[165]);
            const int e90 = vb::CLng(EEImage[90]);
            const float e173 = EEImage[173];
            // The tests run in this order: 173 at 0 with bit 0 of cell 165 clear gives 4 before
            // the 0xDD byte can give 5, and a stored 6 is reported as 0.
            if (e173 == 0.0f && (e165 & 1) == 0) return 4.0f;
            if (ConfigByte() == 0xDD) return 5.0f;
            if ((e90 & 1) == 1) return 2.0f;
            return e173 == 6.0f ? 0.0f : e173;
        }
        case 7:
            if (!EEValid[1023] && !readEEPROM(1023, 1)) return 0.0f;
            return EEImage[1023];
        default:
            return 0.0f;
    }
}

// Only n of 0 or 1 names a channel: platform 5 gives codes 1 and 2, platform 6 gives 11 and 12,
// and platform 61 has only the first channel, code 5.
uint8_t GasChannel(double n) {
    const int platform = GetPlatform();
    const bool first = n == 0.0;
    const bool second = n == 1.0;
    switch (platform) {
        case 5:
            return first ? 1 : (second ? 2 : 0);
        case 6:
            return first ? 11 : (second ? 12 : 0);
        case 61:
            return first ? 5 : 0;
        default:
            return 0;
    }
}

// Maps a channel code to its table number: platform 5 uses the code itself and platforms 6 and 61
// use fixed lists, with 0 for no table.
uint8_t ChannelTable(float code) {
    switch (GetPlatform()) {
        case 5:
            return vb::CByte(code);
        case 6:
            if (code == 4.0f || code == 5.0f) return 1;
            if (code == 6.0f || code == 7.0f) return 2;
            if (code == 8.0f) return 3;
            if (code == 11.0f) return 4;
            if (code == 12.0f) return 5;
            return 0;  // 2, 3, 13 and any other code
        case 61:
            return code == 5.0f ? 4 : 0;
        default:
            return 0;
    }
}

// Platform 5 takes RAM words from cell 128 by code, so code 1 reads cells 130-131; platforms 6 and
// 61 take fixed EEPROM words at 46 or 48.
float ZeroWord(double code) {
    switch (GetPlatform()) {
        case 5:
            return ramWord(cellOf(128, code));
        case 6:
            if (code == 11.0) return eepromWord(46);
            if (code == 12.0) return eepromWord(48);
            return 0.0f;
        case 61:
            return code == 5.0 ? eepromWord(46) : 0.0f;
        default:
            return 0.0f;
    }
}

// Only platform 5 has gain words, at RAM cell 136 plus twice the code.
float GainWord(double code) {
    if (GetPlatform() != 5) return 0.0f;
    return ramWord(cellOf(136, code));
}

// Gives 1 or 2, or 0 when the platform, a read or the variant does not allow a factor.
float GainFactor() {
    switch (GetPlatform()) {
        case 5:
            return 1.0f;
        case 6:
            if (!EEValid[165] && !readEEPROM(164, 2)) return 0.0f;
            // Bit 1 of EEPROM cell 165 selects the factor: clear gives 1 and set gives 2.
            return static_cast<float>(((vb::CLng(EEImage[165]) >> 1) & 1) + 1);
        case 61:
            if (ConfigByte() != 0xD7) return 0.0f;
            switch (static_cast<int>(GetVariant())) {
                case 0:
                    return 1.0f;
                case 1:
                    return 2.0f;
                default:
                    return 0.0f;
            }
        case 7:
            if (!EEValid[762] && !readEEPROM(762, 2)) return 0.0f;
            // A word of exactly 2048 means factor 1, and any other value means 2.
            return wordOf(EEImage[762], EEImage[763]) == 2048.0f ? 1.0f : 2.0f;
        default:
            return 0.0f;
    }
}

// Gives one byte, not a word; the EEPROM reads fetch the even-addressed pair that contains the
// byte needed.
float TempCoefficient(double code) {
    switch (GetPlatform()) {
        case 5:
            if (!RAMValid[202] && !readRAM(202, 1)) return 0.0f;
            return RAMImage[202];
        case 6:
            if (code == 11.0) {
                if (!EEValid[104] && !readEEPROM(104, 2)) return 0.0f;
                return EEImage[104];
            }
            if (code == 12.0) {
                // Cell 105 is the odd half of the pair at 104, so both channels share one read.
                if (!EEValid[105] && !readEEPROM(104, 2)) return 0.0f;
                return EEImage[105];
            }
            return 0.0f;
        case 61:
            if (code != 5.0) return 0.0f;
            if (!EEValid[83] && !readEEPROM(82, 2)) return 0.0f;
            return EEImage[83];
        default:
            return 0.0f;
    }
}

// Reads the two cells from the unit on every call, even when the image holds them, so the value is
// live.
float RawSignal(double code) {
    int64_t high = -1;
    switch (GetPlatform()) {
        case 5:
            high = cellOf(68, code);
            break;
        case 6:
            if (code == 11.0) high = 72;
            if (code == 12.0) high = 74;
            break;
        case 61: {
            const float variant = GetVariant();
            // Platform 61 has a raw signal only for variants 0 and 1, at RAM cell 40.
            if ((variant == 0.0f || variant == 1.0f) && code == 5.0) high = 40;
            break;
        }
        default:
            break;
    }
    if (high < 0) return 0.0f;
    ramIndex(high + 1);
    // The word is taken from the image only after this fresh read succeeds; a failed read gives 0.
    if (!readRAM(static_cast<int>(high), 2)) return 0.0f;
    return wordOf(ram(high), ram(high + 1));
}

// Reads the unit every call: platforms 5 and 6 store the temperature offset by 127, so 152 means
// 25, and platform 61 stores a signed 16-bit word at cells 42-43.
float DetectorTemp() {
    switch (GetPlatform()) {
        case 5:
            if (!readRAM(234, 1)) return 0.0f;
            return RAMImage[234] - 127.0f;
        case 6:
            if (!readRAM(254, 1)) return 0.0f;
            return RAMImage[254] - 127.0f;
        case 61:
            if (!readRAM(42, 2)) return 0.0f;
            return static_cast<float>(Common::ToSigned16(wordOf(RAMImage[42], RAMImage[43])));
        default:
            return 0.0f;
    }
}

// Writes the same cells ZeroWord reads: on platform 5 only codes below 5 are used, and any other
// code or platform changes nothing.
void SetZeroWord(float code, bool send, bool keepPortOpen, float& value) {
    switch (GetPlatform()) {
        case 5:
            if (code < 5.0f) setWord(cellOf(128, code), false, send, keepPortOpen, value);
            break;
        case 6:
            if (code == 11.0f) setWord(46, true, send, keepPortOpen, value);
            if (code == 12.0f) setWord(48, true, send, keepPortOpen, value);
            break;
        case 61:
            if (code == 5.0f) setWord(46, true, send, keepPortOpen, value);
            break;
        default:
            break;
    }
}

// Mirrors GainWord: only platform 5 and codes below 5 are written, at cell 136 plus twice the
// code.
void SetGainWord(float code, bool send, bool keepPortOpen, float& value) {
    if (GetPlatform() == 5 && code < 5.0f)
        setWord(cellOf(136, code), false, send, keepPortOpen, value);
}

}  // namespace ventora
