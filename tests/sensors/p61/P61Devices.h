#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

#include "DeviceOnCom.h"
#include "ProgramSandbox.h"
#include "ScriptedDialogs.h"
#include "ventora/sensors/p61/frm61.h"

// The devices frm61 serves, each as the EEPROM bytes a test device holds.
// The same bytes go into the memory images (a device as read before) or
// into an emulated device on a pseudo-terminal.
// The object name of a control array's member: "txbCHact(2)".
inline QString indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

struct EepromByte {
    int address;
    std::uint8_t value;
};

struct P61Device {
    const char* name;
    std::uint8_t part;
    int eepromSize;
    std::vector<EepromByte> eeprom;
};

inline constexpr std::uint8_t Part61 = 0xD6;
inline constexpr std::uint8_t Part7 = 0xB8;

// Platform 61: ID 5, display TEMP CO2 / O2 CH0 (&H54, &H06), levels 1.5 %,
// 3 %, 19 %, 18 % (hundredths), &HAA &HBB between the O2 levels,
// temperature in tenths of a degree C, O2 in hundredths of a %; CO2 in
// hundredths of a % (variant 0) or in whole ppm (variant 1).
P61Device Monitor61(int variant);
// Platform 7: ID 7, display Temp CO2 O2 CH9, four alarm rows (CO2 > 1000 ppm,
// Temp > 40 C, O2 < 19 %, CH13 > 0), temperature in hundredths of a degree
// C, CO2 in ppm, O2 in hundredths of a %.
P61Device Sensor7(int variant);

// Device bytes as if read: the configuration byte and every EEPROM byte
// valid in the images.
void LoadImages(const P61Device& device);
emu::DeviceProfile ProfileOf(const P61Device& device);
void LoadDevice(emu::DeviceMemory& memory, const P61Device& device);

// A fresh program state for each test (ProgramSandbox) and the device on a
// pseudo-terminal that a test plugs in.
class P61Test : public ProgramFixture {
protected:
    void TearDown() override;

    // The window laid out and filled for the device in the images.
    std::unique_ptr<ventora::frm61> OpenWindow(bool simulated);
    // The device on a pseudo-terminal behind COM 1.
    emu::DeviceEmulator& Plug(const P61Device& device);

    // A label picker as the technician uses it: a click on the label, then
    // the popup item of that channel code.
    void Pick(ventora::frm61& window, const QString& label, int code);

    template <typename T = QWidget>
    static T* Find(const QWidget& window, const QString& name) {
        return window.findChild<T*>(name);
    }

    QTemporaryDir& m_folder = folder;
    ScriptedDialogs& m_dialogs = dialogs;
    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> m_line;
};
