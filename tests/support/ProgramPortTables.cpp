#include "ProgramPortTables.h"

#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"
#include "ventora/engine/frmCom.h"

// In a file of the older build: its header would move this file into the
// older build's namespaces.
ComPortTable& olderLibraryPorts();

namespace emu {

ProgramPortTables programPortTables() {
    return {&ventora::frmCom::ports(), &memlink::frmCom(), &olderLibraryPorts()};
}

}  // namespace emu
