#pragma once

#include <cstdint>

#include "common/BuildVariant.h"

// The enumerations of the settings-file object's interface. Unscoped, so
// clients name the members without the enumeration (voSaveWithMask ...), as
// they always have.
namespace SETSTORE_NS {

enum voSaveFileOptions : int32_t {
    voSaveWithoutMask = 0,
    voSaveWithMask = 1,
    voSaveMask = 2,
    voSaveFileLock = 3,
    voSaveFileWarning = 4,
    voSaveWithMaskLockWarn = 5,
    voSaveWithMaskLock = 6,
};

enum voLoadFileOptions : int32_t {
    voLoadAll = 0,
    voLoadMasked = 1,
    voLoadCurrMasked = 2,
    voLoadMask = 3,
    voLoadFileLock = 4,
    voLoadFileWarning = 5,
    voLoadMaskLockWarn = 6,
    voLoadMaskLock = 7,
    voLoadAddMask = 8,
};

enum voFileLockOptions : int32_t {
    voUseFileLock = 0,
    voIgnoreFileLock = 1,
};

enum voFileWarningOptions : int32_t {
    voUseFileWarning = 0,
    voIgnoreFileWarning = 1,
};

enum voFileBoxTypes : int32_t {
    voFileBoxOpen = 0,
    voFileBoxSave = 1,
};

}  // namespace SETSTORE_NS
