#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "ProgramSandbox.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"

// The program's start-up with its real device windows in the shared program
// sandbox, with the shipped files beside the program (ventora/sim, as the
// build copies them).
class ProgramWindowsTest : public ProgramFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts live on COM 1, single sensor, the own protocol or Modbus.
    void startLive(bool modbus = false);
    // Starts simulated on a shipped image.
    void startSimulated(const QString& image);
    // The window on screen, or null.
    ventora::SensorWindow* shownWindow() const;
    // File, Exit of the window on screen; true once the start dialog is back.
    bool exitWindow();
    QString prompts() const;

    std::unique_ptr<ventora::WindowTable> windows;
    std::unique_ptr<ventora::TuvoMain> program;
    QString simEntry;
};
