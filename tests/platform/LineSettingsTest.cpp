/*
 * Checks LineSettings::parse of baud, parity, data bits and stop bits separated by commas.
 */
#include <gtest/gtest.h>

#include "common/VbError.h"
#include "platform/ComPort.h"

TEST(LineSettings, ParsesTheControlsTextForm) {
    const LineSettings one = LineSettings::parse(QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(one.baud, 9600);
    EXPECT_EQ(one.parity, 'n');
    EXPECT_EQ(one.dataBits, 8);
    EXPECT_EQ(one.stopBits, 1);
    // Counts one start bit, the data bits, a parity bit unless parity is n, and the stop bits: 1 +
    // 8 + 1 = 10, 1 + 8 + 2 = 11, and 1 + 7 + 1 + 1 = 10 for even parity with 7 bits.
    EXPECT_EQ(one.bitsPerCharacter(), 10);
    const LineSettings two = LineSettings::parse(QStringLiteral("9600,N,8,2"));
    EXPECT_EQ(two.stopBits, 2);
    EXPECT_EQ(two.bitsPerCharacter(), 11);
    EXPECT_EQ(LineSettings::parse(QStringLiteral("19200,e,7,1")).bitsPerCharacter(), 10);
}

TEST(LineSettings, RefusesWhatIsNotASetting) {
    // Each of these fails with 380: missing fields, a word for the baud, parity x, 9 data bits, 3
    // stop bits or a negative baud.
    for (const char* bad : {"", "9600", "9600,n,8", "fast,n,8,1", "9600,x,8,1", "9600,n,9,1",
                            "9600,n,8,3", "-9600,n,8,1"}) {
        try {
            LineSettings::parse(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 380) << bad;
        }
    }
}
