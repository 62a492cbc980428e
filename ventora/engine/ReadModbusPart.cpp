/*
 * Reads the configuration byte over Modbus through ISensMem and stores it in the RAM image at
 * ConfigurationCell, marked valid. On a VbError it logs when enabled, clears ActionText and closes
 * the port and connection. It sets "Can't read from sensor" only when reporting and no earlier
 * message is present.
 */
#include <memory>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "ventora/engine/ComLoggTrace.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {
}

bool ReadModbusPart(int16_t intPort, bool blnReport) {
    auto sens = std::make_unique<memlink::ISensMem>();
    try {
        sens->setProtokoll(memlink::voMB);
        // A bus ID at or above SingleSensorID is passed as -1.
        const int16_t id = SensorBusID < SingleSensorID ? vb::CInt(SensorBusID) : int16_t{-1};
        sens->Connect(intPort, id, 0, 0);
        const uint8_t part = sens->AdressLevel()->Part(true);
        sens->DisConnect();
        sens->ClosePort(intPort);
        // The image is updated only after the device object is released, and only on success.
        sens.reset();
        RAMImage[ConfigurationCell] = part;
        RAMValid[ConfigurationCell] = true;
        return true;
    } catch (const VbError&) {
        if (ComLoggEnabled) ComLoggTrace::appendLine(QStringLiteral("Could not read Part MB"));
        ActionText.clear();
        // Errors while closing are swallowed so that the failure handling below still runs.
        try {
            sens->DisConnect();
            sens->ClosePort(intPort);
        } catch (const VbError&) {
        }
        sens.reset();
        frmCom::closeComm1();
        if (blnReport && StatusText.isEmpty())
            StatusText = QStringLiteral("Can't read from sensor");
        return false;
    }
}

}  // namespace ventora
