#include "ProgramWindowsTest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "memlink/link/mdlCom.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"

// The older build's library state; its header would move this file into the
// older build's namespaces.
namespace memlink2 {
void resetLibraryState();
}

using namespace ventora;

void ProgramWindowsTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    qputenv("VENTORA_PROGRAM_DIR", VENTORA_SIM_FOLDER);
    qputenv("VENTORA_DATA_DIR", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("VENTORA_COM1", "/nonexistent/ventora-program-windows-test");
    UserSettings::setStorageFolder(root.filePath(QStringLiteral("settings")));
    Dialogs::setCurrent(&dialogs);
    scopedClock = std::make_unique<ScopedClock>(clock);
    ResetProgramState();
    ClearImages(30);
    ComLoggEnabled = false;
    DefinitionConfig = 0;
    frmCom::setCommPort(1);
    frmCom::ports().install(1, nullptr);
    memlink::resetLibraryState();
    memlink2::resetLibraryState();
    windows = std::make_unique<WindowTable>();
    RegisterProgramWindows(*windows);
    program = std::make_unique<TuvoMain>(*windows);
    program->listenSeconds = 0.05f;
    program->showSimDialog = [this](frmSim& sim) {
        sim.show();
        const int index = sim.cmbTypeOfS()->findText(simEntry);
        if (index >= 0) sim.cmbTypeOfS()->setCurrentIndex(index);
        QTest::mouseClick(sim.Command1(), Qt::LeftButton);
    };
}

void ProgramWindowsTest::TearDown() {
    program.reset();
    windows.reset();
    frmMsg::unload();
    frmCom::closeComm1();
    frmCom::ports().install(1, nullptr);
    memlink::resetLibraryState();
    memlink2::resetLibraryState();
    scopedClock.reset();
    Dialogs::setCurrent(nullptr);
    UserSettings::setStorageFolder(QString());
    ResetProgramState();
    qunsetenv("VENTORA_COM1");
    qunsetenv("VENTORA_PROGRAM_DIR");
    qunsetenv("VENTORA_DATA_DIR");
}

void ProgramWindowsTest::startLive() {
    program->Main();
    frmComSet& start = program->startDialog();
    start.txbComPort()->setText(QStringLiteral("1"));
    QTest::mouseClick(start.optStartMode(0), Qt::LeftButton);
    QTest::mouseClick(start.optComProt(0), Qt::LeftButton);
    QTest::mouseClick(start.btnStartTuvo(), Qt::LeftButton);
}

void ProgramWindowsTest::startSimulated(const QString& image) {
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
    if (!exit) exit = window->findChild<QAction*>(QStringLiteral("m_Exit"));
    if (!exit) return false;
    exit->trigger();
    return QTest::qWaitFor([this] { return !shownWindow() && program->startDialog().isVisible(); },
                           20000);
}

QString ProgramWindowsTest::prompts() const {
    return dialogs.prompts().join(QLatin1Char('|'));
}
