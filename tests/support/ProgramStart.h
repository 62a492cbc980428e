#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "DeviceEmulator.h"
#include "ventora/app/WindowTable.h"

namespace ventora {
class SensorWindow;
class TuvoMain;
class frmComSet;
class frmSim;
}  // namespace ventora

// The program's start-up as a technician meets it: Main with its start
// dialog over a window table, a device on a pseudo-terminal behind COM 1
// (VENTORA_COM1, which the program's own port and both library builds
// reach), and the clicks on the start dialog. Use inside a ProgramSandbox.
class ProgramStart {
public:
    // With the windows the caller registered in the table.
    explicit ProgramStart(ventora::WindowTable& windows);
    ~ProgramStart();
    // Drops the program and the device, for a fixture that must close the
    // program before its own teardown.
    void reset();

    // A device behind COM 1; it replaces the one plugged before.
    emu::DeviceEmulator& plug(const emu::DeviceProfile& profile);
    emu::DeviceEmulator* device() const { return m_device.get(); }

    // Main, then Start with a single sensor on COM 1 live over the protocol
    // (0 the maker's own, 1 Modbus).
    void startLive(int protocol = 0);
    // Main, then Start with a network sensor of the ID typed, on COM 1.
    void startNetwork(const QString& id, int protocol = 0);
    // Main, then Start in simulated mode; the simulation dialog picks the
    // entry (or takes its first one when entry is empty).
    void startSimulated(const QString& entry = {});
    // Start once more from the start dialog as it is.
    void clickStart();

    // Made at its first use, so a fixture can set the program's folders
    // first.
    ventora::TuvoMain& program();
    ventora::frmComSet& dialog();
    // The device window on screen, or null.
    ventora::SensorWindow* shownWindow() const;
    // File, Exit of the window on screen, as a technician leaves it (the
    // window gives its port back); true once the window has gone.
    bool exitWindow();
    bool ended() const { return m_ended; }

    // What the simulation dialog does when it is shown; by default it picks
    // the entry given to startSimulated and clicks OK.
    std::function<void(ventora::frmSim&)> onSimDialog;

private:
    ventora::WindowTable& m_windows;
    std::unique_ptr<emu::DeviceEmulator> m_device;
    std::unique_ptr<ventora::TuvoMain> m_program;
    QString m_entry;
    bool m_ended = false;
};
