/*
 * setSensor stores the connection in the library-wide gCalSensor. The first Channels or
 * GetProcedure call builds the catalogue for the device's platform into m_channels, and later
 * calls reuse it. GetProcedure searches each channel's procedures in order and raises
 * ProcedureNotFound when no key matches.
 */
#include "trimkit/ISensCalibration.h"

#include "memlink/link/clsAdressLevel.h"
#include "trimkit/CalSensor.h"
#include "trimkit/CalibrationCatalogue.h"
#include "trimkit/clsErrors.h"
#include "trimkit/voCalChannels.h"
#include "trimkit/voCalProcedures.h"

namespace TRIMKIT_NS {

ISensCalibration::ISensCalibration(QObject* parent) : QObject(parent) {}
ISensCalibration::~ISensCalibration() = default;

void ISensCalibration::setSensor(MEMLINK_NS::ISensMem* sensor) {
    gCalSensor = sensor;
}

std::shared_ptr<voCalChannels> ISensCalibration::Channels() {
    if (!m_channels) {
        m_channels = std::make_shared<voCalChannels>();
        InitChannels();
    }
    return m_channels;
}

std::shared_ptr<voCalProcedure> ISensCalibration::GetProcedure(const QString& strKey) {
    // Unlike Channels, this calls InitChannels every time; m_built keeps it to a single build.
    if (!m_channels) m_channels = std::make_shared<voCalChannels>();
    InitChannels();
    for (const auto& channel : *m_channels) {
        for (const auto& procedure : *channel->Procedures()) {
            if (procedure->Key() == strKey) return procedure;
        }
    }
    clsErrors::Raise(clsErrors::ProcedureNotFound);
}

// Built once: the flag is set before the platform is read, so a catalogue
// whose building failed keeps what it had and is not tried again.
void ISensCalibration::InitChannels() {
    if (m_built) return;
    m_built = true;
    switch (CalSensor::sensor().AdressLevel()->Platform()) {
        case 5:
            CalibrationCatalogue::BuildChannelsP5(*m_channels);
            break;
        case 7:
        case 8:
            CalibrationCatalogue::BuildChannels(*m_channels);
            break;
        // Any other platform leaves the catalogue empty, so GetProcedure then raises
        // ProcedureNotFound for every key.
        default:
            break;
    }
}

}  // namespace TRIMKIT_NS
