#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

namespace ventora {

class CommandLoop;
class SensorWindow;
class WindowTable;
class frmComSet;
class frmSim;

// The start-up sequence of the program: the start dialog until Start, the
// device's identification (or the choice of a simulation image), the window
// made for the device, and back to the start dialog after every failure and
// after every closed window. Everything runs on the Qt event loop: the
// sequence goes on when the start dialog's Start is clicked, and a closed
// window's closing sequence shows the start dialog again, so only the newest
// window's command loop ever runs.
class TuvoMain : public QObject {
    Q_OBJECT

public:
    explicit TuvoMain(WindowTable& windows, QObject* parent = nullptr);
    ~TuvoMain() override;

    // The program's start, and its new start after a closed window.
    void Main();
    // Saves the closing window's state into "last.set", closes the port and
    // starts over (or ends the program when the start dialog is switched off).
    void CloseSensorForm();

    // The start dialog, created (and its settings read) on first use.
    frmComSet& startDialog();
    frmSim& simDialog();
    CommandLoop& commandLoop() { return *m_loop; }
    SensorWindow* currentWindow() const;

    // How frmSim is shown; the program runs it modally.
    std::function<void(frmSim&)> showSimDialog;

    // How long the line is watched for another master before identification.
    float listenSeconds = 2.0f;

signals:
    void startDialogShown();
    void windowShown(ventora::SensorWindow* window);
    // Exit, the start dialog's close box, or a closed window with the start
    // dialog switched off.
    void programEnded();

private:
    // The retry point: the failure's text, then the start dialog.
    void retry();
    // From the port number on, after Start (or at once with the dialog off).
    void startFromDialog();
    bool chooseSimulationImage();
    bool identifyLive();
    // Reads before the choice and the window of the device; null with the
    // reason in StatusText.
    SensorWindow* chooseWindow(bool simulated);
    bool readCentralUnit(int platform, int& variant);
    void openWindow(SensorWindow* window, bool simulated);
    void endProgram();

    WindowTable& m_windows;
    std::unique_ptr<frmComSet> m_startDialog;
    std::unique_ptr<frmSim> m_simDialog;
    std::unique_ptr<CommandLoop> m_loop;
    QPointer<SensorWindow> m_current;
    // The platform the current window was opened for.
    uint8_t m_platform = 0;
    bool m_ended = false;
};

}  // namespace ventora
