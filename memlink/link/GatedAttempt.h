#pragma once

#include "common/BuildVariant.h"
#include "common/WriteGate.h"

namespace MEMLINK_NS {

class SerialLink;

// One attempt of a frame past the write gate in force (common/WriteGate.h):
// true when the attempt's frames may go out; false when the attempt is spent
// without them; either way with the link open again after whatever the
// gate's look did with the port. A refusal of the gate is raised with its
// text.
bool passGate(SerialLink& link, WriteGate::Frame frame, bool afterFailedAttempt);

}  // namespace MEMLINK_NS
