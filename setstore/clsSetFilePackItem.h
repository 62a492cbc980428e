#pragma once

#include <QString>
#include <cstdint>

#include "common/BuildVariant.h"

namespace SETSTORE_NS {

// One byte of a pack: its index within the pack and its value.
class clsSetFilePackItem {
public:
    QString Key;
    int32_t lngNR = 0;
    uint8_t bteValue = 0;
};

}  // namespace SETSTORE_NS
