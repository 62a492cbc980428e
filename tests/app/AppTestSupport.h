#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "DeviceEmulator.h"
#include "ProgramSandbox.h"
#include "ScriptedDialogs.h"
#include "TestWindow.h"
#include "platform/Dialogs.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"

// Devices as the start-up sequence meets them, on the emulator.
struct AppDevice {
    const char* name;
    uint8_t part;
    int eepromSize;
    // Platforms 6 and 61: EEPROM 173, 165 and 90 as the variant reads them;
    // platform 5: RAM 354; platform 7: EEPROM 1023; platforms 8 and 9: the
    // variant cell.
    int variant;
    int productCode = 117;
};

emu::DeviceProfile profileOf(const AppDevice& device);
// Writes what makes the device report its variant (and product code).
void setUpIdentity(emu::DeviceEmulator& emulator, const AppDevice& device);

// The program's start-up sequence with test windows behind every row of the
// window table, a program folder, data folder and settings store of its
// own, scripted dialogs, and a device behind COM 1 when a test plugs one in.
class AppTest : public ProgramFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A device behind COM 1 (VENTORA_COM1, so that the program's own port and
    // both library builds reach it).
    emu::DeviceEmulator& plug(const emu::DeviceProfile& profile);
    emu::DeviceEmulator& plug(const AppDevice& device);

    ventora::frmComSet& dialog() { return program->startDialog(); }
    void clickStart();
    // The device window on screen, or null.
    TestWindow* shownWindow() const;
    bool atStartDialog() const;
    QStringList messages() const { return dialogs.prompts(); }
    QString programFolder() const;
    // A product definition for a platform-5 configuration byte, beside the program.
    void writeProductDefinition(uint8_t part);

    std::unique_ptr<ventora::WindowTable> windows;
    std::unique_ptr<ventora::TuvoMain> program;
    std::unique_ptr<emu::DeviceEmulator> device;
    bool ended = false;
    // What frmSim answers: an entry's name, or cancel.
    QString simEntry;
    bool simCancel = false;
};

#include "LegacySide.h"
