#pragma once

#include <cstdint>

// The moments after which another unit than before may answer on the line:
// each time bytes go out on a serial line (a transfer takes time, and the
// cable can be moved meanwhile) and each time the technician is asked
// something (he can move it while he answers). What is known of the unit on
// the line holds only while their count stays as it was when it was read.
namespace LineEvents {

void happened();
uint64_t count();

}  // namespace LineEvents
