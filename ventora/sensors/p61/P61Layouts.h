#pragma once

#include <QRect>
#include <optional>

#include "ventora/sensors/p61/P7Status.h"

// The three arrangements of frm61, in twips (1/1440 inch): platform 61
// variant 0 (three channels and the alarm panel), platform 61 variant 1
// (temperature and CO2 beside the general panel) and platform 7 (three
// channels, a status row and the alarm table).
namespace ventora::p61 {

enum class Layout { Platform61Variant0, Platform61Variant1, Platform7 };

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

struct LayoutGeometry {
    int windowWidth;
    int windowHeight;
    TwipsRect general;
    TwipsRect channels;
    TwipsRect readButton;
    TwipsRect sendButton;
    bool alarm061;
    bool alarm7;
    bool o2Row;
    bool statusRow;
};

// The layout of a device, or none for a platform-61 variant the window has
// no layout for (the window then keeps the one it has).
std::optional<Layout> LayoutOf(int platform, float variant);
const LayoutGeometry& GeometryOf(Layout layout);

// Panel sizes that do not change with the layout.
inline constexpr TwipsRect Alarm061Panel{2220, 0, 4275, 4005};
inline constexpr TwipsRect Alarm7Panel{2220, 0, 4635, 4005};
inline constexpr int ChannelPanelWidth = 2055;
inline constexpr int ButtonWidth = 1860;
inline constexpr int ButtonHeight = 375;
// Tops of the channel rows 0, 1, 2 and 5 inside the channel panel.
inline constexpr int ChannelRowTops[] = {270, 555, 840, 0, 0, 1110};
inline constexpr int ChannelRowHeight = 255;
// The platform-7 status row: its name, and below it its box with a line for
// each condition the status byte can report. The lines beyond the first
// lengthen the channel panel and the window, and move the buttons down.
inline constexpr int StatusRowHeight = (1 + StatusConditionCount) * ChannelRowHeight;
inline constexpr int StatusLinesAdded = (StatusConditionCount - 1) * ChannelRowHeight;
// The simulated check box: its left inside the channel panel and how far
// its top lies above the panel's bottom edge.
inline constexpr int SimulatedLeft = 90;
inline constexpr int SimulatedAboveBottom = 255;

// Twips to pixels at 96 dpi: 15 twips a pixel.
inline constexpr int Pixels(int twips) {
    return twips / 15;
}
inline QRect PixelRect(const TwipsRect& r) {
    return {Pixels(r.left), Pixels(r.top), Pixels(r.width), Pixels(r.height)};
}

}  // namespace ventora::p61
