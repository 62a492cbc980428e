// A unit whose ready byte comes late after every select, as a slow one's
// does: within a command's 20 ms wait, just past it, and well past it
// (after the next select would go), but within the 100 ms that reads and
// writes wait. A command, a Send and a Read of the program's own protocol
// and of the device link, clicked in the window: the unit carries out what
// the path sends exactly once (a command's select it answered late gets
// the next attempt the wait the reads and writes get), and the line stays
// in step: the Read that follows is answered select by select.
//
// The whole program runs on virtual time against the factory unit, the line
// at its speed, so that the unit's answers come in the order it sends them.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "FrameLogNotes.h"
#include "ProgramSandbox.h"
#include "ProgramSteps.h"
#include "UnitOnVirtualCom.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/WriteOutcome.h"

using namespace ventora;

namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

using emu::isReady;
using emu::isRequest;
using emu::isSelect;
using emu::isWriteOrCommand;
using emu::outOfStep;

// Of a ready byte that reaches the program `delay` after its select, the
// time the unit takes: the select and the ready byte take a character time
// each on the line (1.04 ms at 9600 baud).
milliseconds unitsPart(milliseconds delay) {
    return std::max(milliseconds(0), delay - milliseconds(2));
}

// The write and command frames the unit took, in order.
std::vector<std::string> carriedOut(const emu::FrameLog& log) {
    std::vector<std::string> frames;
    for (const emu::FrameLogEntry& e : log.entries())
        if (isWriteOrCommand(e)) frames.push_back(e.note);
    return frames;
}

// The program with its windows, started live on a factory unit on virtual
// time.
class Program {
public:
    explicit Program(const char* family) {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        unit = std::make_unique<emu::UnitOnVirtualCom>(family, false);
        unit->setPaced(true);
        RegisterProgramWindows(windows);
        program = std::make_unique<TuvoMain>(windows);
        program->listenSeconds = 0.05f;
    }
    ~Program() { program.reset(); }

    emu::InProcessDevice& device() { return unit->device(); }
    SensorWindow* window() const {
        SensorWindow* w = program->currentWindow();
        return w && w->isVisible() ? w : nullptr;
    }
    // From now on the ready byte reaches the program about `delay` after
    // the select has left it.
    void readyAfter(milliseconds delay) {
        emu::DeviceProfile profile = device().profile();
        profile.readyAfter = unitsPart(delay);
        unit->setProfile(profile);
    }

    void start() {
        program_steps::startLive(*program, false);
        // The first poll after going live is skipped, as its timer would.
        if (window()) program->commandLoop().tick();
    }
    void settle() { program_steps::settle(*program); }
    void menu(const char* item) { program_steps::menu(*program, window(), item); }
    void box(const char* name, const QString& text) { program_steps::box(window(), name, text); }
    // The messages shown so far.
    QStringList messages() const { return sandbox.dialogs.messages(); }
    Bytes memory() { return program_steps::memoryOf(device()); }

    // Declared first: it is undone last.
    ProgramSandbox sandbox;
    std::unique_ptr<emu::UnitOnVirtualCom> unit;
    WindowTable windows;
    std::unique_ptr<TuvoMain> program;
};

// One path a technician clicks, and the longest ready delay its protocol
// waits for: 100 ms, the reads' and writes' wait of the program's own
// protocol and every request's of the device link. The own protocol's
// commands wait 20 ms for a unit that has answered within that, and 100 ms
// once a unit has been seen answering later.
struct LatePath {
    const char* name;
    const char* family;
    std::function<void(Program&)> prepare;  // with the unit answering at once
    const char* item;
    int waitsMs;
    // What it says when the unit answers past that.
    const char* failure;
};

void PrintTo(const LatePath& path, std::ostream* os) {
    *os << path.name;
}

std::function<void(Program&)> typeId(const char* id) {
    return [id](Program& p) { p.box("txbID", QString::fromLatin1(id)); };
}

const LatePath kLatePaths[] = {
    {"p8v1_TWAReset", "p8v1", nullptr, "mTWAreset", 100, nullptr},
    {"p61v0_Send", "p61v0", typeId("9"), "mSendtosensor", 100, nullptr},
    {"p7v2_Send", "p7v2", typeId("12"), "mSendtosensor", 100, nullptr},
    {"p8v1_Send", "p8v1", typeId("9"), "mSendtosensor", 100, nullptr},
    {"p61v0_Read", "p61v0", nullptr, "mReadfromsensor", 100, nullptr},
    {"p7v2_Read", "p7v2", nullptr, "mReadfromsensor", 100, nullptr},
    {"p8v1_Read", "p8v1", nullptr, "mReadfromsensor", 100, nullptr},
};

