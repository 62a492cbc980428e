/*
 * Converts percentages and raw point values into the one-byte cells of the output image, and back,
 * clamping so every byte stays in 0..255.
 */
#include "ventora/sensors/transmitter/model/CellEncodings.h"

#include <algorithm>
#include <cmath>

#include "common/VbMath.h"
#include "ventora/frame/Common.h"
#include "ventora/frame/ImageCells.h"

namespace ventora::transmitter::CellEncodings {

uint8_t BaselineByte(float percent) {
    const float v = std::clamp(percent, -BaselineLimit, BaselineLimit);
    // Above 198.4375 the rounding up would give 256.
    const float b = Common::RoundUpPositive((v + 200.0f) / 400.0f * 65536.0f / 256.0f);
    return static_cast<uint8_t>(std::clamp(b, 0.0f, 255.0f));
}

int BaselineShown(float byte) {
    // For example, byte 192 shows 192 / 256 * 400 - 200 = 100.
    return static_cast<int>(vb::Int(byte * 256.0 / 65536.0 * 400.0 - 200.0));
}

uint8_t LevelByte(float percent) {
    const float v = std::clamp(percent, -LevelLimit, LevelLimit);
    // For example, -50% gives 63.5, which rounds to 64, plus the sign bit 128, so 192.
    const int magnitude = static_cast<int>(vb::RoundHalfEven(std::fabs(v) / 100.0f * 127.0f));
    return static_cast<uint8_t>(magnitude + (v < 0 ? 128 : 0));
}

uint8_t PointHighByte(float oldHigh, float raw) {
    const int flag = static_cast<int>(ImageCells::bitsOf(oldHigh) & 0x80);
    return static_cast<uint8_t>(flag + (Common::HiByte(raw) & 0x7F));
}

uint8_t PointLowByte(float raw) {
    return Common::LoByte(raw);
}

}  // namespace ventora::transmitter::CellEncodings
