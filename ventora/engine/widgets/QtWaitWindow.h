#pragma once

#include "ventora/engine/WaitWindow.h"

namespace ventora {

// The engine's wait window shown as frmMsg. The library installs it as the
// wait window in force when it loads, so every program and test that links
// the windows gets it without a line of its own; a test that wants the
// engine headless installs another one over it.
class QtWaitWindow : public WaitWindow {
public:
    void showMessage(const QString& text, bool noProgressBar, QObject* caller, bool hideLine1,
                     bool hideLine2, bool hideLine3) override;
    void showLibraryText(const QString& text) override;
    void showLibraryProgress(int percent) override;

    // The one the library installs.
    static QtWaitWindow& instance();
};

}  // namespace ventora
