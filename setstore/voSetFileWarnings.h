#pragma once

#include "setstore/ConditionList.h"
#include "setstore/voSetFileWarning.h"

namespace SETSTORE_NS {

// The file-warning conditions of a settings-file object.
class voSetFileWarnings : public ConditionList<voSetFileWarning> {};

}  // namespace SETSTORE_NS
