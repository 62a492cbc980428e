// The program as the executable runs it, with a technician at the start
// dialog: once the dialog is on screen, it is left the way the first argument
// says ("exit": the Exit button, "escape": the Escape key, "closebox": the
// window's close box). The process then ends however the program ends it.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "ventora/app/ProgramMain.h"

namespace {

QWidget* shownStartDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmComSet") && widget->isVisible())
            return widget;
    return nullptr;
}

void leave(QWidget& dialog, const QString& how) {
    if (how == QLatin1String("exit")) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnExit")),
                          Qt::LeftButton);
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        // What the window system sends for the close box.
        dialog.windowHandle()->close();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s exit|escape|closebox\n", argv[0]);
        return 2;
    }
    const QString how = arguments.at(1);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* dialog = shownStartDialog();
        if (!dialog) return;
        watch.stop();
        leave(*dialog, how);
    });
    watch.start(20);
    return ventora::RunProgram(application);
}
