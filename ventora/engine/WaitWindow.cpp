/*
 * Holds the wait window in force in a file-level pointer, with a static window that shows nothing
 * as the fallback, and handles Cancel and its once-per-action hand-on through the shared
 * CancelFlag and StatusText.
 */
#include "ventora/engine/WaitWindow.h"

#include <utility>

#include "ventora/engine/ProgramState.h"

namespace ventora {

namespace {

class NoWaitWindow : public WaitWindow {
public:
    void showMessage(const QString&, bool, QObject*, bool, bool, bool) override {}
    void showLibraryText(const QString&) override {}
    void showLibraryProgress(int) override {}
};

WaitWindow* g_installed = nullptr;

}  // namespace

WaitWindow& WaitWindow::current() {
    static NoWaitWindow none;
    return g_installed ? *g_installed : none;
}

WaitWindow* WaitWindow::setCurrent(WaitWindow* window) {
    return std::exchange(g_installed, window);
}

void WaitWindow::Cancel() {
    CancelFlag = true;
    StatusText = CancelText();
}

bool CancelRelay::take() {
    // Seeing CancelFlag clear rearms the relay even without a call to reset().
    if (!CancelFlag) m_handedOn = false;
    if (!CancelFlag || m_handedOn) return false;
    m_handedOn = true;
    StatusText = CancelText();
    return true;
}

}  // namespace ventora
