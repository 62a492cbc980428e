/*
 * Converts channel values between raw and display form using the decimals, divisor and Fahrenheit
 * steps of the case byte, and supplies unit texts. toUser divides, rounds to a whole number,
 * scales by the decimals and can convert to Fahrenheit. fromUser runs the same steps in reverse
 * order and rounds only at the end. Worked through both ways, raw 1230 with divisor 1 and decimals
 * 2 shows as 1.23, and 1.23 goes back to 1230.
 */
#include "memlink/objectlevel/CaseConversion.h"

#include "common/VbMath.h"

namespace MEMLINK_NS {

namespace CaseConversion {

namespace {
const QChar kDegree(0x00B0);
}

float toUser(float value, int32_t divisorField, int32_t decimalsField, bool fahrenheit) {
    // Only this step rounds: a value below 0.5 after the divisor is 0 before
    // the decimals apply.
    double whole;
    switch (divisorField) {
        case 1:
            // The division by ten is done in float, while the other divisors divide in double
            // before CLng. For example, 1234 gives 123.4, which rounds to 123.
            whole = vb::CLng(value / 10.0f);
            break;
        case 2:
            whole = vb::CLng(value / 16.375);
            break;
        case 3:
            whole = vb::CLng(value / 163.02);
            break;
        default:
            whole = vb::CLng(value);
            break;
    }

    float v;
    switch (decimalsField) {
        case 1:
            // Decimals scale the whole number down. With field 2, 123 becomes 1.23.
            v = vb::CSng(whole / 1000.0);
            break;
        case 2:
            v = vb::CSng(whole / 100.0);
            break;
        case 3:
            v = vb::CSng(whole / 10.0);
            break;
        default:
            v = vb::CSng(whole);
            break;
    }

    if (fahrenheit) {
        // 20 °C becomes 68. Then 1.23 °C becomes 34.214, which is cut to 34.21 by rounding
        // hundredths through CLng.
        v = vb::CSng(v * 1.8 + 32.0);
        v = vb::CSng(vb::CLng(v * 100.0f) / 100.0);
    }
    return v;
}

float fromUser(float& value, int32_t decimalsField, int32_t divisorField, bool fahrenheit) {
    // Fahrenheit is undone first, so 68 becomes 20 before any scaling.
    if (fahrenheit) value = vb::CSng((value - 32.0f) / 1.8);

    switch (decimalsField) {
        case 1:
            // Field 2 turns 1.23 into 123. Divisor 1 then turns 123 into 1230.
            value = value * 1000.0f;
            break;
        case 2:
            value = value * 100.0f;
            break;
        case 3:
            value = value * 10.0f;
            break;
        default:
            break;
    }

    switch (divisorField) {
        case 1:
            value = value * 10.0f;
            break;
        case 2:
            value = vb::CSng(value * 16.375);
            break;
        case 3:
            value = vb::CSng(value * 163.02);
            break;
        default:
            break;
    }
    // Only the returned value is rounded. value itself keeps the unrounded result of the last
    // step.
    return static_cast<float>(vb::RoundHalfEven(value));
}

QString unitText(int32_t unitField) {
    switch (unitField) {
        case 1:
            return QString(kDegree) + QLatin1Char('C');
        case 2:
            return fahrenheitUnit();
        case 3:
            return QStringLiteral("V");
        case 4:
            return QStringLiteral("ppm");
        case 5:
            return QStringLiteral("%");
        case 6:
            return QStringLiteral("g/kg");
        default:
            // Field 0, field 7 and any other number give an empty text.
            return QString();
    }
}

QString fahrenheitUnit() {
    return QString(kDegree) + QLatin1Char('F');
}

}  // namespace CaseConversion

}  // namespace MEMLINK_NS
