/*
 * Supports start-up tests of the program. Each test gets a fresh window table whose rows all open
 * test windows, and a program with a short listen time and a scripted answer to its simulator
 * dialog. When a test plugs one in, it also gets a device emulator that COM 1 reaches through
 * VENTORA_COM1. plug writes the memory cells that give the device's variant and, for platform 5, a
 * product definition beside the program. TearDown frees the program before the port and the
 * device.
 */
#include "AppTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "../engine_files_calibration/TestFiles.h"
#include "DeviceIdentity.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

emu::DeviceProfile profileOf(const AppDevice& d) {
    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(d.part);
    profile.eepromSize = d.eepromSize;
    return profile;
}

void setUpIdentity(emu::DeviceEmulator& e, const AppDevice& d) {
    // A part with no known platform counts as 0 and takes the default branch.
    const auto platform = emu::platformOfPart(d.part).value_or(0);
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    // Part 154 and 8 kB platform-8 units hold the user-info address at 8184, big-endian (0x10,
    // 0x00 is 4096), and the product code and variant 28 bytes past it.
    if (d.part == 154 || (platform == 8 && d.eepromSize == 8192)) {
        e.setEeprom(8184, {0x10, 0x00});  // Ba_UserInfo: 4096
        e.setEeprom(4096 + 28, {byte(d.productCode), byte(d.variant)});
        // The central units keep a copy of their part byte near the EEPROM's top.
        e.setEeprom(8163, {d.part});
        return;
    }
    switch (platform) {
        case 5:
            e.setRam(354, {byte(d.variant)});
            break;
        case 7:
            e.setEeprom(1023, {byte(d.variant)});
            break;
        default:
            // EEPROM 173 holds the variant when bit 0 of 165 is set and bit 0
            // of 90 is clear.
            e.setEeprom(173, {byte(d.variant)});
            e.setEeprom(165, {1});
            e.setEeprom(90, {0});
            break;
    }
}

void AppTest::SetUp() {
    sandbox.useOwnProgramFolder();
    // COM 1 points at a path that does not exist, so a test that plugs nothing in finds no device.
    qputenv("VENTORA_COM1", "/nonexistent/ventora-app-test");

    windows = std::make_unique<WindowTable>();
    for (const WindowTable::Row& row : WindowTable::rows()) {
        const QString name = row.window;
        windows->registerWindow(name, [name] { return std::make_unique<TestWindow>(name); });
    }
    program = std::make_unique<TuvoMain>(*windows);
    program->listenSeconds = 0.05f;
    // The simulator dialog is answered by clicks: Command2 when simCancel is set, otherwise
    // Command1, after selecting simEntry if the combo box lists it.
    program->showSimDialog = [this](frmSim& sim) {
        sim.show();
        if (simCancel) {
            QTest::mouseClick(sim.Command2(), Qt::LeftButton);
            return;
        }
        if (!simEntry.isNull()) {
            const int index = sim.cmbTypeOfS()->findText(simEntry);
            if (index >= 0) sim.cmbTypeOfS()->setCurrentIndex(index);
        }
        QTest::mouseClick(sim.Command1(), Qt::LeftButton);
    };
    QObject::connect(program.get(), &TuvoMain::programEnded, [this] { ended = true; });
}

void AppTest::TearDown() {
    program.reset();
    windows.reset();
    // The device goes after the program has closed its port on it.
    frmMsg::unload();
    frmCom::closeComm1();
    device.reset();
}

emu::DeviceEmulator& AppTest::plug(const emu::DeviceProfile& profile) {
    device = std::make_unique<emu::DeviceEmulator>(profile);
    // This replaces SetUp's path, so the program and both library builds open this emulator.
    qputenv("VENTORA_COM1", QByteArray::fromStdString(device->devicePath()));
    return *device;
}

emu::DeviceEmulator& AppTest::plug(const AppDevice& d) {
    emu::DeviceEmulator& e = plug(profileOf(d));
    setUpIdentity(e, d);
    if (emu::platformOfPart(d.part) == 5) writeProductDefinition(d.part);
    return e;
}

void AppTest::clickStart() {
    QTest::mouseClick(dialog().btnStartTuvo(), Qt::LeftButton);
}

TestWindow* AppTest::shownWindow() const {
    auto* window = dynamic_cast<TestWindow*>(program->currentWindow());
    // A current window that is hidden counts as none.
    return window && window->isVisible() ? window : nullptr;
}

bool AppTest::atStartDialog() const {
    return program->startDialog().isVisible() && !shownWindow();
}

QString AppTest::programFolder() const {
    return QDir(folder.path()).filePath(QStringLiteral("program"));
}

void AppTest::writeProductDefinition(uint8_t part) {
    testfiles::writeFile(QDir(programFolder()).filePath(ProductDefinitionFile::fileName(part)),
                         testfiles::plainCo2Definition().bytes());
}
