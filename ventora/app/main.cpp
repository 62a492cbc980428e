#include <QApplication>

#include "platform/UserSettings.h"
#include "ventora/app/ProgramDialogs.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(UserSettings::applicationName());
    // The start-up sequence ends the program itself; hidden windows in
    // between must not.
    QApplication::setQuitOnLastWindowClosed(false);
    ventora::ProgramDialogs dialogs;
    ventora::WindowTable windows;
    ventora::RegisterProgramWindows(windows);
    ventora::TuvoMain program(windows);
    QObject::connect(&program, &ventora::TuvoMain::programEnded, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    program.Main();
    return QApplication::exec();
}
