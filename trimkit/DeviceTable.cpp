/*
 * Converts between raw counts and table values by straight-line interpolation between the 17
 * signed points of a device table, each read by its key through CalSensor::arrayNode. GetUnit goes
 * from count to value using the first segment whose upper border reaches the count. GetCount goes
 * from value to count using the first non-flat segment whose ends bracket the value.
 */
#include "trimkit/DeviceTable.h"

#include "common/VbError.h"
#include "common/VbMath.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "trimkit/CalSensor.h"
#include "trimkit/ValueConversions.h"

namespace TRIMKIT_NS {

QString DeviceTable::pointKey(int table, int point) {
    return QStringLiteral("eaTable%1_%2").arg(table).arg(point);
}

int16_t DeviceTable::point(int table, int point) {
    return ValueConversions::lngToSint(CalSensor::arrayNode(pointKey(table, point))->Value(false));
}

float DeviceTable::GetUnit(int32_t lngCount, int16_t intTable) {
    for (int i = 0; i < kPoints - 1; ++i) {
        const double y0 = point(intTable, i);
        const double y1 = point(intTable, i + 1);
        if (lngCount <= 4096 * (i + 1)) {
            // Count 5000 falls in segment 1 because 5000 <= 8192. It lies (5000 - 4096) / 4096 =
            // 0.2207 of the way from point 1 to point 2.
            const double y = y0 + (lngCount - 4096.0 * i) / 4096.0 * (y1 - y0);
            // SintToLng gives the unsigned form of the rounded signed value, so a result of -1
            // returns 65535.
            return static_cast<float>(ValueConversions::SintToLng(vb::CInt(y)));
        }
    }
    return 0.0f;
}

int32_t DeviceTable::GetCount(float& sngUnit, int16_t intTable) {
    const int32_t n = vb::CLng(sngUnit);
    if (n < 0 || n > 65535) throw VbError::overflow();
    const int16_t u = ValueConversions::lngToSint(n);
    sngUnit = u;
    int32_t result = 0;
    for (int i = 0; i < kPoints - 1; ++i) {
        const double y0 = point(intTable, i);
        const double y1 = point(intTable, i + 1);
        if (y0 == y1) continue;
        if ((y1 <= u && u <= y0) || (y0 <= u && u <= y1)) {
            // A value of 150, with point 2 at 100 and point 3 at 200, gives 0.5 * 4096 + 8192 =
            // 10240.
            result = vb::CLng((u - y0) / (y1 - y0) * 4096.0 + 4096.0 * i);
            break;
        }
    }
    if (result > 65536) result = 65536;
    if (result < 0) result = 0;
    return result;
}

}  // namespace TRIMKIT_NS
