// Every write path of the device windows, the M7310's dialogs and the start
// dialog's file send, on both protocols where the unit speaks both, with the
// unit stopping at one write or command frame of the path after another: it
// carries that frame out and its answer is lost. It answers again at once,
// or after 15 s, when the window has fallen to simulated mode. The program
// stays up, its message says what reached the unit and that the unit is
// left unlocked when it is, and once the unit answers again nothing but the
// lock is written to it, and it ends locked.
//
// The whole program runs on virtual time against the factory unit of the
// family, so the unit's silences cost nothing.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "ProgramSandbox.h"
#include "SpanNoteNext.h"
#include "UnitOnVirtualCom.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/UnitsLeftUnlocked.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/WriteOutcome.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

// In a file of the older build (the program sandbox's).
void resetOlderLibraryState();

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Bytes = std::vector<std::uint8_t>;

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

void PrintTo(const WritePath& path, std::ostream* os) {
    *os << path.name;
}

bool isWriteOrCommand(const emu::FrameLogEntry& e) {
    return e.direction == emu::Direction::Received &&
           (e.note.rfind("write ", 0) == 0 || e.note.rfind("command ", 0) == 0);
}

bool isRequest(const emu::FrameLogEntry& e) {
    return e.direction == emu::Direction::Received && e.note != "select" && e.note != "ignored";
}

// The kind of a frame: "command LockEEPROM", "write EEPROM".
std::string kindOf(const std::string& note) {
    const auto first = note.find(' ');
    const auto second = note.find(' ', first + 1);
    return note.substr(0, second);
}

// The program with its windows, started live on a factory unit on virtual
// time, in a program state of its own.
class Sweep {
public:
    Sweep(const WritePath& path) : m_path(path) {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        unit = std::make_unique<emu::UnitOnVirtualCom>(path.family, path.modbus);
        RegisterProgramWindows(windows);
        program = std::make_unique<TuvoMain>(windows);
        program->listenSeconds = 0.05f;
    }
    ~Sweep() {
        device().frameLog().setObserver(nullptr);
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

    void start() {
        program->Main();
        startDialog().txbComPort()->setText(QStringLiteral("1"));
        startDialog().optStartMode(0)->click();
        startDialog().optComProt(m_path.modbus ? 1 : 0)->click();
        clickStart();
    }
    void clickStart() {
        QTest::mouseClick(startDialog().btnStartTuvo(), Qt::LeftButton);
        settle();
    }
    // Runs events until the command loop is idle.
    void settle() {
        QCoreApplication::processEvents();
        click_after_edit::waitUntil(
            [this] { return !program->commandLoop().actionRunning() && ActionCode == 0; });
    }
    // Clicks a menu item of the window on screen and lets the action run.
    void menu(const char* item) {
        SensorWindow* w = window();
        ASSERT_NE(w, nullptr) << item;
        auto* action = w->findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        SpanNoteNext note;
        action->trigger();
        settle();
    }
    void box(const char* name, const QString& text) {
        SensorWindow* w = window();
        ASSERT_NE(w, nullptr) << name;
        auto* edit = w->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }
    // Opens a dialog from the window's menu; once it shows, `use` works it
    // and it is closed.
    void dialog(const char* item, const char* name, std::function<void(QDialog&)> use) {
        bool used = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || d->objectName() != QLatin1String(name) || !d->isVisible()) continue;
                use(*d);
                used = true;
                d->reject();
            }
        });
        menu(item);
        EXPECT_TRUE(used) << name;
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
    Bytes memory() {
        Bytes all = device().ram(0, 512);
        const Bytes eeprom = device().eeprom(0, device().profile().eepromSize);
        all.insert(all.end(), eeprom.begin(), eeprom.end());
        return all;
    }

    // Declared first: it is undone last.
    ProgramSandbox sandbox;
    std::unique_ptr<emu::UnitOnVirtualCom> unit;
    WindowTable windows;
    std::unique_ptr<TuvoMain> program;

private:
    const WritePath& m_path;
};

