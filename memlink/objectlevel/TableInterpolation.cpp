/*
 * Converts between 16-bit counts and values of a 17-point table, reading every point and
 * correction cell through the caller's CellReader. GetUnit interpolates forward, and GetCount
 * searches backwards. The Target and Sample functions either apply a span (and zero) correction to
 * the count before calling GetUnit, or call GetCount and then undo that correction.
 */
#include "memlink/objectlevel/TableInterpolation.h"

#include "common/VbError.h"
#include "common/VbMath.h"
#include "common/mTools.h"

namespace MEMLINK_NS {

namespace TableInterpolation {

namespace {
constexpr int kSegments = 16;
constexpr int32_t kStep = 4096;

int16_t point(int16_t table, int i, const CellReader& cell) {
    return mTools::ToSigned16(cell(pointKey(table, i)));
}

bool spanSet(int32_t s) {
    return s != 0 && s != 65535;
}

int32_t clampCount(int32_t c, int32_t high) {
    return c < 0 ? 0 : (c > high ? high : c);
}
}  // namespace

QString pointKey(int16_t table, int point) {
    return QStringLiteral("eaTable%1_%2").arg(table).arg(point);
}

// Segment i covers counts up to 4096 * (i + 1). Both points are read before the test, so every
// skipped segment still reads two cells. Example: count 6144 passes segment 0 and lands in segment
// 1 at offset 2048, so points 100 and 200 give 150; a rounded -1 comes back as 65535.
float GetUnit(int32_t lngCount, int16_t intTable, const CellReader& cell) {
    for (int i = 0; i < kSegments; ++i) {
        const int16_t y0 = point(intTable, i, cell);
        const int16_t y1 = point(intTable, i + 1, cell);
        if (lngCount > kStep * (i + 1)) continue;
        const int32_t offset = vb::ToLong(int64_t{lngCount} - int64_t{kStep} * i);
        const float y = vb::CSng(y0 + offset / double(kStep) * (y1 - y0));
        const int16_t whole = vb::CInt(y);
        return static_cast<float>(whole < 0 ? whole + 65536 : whole);
    }
    return 0.0f;
}

int32_t GetCount(float& sngUnit, int16_t intTable, const CellReader& cell) {
    const int16_t u = mTools::ToSigned16(vb::CLng(sngUnit));
    sngUnit = u;
    int32_t c = 0;
    for (int i = 0; i < kSegments; ++i) {
        const int16_t y0 = point(intTable, i, cell);
        const int16_t y1 = point(intTable, i + 1, cell);
        if (y0 == y1) throw VbError::invalidArgument();
        if ((y1 <= u && u <= y0) || (y0 <= u && u <= y1)) {
            // Example: points 100 and 200 in segment 0 and a value of 150 give 50 / 100 * 4096 =
            // 2048.
            c = vb::CLng(vb::CSng(double(u - y0) / double(y1 - y0) * kStep + double(kStep) * i));
            break;
        }
        c = 65535;
    }
    return clampCount(c, 65536);
}

float TargetToUnit(int32_t& lngCount, int16_t intTable, const QString& strSpanKey,
                   const CellReader& cell) {
    const int32_t s = cell(strSpanKey);
    if (spanSet(s)) {
        // Example with span 4096: count 57344 lies 4096 below the pivot; scaling by 4096 / 2048
        // gives 8192, so the count becomes 53248.
        const int32_t product = vb::ToLong((int64_t{kPivot} - lngCount) * s);
        lngCount = vb::CLng(kPivot - product / double(kUnity));
    }
    lngCount = clampCount(lngCount, 65535);
    return GetUnit(lngCount, intTable, cell);
}

float SampleToUnit(int32_t& lngCount, int16_t intTable, const QString& strSpanKey,
                   const QString& strZeroKey, const CellReader& cell) {
    const int32_t s = vb::CLng(static_cast<float>(cell(strSpanKey)));
    const float z = static_cast<float>(cell(strZeroKey));
    if (z != 0 && spanSet(s) && z != 65535) {
        lngCount = vb::CLng(kPivot - (kPivot - double(z) * lngCount / kUnity) * s / kUnity);
    }
    if (lngCount < 0) lngCount = 0;
    return GetUnit(lngCount, intTable, cell);
}

int32_t GetTargetCount(float& sngUnit, int16_t intTable, const QString& strSpanKey,
                       const CellReader& cell) {
    const int32_t s = cell(strSpanKey);
    double c = GetCount(sngUnit, intTable, cell);
    // Inverts the span step: with span 4096, count 53248 goes back to 61440 - 8192 * 2048 / 4096 =
    // 57344.
    if (spanSet(s)) c = kPivot - (kPivot - c) * kUnity / s;
    return clampCount(vb::CLng(c), 65535);
}

int32_t GetSampleCount(float& sngUnit, int16_t intTable, const QString& strSpanKey,
                       const QString& strZeroKey, const CellReader& cell) {
    const int32_t s = cell(strSpanKey);
    const float z = static_cast<float>(cell(strZeroKey));
    const int32_t count = GetCount(sngUnit, intTable, cell);
    int32_t c = count;
    if (z != 0 && spanSet(s) && z != 65535) {
        // Undoes the span first and then divides by the zero factor z / 2048, the reverse of
        // SampleToUnit's order.
        const int32_t g = vb::CLng(kPivot - (kPivot - double(count)) * kUnity / s);
        const int32_t product = vb::ToLong(int64_t{g} * kUnity);
        c = vb::CLng(product / double(z));
    }
    return clampCount(c, 65535);
}

}  // namespace TableInterpolation

}  // namespace MEMLINK_NS
