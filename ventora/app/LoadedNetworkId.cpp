#include "ventora/app/LoadedNetworkId.h"

#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/SnsInfo.h"

namespace ventora {

namespace {

// Where the older sensors keep their network ID: platform 5 in RAM 336, its
// RAM image cell 208; platforms 6 and 61 in EEPROM 32.
constexpr int kPlatform5IdCell = 208;
static_assert(RAMAddressOfCell(kPlatform5IdCell) == 336);
constexpr int kPlatform6And61IdAddress = 32;

}  // namespace

bool SettingsLoadKeepingNetworkId(const QString& fileName, int32_t block, bool onNetwork) {
    const float platform5Id = RAMImage[kPlatform5IdCell];
    const float platform6And61Id = EEImage[kPlatform6And61IdAddress];
    if (!SettingsLoad(fileName, block)) return false;
    if (!onNetwork) return true;
    // The platform the load went by: read by the load, asking it again
    // costs no exchange.
    switch (GetPlatform()) {
        case 5:
            RAMImage[kPlatform5IdCell] = platform5Id;
            break;
        case 6:
        case 61:
            EEImage[kPlatform6And61IdAddress] = platform6And61Id;
            break;
        default:
            break;
    }
    return true;
}

}  // namespace ventora
