#pragma once

// The write paths of the device windows, the M7310's dialogs and the start
// dialog's file send, each as a technician takes it, and the program they
// run in: the whole program on virtual time against the factory unit of the
// path's family (emu::UnitOnVirtualCom). The sweeps that stop, move or
// disturb the unit part way through a path, and the tests of what a failed
// write leaves, share them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "FrameLogNotes.h"
#include "ProgramSandbox.h"
#include "ProgramSteps.h"
#include "SpanNoteNext.h"
#include "UnitOnVirtualCom.h"
#include "common/UnitIdentity.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"

namespace write_paths {

using namespace ventora;
using Bytes = std::vector<std::uint8_t>;

using emu::isReady;
using emu::isRequest;
using emu::isSelect;
using emu::isWriteOrCommand;
using emu::outOfStep;

class Sweep;

// One write path as a technician takes it. `prepare` gives the path
// something to write (a setting typed, a file saved) and runs with the unit
// answering; `write` is the path itself. Both start from the window on
// screen; a path of the start dialog ends with the window closed.
struct WritePath {
    const char* name;
    const char* family;
    bool modbus;
    std::function<void(Sweep&)> prepare;
    std::function<void(Sweep&)> write;
    // What the path says when it works; null: nothing.
    const char* done = nullptr;
    bool fromStartDialog = false;
};

inline void PrintTo(const WritePath& path, std::ostream* os) {
    *os << path.name;
}

// The sentences a failed write ends with when it left the unit unlocked, or
// may have.
QStringList lockSentences();
bool saysLeftUnlocked(const QString& text);
// The kind of a frame: "command LockEEPROM", "write EEPROM".
std::string kindOf(const std::string& note);
// The part byte and serial number of the unit on the line, from its memory.
UnitIdentity identityOf(emu::InProcessDevice& device, int platform);
// The platform of a path's family.
int platformOf(const WritePath& path);
// The writes and commands a unit took, as its log names them.
std::vector<std::string> writesAndCommands(const emu::InProcessDevice& unit);
// The serial number of the other unit of a path's family that the cable is
// moved to.
constexpr int kOtherSerial = 54321;

// The program with its windows, started live on a factory unit on virtual
// time, in a program state of its own.
class Sweep {
public:
    // serial: the unit's serial number (0: its family's factory number).
    explicit Sweep(const WritePath& path, int serial = 0) : m_path(path), m_serial(serial) {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        unit = std::make_unique<emu::UnitOnVirtualCom>(path.family, path.modbus, serial);
        RegisterProgramWindows(windows);
        program = std::make_unique<TuvoMain>(windows);
        program->listenSeconds = 0.05f;
    }
    ~Sweep() {
        device().frameLog().setObserver(nullptr);
        dialogs().whileAsked = nullptr;
        program.reset();
    }

    emu::InProcessDevice& device() { return unit->device(); }
    ScriptedDialogs& dialogs() { return sandbox.dialogs; }
    frmComSet& startDialog() { return program->startDialog(); }
    SensorWindow* window() const {
        SensorWindow* w = program->currentWindow();
        return w && w->isVisible() ? w : nullptr;
    }
    QString file(const char* name) const { return sandbox.path(QLatin1String(name)); }

