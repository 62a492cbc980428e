// A Read, a Save or the M7310's Load whose reads met two units: the cable
// moved to another unit of the window's family (another serial number and
// network ID) after one of the reads, and left there or moved back before
// the end. The read after the move looks at the unit first: the other unit
// answers nothing but who it is, and once a look finds it the window keeps
// nothing of the reads, a Save writes no file, a Send afterwards writes
// nothing of the other unit into the window's own, and the technician is
// told which units answered. A Read that meets only the window's unit is
// kept as before.
//
// The whole program runs on virtual time against the factory units.

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "FrameLogNotes.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramSteps.h"
#include "UnitOnVirtualCom.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

constexpr double kHandGap = emu::UnitOnVirtualCom::kHandGap;

using Bytes = std::vector<std::uint8_t>;

constexpr int kOtherSerial = 54321;
constexpr int kOtherId = 12;

// A window and the protocol it speaks.
struct ReadingWindow {
    const char* name;
    const char* family;
    bool modbus;
    const char* saveItem;
    // The Load that reads the unit back after writing the file; null: none.
    const char* loadItem;
    // Where the unit keeps its serial number.
    bool serialInRam;
    int serialCell;
    // The frames of the action's own reads of the unit: of a Read, a Save
    // and a Load after its writes.
    int readFrames;
    int saveFrames;
    int loadFrames = 0;
};

void PrintTo(const ReadingWindow& w, std::ostream* os) {
    *os << w.name;
}

using emu::isRequest;
using emu::isWriteOrCommand;

// The unit the cable moves to: the window's family with another serial
// number and network ID; made before any program runs (a central unit's
// cells are placed through the device link).
std::unique_ptr<emu::InProcessDevice> otherUnit(const ReadingWindow& w) {
    static std::map<std::string, emu::DeviceState> made;
    const emu::DeviceFamily* family = emu::findDeviceFamily(w.family);
    emu::DeviceProfile profile = emu::profileOf(*family);
    if (w.modbus) profile.protocol = emu::Protocol::Modbus;
    auto it = made.find(w.name);
    if (it == made.end()) {
        emu::DeviceEmulator unit(profile);
        emu::KeyedCells::load(
            unit, emu::withNetworkId(emu::withSerialNumber(*family, kOtherSerial), kOtherId));
        it = made.emplace(w.name, unit.withState([](emu::DeviceState& s) { return s; })).first;
    }
    auto unit = std::make_unique<emu::InProcessDevice>(profile);
    unit->state() = it->second;
    return unit;
}

// The program started live on the window's factory unit on virtual time.
class Bench {
public:
    explicit Bench(const ReadingWindow& w) : m_w(w) {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        unit = std::make_unique<emu::UnitOnVirtualCom>(w.family, w.modbus);
        RegisterProgramWindows(windows);
        program = std::make_unique<TuvoMain>(windows);
        program->listenSeconds = 0.05f;
    }
    ~Bench() {
        device().frameLog().setObserver(nullptr);
        program.reset();
    }

    emu::InProcessDevice& device() { return unit->device(); }
    SensorWindow* window() const {
        SensorWindow* w = program->currentWindow();
        return w && w->isVisible() ? w : nullptr;
    }
    QString file(const char* name) const { return sandbox.path(QLatin1String(name)); }

    void start() {
        program_steps::startLive(*program, m_w.modbus);
        ASSERT_NE(window(), nullptr) << messages().join('|').toStdString();
        // The first poll after going live is skipped, as its timer would.
        program->commandLoop().tick();
        settle();
        sandbox.dialogs.clear();
    }
    void settle() { program_steps::settle(*program); }
    void menu(const char* item) { program_steps::menu(*program, window(), item); }
    static Bytes memory(const emu::InProcessDevice& unit) { return program_steps::memoryOf(unit); }
    QStringList messages() const { return sandbox.dialogs.messages(); }
    std::vector<std::string> requests() const {
        std::vector<std::string> notes;
        for (const emu::FrameLogEntry& e : unit->device().frameLog().entries())
            if (isRequest(e)) notes.push_back(e.note);
        return notes;
    }
    // What the window's text boxes show.
    QStringList shown() const {
        QStringList texts;
        for (const QLineEdit* box : window()->findChildren<QLineEdit*>())
            texts << box->objectName() + QLatin1Char('=') + box->text();
        return texts;
    }

