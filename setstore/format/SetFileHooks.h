#pragma once

#include <functional>

namespace setfile {

// What the byte loops of the writer and the reader report and ask on their
// way: a percentage before each content byte, whether the user asked to
// cancel (tested before each content byte), and a chance for the event loop
// to run. Any of them may be left empty.
struct SetFileHooks {
    std::function<void(int)> progress;
    std::function<bool()> cancelRequested;
    std::function<void()> yield;
};

}  // namespace setfile
