#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

// The 17-point tables of platforms 7 and 8 and the span/zero corrections
// around them. Table t is the EEPROM words "eaTable<t>_0" .. "eaTable<t>_16",
// read as signed 16-bit; point i sits at count 4096 * i, so the table spans
// the counts 0 to 65536. Span and zero cells hold 2048 for a factor of 1; 0
// and 65535 mean "not set" and skip the correction. The corrections pivot on
// count 61440 (point 15).
//
// Nothing is cached: every call reads the cells it visits through the reader,
// so a changed table word takes effect at once.
namespace TableInterpolation {

// The value of a register-map cell by key; it raises the map's errors.
using CellReader = std::function<int32_t(const QString& key)>;

inline constexpr int32_t kPivot = 61440;
inline constexpr int32_t kUnity = 2048;

// The table value at a count as an unsigned 16-bit word (a negative result
// as its two's complement); 0 beyond count 65536. Counts below 0 extrapolate
// along the first segment.
float GetUnit(int32_t lngCount, int16_t intTable, const CellReader& cell);

// The count at which the table reaches a value (its rounded value read as
// signed 16-bit, which is written back into sngUnit): the lowest segment that
// brackets the value wins; 65535 when none does. A flat segment met before
// the value is found is error 5.
int32_t GetCount(float& sngUnit, int16_t intTable, const CellReader& cell);

// Count corrected by the span and clamped (written back), then looked up.
float TargetToUnit(int32_t& lngCount, int16_t intTable, const QString& strSpanKey,
                   const CellReader& cell);
// Count corrected by zero and span (lower clamp only, written back), then
// looked up.
float SampleToUnit(int32_t& lngCount, int16_t intTable, const QString& strSpanKey,
                   const QString& strZeroKey, const CellReader& cell);

// The inverses: the count of a value, with the correction undone, clamped to
// 0..65535.
int32_t GetTargetCount(float& sngUnit, int16_t intTable, const QString& strSpanKey,
                       const CellReader& cell);
int32_t GetSampleCount(float& sngUnit, int16_t intTable, const QString& strSpanKey,
                       const QString& strZeroKey, const CellReader& cell);

// "eaTable<t>_<i>".
QString pointKey(int16_t table, int point);

}  // namespace TableInterpolation

}  // namespace MEMLINK_NS
