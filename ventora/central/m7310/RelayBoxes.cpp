#include "ventora/central/m7310/RelayBoxes.h"

#include "common/VbError.h"
#include "ventora/central/m7310/snsM7310.h"

namespace ventora::RelayBoxes {

namespace {

struct BoxRow {
    int box;
    int16_t code;
    int linkedBox;
};

// One row per visible box. The weight pre-alarm box shares code 13 with the
// main-alarm box, as the two limits of a temperature share theirs: the unit
// switches a relay on a channel's alarm set, so a ticked weight row means both.
// clang-format off
constexpr BoxRow kBoxes[] = {
    {0, snsM7310::RegCO2Pre(),     -1},
    {1, snsM7310::RegCO2Main(),    -1},
    {2, snsM7310::RegTWA(),        -1},
    {3, snsM7310::RegTemp1Low(),    4},
    {4, snsM7310::RegTemp1High(),   3},
    {6, snsM7310::RegWeightPre(),   7},
    {7, snsM7310::RegWeightMain(),  6},
    {8, snsM7310::RegTemp2High(),   9},
    {9, snsM7310::RegTemp2Low(),    8},
};
// clang-format on

// Codes of a slot that no row stands for but that the hidden box shows.
constexpr int32_t kFreeSlot = 0;
constexpr int32_t kReservedCode = 9;

const BoxRow& rowOf(int box) {
    for (const BoxRow& row : kBoxes)
        if (row.box == box) return row;
    throw VbError::subscriptOutOfRange();
}

}  // namespace

int16_t CodeOfBox(int box) {
    return rowOf(box).code;
}

int LinkedBox(int box) {
    return rowOf(box).linkedBox;
}

QList<int> BoxesOfCode(int32_t code) {
    if (code == kFreeSlot || code == kReservedCode) return {HiddenBox};
    QList<int> boxes;
    for (const BoxRow& row : kBoxes)
        if (row.code == code) boxes << row.box;
    return boxes;
}

}  // namespace ventora::RelayBoxes
