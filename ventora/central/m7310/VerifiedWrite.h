#pragma once

#include <QString>

#include "memlink/link/ISensMem.h"

namespace ventora::VerifiedWrite {

// Writes value, rounded halves to even, to the register-map cell key and
// reads it back, up to five times; true as soon as the read-back equals the
// value. force: the write and the read go to the unit; otherwise only the
// memory image is written and read. A cell without a bit mask keeps the low
// bytes of a value too wide for it, so such a value ends with false. Map and
// transfer failures are raised.
bool WriteToSensor(memlink::ISensMem& sens, const QString& key, float value, bool force);

}  // namespace ventora::VerifiedWrite
