/*
 * Names the application, installs QtDialogs through ScopedDialogs for Form_Load's error boxes,
 * runs the form's read before showing it, and then enters the event loop.
 */
#include <QApplication>

#include "histora/testwindow/Form1.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "platform/widgets/QtDialogs.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(UserSettings::applicationName());
    QtDialogs dialogs;
    ScopedDialogs installed(dialogs);
    histora::Form1 form;
    form.Form_Load();
    form.show();
    return app.exec();
}
