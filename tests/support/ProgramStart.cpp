/*
 * Builds the program lazily over the caller's window table, plugs an emulated device whose path
 * reaches the program through VENTORA_COM1, and drives the start dialog by code and mouse clicks.
 * program() creates TuvoMain on its first call and installs the simulation-dialog hook and the
 * programEnded handler there, so each start method reaches both through it. Every start method
 * calls Main before it touches the dialog. reset() tears down in a fixed order: program, then the
 * COM 1 port, then the device.
 */
#include "ProgramStart.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/frmCom.h"

using namespace ventora;

ProgramStart::ProgramStart(WindowTable& windows) : m_windows(windows) {}

TuvoMain& ProgramStart::program() {
    // Later calls return the same program, so the hook and the signal connection are installed
    // only once.
    if (m_program) return *m_program;
    m_program = std::make_unique<TuvoMain>(m_windows);
    // No other master on a test's line: a short listen is enough.
    m_program->listenSeconds = 0.05f;
    // onSimDialog, when set, takes the dialog over entirely; otherwise the entry is selected only
    // when findText finds it (else the combo keeps its current item) and OK is clicked.
    m_program->showSimDialog = [this](frmSim& sim) {
        if (onSimDialog) {
            onSimDialog(sim);
            return;
        }
        sim.show();
        if (!m_entry.isEmpty()) {
            const int index = sim.cmbTypeOfS()->findText(m_entry);
            if (index >= 0) sim.cmbTypeOfS()->setCurrentIndex(index);
        }
        QTest::mouseClick(sim.Command1(), Qt::LeftButton);
    };
    QObject::connect(m_program.get(), &TuvoMain::programEnded, [this] { m_ended = true; });
    return *m_program;
}

ProgramStart::~ProgramStart() {
    reset();
}

void ProgramStart::reset() {
    m_program.reset();
    // The program's port is closed before its device goes.
    frmCom::closeComm1();
    m_device.reset();
}

emu::DeviceEmulator& ProgramStart::plug(const emu::DeviceProfile& profile) {
    m_device = std::make_unique<emu::DeviceEmulator>(profile);
    // Set once the device exists, so a program started afterwards opens this device; a second plug
    // overwrites the variable with the new device's path.
    qputenv("VENTORA_COM1", QByteArray::fromStdString(m_device->devicePath()));
    return *m_device;
}

frmComSet& ProgramStart::dialog() {
    return program().startDialog();
}

void ProgramStart::startLive(int protocol) {
    program().Main();
    dialog().txbComPort()->setText(QStringLiteral("1"));
    dialog().optStartMode(0)->click();
    dialog().optComProt(protocol)->click();
    clickStart();
}

void ProgramStart::startNetwork(const QString& id, int protocol) {
    program().Main();
    dialog().txbComPort()->setText(QStringLiteral("1"));
    dialog().optStartMode(1)->click();
    dialog().txbID()->setText(id);
    dialog().optComProt(protocol)->click();
    clickStart();
}

void ProgramStart::startSimulated(const QString& entry) {
    m_entry = entry;
    program().Main();
    QTest::mouseClick(dialog().optStartMode(2), Qt::LeftButton);
    clickStart();
}

void ProgramStart::clickStart() {
    QTest::mouseClick(dialog().btnStartTuvo(), Qt::LeftButton);
}

SensorWindow* ProgramStart::shownWindow() const {
    if (!m_program) return nullptr;
    SensorWindow* window = m_program->currentWindow();
    // A window that exists but is hidden counts as none, which is what lets exitWindow's wait end.
    return window && window->isVisible() ? window : nullptr;
}

bool ProgramStart::exitWindow() {
    ventora::SensorWindow* window = shownWindow();
    if (!window) return false;
    auto* exit = window->findChild<QAction*>(QStringLiteral("mExit"));
    // The exit action is looked up as mExit, then m_Exit; a window with neither gives false
    // without anything being triggered.
    if (!exit) exit = window->findChild<QAction*>(QStringLiteral("m_Exit"));
    if (!exit) return false;
    exit->trigger();
    // Runs events for up to 20 seconds until no window is shown; false when one still is by then.
    return QTest::qWaitFor([this] { return !shownWindow(); }, 20000);
}
