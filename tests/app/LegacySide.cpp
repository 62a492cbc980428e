/*
 * Builds a settings file through the older library build: the macro is defined before any include
 * so that the headers below see it. A sensor is connected, its EEPROM image is filled byte by
 * byte, a run of bytes is overwritten and masked, and the file is saved with its mask before the
 * port is closed and the library state reset.
 */
#define VENTORA_LEGACY_BUILD

#include "LegacySide.h"

#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "setstore/ISetFile.h"

void resetLegacyLink() {
    memlink2::resetLibraryState();
}

QString legacySettingsFile(const QString& fileName, const std::vector<std::uint8_t>& eeprom,
                           int firstMarked, const std::vector<std::uint8_t>& marked) {
    memlink2::ISensMem sensor;
    sensor.Connect(1, -1, 0, 0);
    auto image = sensor.AdressLevel();
    image->Part(true);
    for (size_t a = 0; a < eeprom.size(); ++a)
        image->setValue(static_cast<int32_t>(a), 1, memlink2::voEEPROM, false, 0,
                        memlink2::voLSByteAtHighAdress, eeprom[a]);
    for (size_t i = 0; i < marked.size(); ++i) {
        // For example, firstMarked 16 with two marked bytes writes addresses 16 and 17, overriding
        // the eeprom bytes there, and gives each mask 255.
        const auto a = static_cast<int32_t>(firstMarked + static_cast<int>(i));
        image->setValue(a, 1, memlink2::voEEPROM, false, 0, memlink2::voLSByteAtHighAdress,
                        marked[i]);
        image->setMask(a, memlink2::voEEPROM, 255);
    }
    setstore2::ISetFile file;
    file.setSensor(&sensor);
    file.setFileName(fileName);
    file.SaveFile(setstore2::voSaveWithMask);
    sensor.ClosePort(1);
    memlink2::resetLibraryState();
    return file.FileName();
}
