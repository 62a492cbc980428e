#pragma once

#include <QString>

#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "ventora/engine/WriteOutcome.h"

namespace ventora::VerifiedWrite {

// Writes value, rounded halves to even, to the register-map cell key and
// reads it back, up to five times; true as soon as the read-back equals the
// value. force: the write and the read go to the unit; otherwise only the
// memory image is written and read. A cell without a bit mask keeps the low
// bytes of a value too wide for it, so such a value ends with false. Map and
// transfer failures are raised.
bool WriteToSensor(memlink::ISensMem& sens, const QString& key, float value, bool force);

// The write frames sent through the connection object so far.
WriteCount WritesSoFar(memlink::ISensMem& sens);
// Whether a transfer failed because the unit's answers were lost (or it
// refused), rather than because what it holds proved other than written.
bool LostOnTheLine(const VbError& failure);
// A change that could not be made: its text, then, when the unit's answers
// were lost on the way, what of it may have reached the unit since
// `before`, then whether the unit was left unlocked. When the write gate in
// force refused the change because another unit answers, its refusal in
// place of the text.
QString FailedChangeText(memlink::ISensMem& sens, const WriteCount& before, const QString& text,
                         bool lostOnTheLine);

}  // namespace ventora::VerifiedWrite
