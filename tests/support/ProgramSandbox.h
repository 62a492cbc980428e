#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "DeviceOnCom.h"
#include "ScriptedDialogs.h"

// A fresh program state for one test, undone when it ends: the program-wide
// state and memory images cleared, both library builds' connection state
// reset, COM 1 as the port, no communication log, scripted dialogs answering
// every question, and a data folder and settings store of the test's own.
// The program folder is the test's own too when a test asks for it. The
// clock is the real one with the protocol's fixed pauses skipped: an
// emulated device needs none of them, and every time-out still runs in real
// time.
class ProgramSandbox {
public:
    ProgramSandbox();
    ~ProgramSandbox();
    ProgramSandbox(const ProgramSandbox&) = delete;
    ProgramSandbox& operator=(const ProgramSandbox&) = delete;

    // A path below the test's folder.
    QString path(const QString& name) const;
    // Makes "program" below the test's folder the program's folder.
    QString useOwnProgramFolder();
    // Makes an existing folder (the shipped images) the program's folder.
    static void useProgramFolder(const QString& folder);

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    emu::LineClock clock{emu::LineClock::Pauses::Skipped};
    ScopedClock scopedClock{clock};
};

// The sandbox as a test fixture, plain and with parameters. Its members are
// public for the helpers of a test that reach into the fixture.
class ProgramFixture : public ::testing::Test {
public:
    ProgramSandbox sandbox;
    QTemporaryDir& folder = sandbox.folder;
    ScriptedDialogs& dialogs = sandbox.dialogs;
};

template <typename T>
class ProgramFixtureWithParam : public ::testing::TestWithParam<T> {
public:
    ProgramSandbox sandbox;
    QTemporaryDir& folder = sandbox.folder;
    ScriptedDialogs& dialogs = sandbox.dialogs;
};
