/*
 * Builds one frmShowReading on first use and keeps it for this object's life. Each showReadings
 * reuses that dialog and passes its result back unchanged.
 */
#include "trimkit/ui/QtLiveReading.h"

#include "trimkit/ui/frmShowReading.h"

namespace TRIMKIT_NS {

QtLiveReading::QtLiveReading() = default;
QtLiveReading::~QtLiveReading() = default;

frmShowReading& QtLiveReading::form() {
    if (!m_form) m_form = std::make_unique<frmShowReading>();
    return *m_form;
}

bool QtLiveReading::showReadings(const QString& firstLine, const Reader& read) {
    return form().showModal(firstLine, read);
}

}  // namespace TRIMKIT_NS
