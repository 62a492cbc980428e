#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include "ClickAfterEdit.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/engine/ProgramState.h"

// What the tests that drive the whole program do between a technician's
// steps: let the command loop run until it is idle, and use a menu item of
// the window on screen.
namespace program_steps {

// Runs events until the command loop runs no action and no code waits.
inline void settle(ventora::TuvoMain& program) {
    QCoreApplication::processEvents();
    click_after_edit::waitUntil(
        [&program] { return !program.commandLoop().actionRunning() && ventora::ActionCode == 0; });
}

// Triggers the window's menu item and lets its action run.
inline void menu(ventora::TuvoMain& program, ventora::SensorWindow* window, const char* item) {
    ASSERT_NE(window, nullptr) << item;
    auto* action = window->findChild<QAction*>(QLatin1String(item));
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
    settle(program);
}

}  // namespace program_steps