    // Declared first: it is undone last.
    ProgramSandbox sandbox;
    std::unique_ptr<emu::UnitOnVirtualCom> unit;
    WindowTable windows;
    std::unique_ptr<TuvoMain> program;

private:
    const ReadingWindow& m_w;
};

// The actions whose reads are checked.
enum class Action { Read, Save, Load };

const char* nameOf(Action action) {
    switch (action) {
        case Action::Read:
            return "Read";
        case Action::Save:
            return "Save";
        case Action::Load:
            return "Load";
    }
    return "";
}

// When the cable moves: right after the first, a middle or the last of the
// action's own reads (it then stays on the other unit), or to the other
// unit for the read of the serial number cells alone.
enum class Moment { AfterTheFirst, AfterAMiddleOne, AfterTheLast, ForTheSerialRead };

const char* nameOf(Moment moment) {
    switch (moment) {
        case Moment::AfterTheFirst:
            return "after the first read";
        case Moment::AfterAMiddleOne:
            return "after a middle read";
        case Moment::AfterTheLast:
            return "after the last read";
        case Moment::ForTheSerialRead:
            return "for the read of the serial number and back";
    }
    return "";
}

// A request's memory, first address and count ("read EEPROM 998 x4").
struct Span {
    std::string memory;
    int first = 0;
    int count = 0;
};
std::optional<Span> spanOf(const std::string& request) {
    char memory[16] = {};
    int first = 0;
    int count = 0;
    if (std::sscanf(request.c_str(), "read %15s %d x%d", memory, &first, &count) != 3)
        return std::nullopt;
    return Span{memory, first, count};
}

// The requests of one action with the unit answering, in parts: the check
// of the unit at its start, the action's own reads of the unit with the
// looks at the unit among them, and what comes after.
struct Parts {
    std::vector<std::string> requests;
    // The check at the start: the part byte, then the serial number.
    int check = 0;
    // The action's reads of the unit: [readsFrom, readsTo), the first of
    // them no look.
    int readsFrom = 0;
    int readsTo = 0;
    // The looks at the unit (the same reads as the check) before and among
    // them, and how many of them are among them.
    int looks = 0;
    int looksAmong = 0;
    // Among them, the one that reads the serial number cells; -1: none.
    int serialRead = -1;
};

class ReadOfTwoUnitsTest : public ::testing::TestWithParam<ReadingWindow> {
protected:
    bool readsTheSerialNumber(const std::string& request) const {
        const std::optional<Span> span = spanOf(request);
        const ReadingWindow& w = GetParam();
        return span && span->memory == (w.serialInRam ? "RAM" : "EEPROM") &&
               span->first <= w.serialCell && w.serialCell < span->first + span->count;
    }

    // Starts the program on the window's unit; for a Load, with a settings
    // file of its own saved.
    void start(Bench& bench, Action action = Action::Read) {
        bench.start();
        if (HasFatalFailure() || action != Action::Load) return;
        bench.sandbox.dialogs.choose(bench.file("own.set"));
        bench.menu(GetParam().saveItem);
        ASSERT_TRUE(QFile::exists(bench.file("own.set")));
        bench.sandbox.dialogs.clear();
    }

    // Runs the action on the window on screen; a Save into a new file.
    void run(Bench& bench, Action action) {
        switch (action) {
            case Action::Read:
                bench.menu("mReadfromsensor");
                break;
            case Action::Save:
                bench.sandbox.dialogs.choose(bench.file("new.set"));
                bench.menu(GetParam().saveItem);
                break;
            case Action::Load:
                bench.sandbox.dialogs.choose(bench.file("own.set"));
                bench.menu(GetParam().loadItem);
                break;
        }
    }

