/*
 * Builds the program on the real device windows and drives it through its start dialog. SetUp
 * registers the windows, gives the program a short listen time, and answers its simulation dialog
 * with the entry in simEntry. startLive and startSimulated run Main and click through the start
 * dialog. shownWindow and exitWindow then find the open device window and leave it.
 */
#include "ProgramWindowsTest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

void ProgramWindowsTest::SetUp() {
    ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
    // COM1 names a path that does not exist, so a live start opens no real port.
    qputenv("VENTORA_COM1", "/nonexistent/ventora-program-windows-test");
    windows = std::make_unique<WindowTable>();
    RegisterProgramWindows(*windows);
    program = std::make_unique<TuvoMain>(*windows);
    program->listenSeconds = 0.05f;
    // Picks the entry named by simEntry if the list has it, otherwise keeps the current choice,
    // then clicks Command1.
    program->showSimDialog = [this](frmSim& sim) {
        sim.show();
        const int index = sim.cmbTypeOfS()->findText(simEntry);
        if (index >= 0) sim.cmbTypeOfS()->setCurrentIndex(index);
        QTest::mouseClick(sim.Command1(), Qt::LeftButton);
    };
}

void ProgramWindowsTest::TearDown() {
    // The program is released before the window table it was built on.
    program.reset();
    windows.reset();
}

void ProgramWindowsTest::startLive(bool modbus) {
    program->Main();
    frmComSet& start = program->startDialog();
    start.txbComPort()->setText(QStringLiteral("1"));
    QTest::mouseClick(start.optStartMode(0), Qt::LeftButton);
    QTest::mouseClick(start.optComProt(modbus ? 1 : 0), Qt::LeftButton);
    QTest::mouseClick(start.btnStartTuvo(), Qt::LeftButton);
}

void ProgramWindowsTest::startSimulated(const QString& image) {
    // Must be set before Main, as the simulation dialog hook reads it.
    simEntry = image;
    program->Main();
    QTest::mouseClick(program->startDialog().optStartMode(2), Qt::LeftButton);
    QTest::mouseClick(program->startDialog().btnStartTuvo(), Qt::LeftButton);
}

SensorWindow* ProgramWindowsTest::shownWindow() const {
    SensorWindow* window = program->currentWindow();
    return window && window->isVisible() ? window : nullptr;
}

bool ProgramWindowsTest::exitWindow() {
    SensorWindow* window = shownWindow();
    if (!window) return false;
    QAction* exit = window->findChild<QAction*>(QStringLiteral("mExit"));
    // Windows name their exit action either mExit or m_Exit; with neither, nothing is triggered
    // and false is returned.
    if (!exit) exit = window->findChild<QAction*>(QStringLiteral("m_Exit"));
    if (!exit) return false;
    exit->trigger();
    // Waits up to 20 seconds for the window to hide and the start dialog to show again.
    return QTest::qWaitFor([this] { return !shownWindow() && program->startDialog().isVisible(); },
                           20000);
}

QString ProgramWindowsTest::prompts() const {
    return dialogs.prompts().join(QLatin1Char('|'));
}
