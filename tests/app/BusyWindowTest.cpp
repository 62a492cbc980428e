#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "Fault.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

namespace {

// What the technician does while an action waits on the line. TypeEnter and
// TypeTab: a value typed into a box that the action (a Read) fills anew,
// then Enter or Tab.
enum class Meanwhile { Enter, Picker, Send, Read, Exit, CloseBox, TypeEnter, TypeTab };

// What an action asks before it begins: a file to save in, or an answer.
enum class Asks { Nothing, SaveFile, Temperature, Yes };

// One long action of a window on a factory unit, and what the technician
// does while the unit is answering it.
struct BusyCase {
    const char* name;
    const char* family;
    const char* action;  // the menu item that starts it
    Asks asks;
    Meanwhile meanwhile;
    const char* control = nullptr;  // the box typed into, or the picker's label
    const char* text = nullptr;     // what is typed, or the picker's item
    const char* shown = nullptr;    // the picker's label after the choice
    // A box edited before the action, so that a send of only what changed
    // has something to write.
    const char* editedBox = nullptr;
    const char* edited = nullptr;
    // The frames the unit has had of the action when the technician acts.
    std::size_t framesFirst = 1;
    // What the unit holds beyond its family's factory settings.
    void (*prepare)(emu::DeviceEmulator&) = nullptr;
};

void PrintTo(const BusyCase& c, std::ostream* os) {
    *os << c.name;
}

// An M7310 whose logger 1 holds a log: its table entry (length and start)
// in the EEPROM's last 2 kB, the ring buffer, the write position in RAM.
void fillLogger1(emu::DeviceEmulator& unit) {
    const auto word = [&unit](int address, int value) {
        unit.setEeprom(address,
                       {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)});
    };
    const int table = 8192 - 2048 + 8;
    const int start = 2000;
    const std::vector<int> words{0x8002, 0x0001, 0x0002, 0x1234};
    word(table, static_cast<int>(words.size()));
    word(table + 4, start);
    for (std::size_t i = 0; i < words.size(); ++i) word(start + 2 * static_cast<int>(i), words[i]);
    unit.setRam(810, {static_cast<uint8_t>((start + 6) >> 8), static_cast<uint8_t>(start + 6)});
    unit.setRam(365, {0x07});
}

// What an action left: the unit's memory, the file it wrote and what it
// asked and told.
struct Outcome {
    std::vector<uint8_t> memory;
    QByteArray file;
    QStringList prompts;
    QString control;  // what the case's box shows at the end
};

// Where two memories (EEPROM, then 512 bytes of RAM) differ.
std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::string found;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            found += std::to_string(i) + ": " + std::to_string(a[i]) + " not " +
                     std::to_string(b[i]) + "; ";
    if (a.size() != b.size()) found += "sizes differ";
    return found;
}

// The scripted dialogs, noting for each question whether an action of the
// window was running when it was asked.
class WatchedDialogs : public ScriptedDialogs {
public:
    std::function<bool()> busy;
    std::vector<bool> askedWhileBusy;

    Answer messageBox(const QString& prompt, Buttons buttons, Icon icon,
                      const QString& title) override {
        note();
        return ScriptedDialogs::messageBox(prompt, buttons, icon, title);
    }
    std::optional<int> popupMenu(const QStringList& items) override {
        note();
        return ScriptedDialogs::popupMenu(items);
    }

private:
    void note() { askedWhileBusy.push_back(busy && busy()); }
};

class BusyWindowTest : public ProgramFixtureWithParam<BusyCase> {
protected:
    BusyWindowTest() {
        // The shipped product definitions lie beside the program.
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        RegisterProgramWindows(windows);
        watched.busy = [this] { return window && window->ActionRunning(); };
    }
    ~BusyWindowTest() override {
        sandbox.clock.onYield = nullptr;
        frmMsg::unload();
    }

    // The program started afresh on a factory unit of the case's family.
    void open() {
        start.reset();
        const emu::DeviceFamily* family = emu::findDeviceFamily(GetParam().family);
        ASSERT_NE(family, nullptr);
        m_eepromSize = family->eepromSize;
        device = &start.plug(emu::profileOf(*family));
        emu::KeyedCells::load(*device, *family);
        if (GetParam().prepare) GetParam().prepare(*device);
        watched.clear();
        start.startLive();
        window = start.shownWindow();
        ASSERT_NE(window, nullptr) << prompts();
        ASSERT_TRUE(watched.prompts().isEmpty()) << prompts();
    }

    std::string prompts() const { return watched.prompts().join(QLatin1Char('|')).toStdString(); }