class UnlockSweepTest : public ::testing::TestWithParam<WritePath> {
protected:
    // The path run to its end with the unit answering: its write and
    // command frames, in order.
    std::vector<std::string> cleanRun() {
        Sweep sweep(GetParam());
        begin(sweep);
        if (HasFatalFailure()) return {};
        const int before = static_cast<int>(sweep.messages().size());
        sweep.device().frameLog().clear();
        GetParam().write(sweep);
        std::vector<std::string> frames;
        for (const emu::FrameLogEntry& e : sweep.device().frameLog().entries())
            if (isWriteOrCommand(e)) frames.push_back(e.note);
        EXPECT_EQ(
            sweep.messages().mid(before),
            GetParam().done ? QStringList{QString::fromLatin1(GetParam().done)} : QStringList())
            << "the path itself must run cleanly";
        EXPECT_TRUE(sweep.device().eepromLocked());
        return frames;
    }
    void begin(Sweep& sweep) {
        sweep.start();
        ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
        // The first poll after going live is skipped, as its timer would.
        sweep.program->commandLoop().tick();
        if (GetParam().prepare) GetParam().prepare(sweep);
        ASSERT_TRUE(GetParam().fromStartDialog || sweep.window());
        sweep.dialogs().clear();
    }
    // Which frames to stop at: the first of every kind, and the middle and
    // last writes.
    static std::vector<int> stops(const std::vector<std::string>& frames) {
        std::set<int> chosen;
        std::set<std::string> kinds;
        std::vector<int> writes;
        for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
            if (kinds.insert(kindOf(frames[i])).second) chosen.insert(i);
            if (frames[i].rfind("write ", 0) == 0) writes.push_back(i);
        }
        if (!writes.empty()) {
            chosen.insert(writes[writes.size() / 2]);
            chosen.insert(writes.back());
        }
        return {chosen.begin(), chosen.end()};
    }

    void stopAt(int stop, const std::string& note, bool backAfterAWhile) {
        SCOPED_TRACE("stopped at frame " + std::to_string(stop) + " (" + note + ")" +
                     (backAfterAWhile ? ", back after 15 s" : ", back at once"));
        Sweep sweep(GetParam());
        begin(sweep);
        if (HasFatalFailure()) return;
        const Bytes before = sweep.memory();
        int seen = 0;
        sweep.device().frameLog().clear();
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (isWriteOrCommand(e) && seen++ == stop) sweep.unit->setAway(true);
        });
        GetParam().write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(sweep.unit->away()) << "the path ran out of frames";

        // What the technician is told.
        const QStringList told = sweep.messages();
        const QString all = told.join(QStringLiteral("\r\n\r\n"));
        EXPECT_FALSE(told.isEmpty()) << "the failure is reported";
        if (!sweep.device().eepromLocked()) {
            EXPECT_TRUE(all.contains(LeftUnlockedText())) << all.toStdString();
        }
        if (sweep.memory() != before) {
            EXPECT_TRUE(all.contains(QLatin1String("reached the unit")) ||
                        all.contains(QLatin1String("may already hold the new value")) ||
                        all.contains(QLatin1String("was interrupted")))
                << "part of the write reached the unit: " << all.toStdString();
        }
        // The failure first, then whole sentences, each in a paragraph of
        // its own, the lock state last.
        for (const QString& message : told) {
            const QStringList paragraphs = message.split(QStringLiteral("\r\n\r\n"));
            for (qsizetype i = 1; i < paragraphs.size(); ++i) {
                EXPECT_TRUE(paragraphs[i].endsWith(QLatin1Char('.')))
                    << "no fragment between sentences: " << message.toStdString();
            }
            if (message.contains(LeftUnlockedText())) {
                EXPECT_EQ(paragraphs.back(), LeftUnlockedText()) << message.toStdString();
            }
        }

        // The unit answers again.
        sweep.dialogs().clear();
        if (backAfterAWhile) {
            sweep.unit->clock().advance(15.0);
            if (!GetParam().fromStartDialog) {
                ASSERT_NE(sweep.window(), nullptr) << "the program stays up";
                sweep.program->commandLoop().tick();
                sweep.settle();
                EXPECT_TRUE(sweep.window()->isSimulated());
            }
        }
        sweep.unit->setAway(false);
        sweep.device().frameLog().clear();
        const int shown = static_cast<int>(sweep.messages().size());
        if (GetParam().fromStartDialog) {
            sweep.clickStart();
            ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
        } else if (backAfterAWhile) {
            ASSERT_NE(sweep.window(), nullptr);
            sweep.program->commandLoop().tick();
            sweep.settle();
        } else {
            sweep.menu("mReadfromsensor");
        }
        EXPECT_EQ(sweep.messages().mid(shown), QStringList());
        EXPECT_TRUE(sweep.device().eepromLocked()) << sweep.device().frameLog().dump();
        const std::vector<std::string> after = sweep.requests();
        for (const std::string& r : after) {
            if (r.rfind("command ", 0) == 0) {
                EXPECT_EQ(r.rfind("command LockEEPROM", 0), 0u) << r;
            }
            EXPECT_NE(r.rfind("write ", 0), 0u) << "nothing but the lock is written: " << r;
            if (backAfterAWhile && !GetParam().fromStartDialog) {
                EXPECT_EQ(r.rfind("command LockEEPROM", 0), 0u)
                    << "a simulated window sends nothing but the lock: " << r;
            }
        }
        const auto lock = std::find_if(after.begin(), after.end(), [](const std::string& r) {
            return r.rfind("command LockEEPROM", 0) == 0;
        });
        if (lock != after.end() && !backAfterAWhile) {
            EXPECT_EQ(lock, after.begin()) << "the lock comes first";
        }
    }
};

