#pragma once

#include "setstore/SetFileCondition.h"

namespace SETSTORE_NS {

// One file-lock condition.
class voSetFileLock : public SetFileCondition {};

}  // namespace SETSTORE_NS
