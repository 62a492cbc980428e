#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "DeviceOnCom.h"
#include "ScriptedDialogs.h"
#include "common/Clock.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"

// The program's start-up with its real device windows, the shipped files
// beside the program (ventora/sim, as the build copies them), data and
// settings in folders of their own, scripted dialogs, and the protocols'
// pauses skipped (time-outs stay real).
class ProgramWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts live on COM 1, single sensor, own protocol.
    void startLive();
    // Starts simulated on a shipped image.
    void startSimulated(const QString& image);
    // The window on screen, or null.
    ventora::SensorWindow* shownWindow() const;
    // File, Exit of the window on screen; true once the start dialog is back.
    bool exitWindow();
    QString prompts() const;

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    emu::LineClock clock{emu::LineClock::Pauses::Skipped};
    std::unique_ptr<ScopedClock> scopedClock;
    std::unique_ptr<ventora::WindowTable> windows;
    std::unique_ptr<ventora::TuvoMain> program;
    QString simEntry;
};