TEST_P(UnlockSweepTest, TheUnitStoppingAtAnyFrameEndsLockedAndToldOf) {
    const std::vector<std::string> frames = cleanRun();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(frames.empty()) << "the path writes nothing";
    for (const int stop : stops(frames)) {
        for (const bool backAfterAWhile : {false, true}) {
            stopAt(stop, frames[static_cast<size_t>(stop)], backAfterAWhile);
            if (HasFatalFailure()) return;
        }
    }
}

// The steps of the paths.
std::function<void(Sweep&)> typeId(const char* id) {
    return [id](Sweep& s) { s.box("txbID", QString::fromLatin1(id)); };
}
std::function<void(Sweep&)> menuItem(const char* item, const char* answer = nullptr,
                                     bool yes = false) {
    return [item, answer, yes](Sweep& s) {
        if (yes) s.dialogs().answer(Dialogs::Answer::Yes);
        if (answer) s.dialogs().type(QString::fromLatin1(answer));
        s.menu(item);
    };
}
// Typed, saved, read back as the unit holds it; then the file is loaded
// and sent.
std::function<void(Sweep&)> typedAndSaved(const char* box, const char* value,
                                          const char* saveItem) {
    return [=](Sweep& s) {
        s.box(box, QString::fromLatin1(value));
        s.save(saveItem, "typed.set");
        s.menu("mReadfromsensor");
    };
}
std::function<void(Sweep&)> loadAndSend(const char* loadItem) {
    return [loadItem](Sweep& s) {
        s.dialogs().choose(s.file("typed.set"));
        s.menu(loadItem);
        s.menu("mSendtosensor");
    };
}
// Typed and saved in the window, which is then closed: the start dialog
// sends the file.
std::function<void(Sweep&)> fileForTheStartDialog(const char* box, const char* value,
                                                  const char* saveItem) {
    return [=](Sweep& s) {
        if (box) s.box(box, QString::fromLatin1(value));
        s.save(saveItem, "typed.set");
        s.exitWindow();
    };
}
void sendFromTheStartDialog(Sweep& s) {
    s.sendFile("typed.set");
}

// The M7310's dialogs.
void abcInterval(Sweep& s) {
    s.dialog("m_ConfigureABC", "frmM7310ABC", [](QDialog& d) {
        Sweep::type(d, "txtDays", QStringLiteral("5"));
        Sweep::click(d, "btnChangeInterval");
    });
}
void loggerPeriod(Sweep& s) {
    s.dialog("m_ConfigureLogger", "frmM7310Logger", [](QDialog& d) {
        Sweep::type(d, "txtMinutes", QStringLiteral("10"));
        Sweep::click(d, "btnChangeInterval");
    });
}
void loggerValues(Sweep& s) {
    s.dialog("m_ConfigureLogger", "frmM7310Logger", [](QDialog& d) {
        auto* first = d.findChild<QComboBox*>(QStringLiteral("cmbLoggerValue1"));
        ASSERT_NE(first, nullptr);
        first->setCurrentIndex(first->currentIndex() == 1 ? 2 : 1);
        Sweep::click(d, "btnChangeValues");
    });
}
void temperatureFormat(Sweep& s) {
    s.dialog("m_ConfigureSensor", "frmM7310SensorConfig", [](QDialog& d) {
        auto* fahrenheit = d.findChild<QRadioButton*>(QStringLiteral("optTemp(1)"));
        ASSERT_NE(fahrenheit, nullptr);
        fahrenheit->setChecked(true);
        Sweep::click(d, "btnUpdateTempFormat");
    });
}
void displaySequence(Sweep& s) {
    s.dialog("m_ConfigureSensor", "frmM7310SensorConfig", [](QDialog& d) {
        auto* first = d.findChild<QComboBox*>(QStringLiteral("cmbValue1"));
        ASSERT_NE(first, nullptr);
        first->setCurrentIndex(first->currentIndex() == 1 ? 2 : 1);
        Sweep::click(d, "btnUpdateDisplaySequence");
    });
}
void networkId(Sweep& s) {
    s.dialog("m_ConfigureSensor", "frmM7310SensorConfig", [](QDialog& d) {
        Sweep::type(d, "txtNewID", QStringLiteral("7"));
        Sweep::click(d, "btnUpdateNetworkD");
    });
}

