/*
 * Maps a device's platform and variant to one of three fixed window arrangements and supplies the
 * twips geometry of each. LayoutOf picks the arrangement and GeometryOf returns a reference to a
 * constant table entry that lives as long as the program, which frm61 applies as it stands.
 */
#include "ventora/sensors/p61/P61Layouts.h"

namespace ventora::p61 {

namespace {

// clang-format off
//                                  window        general panel         channel panel                          "Read from sensor"           "Send to sensor"             alarm61 alarm7 O2 row status row
constexpr LayoutGeometry kVariant0{6720, 5145, {90, 0, 2055, 1995}, {90, 2070, ChannelPanelWidth, 1635},   {1351, 3930, ButtonWidth, ButtonHeight}, {3391, 3930, ButtonWidth, ButtonHeight}, true,  false, true,  false};
constexpr LayoutGeometry kVariant1{4500, 3465, {90, 0, 2055, 1995}, {2220, 0, ChannelPanelWidth, 1995},    {241, 2220, ButtonWidth, ButtonHeight},  {2281, 2220, ButtonWidth, ButtonHeight}, false, false, false, false};
// The platform-7 entry adds StatusLinesAdded to the window height, the channel panel height and
// both button tops, so the status row's extra lines fit and everything below them moves down
// together.
constexpr LayoutGeometry kPlatform7{7035, 5490 + StatusLinesAdded, {90, 0, 2055, 1995}, {90, 2070, ChannelPanelWidth, 1935 + StatusLinesAdded},  {1351, 4260 + StatusLinesAdded, ButtonWidth, ButtonHeight}, {3391, 4260 + StatusLinesAdded, ButtonWidth, ButtonHeight}, false, true,  true,  true};
// clang-format on

}  // namespace

// Platform 7 takes no account of the variant; platform 61 has a layout only for a variant of
// exactly 0 or 1, and every other platform or variant gives none.
std::optional<Layout> LayoutOf(int platform, float variant) {
    if (platform == 7) return Layout::Platform7;
    if (platform != 61) return std::nullopt;
    if (variant == 0) return Layout::Platform61Variant0;
    if (variant == 1) return Layout::Platform61Variant1;
    return std::nullopt;
}

const LayoutGeometry& GeometryOf(Layout layout) {
    switch (layout) {
        case Layout::Platform61Variant0:
            return kVariant0;
        case Layout::Platform61Variant1:
            return kVariant1;
        // Platform7 leaves the switch and takes the return below, as would any value the switch
        // does not name.
        case Layout::Platform7:
            break;
    }
    return kPlatform7;
}

}  // namespace ventora::p61
