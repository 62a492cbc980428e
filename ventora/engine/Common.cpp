/*
 * Implements the shared number helpers and forwards wait-window messages to WaitWindow::current().
 * The sign and byte helpers test bits of the value rounded half-to-even through roundedBits, which
 * raises the overflow error for a non-finite value or one past the int64_t range. ParseNumber
 * cleans the text in one pass and finds the longest leading number in a second.
 */
#include "ventora/engine/Common.h"

#include <cmath>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "ventora/engine/WaitWindow.h"

namespace ventora::Common {

namespace {

// The rounded value as a two's-complement integer wide enough for any float
// the images hold.
int64_t roundedBits(float value) {
    // Neither a non-finite value nor a magnitude past about 9.2e18 fits an int64_t, so both raise
    // the overflow error instead of being cast.
    if (!std::isfinite(value)) throw VbError::overflow();
    const double r = vb::RoundHalfEven(value);
    if (std::fabs(r) > 9.2e18) throw VbError::overflow();
    return static_cast<int64_t>(r);
}

}  // namespace

double ToSigned16(float value) {
    // Example: 40000 is 0x9C40 with bit 15 set, so it gives 40000 - 65536 = -25536; 1000 comes
    // back unchanged.
    if (roundedBits(value) & 0x8000) return static_cast<double>(value) - 65535.0 - 1.0;
    return value;
}

float ToSigned8(float value) {
    if (roundedBits(value) & 0x80) return value - 255.0f - 1.0f;
    return value;
}

float ToUnsigned16(float value) {
    if (value < 0) return value + 65535.0f + 1.0f;
    return value;
}

float ParseNumber(const QString& text) {
    QString cleaned;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            cleaned.append(c);
        else if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            cleaned.append(QLatin1Char('.'));
        else if (c == QLatin1Char('-'))
            cleaned.append(c);
    }
    // After an optional leading minus, digits and at most one point are taken; a second point or
    // minus ends the number, so "1.2.3" gives 1.2.
    int end = 0;
    if (end < cleaned.size() && cleaned[end] == QLatin1Char('-')) ++end;
    bool point = false;
    bool digits = false;
    while (end < cleaned.size()) {
        const QChar c = cleaned[end];
        if (c.isDigit()) {
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    if (!digits) return 0.0f;
    QString number = cleaned.left(end);
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
    if (number.startsWith(QLatin1String("-."))) number.insert(1, QLatin1Char('0'));
    if (number.startsWith(QLatin1Char('.'))) number.prepend(QLatin1Char('0'));
    return static_cast<float>(number.toDouble());
}

uint8_t HiByte(float& value) {
    if (value > 65535.0f) value = 65535.0f;
    return static_cast<uint8_t>((roundedBits(value) >> 8) & 0xFF);
}

uint8_t LoByte(float& value) {
    if (value > 65535.0f) value = 65535.0f;
    return static_cast<uint8_t>(roundedBits(value) & 0xFF);
}

float RoundUpPositive(float value) {
    return value > 0 ? std::ceil(value) : std::floor(value);
}

int32_t ShiftRight(int32_t value, int16_t count) {
    // The cast to unsigned makes the shift logical: -1 shifted by 28 gives 15, not -1.
    if (count < 0 || count > 31) throw VbError::invalidArgument();
    return static_cast<int32_t>(static_cast<uint32_t>(value) >> count);
}

void ShowMessage(const QString& text, bool noProgressBar, QObject* caller, bool hideLine1,
                 bool hideLine2, bool hideLine3) {
    WaitWindow::current().showMessage(text, noProgressBar, caller, hideLine1, hideLine2, hideLine3);
}

}  // namespace ventora::Common