    std::vector<uint8_t> memory() const {
        std::vector<uint8_t> bytes = device->eeprom(0, m_eepromSize);
        const std::vector<uint8_t> ram = device->ram(0, 512);
        bytes.insert(bytes.end(), ram.begin(), ram.end());
        return bytes;
    }
    static void settle() {
        click_after_edit::waitUntil([] { return ActionCode == 0; });
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    void type(const char* name, const char* text, Qt::Key end = Qt::Key_Return) {
        auto* box = control<QLineEdit>(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(text));
        QTest::keyClick(box, end);
    }

    // On a program started afresh, with the case's box edited first when it
    // has one: starts the case's action, answering what it asks before it
    // begins, and lets it run to its end.
    Outcome run(const QString& file, const std::function<void()>& meanwhile = {}) {
        open();
        if (!window) return {};
        if (GetParam().editedBox) {
            type(GetParam().editedBox, GetParam().edited);
            settle();
        }
        watched.clear();
        watched.askedWhileBusy.clear();
        switch (GetParam().asks) {
            case Asks::Nothing:
                break;
            case Asks::SaveFile:
                watched.choose(file);
                break;
            case Asks::Temperature:
                watched.type(QStringLiteral("20"));
                break;
            case Asks::Yes:
                watched.answer(Dialogs::Answer::Yes);
                break;
        }
        if (meanwhile && GetParam().meanwhile == Meanwhile::Picker)
            watched.choose(QLatin1String(GetParam().text));
        // While the action waits for the unit: its first answer comes late,
        // and the technician acts once the unit has had its request.
        sandbox.clock.onYield = [this, meanwhile, atStart = std::optional<std::size_t>(),
                                 done = false]() mutable {
            if (done || !meanwhile || !window || !window->ActionRunning()) return;
            const std::size_t frames = device->frameLog().size();
            if (!atStart) {
                atStart = frames;
                device->injectFault({emu::FaultKind::LateReply, std::chrono::milliseconds(60)});
                return;
            }
            if (frames < *atStart + GetParam().framesFirst) return;
            done = true;
            meanwhile();
        };
        auto* item = window->findChild<QAction*>(QLatin1String(GetParam().action));
        EXPECT_NE(item, nullptr) << GetParam().action;
        if (item) item->trigger();
        settle();
        sandbox.clock.onYield = nullptr;
        QFile written(file);
        Outcome outcome{memory(), {}, watched.prompts(), {}};
        if (written.open(QIODevice::ReadOnly)) outcome.file = written.readAll();
        if (GetParam().control && window)
            if (auto* box = window->findChild<QLineEdit*>(QLatin1String(GetParam().control)))
                outcome.control = box->text();
        return outcome;
    }

    template <typename T>
    T* control(const char* name) {
        auto* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    WindowTable windows;
    ProgramStart start{windows};
    WatchedDialogs watched;
    ScopedDialogs scopedDialogs{watched};
    emu::DeviceEmulator* device = nullptr;
    QPointer<SensorWindow> window;

private:
    int m_eepromSize = 0;
};

// The action runs as if nothing had been done meanwhile: the unit and the
// file end as they end without it, the wait window tells what runs all the
// while, nothing opens while the unit is answering, and what was asked for
// meanwhile is done, or visibly refused, once the action is over.
TEST_P(BusyWindowTest, TheActionEndsAsWithoutWhatWasDoneMeanwhile) {
    const BusyCase& c = GetParam();
    // What the action is to write, when it writes a file.
    const QString extension = QLatin1String(c.action).contains(QLatin1String("Logger"))
                                  ? QStringLiteral(".txt")
                                  : QStringLiteral(".Set");
    const Outcome alone = run(folder.filePath(QStringLiteral("alone") + extension));
    if (HasFatalFailure()) return;
    if (c.asks == Asks::SaveFile) {
        EXPECT_FALSE(alone.file.isEmpty()) << "no file: " << prompts();
    }

    bool intervened = false;
    bool stillOpen = false;
    bool commandOffered = true;
    QString waitBefore;
    QString waitAfter;
    QString shownWhileTyped;
    const auto waitText = [] {
        return frmMsg::instance() ? frmMsg::instance()->Label1()->text() : QString();
    };
    const Outcome busy = run(folder.filePath(QStringLiteral("busy") + extension), [&] {
        intervened = true;
        waitBefore = waitText();
        switch (c.meanwhile) {
            case Meanwhile::Enter:
                type(c.control, c.text);
                break;
            case Meanwhile::Picker:
                QTest::mouseClick(control<QLabel>(c.control), Qt::LeftButton);
                break;
            case Meanwhile::Send: {
                auto* send = control<QAction>("mSendtosensor");
                commandOffered = send->isEnabled();
                send->trigger();
                break;
            }
            case Meanwhile::Read: {
                auto* read = control<QPushButton>("btnReadFromSensor");
                commandOffered = read->isEnabled();
                QTest::mouseClick(read, Qt::LeftButton);
                break;
            }
            case Meanwhile::Exit: {
                const bool central = window->findChild<QAction*>(QStringLiteral("m_Exit"));
                control<QAction>(central ? "m_Exit" : "mExit")->trigger();
                break;
            }
            case Meanwhile::CloseBox:
                window->close();
                break;
            case Meanwhile::TypeEnter:
            case Meanwhile::TypeTab:
                type(c.control, c.text,
                     c.meanwhile == Meanwhile::TypeEnter ? Qt::Key_Return : Qt::Key_Tab);
                shownWhileTyped = control<QLineEdit>(c.control)->text();
                break;
        }
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        waitAfter = waitText();
        stillOpen = window->isVisible();
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(intervened) << "the action never waited on the line";

    EXPECT_EQ(differences(busy.memory, alone.memory), "")
        << "the unit ends as without what was done meanwhile";
    EXPECT_EQ(busy.file, alone.file);
    EXPECT_EQ(waitAfter, waitBefore) << "the wait text stays the action's";
    EXPECT_TRUE(stillOpen);
    for (std::size_t i = 0; i < watched.askedWhileBusy.size(); ++i) {
        EXPECT_FALSE(watched.askedWhileBusy[i] && i >= std::size_t(alone.prompts.size()))
            << "asked while the action ran: " << watched.prompts().value(int(i)).toStdString();
    }

    switch (c.meanwhile) {
        case Meanwhile::Enter: {
            EXPECT_EQ(busy.prompts, alone.prompts) << prompts();
            // The edit went in after the action: a send takes it to the unit.
            EXPECT_EQ(control<QLineEdit>(c.control)->text(), QLatin1String(c.text));
            control<QAction>("mSendtosensor")->trigger();
            settle();
            EXPECT_NE(memory(), alone.memory) << "the typed value reaches the unit with a send";
            break;
        }
        case Meanwhile::Picker:
            ASSERT_EQ(busy.prompts.size(), alone.prompts.size() + 1) << prompts();
            EXPECT_EQ(busy.prompts.mid(0, alone.prompts.size()), alone.prompts);
            EXPECT_FALSE(watched.askedWhileBusy.back()) << "the menu opens after the action";
            EXPECT_EQ(control<QLabel>(c.control)->text(), QLatin1String(c.shown));
            break;
        case Meanwhile::Send:
        case Meanwhile::Read:
            EXPECT_FALSE(commandOffered) << "unavailable while the action runs";
            EXPECT_EQ(busy.prompts, alone.prompts) << prompts();
            EXPECT_EQ(ActionCode, 0);
            break;
        case Meanwhile::Exit:
        case Meanwhile::CloseBox:
            EXPECT_EQ(busy.prompts, alone.prompts) << prompts();
            EXPECT_FALSE(window && window->isVisible())
                << "the window closes once the action is over";
            EXPECT_EQ(start.shownWindow(), nullptr);
            break;
        case Meanwhile::TypeEnter:
        case Meanwhile::TypeTab:
            // The Read shows what the unit holds: the box takes no typing
            // while it runs, so nothing typed is lost under the unit's value.
            EXPECT_NE(shownWhileTyped, QLatin1String(c.text));
            EXPECT_EQ(busy.control, alone.control);
            EXPECT_EQ(busy.prompts, alone.prompts) << prompts();
            settle();
            EXPECT_EQ(control<QLineEdit>(c.control)->text(), alone.control);
            break;
    }
}

constexpr Meanwhile Enter = Meanwhile::Enter;
constexpr Meanwhile Picker = Meanwhile::Picker;
constexpr Meanwhile Send = Meanwhile::Send;
constexpr Meanwhile Read = Meanwhile::Read;
constexpr Meanwhile Exit = Meanwhile::Exit;
constexpr Meanwhile CloseBox = Meanwhile::CloseBox;
constexpr Meanwhile TypeEnter = Meanwhile::TypeEnter;
constexpr Meanwhile TypeTab = Meanwhile::TypeTab;

// Each window with each of the long actions its unit answers and each thing
// a technician does meanwhile, the cases the windows were seen to get wrong
// among them.
// clang-format off
const BusyCase kCases[] = {
    {"M7310SendWeightPreEnter",  "m7310", "mSendtosensor",  Asks::Nothing,     Enter,
     "txbTolvanLevel(5)", "150"},
    // Late in the readout, once it has passed the level's cell.
    {"M7310SaveCo2PreEnter",     "m7310", "m_SaveSettins",  Asks::SaveFile,    Enter,
     "txbTolvanLevel(0)", "2", nullptr, nullptr, nullptr, 4000},
    {"M7310SaveDisplayPicker",   "m7310", "m_SaveSettins",  Asks::SaveFile,    Picker,
     "lblDisplayMode(0)", "TEMP 2", "TEMP 2"},
    {"M7310ExportSend",          "m7310", "m_ExportLogger1", Asks::SaveFile,   Send,
     nullptr, nullptr, nullptr, nullptr, nullptr, 1, fillLogger1},
    {"M7310ZeroRead",            "m7310", "m_Zero",         Asks::Yes,         Read},
    {"M7310SendExit",            "m7310", "mSendtosensor",  Asks::Nothing,     Exit},
    {"M7310ReadCloseBox",        "m7310", "mReadfromsensor", Asks::Nothing,    CloseBox},
    {"P8v2SendTempHighEnter",    "p8v2",  "mSendtosensor",  Asks::Nothing,     Enter,
     "txbTolvanLevel(4)", "25", nullptr, "txbTolvanLevel(3)", "5"},
    {"P8v2SendDisplayPicker",    "p8v2",  "mSendtosensor",  Asks::Nothing,     Picker,
     "lblDisplayMode(1)", "CO2 TWA", "CO2 TWA", "txbTolvanLevel(3)", "5"},
    {"P8v2ZeroExit",             "p8v2",  "mCalCO2Zero",    Asks::Nothing,     Exit},
    {"P8v1ReadSend",             "p8v1",  "mReadfromsensor", Asks::Nothing,    Send},
    {"P8v1SendCloseBox",         "p8v1",  "mSendtosensor",  Asks::Nothing,     CloseBox,
     nullptr, nullptr, nullptr, "txbTolvanLevel(1)", "2"},
    {"P5v1SaveCo2PreEnter",      "p5v1",  "mSavesettings",  Asks::SaveFile,    Enter,
     "txbTolvanLevel(0)", "500"},
    {"P5v1SendUnitPicker",       "p5v1",  "mSendtosensor",  Asks::Nothing,     Picker,
     "lblCH_Type(0)", "Farenheit", "F"},
    {"P5v1TempRead",             "p5v1",  "CalTemp",        Asks::Temperature, Read},
    {"P5v0SavePointEnter",       "p5v0",  "mSavesettings",  Asks::SaveFile,    Enter,
     "txbFa(0)", "500"},
    {"P5v0SendRead",             "p5v0",  "mSendtosensor",  Asks::Nothing,     Read},
    {"P5v0TempCloseBox",         "p5v0",  "CalTemp",        Asks::Temperature, CloseBox},
    {"P6v0SendPointEnter",       "p6v0",  "mSendtosensor",  Asks::Nothing,     Enter,
     "txbFb(0)", "50"},
    {"P6v0ReadInputPicker",      "p6v0",  "mReadfromsensor", Asks::Nothing,    Picker,
     "lblFchannel(1)", "Temp", "Temp"},
    {"P6v0SendExit",             "p6v0",  "mSendtosensor",  Asks::Nothing,     Exit},
    {"P7v2SendLevelEnter",       "p7v2",  "mSendtosensor",  Asks::Nothing,     Enter,
     "lblAlarm7Level(0)", "500"},
    {"P7v2SendChannelPicker",    "p7v2",  "mSendtosensor",  Asks::Nothing,     Picker,
     "lblAlarm7Channel(0)", "CO2", "CO2"},
    {"P7v2ReadCloseBox",         "p7v2",  "mReadfromsensor", Asks::Nothing,    CloseBox},
    // While the unit is checked, and later in the Read.
    {"P7v2ReadLevelTypeEnter",   "p7v2",  "mReadfromsensor", Asks::Nothing,    TypeEnter,
     "lblAlarm7Level(0)", "1100"},
    {"M7310ReadCo2PreTypeEnter", "m7310", "mReadfromsensor", Asks::Nothing,    TypeEnter,
     "txbTolvanLevel(0)", "2.2", nullptr, nullptr, nullptr, 8},
    {"P8v1ReadCo2PreTypeTab",    "p8v1",  "mReadfromsensor", Asks::Nothing,    TypeTab,
     "txbTolvanLevel(0)", "0.95", nullptr, nullptr, nullptr, 8},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, BusyWindowTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
