#pragma once

#include <QString>

namespace ventora::sensors {

// A window sends back every cell it shows, but a unit may hold values no
// control can show (an erased or half-written unit: every byte 0xFF). A cell
// therefore goes back as the unit holds it while the control it comes from
// still shows what the held value shows; only what the technician changed
// is rewritten.
template <typename T>
T HeldUnlessChanged(const QString& shown, const QString& heldText, T held, T fresh) {
    return shown == heldText ? held : fresh;
}

template <typename T>
T HeldUnlessChanged(bool shown, bool heldShows, T held, T fresh) {
    return shown == heldShows ? held : fresh;
}

// A byte the window owns only in part keeps the bits it does not own.
inline int WithOwnedBits(int held, int fresh, int owned) {
    return (held & ~owned) | (fresh & owned);
}

}  // namespace ventora::sensors