    // The action run with the window's unit alone on the line.
    Parts cleanRun(Action action) {
        Bench bench(GetParam());
        start(bench, action);
        Parts parts;
        if (HasFatalFailure()) return parts;
        bench.device().frameLog().clear();
        run(bench, action);
        EXPECT_EQ(bench.messages(), QStringList());
        parts.requests = bench.requests();
        const std::vector<std::string>& r = parts.requests;
        const auto n = static_cast<int>(r.size());
        while (parts.check < n && !readsTheSerialNumber(r[static_cast<size_t>(parts.check)]))
            ++parts.check;
        ++parts.check;
        const std::vector<std::string> check(r.begin(), r.begin() + std::min(parts.check, n));
        const auto lookAt = [&](int i) {
            return i + parts.check <= n && std::equal(check.begin(), check.end(), r.begin() + i);
        };
        // A Load's read-back follows its writes, and the look that finds the
        // unit which acknowledged their lock; a Save's reads the look after
        // its file question.
        parts.readsFrom = parts.check;
        for (int i = parts.check; i < n; ++i)
            if (isWriteOrCommand(r[static_cast<size_t>(i)])) parts.readsFrom = i + 1;
        const bool afterWrites = parts.readsFrom > parts.check;
        while (parts.readsFrom < n && lookAt(parts.readsFrom)) {
            parts.readsFrom += parts.check;
            if (!afterWrites) ++parts.looks;
        }
        // The action's reads run to its end, a Load's read-back to the poll
        // that ends it.
        parts.readsTo =
            action == Action::Load ? std::min(n, parts.readsFrom + GetParam().loadFrames) : n;
        for (int i = parts.readsFrom; i < parts.readsTo; ++i) {
            if (!lookAt(i)) continue;
            ++parts.looks;
            ++parts.looksAmong;
        }
        for (int i = parts.readsFrom; i < parts.readsTo && parts.serialRead < 0; ++i)
            if (readsTheSerialNumber(r[static_cast<size_t>(i)])) parts.serialRead = i;
        return parts;
    }

    // The other unit's serial number as the messages name it.
    std::string otherSerial() const {
        const emu::DeviceFamily* family = emu::findDeviceFamily(GetParam().family);
        return std::to_string(family->part) + std::to_string(kOtherSerial);
    }
};

// The window's images of the program's own protocol, with what tells a
// cell read from one that is not.
struct EngineImages {
    std::array<float, EECells> ee = EEImage;
    std::array<bool, EECells> eeValid = EEValid;
    std::array<float, RAMCells> ram = RAMImage;
    std::array<bool, RAMCells> ramValid = RAMValid;
    bool operator==(const EngineImages&) const = default;
};

