#pragma once

#include <QString>
#include <array>
#include <vector>

// In simulated mode the window stands in for the device: the four analogue
// outputs follow the typed channel values through the functions routed to
// them, the digital trigger, the digital output, inversion and digital mode.
namespace ventora::transmitter {

class TransmitterSimulation {
public:
    // Shape numbers of a function's transfer line, as its visible picture
    // shows it; NoShape when none is visible.
    static constexpr int NoShape = -1;

    struct Function {
        std::array<bool, 4> routed{};  // to Out 1..Out 4
        QString channel;               // caption of the function's channel label
        float a = 0;
        float b = 0;
        int shape = NoShape;
    };
    struct Output {
        float baseLine = 0;
        bool triggerRouted = false;
        bool digitalOutputRouted = false;
        bool inverted = false;
        bool digitalMode = false;
        float shown = 0;  // what the output box shows now
    };
    struct Inputs {
        std::array<Function, 6> functions;
        std::vector<QString> channelNames;  // caption of each channel box's name label
        std::vector<float> channelValues;   // value of each channel box
        std::array<Output, 4> outputs;
        bool triggerActive = false;
        float triggerLevel = 0;
        bool digitalOutputOn = false;
        float digitalLevel = 0;
    };

    // The contribution of a shape at t (0 at A, 1 at B), -100..100.
    static float contribution(int shape, float t);
    // The value each output box shows, whole percent 0..100.
    static std::array<int, 4> outputs(const Inputs& in);
};

}  // namespace ventora::transmitter
