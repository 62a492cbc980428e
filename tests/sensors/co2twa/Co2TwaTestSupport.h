#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "DeviceOnCom.h"
#include "ProgramSandbox.h"
#include "ScriptedDialogs.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/sensors/co2twa/frm5Chart.h"

// A CO2 TWA monitor of a variant on COM 1 behind a pseudo-terminal, its
// product definition beside the program, and the window made for it.
class Co2TwaDeviceTest : public ProgramFixtureWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Device RAM by device address.
    void setRam(int address, std::vector<std::uint8_t> bytes);
    int ram(int address) const;
    int ramWord(int address) const { return ram(address) * 256 + ram(address + 1); }
    // The device's RAM 0..127 and 256..383, by device address.
    std::map<int, int> ramSnapshot() const;
    // The monitor's settings as the tests start from them.
    void fillMonitor();
    // The product definition beside the program, with CO2 in the definition
    // format given (5: hundredths of a percent, 4: ppm); read at the first
    // read from the monitor.
    void writeDefinition(std::uint8_t co2Format);

    // Read from sensor, as the command loop runs it.
    void read();
    void send();

    template <typename T>
    T* control(const QString& name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QString idx(const char* name, int i) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
    }

public:
    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> line;
    std::unique_ptr<ventora::frm5Chart> window;
};

// A monitor that stopped answering, on virtual time: every poll read runs
// its hundred attempts without a real wait.
class SilentMonitorTest : public ProgramFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<emu::DeviceOnCom<emu::VirtualTime>> line;
    std::unique_ptr<ventora::frm5Chart> window;
    ventora::CommandLoop loop{[] {}};
};