TEST_P(ReadOfTwoUnitsTest, KeepsNothingOfAReadThatMetAnotherUnit) {
    const ReadingWindow& w = GetParam();
    std::vector<Action> actions{Action::Read};
    if (w.saveItem) actions.push_back(Action::Save);
    if (w.loadItem) actions.push_back(Action::Load);
    // What a Send from the window as it opened leaves in its unit.
    Bytes sentAsOpened;
    {
        Bench bench(w);
        start(bench);
        ASSERT_FALSE(HasFatalFailure());
        bench.menu("mSendtosensor");
        sentAsOpened = bench.memory(bench.device());
    }
    for (const Action action : actions) {
        const Parts clean = cleanRun(action);
        ASSERT_FALSE(HasFatalFailure());
        // A save from the images alone reads nothing to check.
        if (clean.readsTo <= clean.readsFrom) continue;
        for (const Moment moment : {Moment::AfterTheFirst, Moment::AfterAMiddleOne,
                                    Moment::AfterTheLast, Moment::ForTheSerialRead}) {
            SCOPED_TRACE(std::string(nameOf(action)) + ", the cable moved " + nameOf(moment));
            if (moment == Moment::ForTheSerialRead && clean.serialRead < 0) continue;
            const std::unique_ptr<emu::InProcessDevice> other = otherUnit(w);
            Bench bench(w);
            start(bench, action);
            ASSERT_FALSE(HasFatalFailure());
            const QStringList shown = bench.shown();
            const EngineImages images;
            const Bytes others = bench.memory(*other);

            int movesAt = 0;
            int backAt = -1;
            switch (moment) {
                case Moment::AfterTheFirst:
                    movesAt = clean.readsFrom;
                    break;
                case Moment::AfterAMiddleOne:
                    movesAt = (clean.readsFrom + clean.readsTo - 1) / 2;
                    break;
                case Moment::AfterTheLast:
                    movesAt = clean.readsTo - 1;
                    break;
                case Moment::ForTheSerialRead:
                    movesAt = clean.serialRead - 1;
                    backAt = clean.serialRead;
                    break;
            }
            int seen = 0;
            bench.device().frameLog().clear();
            const auto follow = [&](const emu::FrameLogEntry& e) {
                if (!isRequest(e)) return;
                const int at = seen++;
                // A person moves it, once the unit has answered the read.
                if (at == movesAt) bench.unit->moveCableByHand(other.get(), kHandGap, true);
                if (at == backAt) bench.unit->moveCableByHand(nullptr, kHandGap, true);
            };
            bench.device().frameLog().setObserver(follow);
            other->frameLog().setObserver(follow);
            run(bench, action);
            bench.device().frameLog().setObserver(nullptr);
            other->frameLog().setObserver(nullptr);
            ASSERT_GT(seen, backAt < 0 ? movesAt : backAt) << "the action ran out of reads";
            // The other unit is asked who it is, by the looks before the reads
            // after the move, and none of the action's own reads (a Load's
            // poll at its end judges its reads itself).
            const auto among = [](const std::vector<std::string>& requests, int from, int to,
                                  const std::string& note) {
                return std::find(requests.begin() + from, requests.begin() + to, note) !=
                       requests.begin() + to;
            };
            const bool pollFollows = action == Action::Load && moment == Moment::AfterTheLast;
            for (const emu::FrameLogEntry& e : other->frameLog().entries())
                EXPECT_TRUE(!isRequest(e) || pollFollows ||
                            among(clean.requests, 0, clean.check, e.note) ||
                            !among(clean.requests, clean.readsFrom, clean.readsTo, e.note))
                    << "the other unit is asked " << e.note;
            const bool refused = !bench.messages().isEmpty();
            // Reads of the action still to come after the move: the look
            // before the next of them finds the other unit.
            if (moment == Moment::AfterTheFirst || moment == Moment::AfterAMiddleOne) {
                EXPECT_TRUE(refused);
            }
            if (!refused) {
                // Every read came from the window's unit, in one run of
                // answered exchanges after a look at it, or after a look that
                // found it back: the action keeps them.
                bench.unit->moveCableTo(nullptr);
                if (action == Action::Save) {
                    EXPECT_TRUE(QFile::exists(bench.file("new.set")));
                }
                EXPECT_FALSE(bench.window()->AnotherUnitShown());
                continue;
            }

            const std::string units = "(SN " +
                                      bench.window()->UnitOpenedOn()->serialText().toStdString() +
                                      " and SN " + otherSerial() + " answered).";
            std::string said;
            switch (action) {
                case Action::Read:
                    said = "Nothing of the read was kept: the unit on the line changed during it ";
                    break;
                case Action::Save:
                    said =
                        "No file was saved: the unit on the line changed while the settings were "
                        "read ";
                    break;
                case Action::Load:
                    said =
                        "Nothing read back after the load was kept: the unit on the line changed "
                        "while it was read ";
                    break;
            }
            said += units;
            said = "Another unit is connected: SN " + otherSerial() +
                   "; start again from the start dialog\r\n\r\n" + said;
            EXPECT_EQ(bench.messages().join('|').toStdString(), said);
            EXPECT_EQ(bench.shown(), shown) << "the window shows what it showed";
            EXPECT_TRUE(images == EngineImages()) << "the images hold what they held";
            EXPECT_TRUE(bench.window()->AnotherUnitShown());
            EXPECT_FALSE(QFile::exists(bench.file("new.set"))) << "no file is saved";

            // A Send to the window's unit writes nothing of the other's.
            bench.unit->moveCableTo(nullptr);
            bench.sandbox.dialogs.clear();
            bench.menu("mSendtosensor");
            EXPECT_EQ(bench.messages(), QStringList());
            EXPECT_EQ(bench.memory(bench.device()), sentAsOpened);
            EXPECT_EQ(bench.memory(*other), others);
            for (const emu::FrameLogEntry& e : other->frameLog().entries())
                EXPECT_FALSE(isRequest(e) && isWriteOrCommand(e.note))
                    << "the other unit is sent " << e.note;
        }
    }
}

