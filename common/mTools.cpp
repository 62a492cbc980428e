/*
 * Sign, byte and bit helpers for device values, relying on VbMath's half-to-even rounding and its
 * overflow checks.
 */
#include "common/mTools.h"

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"

namespace mTools {

float ToSigned8(float value) {
    const int32_t whole = vb::CLng(value);
    // Only bit 7 of the rounded value is tested: 200 gives -56, and 127.6 rounds to 128 and gives
    // -128.4.
    if (whole & 0x80) return value - 256.0f;
    return value;
}

int16_t ToUnsigned8(int16_t value) {
    return value < 0 ? static_cast<int16_t>(value + 256) : value;
}

int32_t LowestSetBit(int32_t mask) {
    if (mask <= 0) return 0;
    for (int bit = 0; bit < 31; ++bit) {
        Clock::current().yield();
        const int32_t value = int32_t{1} << bit;
        if (mask & value) return value;
    }
    return 0;
}

int32_t ToUnsigned16(int16_t value) {
    return value < 0 ? int32_t{value} + 65536 : value;
}

int16_t ToSigned16(int32_t value) {
    // 40000 has bit 15 set and becomes -25536; 70000 has it clear and stays 70000, which ToInteger
    // rejects as overflow.
    const int32_t result = (value & 0x8000) ? value - 65536 : value;
    return vb::ToInteger(result);
}

uint8_t HiByte(int32_t value) {
    return static_cast<uint8_t>((value & 0xFF00) >> 8);
}
uint8_t LoByte(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace mTools
