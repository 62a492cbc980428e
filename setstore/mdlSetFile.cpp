#include "setstore/mdlSetFile.h"

namespace SETSTORE_NS {

int16_t gSetCancel = 0;

}  // namespace SETSTORE_NS
