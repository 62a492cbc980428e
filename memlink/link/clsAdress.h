#pragma once

#include <QString>
#include <cstdint>

#include "common/BuildVariant.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

// One byte of the memory image: what the program wants it to be, what the
// device was last seen to hold, and the three bit sets that ride along.
class clsAdress {
public:
    QString strKey;
    int32_t lngAdr = 0;
    uint8_t bteMask = 0;
    uint8_t bteMemType = 0;
    uint8_t bteValueP = 0;
    uint8_t bteValueS = 0;
    bool blnGotValueS = false;
    bool blnGotValueP = false;
    uint8_t bteFileLock = 0;
    uint8_t bteFileWarning = 0;
};

}  // namespace MEMLINK_NS