    void start() { program_steps::startLive(*program, m_path.modbus); }
    // Started, with what the path needs prepared: the window on screen, or
    // for a path of the start dialog the window closed.
    void begin() {
        start();
        ASSERT_NE(window(), nullptr) << messages().join('|').toStdString();
        // The first poll after going live is skipped, as its timer would.
        program->commandLoop().tick();
        if (m_path.prepare) m_path.prepare(*this);
        ASSERT_TRUE(m_path.fromStartDialog || window());
        dialogs().clear();
    }
    void clickStart() {
        QTest::mouseClick(startDialog().btnStartTuvo(), Qt::LeftButton);
        settle();
    }
    // Starts live, passes the first poll as its timer would, and gives the
    // path something to write.
    void startPrepared() {
        start();
        ASSERT_NE(window(), nullptr) << messages().join('|').toStdString();
        program->commandLoop().tick();
        if (m_path.prepare) m_path.prepare(*this);
    }
    // Runs events until the command loop is idle.
    void settle() { program_steps::settle(*program); }
    // Clicks a menu item of the window on screen and lets the action run.
    void menu(const char* item) {
        SensorWindow* w = window();
        ASSERT_NE(w, nullptr) << item;
        auto* action = w->findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        SpanNoteNext note(whileWaiting);
        action->trigger();
        settle();
    }
    void box(const char* name, const QString& text) { program_steps::box(window(), name, text); }
    // Opens a dialog from the window's menu; once it shows, `use` works it
    // and it is closed.
    void dialog(const char* item, const char* name, std::function<void(QDialog&)> use) {
        bool used = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || d->objectName() != QLatin1String(name) || !d->isVisible()) continue;
                if (whileWaiting) whileWaiting();
                use(*d);
                used = true;
                d->reject();
            }
        });
        menu(item);
        EXPECT_TRUE(used || !dialogsExpected) << name;
    }
    static void click(QDialog& d, const char* button) {
        auto* b = d.findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void type(QDialog& d, const char* name, const QString& text) {
        auto* edit = d.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }
    // Saves the window's settings into a file of the test's own.
    void save(const char* item, const char* name) {
        dialogs().choose(file(name));
        menu(item);
    }
    // Closes the window with File, Exit; the start dialog shows again.
    void exitWindow() {
        SensorWindow* w = window();
        ASSERT_NE(w, nullptr);
        QAction* exit = w->findChild<QAction*>(QStringLiteral("mExit"));
        if (!exit) exit = w->findChild<QAction*>(QStringLiteral("m_Exit"));
        ASSERT_NE(exit, nullptr);
        exit->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window(); }, 20000));
        settle();
    }
    void sendFile(const char* name) {
        startDialog().txbFileName()->setText(file(name));
        QTest::mouseClick(startDialog().cmdSendFile(), Qt::LeftButton);
        settle();
    }

    // The messages shown so far (questions with a choice left out).
    QStringList messages() const {
        QStringList shown;
        for (const auto& q : sandbox.dialogs.questions())
            if (q.kind == ScriptedDialogs::Question::Kind::Message &&
                q.extra == QString::number(static_cast<int>(Dialogs::Buttons::Ok)))
                shown << q.prompt;
        return shown;
    }
    std::vector<std::string> requests() const {
        std::vector<std::string> notes;
        for (const emu::FrameLogEntry& e : unit->device().frameLog().entries())
            if (isRequest(e)) notes.push_back(e.note);
        return notes;
    }
    Bytes memory() { return program_steps::memoryOf(device()); }

    // Runs while the path waits for the technician: a note, a question or a
    // file dialog shows, or one of the M7310's dialogs is open.
    std::function<void()> whileWaiting;
    // Whether a dialog the path opens must show (a refused one does not).
    bool dialogsExpected = true;

    // Declared first: it is undone last.
    ProgramSandbox sandbox;
    std::unique_ptr<emu::UnitOnVirtualCom> unit;
    WindowTable windows;
    std::unique_ptr<TuvoMain> program;

    // What the path's unit is: its family, its protocol and serial number.
    std::string unitKey() const {
        return std::string(m_path.family) + (m_path.modbus ? "/modbus/" : "/own/") +
               std::to_string(m_serial);
    }

private:
    const WritePath& m_path;
    int m_serial;
};

// The steps of the paths.
std::function<void(Sweep&)> typeId(const char* id);
std::function<void(Sweep&)> menuItem(const char* item, const char* answer = nullptr,
                                     bool yes = false);
// Typed, saved, read back as the unit holds it; then the file is loaded
// and sent.
std::function<void(Sweep&)> typedAndSaved(const char* box, const char* value, const char* saveItem);
std::function<void(Sweep&)> loadAndSend(const char* loadItem);
// Typed and saved in the window, which is then closed: the start dialog
// sends the file.
std::function<void(Sweep&)> fileForTheStartDialog(const char* box, const char* value,
                                                  const char* saveItem);
void sendFromTheStartDialog(Sweep& s);
// The M7310's dialogs.
void abcInterval(Sweep& s);
void loggerPeriod(Sweep& s);
void loggerValues(Sweep& s);
void temperatureFormat(Sweep& s);
void displaySequence(Sweep& s);
void networkId(Sweep& s);

// Every write path: each window's Send, Load and Send, and calibrations, the
// M7310's dialogs and the start dialog's file send, on both protocols where
// the unit speaks both.
std::span<const WritePath> writePaths();
// A Read and a Save of each family's window, on each protocol its unit
// speaks: the actions that only read the unit.
std::span<const WritePath> readPaths();
// The path of that name, a write path or a read path; throws
// std::out_of_range for none.
const WritePath& writePath(const std::string& name);

// Names a parameterised case after its path.
struct PathName {
    std::string operator()(const ::testing::TestParamInfo<WritePath>& info) const {
        return info.param.name;
    }
};

}  // namespace write_paths
