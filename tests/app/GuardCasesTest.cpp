// The moments a person's cable move can fall on where one guard alone
// keeps an action on the window's unit, on the whole program on virtual time
// against the factory unit of the path's family (tests/app/WritePaths.h).
// Wherever the move falls, the other unit gets no write and no command and
// keeps what it held, no record names it, and the window's unit ends locked
// or is named to the technician as left unlocked, and is locked once it is
// back.
//
// And a Modbus poll whose reply is missed: the window says at once that the
// unit is not answering.

#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceFamily.h"
#include "WritePaths.h"
#include "common/UnlockedUnits.h"
#include "ventora/engine/WriteOutcome.h"

namespace guard_cases {

using namespace ventora;
using namespace write_paths;

namespace {

bool recordNames(const UnitIdentity& unit) {
    const std::vector<UnlockedUnits::Record> records = UnlockedUnits::all();
    return std::any_of(records.begin(), records.end(), [&unit](const UnlockedUnits::Record& r) {
        return r.unit.serial == unit.serial;
    });
}

// The unit the cable is moved to, of the path's family, and what it held
// before.
class OtherUnit {
public:
    // Made before the program: making a central unit resets the device
    // link's state.
    OtherUnit(const WritePath& path, bool unlocked)
        : m_unit(emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial)),
          m_unlocked(unlocked) {
        m_unit->setEepromLocked(!unlocked);
        m_identity = identityOf(*m_unit, platformOf(path));
        m_ram = m_unit->ram(0, 512);
        m_eeprom = m_unit->eeprom(0, m_unit->profile().eepromSize);
    }

    emu::InProcessDevice* get() { return m_unit.get(); }
    const UnitIdentity& identity() const { return m_identity; }

    // It carried out nothing of the action and no record names it.
    void expectUntouched() const {
        EXPECT_EQ(writesAndCommands(*m_unit), std::vector<std::string>())
            << "the other unit took these; its frames:\n"
            << m_unit->frameLog().dump();
        EXPECT_EQ(m_unit->eepromLocked(), !m_unlocked) << "its lock state changed";
        EXPECT_EQ(m_unit->ram(0, 512), m_ram) << "its RAM changed";
        EXPECT_EQ(m_unit->eeprom(0, m_unit->profile().eepromSize), m_eeprom)
            << "its EEPROM changed";
        EXPECT_FALSE(recordNames(m_identity)) << "a record names the other unit";
    }

private:
    std::unique_ptr<emu::InProcessDevice> m_unit;
    bool m_unlocked;
    UnitIdentity m_identity;
    Bytes m_ram;
    Bytes m_eeprom;
};

// The window's unit is locked, or a record names it and the technician is
// told it is, or may be, left unlocked.
void expectOwnUnitLockedOrToldOf(Sweep& sweep, const WritePath& path) {
    if (sweep.device().eepromLocked()) return;
    const QString told = sweep.messages().join(QStringLiteral("\r\n\r\n"));
    EXPECT_TRUE(recordNames(identityOf(sweep.device(), platformOf(path))))
        << "the window's unit is left unlocked and no record names it; told: "
        << told.toStdString();
    EXPECT_TRUE(saysLeftUnlocked(told) || told.contains(QLatin1String("may still be unlocked")))
        << "the window's unit is left unlocked without a word: " << told.toStdString();
}

// The cable back by hand: the window's next step leaves the unit locked
// with no record.
void expectLockedOnceBack(Sweep& sweep, const WritePath& path) {
    sweep.unit->moveCableByHand(nullptr);
    sweep.unit->clock().advance(emu::UnitOnVirtualCom::kHandGap);
    sweep.dialogs().clear();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_TRUE(sweep.device().eepromLocked()) << sweep.device().frameLog().dump();
    EXPECT_FALSE(recordNames(identityOf(sweep.device(), platformOf(path))));
}

// Another unit is named to the technician as the one that answers now.
void expectOtherNamed(Sweep& sweep, const OtherUnit& other) {
    const QString told = sweep.messages().join(QStringLiteral("\r\n\r\n"));
    EXPECT_TRUE(told.startsWith(AnotherUnitText(other.identity()))) << told.toStdString();
}

// The path run to its end with the unit answering: what its unit's log
// shows of the action.
std::vector<emu::FrameLogEntry> cleanRun(const WritePath& path, std::vector<double>* at = nullptr,
                                         std::vector<int>* yieldsSinceAnswer = nullptr) {
    Sweep sweep(path);
    sweep.begin();
    if (::testing::Test::HasFatalFailure()) return {};
    sweep.device().frameLog().clear();
    int answeredAt = sweep.unit->clock().yieldCount();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (at) at->push_back(sweep.unit->clock().monotonicSeconds());
        if (yieldsSinceAnswer)
            yieldsSinceAnswer->push_back(sweep.unit->clock().yieldCount() - answeredAt);
        if (e.direction == emu::Direction::Sent) answeredAt = sweep.unit->clock().yieldCount();
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    EXPECT_EQ(sweep.messages(),
              path.done ? QStringList{QString::fromLatin1(path.done)} : QStringList())
        << "the path itself must run cleanly";
    return sweep.device().frameLog().entries();
}

// Where the first frame that begins with `request` starts: its select over
// the own protocol, the request itself over Modbus.
std::optional<std::size_t> startOf(const std::vector<emu::FrameLogEntry>& entries,
                                   const std::string& request) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!isRequest(entries[i]) || entries[i].note.rfind(request, 0) != 0) continue;
        std::size_t start = i;
        while (start > 0 && !isSelect(entries[start]) && (start == i || !isRequest(entries[start])))
            --start;
        return isSelect(entries[start]) ? start : i;
    }
    return std::nullopt;
}

