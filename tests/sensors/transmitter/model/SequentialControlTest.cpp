/*
 * Tests the SequentialControl panel round trip on a variant-4 transmitter image. shown() reads the
 * panel, commit() writes it back, and the tests check three things: what was typed reads back,
 * commit writes only its own EEPROM cells and keeps their flag bits, and the A and B points lie
 * symmetrically about the channel's +5000 zero. SetUp makes temperature and CO2 signed channels
 * first, because the raw sums below depend on that zero.
 */
#include <gtest/gtest.h>

#include <set>

#include "TransmitterImage.h"
#include "ventora/frame/MemoryImages.h"
#include "ventora/sensors/transmitter/model/SequentialControl.h"

using namespace ventora;
using namespace ventora::transmitter;

namespace {

class SequentialControlTest : public TransmitterImageTest {
protected:
    void SetUp() override {
        loadVariant(4);
        useSignedChannels();
        // P4's B point at 25.0 C, its slope flag set.
        EEImage[124] = 0x80 + (5250 >> 8);
        // 5250 is 20 * 256 + 130, so the pair is 148 (20 plus the 0x80 flag) and 130, and it sits
        // 250 tenths above the 5000 zero.
        EEImage[125] = 5250 & 0xFF;
    }
};

TEST_F(SequentialControlTest, TheCommitShowsBackWhatWasTyped) {
    SequentialControl::Panel typed = SequentialControl::shown();
    typed.setPointTemp = QStringLiteral("21");
    typed.setPointCO2 = QStringLiteral("900");
    typed.rangeVentTemp = QStringLiteral("3");
    typed.rangeCoolTemp = QStringLiteral("2");
    typed.rangeVentCO2 = QStringLiteral("400");
    typed.minVentilation = QStringLiteral("20");
    SequentialControl::commit(typed);
    const SequentialControl::Panel back = SequentialControl::shown();
    EXPECT_EQ(back.setPointTemp.toDouble(), 21);
    EXPECT_EQ(back.setPointCO2.toDouble(), 900);
    EXPECT_EQ(back.rangeVentTemp.toDouble(), 3);
    EXPECT_EQ(back.rangeCoolTemp.toDouble(), 2);
    EXPECT_EQ(back.rangeVentCO2.toDouble(), 400);
    // Minimum ventilation is compared as text, so the stored value must show back as exactly "20".
    EXPECT_EQ(back.minVentilation, QStringLiteral("20"));  // byte 141 holds 20.3
}

TEST_F(SequentialControlTest, ChangesOnlyItsCellsAndKeepsTheFunctionFlags) {
    std::array<float, 200> before{};
    for (const int high : {112, 114, 117, 119, 122})
        EEImage[high] = float(int(EEImage[high]) | 0x80);
    for (int a = 0; a < 200; ++a) before[a] = EEImage[a];
    SequentialControl::Panel typed = SequentialControl::shown();
    typed.setPointTemp = QStringLiteral("19");
    typed.rangeCoolTemp = QStringLiteral("4");
    typed.rangeVentCO2 = QStringLiteral("250");
    typed.rangeVentTemp = QStringLiteral("5");
    typed.minVentilation = QStringLiteral("30");
    SequentialControl::commit(typed);
    // These are the only addresses commit may write: two set-point words, the five point words
    // from 112 to 123 (116 and 121 excluded) and byte 142. Every other byte must match the
    // snapshot.
    const std::set<int> own{0, 1, 18, 19, 112, 113, 114, 115, 117, 118, 119, 120, 122, 123, 142};
    for (int a = 0; a < 200; ++a) {
        if (!own.count(a)) {
            EXPECT_EQ(EEImage[a], before[a]) << a;
        }
    }
    for (const int high : {112, 114, 117, 119, 122})
        EXPECT_EQ(int(EEImage[high]) & 0x80, 0x80) << high;
}

TEST_F(SequentialControlTest, TheRangesAreMirroredAboutTheChannelZero) {
    SequentialControl::Panel typed = SequentialControl::shown();
    typed.rangeCoolTemp = QStringLiteral("2");
    typed.rangeVentCO2 = QStringLiteral("400");
    SequentialControl::commit(typed);
    const auto raw = [](int high) {
        // Drops the 0x80 flag and joins the high and low bytes into the raw 15-bit point.
        return (int(EEImage[high]) & 0x7F) * 256 + int(EEImage[high + 1]);
    };
    // A and B lie the same distance either side of the channel's zero.
    EXPECT_EQ(raw(112) + raw(114), 2 * 5000);
    EXPECT_EQ(raw(117) + raw(119), 2 * 5000);
    // A positive cooling range puts B above the zero and A below it.
    EXPECT_GT(raw(114), 5000);
}

}  // namespace
