/*
 * Gives a catalogue channel its name and key, plus a procedure collection that is created on the
 * first Procedures call and shared with callers.
 */
#include "trimkit/voCalChannel.h"

#include "trimkit/voCalProcedures.h"

namespace TRIMKIT_NS {

voCalChannel::voCalChannel() = default;
voCalChannel::~voCalChannel() = default;

std::shared_ptr<voCalProcedures> voCalChannel::Procedures() {
    if (!m_procedures) m_procedures = std::make_shared<voCalProcedures>();
    return m_procedures;
}

}  // namespace TRIMKIT_NS
