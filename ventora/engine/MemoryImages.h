#pragma once

#include <array>
#include <cstdint>

#include "common/UnitIdentity.h"

// The memory images of the older device families: one cell per EEPROM byte
// address and one per RAM cell, each with a valid flag and a shadow holding the
// value last exchanged with the device, and BlockMask, the address selection
// of a transfer or a settings file. Program-wide, cleared but never released.
namespace ventora {

inline constexpr int EECells = 8195;         // EEPROM addresses 0..8194
inline constexpr int RAMCells = 258;         // cells 0..257, see RAMCellOfAddress
inline constexpr int RAMClearedCells = 256;  // cells 256 and 257 are spare
inline constexpr int SettingsBufferSize = 551;

// RAM image cell of the configuration (part) byte: the cells below 128 are
// their RAM addresses.
inline constexpr int ConfigurationCell = PartByteAddress;

// Cells 0..127 hold device RAM 0..127, cells 128..255 device RAM 256..383.
inline constexpr int RAMAddressOfCell(int cell) {
    return cell < 128 ? cell : cell + 128;
}

// Bus ID the direct protocol addresses: 30 = the one device on the line,
// 0..29 = a network ID.
extern float SensorBusID;
inline constexpr float SingleSensorID = 30.0f;
// Trace switch of the direct protocol ("ComLogg.txt").
extern bool ComLoggEnabled;

extern std::array<float, EECells> EEImage;
extern std::array<bool, EECells> EEValid;
extern std::array<float, EECells> EEShadow;
extern std::array<float, RAMCells> RAMImage;
extern std::array<bool, RAMCells> RAMValid;
extern std::array<float, RAMCells> RAMShadow;
// Per address: 255 = the whole byte is in the selected set, 0 = not in it,
// anything else = only those bits.
extern std::array<uint8_t, EECells> BlockMask;
// The buffer of the settings-image files.
extern std::array<uint8_t, SettingsBufferSize> SettingsBuffer;

// Sets the bus ID and zeroes the images, their valid flags and shadows, the
// mask and the settings buffer (RAM cells 256 and 257 keep their values).
// The product definition counts as not loaded afterwards, so that the CO2
// tables it builds into the EEPROM image are built again at their next use.
void ClearImages(uint8_t busId);

// The images as they stand, with what ClearImages clears along with them
// (the bus ID, the mask, the settings buffer, the product definition's CO2
// tables counted as built): restore() puts every one of them back, so that
// reads whose cells must not stay (a look at the unit on the line, a Read
// that met another unit) leave them as they were.
class ImagesSnapshot {
public:
    ImagesSnapshot();
    void restore() const;

private:
    float m_busId;
    std::array<float, EECells> m_ee;
    std::array<bool, EECells> m_eeValid;
    std::array<float, EECells> m_eeShadow;
    std::array<float, RAMCells> m_ram;
    std::array<bool, RAMCells> m_ramValid;
    std::array<float, RAMCells> m_ramShadow;
    std::array<uint8_t, EECells> m_mask;
    std::array<uint8_t, SettingsBufferSize> m_settings;
    uint8_t m_definitionConfig;
};

// ClearImages, then the configuration byte of a Modbus device into RAM cell
// 65 through the device link (ReadModbusPart) on COM number port. On failure
// the status text is "Can't read from sensor" unless it already held one.
bool ClearImagesModbus(uint8_t busId, int16_t port);

}  // namespace ventora