// clang-format off
const WritePath kPaths[] = {
    // frm61 on platform 7 variant 2.
    {"p7v2_Send", "p7v2", false, typeId("12"), menuItem("mSendtosensor")},
    {"p7v2_Temperature", "p7v2", false, nullptr, menuItem("mCalTemp", "23.5")},
    {"p7v2_CO2Zero", "p7v2", false, nullptr, menuItem("mCalCO2zero")},
    {"p7v2_CO2Span", "p7v2", false, nullptr, menuItem("mCalCO2span", "650")},
    {"p7v2_O2Zero", "p7v2", false, nullptr, menuItem("mCalO2zero")},
    {"p7v2_O2Span", "p7v2", false, nullptr, menuItem("mCalO2span", "20.9")},
    // frm61 on platform 61.
    {"p61v0_Send", "p61v0", false, typeId("9"), menuItem("mSendtosensor")},
    {"p61v0_Temperature", "p61v0", false, nullptr, menuItem("mCalTemp", "23.5")},
    {"p61v0_CO2Span", "p61v0", false, nullptr, menuItem("mCalCO2span", "0.25")},
    {"p61v0_LoadSend", "p61v0", false, typedAndSaved("txbID", "9", "mSavesettings"), loadAndSend("mLoadsettings")},
    {"p61v0_File", "p61v0", false, fileForTheStartDialog("txbID", "9", "mSavesettings"), sendFromTheStartDialog, nullptr, true},
    // frm6.
    {"p6v1_Send", "p6v1", false, typeId("9"), menuItem("mSendtosensor")},
    {"p6v1_Temperature", "p6v1", false, nullptr, menuItem("CalTemp", "23.5")},
    {"p6v1_CO2Zero", "p6v1", false, nullptr, menuItem("mCalCO2Zero")},
    {"p6v1_CO2Span", "p6v1", false, nullptr, menuItem("mCalCO2Span", "650")},
    {"p6v1_File", "p6v1", false, fileForTheStartDialog("txbID", "9", "mSavesettings"), sendFromTheStartDialog, nullptr, true},
    // frm5 and frm5Chart: settings in RAM, saved by the unit.
    {"p5v0_Send", "p5v0", false, typeId("9"), menuItem("mSendtosensor")},
    {"p5v0_CO2Zero", "p5v0", false, nullptr, menuItem("mCalCO2Zero")},
    {"p5v0_CO2Span", "p5v0", false, nullptr, menuItem("mCalCO2span", "650")},
    {"p5v1_Send", "p5v1", false, typeId("9"), menuItem("mSendtosensor")},
    {"p5v1_Temperature", "p5v1", false, nullptr, menuItem("CalTemp", "21")},
    // frm8Chart, both protocols.
    {"p8v1_Send", "p8v1", false, typeId("9"), menuItem("mSendtosensor")},
    {"p8v1_Send_Modbus", "p8v1", true, typeId("9"), menuItem("mSendtosensor")},
    {"p8v1_Temperature", "p8v1", false, nullptr, menuItem("CalTemp", "23")},
    {"p8v1_Temperature_Modbus", "p8v1", true, nullptr, menuItem("CalTemp", "23")},
    {"p8v1_CO2Span", "p8v1", false, nullptr, menuItem("mCalCO2span", "1")},
    {"p8v1_CO2Zero_Modbus", "p8v1", true, nullptr, menuItem("mCalCO2Zero")},
    {"p8v1_LoadSend", "p8v1", false, typedAndSaved("txbID", "9", "mSavesettings"), loadAndSend("mLoadsettings")},
    {"p8v1_File", "p8v1", false, fileForTheStartDialog(nullptr, nullptr, "mSavesettings"), sendFromTheStartDialog, nullptr, true},
    {"p8v1_File_Modbus", "p8v1", true, fileForTheStartDialog(nullptr, nullptr, "mSavesettings"), sendFromTheStartDialog, nullptr, true},
    // frm8_2Chart, both protocols.
    {"p8v2_Send", "p8v2", false, typeId("9"), menuItem("mSendtosensor")},
    {"p8v2_Send_Modbus", "p8v2", true, typeId("9"), menuItem("mSendtosensor")},
    // The M7310, both protocols.
    {"m7310_Send", "m7310", false, nullptr, menuItem("mSendtosensor")},
    {"m7310_Send_Modbus", "m7310", true, nullptr, menuItem("mSendtosensor")},
    {"m7310_Temp1", "m7310", false, nullptr, menuItem("m_Temp1", "23")},
    {"m7310_Temp2_Modbus", "m7310", true, nullptr, menuItem("m_Temp2", "27")},
    {"m7310_Temp2", "m7310", false, nullptr, menuItem("m_Temp2", "27")},
    {"m7310_CO2Zero_Modbus", "m7310", true, nullptr, menuItem("m_Zero", nullptr, true)},
    {"m7310_ABC", "m7310", false, nullptr, abcInterval},
    {"m7310_ABC_Modbus", "m7310", true, nullptr, abcInterval},
    {"m7310_LoggerPeriod", "m7310", false, nullptr, loggerPeriod, "Log interval changed"},
    {"m7310_LoggerValues_Modbus", "m7310", true, nullptr, loggerValues, "Logger values changed"},
    {"m7310_TemperatureFormat", "m7310", false, nullptr, temperatureFormat, "Temperature format changed"},
    {"m7310_DisplaySequence_Modbus", "m7310", true, nullptr, displaySequence, "Display sequence changed"},
    {"m7310_NetworkId", "m7310", false, nullptr, networkId,
     "Sensor ID changed\r\n\r\nSensor must be restarted for changes to take effect"},
    {"m7310_File", "m7310", false, fileForTheStartDialog(nullptr, nullptr, "m_SaveSettins"), sendFromTheStartDialog, nullptr, true},
    {"m7310_File_Modbus", "m7310", true, fileForTheStartDialog(nullptr, nullptr, "m_SaveSettins"), sendFromTheStartDialog, nullptr, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, UnlockSweepTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit that stalls, as a process stopped and continued: at the select of
// an exchange (its ready byte comes after the stall), at its request (done
// and answered after it) or right after its reply (the next select waits),
// at the first, the middle and the last exchange of a path, for a moment or
// for seconds. It then answers every select it missed at its line's speed.
// Whatever the stall cost, the exchanges after it are in step: no select
// where the unit waits for a request, no request where it waits for a
// select. What the program said holds, and once the unit answers again it
// is locked.
enum class Landing { Select, Request, Reply };

const char* landingName(Landing landing) {
    switch (landing) {
        case Landing::Select:
            return "select";
        case Landing::Request:
            return "request";
        case Landing::Reply:
            return "reply";
    }
    return "";
}

bool isSelect(const emu::FrameLogEntry& e) {
    return e.direction == emu::Direction::Received && e.note.rfind("select", 0) == 0;
}

bool isReady(const emu::FrameLogEntry& e) {
    return e.direction == emu::Direction::Sent &&
           (e.note.rfind("ready", 0) == 0 || e.note.rfind("late ready", 0) == 0);
}

// Where the own protocol went out of step from `from` on, as the unit saw
// it; empty when it never did.
std::string outOfStep(const std::vector<emu::FrameLogEntry>& entries, std::size_t from) {
    bool requestDue = false;
    for (std::size_t i = from; i < entries.size(); ++i) {
        const emu::FrameLogEntry& e = entries[i];
        if (isReady(e)) {
            requestDue = true;
        } else if (isSelect(e)) {
            if (requestDue) return "a select where a request is due, entry " + std::to_string(i);
        } else if (e.direction == emu::Direction::Received) {
            if (e.note == "ignored")
                return "a byte where a select is due, entry " + std::to_string(i);
            requestDue = false;
        }
    }
    return {};
}

class StallSweepTest : public ::testing::TestWithParam<WritePath> {
protected:
    struct Clean {
        std::size_t requests = 0;
        std::vector<int> selectsBefore;  // per request, the selects up to its own
        Bytes memory;                    // what the unit holds after the path
    };

    void begin(Sweep& sweep) {
        // At 9600 baud, as the line is: a unit that goes on after a stall
        // answers the selects it missed one after another.
        sweep.unit->setPaced(true);
        sweep.start();
        ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
        sweep.program->commandLoop().tick();
        if (GetParam().prepare) GetParam().prepare(sweep);
        ASSERT_NE(sweep.window(), nullptr);
        sweep.dialogs().clear();
    }

    Clean cleanRun() {
        Sweep sweep(GetParam());
        begin(sweep);
        if (HasFatalFailure()) return {};
        sweep.device().frameLog().clear();
        GetParam().write(sweep);
        EXPECT_EQ(sweep.messages(), QStringList()) << "the path itself must run cleanly";
        Clean clean;
        int selects = 0;
        for (const emu::FrameLogEntry& e : sweep.device().frameLog().entries()) {
            if (isSelect(e)) ++selects;
            if (isRequest(e) && !isSelect(e)) clean.selectsBefore.push_back(selects);
        }
        clean.requests = clean.selectsBefore.size();
        clean.memory = sweep.memory();
        return clean;
    }

    void stallAt(const Clean& clean, std::size_t exchange, Landing landing, double seconds) {
        SCOPED_TRACE("stall of " + std::to_string(seconds) + " s at the " + landingName(landing) +
                     " of exchange " + std::to_string(exchange));
        Sweep sweep(GetParam());
        begin(sweep);
        if (HasFatalFailure()) return;
        const Bytes before = sweep.memory();
        sweep.device().frameLog().clear();
        int selects = 0;
        std::size_t requests = 0;
        bool stalled = false;
        // The first request the unit takes once it has taken in what it
        // missed: the program's, sent after the stall.
        std::optional<std::size_t> afterStall;
        auto stall = [&](bool afterItsAnswer) {
            stalled = true;
            sweep.unit->stall(seconds, afterItsAnswer);
        };
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (stalled) {
                if (!afterStall && isRequest(e) && !isSelect(e) && !sweep.unit->stalledInput())
                    afterStall = sweep.device().frameLog().size() - 1;
                return;
            }
            if (isSelect(e) && ++selects == clean.selectsBefore[exchange] &&
                landing == Landing::Select && requests == exchange)
                return stall(false);
            if (isRequest(e) && !isSelect(e)) {
                ++requests;
                if (requests == exchange + 1 && landing == Landing::Request) return stall(false);
            }
            if (e.direction == emu::Direction::Sent && requests == exchange + 1 &&
                landing == Landing::Reply)
                stall(true);
        });
        GetParam().write(sweep);
        ASSERT_TRUE(stalled) << "the stall never landed";

        // What the technician is told holds.
        const QStringList told = sweep.messages();
        const QString all = told.join(QStringLiteral("\r\n\r\n"));
        if (told.isEmpty()) {
            EXPECT_EQ(sweep.memory(), clean.memory) << "a path that says nothing wrote it all";
        } else if (sweep.memory() != before) {
            EXPECT_TRUE(all.contains(QLatin1String("reached the unit")) ||
                        all.contains(QLatin1String("may already hold the new value")) ||
                        all.contains(QLatin1String("was interrupted")))
                << "part of the write reached the unit: " << all.toStdString();
        }
        if (!sweep.device().eepromLocked()) {
            EXPECT_TRUE(all.contains(LeftUnlockedText())) << all.toStdString();
        }

        // The unit answers again: a simulated window's poll, or a Read.
        sweep.dialogs().clear();
        sweep.unit->clock().advance(seconds);
        ASSERT_NE(sweep.window(), nullptr) << "the program stays up";
        if (sweep.window()->isSimulated()) {
            sweep.program->commandLoop().tick();
            sweep.settle();
        } else {
            sweep.menu("mReadfromsensor");
            EXPECT_EQ(sweep.messages(), QStringList());
        }
        sweep.device().frameLog().setObserver(nullptr);
        EXPECT_TRUE(sweep.device().eepromLocked()) << sweep.device().frameLog().dump();

        if (sweep.device().profile().protocol != emu::Protocol::VoBus) return;
        ASSERT_TRUE(afterStall.has_value()) << "nothing was asked after the stall";
        EXPECT_EQ(outOfStep(sweep.device().frameLog().entries(), *afterStall), "")
            << sweep.device().frameLog().dump();
    }
};

