#pragma once

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

class voCalChannels;

// The calibration channels, procedures and inputs a connected device offers,
// by its platform and, on platforms 7 and 8, by its fitted space-temperature
// sensor and extra probe.
class CalibrationCatalogue {
public:
    // Platforms 7 and 8: reads eaSpaceTemp_sensor once the CO2 channel is in
    // place and eaExtra_probe after the temperature decision.
    static void BuildChannels(voCalChannels& channels);
    // Platform 5: one channel, no device reads.
    static void BuildChannelsP5(voCalChannels& channels);
};

}  // namespace TRIMKIT_NS