// ---- A person moves the cable as a write or a command begins ----
//
// The cable is pulled as the unit takes the frame's select, and another
// unit of the family answers after the dead line. The attempt that failed
// is a moment the cable may have moved: the frame's next attempt goes out
// only after a look, which finds the other unit and ends the action. The
// unit that answers after the move takes no unlock (it would be left
// unlocked with no record), no write (a unit another program left unlocked
// would take it) and no lock.

struct MoveCase {
    const char* name;
    const char* path;
    const char* frame;   // the request the move lands on, as its note begins
    bool otherUnlocked;  // the other unit as another program may have left it
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MoveAsAFrameBeginsTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveAsAFrameBeginsTest, TheUnitAnsweringAfterTheMoveGetsNothing) {
    const MoveCase& c = GetParam();
    const WritePath& path = writePath(c.path);
    const std::vector<emu::FrameLogEntry> clean = cleanRun(path);
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<std::size_t> start = startOf(clean, c.frame);
    ASSERT_TRUE(start.has_value()) << "the path sends no " << c.frame;

    OtherUnit other(path, c.otherUnlocked);
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    sweep.dialogsExpected = false;
    std::size_t entry = 0;
    bool moved = false;
    sweep.device().frameLog().clear();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry&) {
        if (entry++ != *start) return;
        moved = true;
        sweep.unit->moveCableByHand(other.get());
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(moved) << "the path took another way than its clean run";

    other.expectUntouched();
    expectOtherNamed(sweep, other);
    expectOwnUnitLockedOrToldOf(sweep, path);
    expectLockedOnceBack(sweep, path);
    EXPECT_EQ(writesAndCommands(*other.get()), std::vector<std::string>()) << "after the move back";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Frames, MoveAsAFrameBeginsTest, ::testing::Values(
    // The program's own protocol.
    MoveCase{"p7v2_Unlock", "p7v2_Send", "command UnlockEEPROM", false},
    MoveCase{"p7v2_Write", "p7v2_Send", "write EEPROM", true},
    MoveCase{"p7v2_Lock", "p7v2_Send", "command LockEEPROM", true},
    // The device link's own-protocol exchange, in both its builds.
    MoveCase{"m7310_Unlock", "m7310_Send", "command UnlockEEPROM", false},
    MoveCase{"p8v1_Unlock", "p8v1_Send", "command UnlockEEPROM", false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- A person moves the cable during a calibration's wait ----
//
// The cable is moved right after the answer that comes before the
// calibration's first wait of a second or more (a span's settling between
// its two measurements, the wait between a temperature calibration's
// readings, a zero's measurement), and another unit of the family answers
// long before the wait ends. Nothing is sent while the calibration waits:
// no failed exchange tells of the move, only the quiet line. The first
// frame after the wait goes out only after a look, which finds the other
// unit: it takes nothing of the calibration, and nothing it answers goes
// into a table.

class MoveDuringAWaitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MoveDuringAWaitTest, TheUnitAnsweringAfterTheWaitGetsNothing) {
    const WritePath& path = writePath(GetParam());
    std::vector<double> at;
    const std::vector<emu::FrameLogEntry> clean = cleanRun(path, &at);
    ASSERT_FALSE(HasFatalFailure());
    // The answer before the first request that follows a wait of a second
    // or more.
    std::optional<std::size_t> answer;
    std::optional<std::size_t> lastAnswer;
    for (std::size_t i = 0; i < clean.size() && !answer; ++i) {
        if (clean[i].direction == emu::Direction::Sent && !isReady(clean[i])) lastAnswer = i;
        if ((isSelect(clean[i]) || isRequest(clean[i])) && lastAnswer &&
            at[i] - at[*lastAnswer] >= 1.0)
            answer = lastAnswer;
    }
    ASSERT_TRUE(answer.has_value()) << "the path never waits";

    OtherUnit other(path, false);
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    sweep.dialogsExpected = false;
    std::size_t entry = 0;
    bool moved = false;
    sweep.device().frameLog().clear();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry&) {
        if (entry++ != *answer) return;
        moved = true;
        sweep.unit->moveCableByHand(other.get(), emu::UnitOnVirtualCom::kHandGap, true);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(moved) << "the path took another way than its clean run";

    other.expectUntouched();
    expectOtherNamed(sweep, other);
    expectOwnUnitLockedOrToldOf(sweep, path);
    expectLockedOnceBack(sweep, path);
}

INSTANTIATE_TEST_SUITE_P(Calibrations, MoveDuringAWaitTest,
                         ::testing::Values("p61v0_CO2Span", "p8v1_CO2Span", "m7310_Temp2",
                                           "m7310_CO2Zero_Modbus"),
                         [](const auto& info) { return std::string(info.param); });

// ---- The program held while the write's own lock goes out ----
//
// A long event handler holds the program for a second at its last turn
// before the lock of a setting goes out, and a person moves the cable
// meanwhile: the lock goes out after the quiet spell, and another unit may
// acknowledge it. The window's unit, which never got it, is still unlocked:
// its record stays and the technician is told it may still be unlocked, and
// once it is back the window's next step locks it.

class HeldBeforeTheLockTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HeldBeforeTheLockTest, TheWindowsUnitKeepsItsRecordAndIsLockedWhenBack) {
    const WritePath& path = writePath(GetParam());
    std::vector<int> yields;
    const std::vector<emu::FrameLogEntry> clean = cleanRun(path, nullptr, &yields);
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<std::size_t> start = startOf(clean, "command LockEEPROM");
    ASSERT_TRUE(start.has_value());
    // The program's turns between the answer before the lock and the lock's
    // first byte: the hold comes at the last of them.
    const std::size_t answers = static_cast<std::size_t>(std::count_if(
        clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(*start),
        [](const emu::FrameLogEntry& e) { return e.direction == emu::Direction::Sent; }));
    const int turns = yields[*start];

    OtherUnit other(path, false);
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    sweep.dialogsExpected = false;
    std::size_t answered = 0;
    std::optional<int> answeredAt;
    bool held = false;
    sweep.device().frameLog().clear();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction != emu::Direction::Sent) return;
        if (++answered == answers) answeredAt = sweep.unit->clock().yieldCount();
    });
    if (answers == 0) answeredAt = sweep.unit->clock().yieldCount();
    sweep.unit->clock().onYield = [&] {
        if (held || !answeredAt || sweep.unit->clock().yieldCount() != *answeredAt + turns) return;
        held = true;
        sweep.unit->moveCableByHand(other.get());
        sweep.unit->clock().advance(1.0);
    };
    path.write(sweep);
    sweep.unit->clock().onYield = nullptr;
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(held) << "the path took another way than its clean run";

    EXPECT_FALSE(sweep.device().eepromLocked()) << "the window's unit took the lock";
    expectOwnUnitLockedOrToldOf(sweep, path);
    EXPECT_FALSE(recordNames(other.identity())) << "a record names the other unit";
    expectLockedOnceBack(sweep, path);
}

