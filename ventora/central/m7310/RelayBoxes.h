#pragma once

#include <QList>
#include <cstdint>

// The relay check boxes of the M7310 alarm panel (the same ten for relay 1
// and relay 2): which relay code a box stands for, which box shares that code
// with it, and which boxes a relay slot's code ticks.
namespace ventora::RelayBoxes {

inline constexpr int BoxCount = 10;
// Hidden; it stands for a free slot and for code 9, which no row offers.
inline constexpr int HiddenBox = 5;

// The code a box adds to or removes from a relay; error 9 for the hidden box
// and for a box outside 0..9.
int16_t CodeOfBox(int box);
// The box that shares the code (the other limit of the same alarm set), or -1.
int LinkedBox(int box);
// The boxes a slot holding the code ticks. A code no row stands for (a code
// the unit holds that this program does not know) ticks nothing.
QList<int> BoxesOfCode(int32_t code);

}  // namespace ventora::RelayBoxes
