#pragma once

#include "trimkit/CalCollection.h"
#include "trimkit/voCalProcInput.h"

namespace TRIMKIT_NS {

// The inputs of one procedure; every new input holds the not-set marker.
class voCalProcInputs : public CalCollection<voCalProcInput> {
protected:
    void prepare(voCalProcInput& input) override;
};

}  // namespace TRIMKIT_NS
