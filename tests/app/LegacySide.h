#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// What the tests do with the older library build, from translation units of
// the current one.
void resetLegacyLink();
// A settings file saved through Setstore2 from the central unit behind COM 1:
// the image holds `eeprom`, and the bytes from firstMarked on take `marked`
// and are marked.
QString legacySettingsFile(const QString& fileName, const std::vector<std::uint8_t>& eeprom,
                           int firstMarked, const std::vector<std::uint8_t>& marked);
