#include "ventora/engine/widgets/QtWaitWindow.h"

#include <QWidget>

#include "ventora/engine/widgets/frmMsg.h"

namespace ventora {

void QtWaitWindow::showMessage(const QString& text, bool noProgressBar, QObject* caller,
                               bool hideLine1, bool hideLine2, bool hideLine3) {
    frmMsg::ShowMessage(text, noProgressBar, qobject_cast<QWidget*>(caller), hideLine1, hideLine2,
                        hideLine3);
}

void QtWaitWindow::showLibraryText(const QString& text) {
    frmMsg::ShowLibraryText(text);
}

void QtWaitWindow::showLibraryProgress(int percent) {
    frmMsg::ShowLibraryProgress(percent);
}

QtWaitWindow& QtWaitWindow::instance() {
    // Never destroyed: the engine may still point at it while the program's
    // statics go away.
    static auto* window = new QtWaitWindow;
    return *window;
}

namespace {

// Runs when the library loads, before main.
[[maybe_unused]] const bool g_installed = [] {
    WaitWindow::setCurrent(&QtWaitWindow::instance());
    return true;
}();

}  // namespace

}  // namespace ventora
