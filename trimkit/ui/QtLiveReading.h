#pragma once

#include <memory>

#include "trimkit/LiveReadingDialog.h"

namespace TRIMKIT_NS {

class frmShowReading;

// The program's live-reading dialog: one frmShowReading, created on first
// use and kept, hidden, between uses. The program installs it with
// LiveReadingDialog::setCurrent for each library build it uses.
class QtLiveReading : public LiveReadingDialog {
public:
    QtLiveReading();
    ~QtLiveReading() override;

    bool showReadings(const QString& firstLine, const Reader& read) override;

    // The dialog, created when missing.
    frmShowReading& form();

private:
    std::unique_ptr<frmShowReading> m_form;
};

}  // namespace TRIMKIT_NS
