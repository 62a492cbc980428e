#define VENTORA_LEGACY_BUILD

#include "memlink/link/mdlCom.h"

void resetLegacyLink() {
    memlink2::resetLibraryState();
}
