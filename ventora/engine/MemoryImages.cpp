#include "ventora/engine/MemoryImages.h"

#include <algorithm>

#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/snscom.h"

namespace ventora {

float SensorBusID = 0.0f;
bool ComLoggEnabled = false;

std::array<float, EECells> EEImage{};
std::array<bool, EECells> EEValid{};
std::array<float, EECells> EEShadow{};
std::array<float, RAMCells> RAMImage{};
std::array<bool, RAMCells> RAMValid{};
std::array<float, RAMCells> RAMShadow{};
std::array<uint8_t, EECells> BlockMask{};
std::array<uint8_t, SettingsBufferSize> SettingsBuffer{};

void ClearImages(uint8_t busId) {
    SensorBusID = busId;
    EEImage.fill(0.0f);
    EEShadow.fill(0.0f);
    EEValid.fill(false);
    BlockMask.fill(0);
    std::fill_n(RAMImage.begin(), RAMClearedCells, 0.0f);
    std::fill_n(RAMShadow.begin(), RAMClearedCells, 0.0f);
    std::fill_n(RAMValid.begin(), RAMClearedCells, false);
    SettingsBuffer.fill(0);
    // A platform-5 unit's CO2 tables live only in the EEPROM image, built
    // from its product definition: with the image cleared they are gone, and
    // the next use has to build them again.
    DefinitionConfig = 0;
}

ImagesSnapshot::ImagesSnapshot()
    : m_busId(SensorBusID),
      m_ee(EEImage),
      m_eeValid(EEValid),
      m_eeShadow(EEShadow),
      m_ram(RAMImage),
      m_ramValid(RAMValid),
      m_ramShadow(RAMShadow),
      m_mask(BlockMask),
      m_settings(SettingsBuffer),
      m_definitionConfig(DefinitionConfig) {}

void ImagesSnapshot::restore() const {
    SensorBusID = m_busId;
    EEImage = m_ee;
    EEValid = m_eeValid;
    EEShadow = m_eeShadow;
    RAMImage = m_ram;
    RAMValid = m_ramValid;
    RAMShadow = m_ramShadow;
    BlockMask = m_mask;
    SettingsBuffer = m_settings;
    DefinitionConfig = m_definitionConfig;
}

bool ClearImagesModbus(uint8_t busId, int16_t port) {
    ClearImages(busId);
    return ReadModbusPart(port, true);
}

}  // namespace ventora
