#pragma once

#include "ventora/app/WindowLayout.h"

// Small helpers the window's files share to place and name controls.
namespace ventora::transmitter {

using layout::indexed;
using layout::menuItem;
using layout::named;
using layout::setColours;
using layout::submenu;
using layout::twips;

inline int twipsToPixels(int twips) {
    return twips / 15;
}

}  // namespace ventora::transmitter
