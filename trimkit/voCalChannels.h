#pragma once

#include "trimkit/CalCollection.h"
#include "trimkit/voCalChannel.h"

namespace TRIMKIT_NS {

// The calibration channels of a connected device.
class voCalChannels : public CalCollection<voCalChannel> {};

}  // namespace TRIMKIT_NS
