/*
 * Checks how the unit's relay codes map to rows of the alarm table, called boxes. BoxesOfCode
 * turns a code into the rows it ticks, and CodeOfBox and LinkedBox go back from a row to its code
 * and its partner row. ticked() decodes a whole relay word through snsM7310 into four slot codes
 * and collects the boxes of every slot. Unknown, out-of-range and negative codes must give no box
 * at all.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "VbErrorAssertions.h"
#include "ventora/central/m7310/RelayBoxes.h"
#include "ventora/central/m7310/snsM7310.h"

using namespace ventora;

namespace {

// One code and the exact list BoxesOfCode must return; name becomes the generated test name.
struct CodeCase {
    const char* name;
    int32_t code;
    QList<int> boxes;
};

class RelayBoxesOfCode : public ::testing::TestWithParam<CodeCase> {};

// The comparison is between QLists, so order counts: code 14 must give 3 before 4.
TEST_P(RelayBoxesOfCode, TickTheRowsOfTheAlarmSet) {
    EXPECT_EQ(RelayBoxes::BoxesOfCode(GetParam().code), GetParam().boxes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, RelayBoxesOfCode, ::testing::Values(
    CodeCase{"FreeSlot",       0,  {5}},
    CodeCase{"Code9",          9,  {5}},
    CodeCase{"CO2Pre",         8,  {0}},
    CodeCase{"CO2Main",        5,  {1}},
    CodeCase{"TWA",            6,  {2}},
    CodeCase{"Temp1",          14, {3, 4}},
    CodeCase{"Weight",         13, {6, 7}},
    CodeCase{"Temp2",          15, {8, 9}},
    CodeCase{"Unknown1",       1,  {}},
    CodeCase{"Unknown3",       3,  {}},
    CodeCase{"Unknown7",       7,  {}},
    CodeCase{"Unknown12",      12, {}},
    CodeCase{"BeyondANibble",  18, {}},
    CodeCase{"Negative",       -1, {}}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(RelayBoxesTable, BoxesStandForTheModelsCodes) {
    // Indexed by box. linked pairs the two rows of each two-row code (3 and 4, 6 and 7, 8 and 9)
    // and holds -1 for rows that stand alone.
    const int16_t codes[] = {8, 5, 6, 14, 14, -1, 13, 13, 15, 15};
    const int linked[] = {-1, -1, -1, 4, 3, -1, 7, 6, 9, 8};
    for (int box = 0; box < RelayBoxes::BoxCount; ++box) {
        if (box == RelayBoxes::HiddenBox) continue;
        EXPECT_EQ(RelayBoxes::CodeOfBox(box), codes[box]) << box;
        EXPECT_EQ(RelayBoxes::LinkedBox(box), linked[box]) << box;
        // A box's code ticks the box itself.
        EXPECT_TRUE(RelayBoxes::BoxesOfCode(RelayBoxes::CodeOfBox(box)).contains(box)) << box;
    }
    // Each of these raises VB error 9: the hidden box has no code of its own, 10 is past the table
    // and -1 is before it.
    EXPECT_VB_ERROR(RelayBoxes::CodeOfBox(RelayBoxes::HiddenBox), 9);
    EXPECT_VB_ERROR(RelayBoxes::CodeOfBox(10), 9);
    EXPECT_VB_ERROR(RelayBoxes::LinkedBox(-1), 9);
}

// The boxes a relay word read from the unit ticks, slot by slot.
QSet<int> ticked(int32_t word) {
    // InitRelay1 loads the word and Relay1(s) returns slot s's code. The QSet merges repeats, so
    // two free slots both ticking box 5 count once.
    snsM7310 m;
    m.InitRelay1(word);
    QSet<int> boxes;
    for (int16_t s = 0; s < 4; ++s)
        for (int box : RelayBoxes::BoxesOfCode(m.Relay1(s))) boxes.insert(box);
    return boxes;
}

TEST(RelayBoxesOfWord, WordsTickTheirRows) {
    // The expected sets match reading the word as four 4-bit codes, lowest first. 0x0869 gives 9,
    // 6, 8, 0, which tick boxes 5, 2, 0 and 5, so the set is {0, 2, 5}.
    EXPECT_EQ(ticked(0x0869), (QSet<int>{0, 2, 5}));
    EXPECT_EQ(ticked(0xE0F9), (QSet<int>{3, 4, 5, 8, 9}));
    EXPECT_EQ(ticked(0xD000), (QSet<int>{5, 6, 7}));
    // Codes this program does not know are passed over, the others still show.
    EXPECT_EQ(ticked(0x3850), (QSet<int>{0, 1, 5}));
    // A word wider than 16 bits must tick nothing, not even the free-slot box 5.
    EXPECT_EQ(ticked(0x1234A), (QSet<int>{}));
}

}  // namespace
