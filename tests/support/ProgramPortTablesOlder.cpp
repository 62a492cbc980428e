/*
 * Gives other files the older device-link build's port table.
 */
#define VENTORA_LEGACY_BUILD

#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"

ComPortTable& olderLibraryPorts() {
    return memlink2::frmCom();
}
