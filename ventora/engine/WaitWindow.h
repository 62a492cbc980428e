#pragma once

#include <QString>

class QObject;

namespace ventora {

// The wait window as the engine reaches it: the engine shows no window of its
// own, so that it runs and tests without a display. A program gets the real
// one (frmMsg) by linking the engine's widgets library, which installs it as
// it loads; with none installed the waits pass unseen and nothing offers a
// Cancel.
class WaitWindow {
public:
    virtual ~WaitWindow() = default;

    // Shows, updates or, with an empty text, closes the wait window. caller
    // gets the hourglass while the window is up and owns the window.
    virtual void showMessage(const QString& text, bool noProgressBar, QObject* caller,
                             bool hideLine1, bool hideLine2, bool hideLine3) = 0;
    // A library's action text and progress, written from its events in
    // place of the direct protocol's.
    virtual void showLibraryText(const QString& text) = 0;
    virtual void showLibraryProgress(int percent) = 0;

    // The wait window in force: the installed one, else one that shows
    // nothing.
    static WaitWindow& current();
    // Installs the wait window in force (null goes back to showing nothing)
    // and returns the one installed before. The caller keeps ownership.
    static WaitWindow* setCurrent(WaitWindow* window);

    // What the wait window's Cancel does: marks the running action as
    // cancelled ("Avbryt" in StatusText, CancelFlag for the connection
    // objects). The direct protocol stops at its next attempt.
    static void Cancel();
};

// The wait window's Cancel as a window's connection object gets it: once per
// action. The transfer the cancel stops clears the link's own flag, and what
// the action does after it (a logger's status put back) must not be stopped
// again by the same click, which CancelFlag still shows until the action ends.
class CancelRelay {
public:
    // True (and "Avbryt" in StatusText) when CancelFlag is set and has not
    // been handed on since the last reset.
    bool take();
    // The action is over (CancelFlag is cleared with it): the next Cancel is
    // handed on again.
    void reset() { m_handedOn = false; }

private:
    bool m_handedOn = false;
};

// Installs a wait window for the life of a scope, then restores the one that
// was in force before.
class ScopedWaitWindow {
public:
    explicit ScopedWaitWindow(WaitWindow& window) : m_previous(WaitWindow::setCurrent(&window)) {}
    ~ScopedWaitWindow() { WaitWindow::setCurrent(m_previous); }
    ScopedWaitWindow(const ScopedWaitWindow&) = delete;
    ScopedWaitWindow& operator=(const ScopedWaitWindow&) = delete;

private:
    WaitWindow* m_previous;
};

}  // namespace ventora