// A Read whose unit stops answering once its reads are over keeps them
// without a look at its end: every read was answered in a run of exchanges
// that a look at the unit began (the check the Read begins with, or, after
// a read that failed, the look before its retry), so no cable can have
// moved among them.
TEST_P(ReadOfTwoUnitsTest, KeepsAReadWhoseUnitStopsAnsweringAfterIt) {
    const ReadingWindow& w = GetParam();
    const Parts clean = cleanRun(Action::Read);
    ASSERT_FALSE(HasFatalFailure());
    for (const bool aReadFails : {false, true}) {
        SCOPED_TRACE(aReadFails ? "a read fails once" : "every read answered");
        Bench bench(w);
        start(bench);
        ASSERT_FALSE(HasFatalFailure());
        const int middle = (clean.readsFrom + clean.readsTo) / 2;
        int readsTo = 0;
        int seen = 0;
        bench.device().frameLog().clear();
        bench.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (!isRequest(e)) return;
            const int at = seen++;
            // The next exchange gets no answer; its retry is answered (a
            // Modbus request is sent again, and seen twice).
            if (aReadFails && at == middle)
                bench.device().injectFault(
                    {w.modbus ? emu::FaultKind::NoReply : emu::FaultKind::NoReady});
            // After the reads, the unit answers nothing more: a look at the
            // end would be lost, and its retries.
            if (at == readsTo) bench.unit->setAway(true);
        });
        // The look before the retry reads as the check at the start.
        readsTo = clean.readsTo + (aReadFails ? clean.check + (w.modbus ? 1 : 0) : 0);
        bench.menu("mReadfromsensor");
        bench.device().frameLog().setObserver(nullptr);
        bench.unit->setAway(false);
        EXPECT_EQ(bench.messages(), QStringList());
        EXPECT_EQ(seen, readsTo) << "no look at the end";
        EXPECT_FALSE(bench.window()->AnotherUnitShown());
    }
}

