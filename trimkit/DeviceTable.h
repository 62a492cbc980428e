#pragma once

#include <QString>
#include <cstdint>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// The device's 17-point EEPROM tables as the calibrations see them: table t
// is the signed 16-bit words "eaTable<t>_0" .. "eaTable<t>_16", point i at
// the raw count 4096 * i, read through the register map of gCalSensor (from
// the memory image, fetched from the device only when not there yet).
class DeviceTable {
public:
    static constexpr int kPoints = 17;

    static QString pointKey(int table, int point);
    // The signed reading of a point.
    static int16_t point(int table, int point);

    // The table value at a raw count in unsigned form; a count on a segment
    // border uses the lower segment, a negative count extrapolates segment 0,
    // and a count beyond 65536 gives 0.
    static float GetUnit(int32_t lngCount, int16_t intTable);
    // The raw count at which the table holds the 16-bit signed reading of
    // sngUnit (written back); flat segments are skipped, the lowest segment
    // that holds the value wins, none gives 0; clamped to 0..65536.
    static int32_t GetCount(float& sngUnit, int16_t intTable);
};

}  // namespace TRIMKIT_NS
