/*
 * Sets the application name, builds the dialogs, window table and start-up sequence, then runs the
 * event loop until programEnded quits it.
 */
#include "ventora/app/ProgramMain.h"

#include <QApplication>

#include "platform/UserSettings.h"
#include "ventora/app/ProgramDialogs.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"

namespace ventora {

int RunProgram(QApplication& application) {
    QApplication::setApplicationName(UserSettings::applicationName());
    // The start-up sequence ends the program itself; hidden windows in
    // between must not.
    QApplication::setQuitOnLastWindowClosed(false);
    ProgramDialogs dialogs;
    WindowTable windows;
    RegisterProgramWindows(windows);
    TuvoMain program(windows);
    // Queued, so a quit emitted inside Main before exec starts still ends the loop once it runs.
    QObject::connect(&program, &TuvoMain::programEnded, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    program.Main();
    return QApplication::exec();
}

}  // namespace ventora
