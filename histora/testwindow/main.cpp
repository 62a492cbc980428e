#include <QApplication>

#include "histora/testwindow/Form1.h"
#include "histora/testwindow/MessageBoxDialogs.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(UserSettings::applicationName());
    histora::MessageBoxDialogs dialogs;
    ScopedDialogs installed(dialogs);
    histora::Form1 form;
    form.Form_Load();
    form.show();
    return app.exec();
}