TEST_P(StallSweepTest, TheExchangesAfterAStallAreInStep) {
    const Clean clean = cleanRun();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(clean.requests, 0u);
    const bool modbus = GetParam().modbus;
    for (const std::size_t exchange : {std::size_t{0}, clean.requests / 2, clean.requests - 1}) {
        for (const Landing landing : {Landing::Select, Landing::Request, Landing::Reply}) {
            if (modbus && landing == Landing::Select) continue;
            for (const double seconds : {0.2, 3.0}) {
                stallAt(clean, exchange, landing, seconds);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// A Send and a calibration of every window, on each protocol its unit speaks.
std::vector<WritePath> stallPaths() {
    const std::set<std::string> names = {"p5v0_Send",        "p5v0_CO2Zero",
                                         "p5v1_Send",        "p5v1_Temperature",
                                         "p6v1_Send",        "p6v1_Temperature",
                                         "p61v0_Send",       "p61v0_Temperature",
                                         "p7v2_Send",        "p7v2_Temperature",
                                         "p8v1_Send",        "p8v1_Send_Modbus",
                                         "p8v1_Temperature", "p8v1_Temperature_Modbus",
                                         "p8v2_Send",        "p8v2_Send_Modbus",
                                         "m7310_Send",       "m7310_Send_Modbus",
                                         "m7310_Temp1",      "m7310_Temp2_Modbus"};
    std::vector<WritePath> paths;
    for (const WritePath& path : kPaths)
        if (names.count(path.name)) paths.push_back(path);
    return paths;
}

INSTANTIATE_TEST_SUITE_P(Paths, StallSweepTest, ::testing::ValuesIn(stallPaths()),
                         [](const auto& info) { return std::string(info.param.name); });

// A write stopped where it is known what the unit holds: the unit carries
// out the frame named and its answer is lost. The message says what reached
// the unit, in its own words for a unit that keeps what it is sent in RAM
// until it saves it.
struct ReachedCase {
    WritePath path;
    const char* frame;  // the frame's note in the unit's log, as it begins
    int nth;            // which of those frames (1: the first)
    const char* told;   // the message
};

void PrintTo(const ReachedCase& c, std::ostream* os) {
    *os << c.path.name;
}

class WhatReachedTheUnitTest : public ::testing::TestWithParam<ReachedCase> {};

TEST_P(WhatReachedTheUnitTest, IsWhatTheMessageSays) {
    const ReachedCase& c = GetParam();
    Sweep sweep(c.path);
    sweep.start();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    if (c.path.prepare) c.path.prepare(sweep);
    sweep.dialogs().clear();
    int seen = 0;
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction == emu::Direction::Received && e.note.rfind(c.frame, 0) == 0 &&
            ++seen == c.nth)
            sweep.unit->setAway(true);
    });
    c.path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(sweep.unit->away()) << "the path ran out of frames";
    EXPECT_EQ(sweep.messages(), QStringList{QString::fromLatin1(c.told)});
}

// clang-format off
const ReachedCase kReached[] = {
    // frm6, nothing changed: the time-out counter reset before the unlock
    // is no setting.
    {{"p6v1_TimeOutCounter", "p6v1", false, nullptr, menuItem("mSendtosensor")}, "write RAM 358", 1,
     "Can't save to sensor\r\n\r\nNone of the settings reached the unit."},
    {{"p6v3_TimeOutCounter", "p6v3", false, nullptr, menuItem("mSendtosensor")}, "write RAM 358", 1,
     "Can't save to sensor\r\n\r\nNone of the settings reached the unit."},
    // frm6: every frame in, the copy into RAM in doubt.
    {{"p6v1_EEPROMtoRAM", "p6v1", false, nullptr, menuItem("mSendtosensor")}, "command EEPROMtoRAM", 1,
     "Can't save to RAM\r\n\r\nEvery setting reached the unit's EEPROM, but whether the unit took "
     "them into its RAM is not known: sending them again does that."},
    {{"p6v1_EEPROMtoRAM_Changed", "p6v1", false, typeId("9"), menuItem("mSendtosensor")}, "command EEPROMtoRAM", 1,
     "Can't save to RAM\r\n\r\nEvery setting reached the unit's EEPROM, but whether the unit took "
     "them into its RAM is not known: sending them again does that."},
    // Platform 5: the settings in RAM until the unit saves them.
    {{"p5v0_RAMtoEEPROM", "p5v0", false, nullptr, menuItem("mSendtosensor")}, "command RAMtoEEPROM", 1,
     "Can't save to EEPROM\r\n\r\nEvery setting reached the unit's RAM, but whether the unit saved "
     "them to its EEPROM is not known: until it has, a power cycle loses them. Sending them again "
     "saves them."},
    {{"p5v0_MiddleFrame", "p5v0", false, nullptr, menuItem("mSendtosensor")}, "write RAM", 10,
     "Can't save to sensor\r\n\r\nPart of the settings reached the unit: a Read shows what it "
     "holds. They are in its RAM only, and a power cycle loses them."},
    {{"p5v1_FirstFrame", "p5v1", false, nullptr, menuItem("mSendtosensor")}, "write RAM", 1,
     "Can't save to sensor\r\n\r\nPart of the settings may have reached the unit: a Read shows "
     "what it holds. Any that did are in its RAM only, and a power cycle loses them."},
    {{"p5v0_File", "p5v0", false, fileForTheStartDialog("txbID", "9", "mSavesettings"),
      sendFromTheStartDialog, nullptr, true},
     "command RAMtoEEPROM", 1,
     "Can't save to EEPROM\r\n\r\nEvery setting reached the unit's RAM, but whether the unit saved "
     "them to its EEPROM is not known: until it has, a power cycle loses them. Sending them again "
     "saves them."},
    // A calibration's single word holds all of it or none.
    {{"p5v3_TemperatureSave", "p5v3", false, nullptr, menuItem("CalTemp", "21")}, "command RAMtoEEPROM", 1,
     "The calibration was interrupted: the sensor's zero word now holds all of it, but whether "
     "the sensor saved it to its EEPROM is not known: until it has, a power cycle loses it. "
     "Calibrating again saves it."},
    {{"p5v3_TemperatureWord", "p5v3", false, nullptr, menuItem("CalTemp", "21")}, "write RAM", 1,
     "The calibration was interrupted: the sensor's zero word may hold all of it or none, and "
     "must be calibrated again."},
    {{"p7v2_CO2ZeroWord", "p7v2", false, nullptr, menuItem("mCalCO2zero")}, "write EEPROM", 1,
     "The calibration was interrupted: the sensor's zero word may hold all of it or none, and "
     "must be calibrated again.\r\n\r\nThe unit's EEPROM could not be locked again: it is locked as "
     "soon as the unit answers."},
    {{"p61v0_TemperatureSave", "p61v0", false, nullptr, menuItem("mCalTemp", "23.5")}, "command EEPROMtoRAM", 1,
     "The calibration was interrupted: the sensor's temperature table now holds all of it, but "
     "whether the sensor took it into its RAM is not known: calibrating again does that."},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Writes, WhatReachedTheUnitTest, ::testing::ValuesIn(kReached),
                         [](const auto& info) { return std::string(info.param.path.name); });

// A unit still left unlocked when its window, or the program, is closed:
// the technician is told once, naming the port and the unit, the per-user
// settings keep it, and the next Start on its port, in another run of the
// program, sends it the lock before anything else.
struct ClosingCase {
    WritePath path;
    const char* unit;  // how the message names it
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << c.path.name;
}

class ClosingWhileUnlockedTest : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingWhileUnlockedTest, IsToldOnceAndTheNextStartLocksTheUnitFirst) {
    const WritePath& path = GetParam().path;
    Sweep sweep(path);
    sweep.start();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    if (path.prepare) path.prepare(sweep);
    // The unit takes the unlock and goes away for good.
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (isWriteOrCommand(e)) sweep.unit->setAway(true);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(sweep.unit->away());
    ASSERT_FALSE(sweep.device().eepromLocked());