class LateReadyTest : public ::testing::TestWithParam<LatePath> {
protected:
    struct Run {
        std::vector<std::string> carriedOut;
        QStringList told;
    };

    Run clickAt(int delayMs) {
        SCOPED_TRACE("ready byte " + std::to_string(delayMs) + " ms after the select");
        const LatePath& path = GetParam();
        Program p(path.family);
        p.start();
        EXPECT_NE(p.window(), nullptr) << p.messages().join('|').toStdString();
        if (!p.window()) return {};
        if (path.prepare) path.prepare(p);
        const Bytes before = p.memory();
        p.readyAfter(milliseconds(delayMs));
        const auto shown = p.messages().size();
        p.device().frameLog().clear();
        p.menu(path.item);

        Run run{carriedOut(p.device().frameLog()), p.messages().mid(shown)};
        const std::string log = p.device().frameLog().dump();
        if (delayMs <= path.waitsMs) {
            EXPECT_EQ(run.told, QStringList());
            EXPECT_EQ(outOfStep(p.device().frameLog().entries(), 0), "") << log;
        } else {
            EXPECT_EQ(run.carriedOut, std::vector<std::string>()) << log;
            EXPECT_EQ(run.told, QStringList{QString::fromLatin1(path.failure)});
            EXPECT_EQ(p.memory(), before);
        }
        EXPECT_TRUE(p.device().eepromLocked());

        // The Read that follows is in step from its first request on (the
        // unit may have answered a select the program had given up on).
        p.device().frameLog().clear();
        const auto readShown = p.messages().size();
        p.menu("mReadfromsensor");
        EXPECT_EQ(p.messages().mid(readShown), QStringList());
        const auto& entries = p.device().frameLog().entries();
        std::size_t first = 0;
        while (first < entries.size() && !isRequest(entries[first])) ++first;
        EXPECT_LT(first, entries.size()) << "the Read asked nothing";
        EXPECT_EQ(outOfStep(entries, first), "") << p.device().frameLog().dump();
        return run;
    }
};

TEST_P(LateReadyTest, IsCarriedOutAtMostOnceAndTheLineStaysInStep) {
    const Run prompt = clickAt(0);
    ASSERT_FALSE(HasFatalFailure());
    const std::set<std::string> distinct(prompt.carriedOut.begin(), prompt.carriedOut.end());
    EXPECT_EQ(distinct.size(), prompt.carriedOut.size()) << "each frame once";
    for (const int delayMs : {18, 22, 45, 80}) {
        const Run late = clickAt(delayMs);
        if (delayMs <= GetParam().waitsMs) {
            EXPECT_EQ(late.carriedOut, prompt.carriedOut) << delayMs << " ms";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, LateReadyTest, ::testing::ValuesIn(kLatePaths),
                         [](const auto& info) { return std::string(info.param.name); });

// The older sensors' lock: a unit that turns slow once it has taken the
// unlock takes the writes, which wait 100 ms for its ready byte. The lock,
// whose wait is 20 ms for a unit that answers within that, gets the writes'
// wait from a unit seen answering later: it goes once, the unit ends
// locked, and nothing is said.
struct LateLock {
    const char* family;
    const char* id;
    int delayMs;
};

void PrintTo(const LateLock& c, std::ostream* os) {
    *os << c.family << " " << c.delayMs << " ms";
}

class LateLockTest : public ::testing::TestWithParam<LateLock> {};

TEST_P(LateLockTest, GoesWithTheWaitTheWritesGot) {
    const LateLock& c = GetParam();
    Program p(c.family);
    p.start();
    ASSERT_NE(p.window(), nullptr) << p.messages().join('|').toStdString();
    p.box("txbID", QString::fromLatin1(c.id));
    const auto shown = p.messages().size();
    p.device().frameLog().clear();
    p.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.note == "command UnlockEEPROM")
            p.device().injectFault({emu::FaultKind::LateReady, unitsPart(milliseconds(c.delayMs))},
                                   100000);
    });
    p.menu("mSendtosensor");
    p.device().frameLog().setObserver(nullptr);

    const std::vector<std::string> frames = carriedOut(p.device().frameLog());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), "command UnlockEEPROM");
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "command UnlockEEPROM"), 1);
    EXPECT_EQ(
        std::count_if(frames.begin(), frames.end(),
                      [](const std::string& f) { return f.rfind("command LockEEPROM", 0) == 0; }),
        1)
        << p.device().frameLog().dump();
    EXPECT_TRUE(p.device().eepromLocked());
    EXPECT_EQ(p.messages().mid(shown), QStringList());
    EXPECT_TRUE(UnlockedUnits::all().empty());

    // Nothing is left for the window's next step to lock.
    p.device().clearFaults();
    p.device().frameLog().clear();
    p.menu("mReadfromsensor");
    EXPECT_EQ(carriedOut(p.device().frameLog()), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Units, LateLockTest,
                         ::testing::Values(LateLock{"p61v0", "9", 22}, LateLock{"p61v0", "9", 45},
                                           LateLock{"p61v0", "9", 80}, LateLock{"p7v2", "12", 45},
                                           LateLock{"p7v2", "12", 80}),
                         [](const auto& info) {
                             return std::string(info.param.family) + "_" +
                                    std::to_string(info.param.delayMs) + "ms";
                         });

