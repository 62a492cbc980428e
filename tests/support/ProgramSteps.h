#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdint>
#include <vector>

#include "ClickAfterEdit.h"
#include "InProcessDevice.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/ProgramState.h"

// What the tests that drive the whole program do as a technician: start it
// live, let the command loop run until it is idle between steps, use a menu
// item of the window on screen; and what the unit holds then.
namespace program_steps {

// Runs events until the command loop runs no action and no code waits.
inline void settle(ventora::TuvoMain& program) {
    QCoreApplication::processEvents();
    click_after_edit::waitUntil(
        [&program] { return !program.commandLoop().actionRunning() && ventora::ActionCode == 0; });
}

// The start dialog as a technician fills it for a unit on COM 1, "Single
// sensor", in the protocol given, and the click on "Start Tuvo".
inline void startLive(ventora::TuvoMain& program, bool modbus) {
    program.Main();
    ventora::frmComSet& dialog = program.startDialog();
    dialog.txbComPort()->setText(QStringLiteral("1"));
    dialog.optStartMode(0)->click();
    dialog.optComProt(modbus ? 1 : 0)->click();
    QTest::mouseClick(dialog.btnStartTuvo(), Qt::LeftButton);
    settle(program);
}

// What a unit holds: its RAM's first 512 bytes, then its whole EEPROM.
inline std::vector<std::uint8_t> memoryOf(const emu::InProcessDevice& unit) {
    std::vector<std::uint8_t> all = unit.ram(0, 512);
    const std::vector<std::uint8_t> eeprom = unit.eeprom(0, unit.profile().eepromSize);
    all.insert(all.end(), eeprom.begin(), eeprom.end());
    return all;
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

// Types into one of the window's text boxes, as a technician does before an
// action that reads it.
inline void box(ventora::SensorWindow* window, const char* name, const QString& text) {
    ASSERT_NE(window, nullptr) << name;
    auto* edit = window->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

}  // namespace program_steps
