#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// Every screen a technician can meet, each laid out as the program lays it
// out and shown offscreen: the start dialog (single and network sensor); the
// device windows in simulated mode (the M7310 window, frm5Chart, the three
// layouts of frm61, frm5, frm6 on each variant's shipped image); the M7310
// window's dialogs (options, about, and, opened from the simulated window
// with no unit on the line, sensor configuration, ABC and logger, the last
// two empty after telling why); the platform-8 windows of both variants as
// designed, since they open live only; the calibration library's live
// reading, whose reading finds no unit; the simulation choice with the
// shipped images; the wait window with and without its progress bar.
//
// The screens program draws them; the layout tests check them. Each screen
// sets up what it needs on its own, so any one can be shown alone.
namespace gallery {

// Looks at a screen while it is on (offscreen) display; false marks a fault.
using Visit = std::function<bool(QWidget&)>;

struct Screen {
    QString name;
    // Shows the screen, visits it, and closes it again; false when the
    // screen could not be set up or the visit failed.
    std::function<bool(const Visit&)> show;
};

// simFolder: the folder of the shipped simulation images and product
// definition. The per-user settings folder is the caller's to set.
std::vector<Screen> Screens(const QString& simFolder);

}  // namespace gallery