INSTANTIATE_TEST_SUITE_P(Sends, HeldBeforeTheLockTest,
                         ::testing::Values("m7310_Send", "m7310_Send_Modbus"),
                         [](const auto& info) { return std::string(info.param); });

// ---- A Modbus poll whose reply is missed ----
//
// The unit misses one reply of a poll over Modbus, in either build of the
// device link: the line at the window's foot says it is not answering from
// that attempt on, so that the values shown are not taken for live ones
// while the poll tries again, and the answer to the next attempt takes it
// back.

class ModbusPollMissTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ModbusPollMissTest, TheWindowSaysAtOnceThatTheUnitIsNotAnswering) {
    const WritePath& path = writePath(GetParam());
    ASSERT_TRUE(path.modbus);
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    SensorWindow* window = sweep.window();
    ASSERT_NE(window, nullptr);
    // A repeated request is the attempt after the missed one.
    Bytes last;
    std::optional<bool> shownAtTheRetry;
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (!isRequest(e)) return;
        if (!shownAtTheRetry && e.bytes == last) shownAtTheRetry = window->NotAnsweringShown();
        last = e.bytes;
    });
    sweep.device().frameLog().clear();
    sweep.device().injectFault({emu::FaultKind::NoReply}, 1);
    sweep.unit->clock().advance(2.5);
    sweep.program->commandLoop().tick();
    sweep.settle();
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(shownAtTheRetry.has_value()) << sweep.device().frameLog().dump();
    EXPECT_TRUE(*shownAtTheRetry) << "the poll tried again with nothing shown";
    EXPECT_FALSE(window->NotAnsweringShown()) << "the answer did not take it back";
    EXPECT_FALSE(window->isSimulated());
    EXPECT_EQ(sweep.messages(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Windows, ModbusPollMissTest,
                         ::testing::Values("p8v1_Send_Modbus", "m7310_Send_Modbus"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace guard_cases