    // Closed: the window, and then the program from the start dialog.
    sweep.dialogs().clear();
    if (sweep.window()) sweep.exitWindow();
    QTest::mouseClick(sweep.startDialog().btnExit(), Qt::LeftButton);
    const QString told = QStringLiteral(
                             "%1 is still unlocked: it has not answered since a write to it "
                             "stopped, and its EEPROM takes any write. It is locked first at the "
                             "next Start on COM1.")
                             .arg(QLatin1String(GetParam().unit));
    // Other messages of the closing are not this one's business.
    EXPECT_EQ(sweep.messages().filter(QStringLiteral("is still unlocked")), QStringList{told});
    EXPECT_FALSE(
        UserSettings::GetSetting(QStringLiteral("Unlocked"), QStringLiteral("COM1")).isEmpty());

    // Another run of the program, with the unit back.
    sweep.program.reset();
    ForgetUnlockedUnits();
    memlink::resetLibraryState();
    resetOlderLibraryState();
    sweep.program = std::make_unique<TuvoMain>(sweep.windows);
    sweep.program->listenSeconds = 0.05f;
    sweep.unit->setAway(false);
    sweep.device().frameLog().clear();
    sweep.dialogs().clear();
    sweep.start();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    const std::vector<std::string> r = sweep.requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().rfind("command LockEEPROM", 0), 0u) << r.front();
    EXPECT_TRUE(sweep.device().eepromLocked());
    EXPECT_EQ(sweep.messages(), QStringList());
    EXPECT_TRUE(
        UserSettings::GetSetting(QStringLiteral("Unlocked"), QStringLiteral("COM1")).isEmpty());
}

