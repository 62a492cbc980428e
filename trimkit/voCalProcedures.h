#pragma once

#include "trimkit/CalCollection.h"
#include "trimkit/voCalProcedure.h"

namespace TRIMKIT_NS {

// The procedures of one calibration channel.
class voCalProcedures : public CalCollection<voCalProcedure> {};

}  // namespace TRIMKIT_NS
