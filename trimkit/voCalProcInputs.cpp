/*
 * Every input added to this collection starts as CalInput's not-set marker.
 */
#include "trimkit/voCalProcInputs.h"

#include "trimkit/CalInput.h"

namespace TRIMKIT_NS {

void voCalProcInputs::prepare(voCalProcInput& input) {
    input.setValue(CalInput::notSet());
}

}  // namespace TRIMKIT_NS
