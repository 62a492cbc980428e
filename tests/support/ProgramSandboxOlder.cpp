/*
 * Resets the connection state of the library build compiled under VENTORA_LEGACY_BUILD.
 */
#define VENTORA_LEGACY_BUILD

#include "memlink/link/mdlCom.h"

void resetOlderLibraryState() {
    memlink2::resetLibraryState();
}
