#pragma once

#include <array>

// What the sensor's two outputs show in simulated mode, from the values the
// technician typed: the base line plus the contributions of the functions
// that feed the output, plus the trigger level while a trigger runs.
namespace ventora::sensors::p5 {

struct SimFunction {
    bool hasInput = false;  // the function's channel is one of the channel rows
    double input = 0.0;     // the channel's value, shift amount included
    double a = 0.0;
    double b = 0.0;
    int shape = -1;  // code of the visible picture, -1 for none
    std::array<bool, 2> feeds{};
};

struct SimOutput {
    bool digital = false;
    double baseLine = 0.0;
    double previous = 0.0;  // what the output shows now (a digital output's memory)
};

struct SimTrigger {
    bool active = false;
    double level = 0.0;
    std::array<bool, 2> feeds{};
};

// The per cent output j shows: 0..100, a whole number (halves to even).
int SimulateOutput(int j, const SimOutput& output, const std::array<SimFunction, 5>& functions,
                   const SimTrigger& trigger);

}  // namespace ventora::sensors::p5
