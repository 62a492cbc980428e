#pragma once

#include "setstore/SetFileCondition.h"

namespace SETSTORE_NS {

// One file-warning condition.
class voSetFileWarning : public SetFileCondition {};

}  // namespace SETSTORE_NS
