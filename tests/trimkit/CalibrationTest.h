#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "CalibrationDevice.h"
#include "ScriptedDialogs.h"
#include "ScriptedLiveReading.h"
#include "VbErrorAssertions.h"
#include "common/Clock.h"
#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "trimkit/ISensCalibration.h"
#include "trimkit/voCalProcInputs.h"
#include "trimkit/voCalProcedure.h"

namespace TRIMKIT_NS::test {

// A fresh library state for each test: per-user settings in a folder of
// their own, virtual time, scripted dialogs, and no connection object.
class CalibrationTest : public ::testing::Test {
protected:
    CalibrationTest();
    ~CalibrationTest() override;

    // A device of the platform on COM1 and a calibration object on it.
    void plug(int platform = 8);
    std::shared_ptr<voCalProcedure> procedure(const QString& key) { return cal->GetProcedure(key); }
    static void setInput(voCalProcedure& p, const QString& key, const VbVariant& value) {
        p.InputVariables()->Item(key)->setValue(value);
    }
    static VbVariant inputOf(voCalProcedure& p, const QString& key) {
        return p.InputVariables()->Item(key)->Value();
    }

    QTemporaryDir settingsFolder;
    VirtualClock clock;
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
    ScopedDialogs scopedDialogs{dialogs};
    ScriptedLiveReading liveReading;
    ScopedLiveReading scopedLiveReading{liveReading};

    std::unique_ptr<CalibrationDevice> device;
    std::unique_ptr<MEMLINK_NS::ISensMem> sensor;
    std::unique_ptr<ISensCalibration> cal;
};

}  // namespace TRIMKIT_NS::test
