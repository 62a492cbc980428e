/*
 * Builds a bare device window for the start-up and command-loop tests, with a Simulated check box,
 * Read and Send buttons and a File menu; the buttons and the menu items that carry a code post it
 * through PostAction. Each override only counts its call or records its argument, then calls the
 * test's hook if one is set, so a test can check what was asked of the window and in what order.
 */
#include "TestWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ventora/app/ActionCodes.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

TestWindow::TestWindow(const QString& windowName) : name(windowName) {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* simulated = new QCheckBox(QStringLiteral("Simulated"), central);
    simulated->setObjectName(QStringLiteral("cbxSimulated"));
    // Each toggle reaches SimMode, which appends the new state to simModes.
    connect(simulated, &QCheckBox::toggled, this, [this](bool on) { SimMode(on); });
    layout->addWidget(simulated);
    auto* read = new QPushButton(QStringLiteral("Read from sensor"), central);
    read->setObjectName(QStringLiteral("btnReadFromSensor"));
    connect(read, &QPushButton::clicked, this, [this] { PostAction(ActionCodes::ReadFromSensor); });
    layout->addWidget(read);
    auto* send = new QPushButton(QStringLiteral("Send to sensor"), central);
    send->setObjectName(QStringLiteral("btnSendToSensor"));
    connect(send, &QPushButton::clicked, this, [this] { PostAction(ActionCodes::SendToSensor); });
    layout->addWidget(send);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    auto add = [&](const char* objectName, const char* text, int code) {
        QAction* item = file->addAction(QString::fromLatin1(text));
        item->setObjectName(QString::fromLatin1(objectName));
        item->setParent(this);
        // A code of 0 connects nothing: Calibrate and Show start dialog exist to be found by name,
        // but triggering them posts no action.
        if (code) connect(item, &QAction::triggered, this, [this, code] { PostAction(code); });
        return item;
    };
    add("mReadfromsensor", "Read from sensor", ActionCodes::ReadFromSensor);
    add("mSendtosensor", "Send to sensor", ActionCodes::SendToSensor);
    add("mCalibrate", "Calibrate", 0);
    add("mComSet", "Show start dialog", 0);
    add("mExit", "Exit", ActionCodes::Close);
}

bool TestWindow::FormUpdateInit() {
    ++initCalls;
    // StatusText is set only on failure, so a test can make start-up fail with a message of its
    // choice.
    if (!initResult) StatusText = initStatus;
    return initResult;
}

bool TestWindow::FormUpdate() {
    ++updateCalls;
    return true;
}

void TestWindow::SimMode(bool SimOn) {
    simModes.push_back(SimOn);
}

bool TestWindow::FormRead() {
    ++readCalls;
    return true;
}

void TestWindow::RunActionMethod(int code) {
    actions.push_back(code);
    // The code is recorded before the hook runs, so onAction already finds it in actions.
    if (onAction) onAction(code);
}

bool TestWindow::Poll() {
    ++polls;
    if (onPoll) onPoll();
    // onPoll runs first; pollResult alone decides what the poll returns.
    return pollResult;
}

void TestWindow::Simulate() {
    ++simulations;
}