// A Read, a Save or a Load that meets the window's unit alone is kept as
// before, for at most one look at the unit at the end of its reads (the
// same reads as the check it begins with), and nothing else.
TEST_P(ReadOfTwoUnitsTest, KeepsWhatItsOwnUnitGaveForOneLook) {
    const ReadingWindow& w = GetParam();
    std::vector<Action> actions{Action::Read};
    if (w.saveItem) actions.push_back(Action::Save);
    if (w.loadItem) actions.push_back(Action::Load);
    for (const Action action : actions) {
        SCOPED_TRACE(nameOf(action));
        const Parts parts = cleanRun(action);
        ASSERT_FALSE(HasFatalFailure());
        const auto n = static_cast<int>(parts.requests.size());
        const int expected = action == Action::Read   ? w.readFrames
                             : action == Action::Save ? w.saveFrames
                                                      : w.loadFrames;
        if (parts.readsTo <= parts.readsFrom) {
            // Nothing of the unit is read: nothing is looked at either.
            EXPECT_EQ(n, parts.check);
            EXPECT_EQ(expected, 0);
            continue;
        }
        EXPECT_EQ(parts.readsTo - parts.readsFrom - parts.looksAmong * parts.check, expected)
            << "the action's own frames";
        // A Read's reads run unbroken from the check at its start: no look
        // comes among or after them. A Save asks for its file first, and the
        // cable may move meanwhile: one look comes before its reads of the
        // unit. A Load's read-back is followed by the poll that ends it.
        if (action == Action::Read) {
            EXPECT_EQ(parts.looks, 0);
            EXPECT_EQ(n, parts.readsTo);
        }
        if (action == Action::Save) {
            EXPECT_EQ(parts.looks, 1);
            EXPECT_EQ(n, parts.readsTo);
        }
    }

    // The unit changed behind the window, as another tool would change it:
    // its Read shows what it holds now.
    const std::unique_ptr<emu::InProcessDevice> other = otherUnit(w);
    Bench bench(w);
    start(bench);
    ASSERT_FALSE(HasFatalFailure());
    const Bytes ram = other->ram(0, 512);
    const Bytes eeprom = other->eeprom(0, other->profile().eepromSize);
    const Bytes ownEeprom = bench.device().eeprom(0, other->profile().eepromSize);
    for (int a = 0; a < static_cast<int>(eeprom.size()); ++a)
        if (!(a >= w.serialCell && a < w.serialCell + 3 && !w.serialInRam) &&
            eeprom[static_cast<size_t>(a)] != ownEeprom[static_cast<size_t>(a)])
            bench.device().setEeprom(a, {eeprom[static_cast<size_t>(a)]});
    const Bytes ownRam = bench.device().ram(0, 512);
    for (int a = 0; a < 512; ++a)
        if (!(a >= w.serialCell && a < w.serialCell + 2 && w.serialInRam) && a != PartByteAddress &&
            ram[static_cast<size_t>(a)] != ownRam[static_cast<size_t>(a)])
            bench.device().setRam(a, {ram[static_cast<size_t>(a)]});
    bench.menu("mReadfromsensor");
    EXPECT_EQ(bench.messages(), QStringList());
    const auto* id = bench.window()->findChild<QLineEdit*>(QStringLiteral("txbID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->text(), QString::number(kOtherId));
    EXPECT_FALSE(bench.window()->AnotherUnitShown());
}

// clang-format off
const ReadingWindow kWindows[] = {
    // frm61 on platform 7 (no settings files) and platform 61, frm6: a Save
    // from the images alone reads nothing of the unit.
    {"p7v2", "p7v2", false, nullptr, nullptr, false, 998, 16, 0},
    {"p61v0", "p61v0", false, "mSavesettings", nullptr, false, 170, 87, 0},
    {"p6v1", "p6v1", false, "mSavesettings", nullptr, false, 170, 93, 0},
    // frm5: its Save reads the unit's RAM first.
    {"p5v0", "p5v0", false, "mSavesettings", nullptr, true, 66, 44, 44},
    // The central units: the M7310's Read also reads the serial number it
    // shows, one frame more than before.
    {"m7310", "m7310", false, "m_SaveSettins", "m_LoadSettings", false, 8166, 28, 1366, 28},
    {"m7310_Modbus", "m7310", true, "m_SaveSettins", "m_LoadSettings", false, 8166, 29, 258, 28},
    {"p8v1", "p8v1", false, "mSavesettings", nullptr, false, 8166, 17, 1361},
    {"p8v1_Modbus", "p8v1", true, "mSavesettings", nullptr, false, 8166, 17, 267},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, ReadOfTwoUnitsTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
