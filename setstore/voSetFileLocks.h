#pragma once

#include "setstore/ConditionList.h"
#include "setstore/voSetFileLock.h"

namespace SETSTORE_NS {

// The file-lock conditions of a settings-file object.
class voSetFileLocks : public ConditionList<voSetFileLock> {};

}  // namespace SETSTORE_NS
