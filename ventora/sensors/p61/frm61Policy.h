#pragma once

#include "ventora/sensors/frame/ActionPolicy.h"

namespace ventora {

// How the shared sensor frame runs frm61's device actions: a row for the
// platform-61 monitors and one for the platform-7 sensors.
sensors::ActionPolicy frm61Policy();

}  // namespace ventora
