#pragma once

#include "common/BuildVariant.h"
#include "common/WriteGate.h"

namespace MEMLINK_NS {

class SerialLink;

// One attempt of a write or command past the write gate in force
// (common/WriteGate.h): true when the attempt's frames may go out, the
// link open again after whatever the gate's look did with the port; false
// when the attempt is spent without them. A refusal of the gate is raised
// with its text.
bool passGate(SerialLink& link, bool afterFailedAttempt);

}  // namespace MEMLINK_NS