// clang-format off
const ClosingCase kClosing[] = {
    {{"OwnProtocol", "p7v2", false, typeId("12"), menuItem("mSendtosensor")}, "The platform-7 sensor on COM1"},
    {{"DeviceLink", "m7310", false, nullptr, menuItem("mSendtosensor")}, "The M7310 central unit on COM1"},
    {{"DeviceLink_Modbus", "m7310", true, nullptr, abcInterval}, "The M7310 central unit on COM1"},
    {{"OlderDeviceLink", "p8v1", false, typeId("9"), menuItem("mSendtosensor")}, "The platform-8 central unit on COM1"},
    {{"StartDialog", "p8v1", true, fileForTheStartDialog(nullptr, nullptr, "mSavesettings"), sendFromTheStartDialog, nullptr, true},
     "The platform-8 central unit on COM1"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Layers, ClosingWhileUnlockedTest, ::testing::ValuesIn(kClosing),
                         [](const auto& info) { return std::string(info.param.path.name); });

// What the per-user settings keep of the units on a port, read back: an
// entry that another version wrote, or a hand edited, is passed over rather
// than sent a lock it may not take.
struct SettingsValueCase {
    const char* name;
    const char* value;
    std::size_t units;
};

class UnitsInTheSettingsTest : public ::testing::TestWithParam<SettingsValueCase> {};

TEST_P(UnitsInTheSettingsTest, AreReadBackAsWrittenAndNothingElse) {
    const auto units = UnitsLeftUnlocked::fromSettingsValue(3, QLatin1String(GetParam().value));
    EXPECT_EQ(units.size(), GetParam().units);
    for (const UnitLeftUnlocked& unit : units) EXPECT_EQ(unit.port, 3);
    EXPECT_EQ(UnitsLeftUnlocked::fromSettingsValue(3, UnitsLeftUnlocked::settingsValue(units)),
              units);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnitsInTheSettingsTest,
    ::testing::Values(SettingsValueCase{"OneOfTheOwnProtocol", "own 30 0 0 VoBus 2 184", 1},
                      SettingsValueCase{"TwoOfTheDeviceLink",
                                        "link -1 0 0 ModBus 0 154; link2 5 2 3 VoBus 2 168", 2},
                      SettingsValueCase{"AnOwnProtocolUnitWithoutCommandSet",
                                        "own 30 0 0 VoBus 0 184", 0},
                      SettingsValueCase{"ABusIdPastTheLine", "own 99 0 0 VoBus 2 184", 0},
                      SettingsValueCase{"AnUnknownLayer", "other 30 0 0 VoBus 2 184", 0},
                      SettingsValueCase{"NotNumbers", "own a b c VoBus 2 184", 0},
                      SettingsValueCase{"TooFewFields", "own 30 0 0 VoBus", 0},
                      SettingsValueCase{"Empty", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
