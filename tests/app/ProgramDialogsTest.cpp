#include <gtest/gtest.h>

#include "common/VbError.h"
#include "platform/Dialogs.h"
#include "platform/widgets/QtDialogs.h"
#include "trimkit/ui/QtLiveReading.h"
#include "ventora/app/ProgramDialogs.h"

namespace {

// The program answers its questions with Qt's boxes and the calibration
// library's live reading with its window, for as long as it runs.
TEST(ProgramDialogs, InstallsTheQtImplementationsForTheirLifetime) {
    {
        ventora::ProgramDialogs dialogs;
        EXPECT_NE(dynamic_cast<QtDialogs*>(&Dialogs::current()), nullptr);
        EXPECT_NE(dynamic_cast<trimkit::QtLiveReading*>(&trimkit::LiveReadingDialog::current()),
                  nullptr);
    }
    // Afterwards nothing answers: asking is refused instead of answered.
    EXPECT_THROW(Dialogs::current(), VbError);
    EXPECT_THROW(trimkit::LiveReadingDialog::current(), VbError);
}

}  // namespace
