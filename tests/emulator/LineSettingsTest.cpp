/*
 * Checks how serial line settings count bits per character, time a character in microseconds,
 * render as text and are read from termios flags.
 */
#include <gtest/gtest.h>

#include "LineSettings.h"

namespace emu {
namespace {

TEST(LineSettings, CharacterTimeCountsStartParityAndStopBits) {
    struct Case {
        LineSettings settings;
        int bits;
        long long micros;
        const char* text;
    };
    // Bits are start + data + parity + stop, so 19200,o,7,2 gives 1 + 7 + 1 + 2 = 11, and 11 /
    // 19200 s rounds to 573 µs.
    const Case cases[] = {
        {{9600, 'n', 8, 1}, 10, 1042, "9600,n,8,1"}, {{9600, 'n', 8, 2}, 11, 1146, "9600,n,8,2"},
        {{9600, 'e', 8, 1}, 11, 1146, "9600,e,8,1"}, {{19200, 'o', 7, 2}, 11, 573, "19200,o,7,2"},
        {{50, 'n', 8, 1}, 10, 200000, "50,n,8,1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.settings.bitsPerCharacter(), c.bits) << c.text;
        EXPECT_EQ(c.settings.characterTime().count(), c.micros) << c.text;
        EXPECT_EQ(c.settings.text(), c.text);
    }
}

TEST(LineSettings, ReadFromTermios) {
    termios attributes{};
    attributes.c_cflag = CS8 | CSTOPB | PARENB | CREAD;
    cfsetospeed(&attributes, B9600);
    EXPECT_EQ(LineSettings::fromTermios(attributes).text(), "9600,e,8,2");
    // Without CSTOPB one stop bit is read, and PARODD makes the parity odd.
    attributes.c_cflag = CS7 | PARENB | PARODD;
    cfsetospeed(&attributes, B19200);
    EXPECT_EQ(LineSettings::fromTermios(attributes).text(), "19200,o,7,1");
}

}  // namespace
}  // namespace emu