// A unit that answers every select late from the start, past a command's
// 20 ms: the program's reads have seen it answer so, and its commands get
// the reads' wait. A Send unlocks it once and locks it once, with nothing
// said; left unlocked by an earlier Send whose lock answer was lost, it is
// locked at the window's next step.
struct SlowUnit {
    const char* family;
    const char* id;
    int delayMs;
};

void PrintTo(const SlowUnit& c, std::ostream* os) {
    *os << c.family << " " << c.delayMs << " ms";
}

class SlowUnitTest : public ::testing::TestWithParam<SlowUnit> {};

TEST_P(SlowUnitTest, TakesASendAndItsLockAndIsLockedAgainOnceLeftUnlocked) {
    const SlowUnit& c = GetParam();
    Program p(c.family);
    p.readyAfter(milliseconds(c.delayMs));
    p.start();
    ASSERT_NE(p.window(), nullptr) << p.messages().join('|').toStdString();
    p.box("txbID", QString::fromLatin1(c.id));
    p.device().frameLog().clear();
    p.menu("mSendtosensor");
    const auto count = [](const std::vector<std::string>& frames, const char* name) {
        return std::count_if(frames.begin(), frames.end(),
                             [name](const std::string& f) { return f.rfind(name, 0) == 0; });
    };
    std::vector<std::string> frames = carriedOut(p.device().frameLog());
    EXPECT_EQ(count(frames, "command UnlockEEPROM"), 1) << p.device().frameLog().dump();
    EXPECT_EQ(count(frames, "command LockEEPROM"), 1) << p.device().frameLog().dump();
    EXPECT_TRUE(p.device().eepromLocked());
    EXPECT_EQ(p.messages(), QStringList());

    // The answer to the next Send's lock is lost, and the unit did not take
    // it after all; its window's next step locks it.
    p.box("txbID", QString::fromLatin1(c.id));
    p.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction == emu::Direction::Received && e.note.rfind("command LockEEPROM", 0) == 0)
            p.unit->setAway(true);
    });
    p.menu("mSendtosensor");
    p.device().frameLog().setObserver(nullptr);
    p.unit->setAway(false);
    p.device().setEepromLocked(false);
    ASSERT_EQ(UnlockedUnits::all().size(), 1u);
    p.device().frameLog().clear();
    p.unit->clock().advance(2.5);
    p.program->commandLoop().tick();
    p.settle();
    frames = carriedOut(p.device().frameLog());
    EXPECT_EQ(count(frames, "command LockEEPROM"), 1) << p.device().frameLog().dump();
    EXPECT_TRUE(p.device().eepromLocked());
    EXPECT_TRUE(UnlockedUnits::all().empty());
}

INSTANTIATE_TEST_SUITE_P(Units, SlowUnitTest,
                         ::testing::Values(SlowUnit{"p7v2", "12", 20}, SlowUnit{"p7v2", "12", 22},
                                           SlowUnit{"p61v0", "9", 30}, SlowUnit{"p61v0", "9", 45}),
                         [](const auto& info) {
                             return std::string(info.param.family) + "_" +
                                    std::to_string(info.param.delayMs) + "ms";
                         });

}  // namespace
