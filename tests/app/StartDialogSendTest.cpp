// The start dialog's file send ("Send file to sensor") to a central unit,
// both protocols and both device-link builds, on a line paced at 9600 baud
// and on virtual time (the paths and their program: tests/app/WritePaths.h):
// a cable pulled while the unit's answer to the send's unlock or lock is on
// the line leaves the record and the message that answer allows; the start
// dialog starts nothing else while it sends; the wait window's Cancel, at
// any exchange of the send, stops it at its next frame with the unit locked
// and says what of the file reached the unit.

#include <QPushButton>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "DeviceFamily.h"
#include "WritePaths.h"
#include "common/UnlockedUnits.h"
#include "platform/UserSettings.h"
#include "ventora/engine/WriteOutcome.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;
using namespace write_paths;

namespace {

// What the per-user settings keep of a unit, "" for nothing.
QString keptOf(const UnitIdentity& unit) {
    return UserSettings::GetSetting(
        QStringLiteral("Unlocked"),
        QStringLiteral("%1-%2").arg(unit.part).arg(unit.serial.value_or(0)));
}

// ---- The cable pulled while an answer is on the line ----
//
// The unit carries the command out; of its answer only what left it before
// the cable went arrives (over Modbus the slave address and the function of
// its four bytes, over the own protocol nothing of its one byte), and after
// the dead line another unit of the family answers. That answer tells
// nothing of what the unit did: the unit may have taken the unlock, or the
// lock, and its record says so until a look finds it again.
struct CutAnswer {
    const char* path;
    const char* command;  // whose answer is cut
    bool unitLocked;      // what the unit is left as, having carried it out
    UnlockedUnits::State left;
    const char* kept;  // the state the settings keep
};

void PrintTo(const CutAnswer& c, std::ostream* os) {
    *os << c.path << " " << c.command;
}

class CutAnswerTest : public ::testing::TestWithParam<CutAnswer> {};

TEST_P(CutAnswerTest, LeavesTheRecordTheAnswerAllows) {
    const CutAnswer& c = GetParam();
    const WritePath& path = writePath(c.path);
    // Made before the program: making a central unit resets the device
    // link's state.
    const std::unique_ptr<emu::InProcessDevice> other =
        emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
    Sweep sweep(path);
    sweep.unit->setPaced(true);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    const UnitIdentity unit = identityOf(sweep.device(), platformOf(path));
    const std::size_t bytesThrough = path.modbus ? 2 : 0;
    std::string last;
    bool pulled = false;
    sweep.device().frameLog().clear();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (isRequest(e)) last = e.note;
        if (pulled || e.direction != emu::Direction::Sent || isReady(e)) return;
        if (last.rfind(std::string("command ") + c.command, 0) != 0) return;
        pulled = true;
        sweep.unit->moveCableDuringAnswer(other.get(), bytesThrough);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(pulled) << sweep.device().frameLog().dump();

    EXPECT_EQ(sweep.device().eepromLocked(), c.unitLocked) << sweep.device().frameLog().dump();
    EXPECT_EQ(writesAndCommands(*other), std::vector<std::string>()) << other->frameLog().dump();
    const QString kept = keptOf(unit);
    EXPECT_TRUE(kept.contains(QLatin1Char(' ') + QLatin1String(c.kept) + QLatin1Char(' ')))
        << "the settings keep \"" << kept.toStdString() << "\"";
    const QStringList told = sweep.messages();
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(told.front().contains(LeftUnlockedText(c.left, LockedBy::NextWindow)))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("Another unit is connected: SN ") +
                                      identityOf(*other, platformOf(path)).serialText()))
        << told.front().toStdString();

    // Back on the cable, the first window opened on the unit locks it and
    // ends the record.
    sweep.unit->moveCableByHand(nullptr);
    sweep.unit->clock().advance(emu::UnitOnVirtualCom::kHandGap);
    sweep.dialogs().clear();
    sweep.clickStart();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_TRUE(sweep.device().eepromLocked());
    EXPECT_EQ(keptOf(unit), QString());
}

// clang-format off
const CutAnswer kCutAnswers[] = {
    {"m7310_File", "UnlockEEPROM", false, UnlockedUnits::State::MayBeUnlocked, "maybe"},
    {"m7310_File", "LockEEPROM", true, UnlockedUnits::State::LockUnsure, "unsure"},
    {"m7310_File_Modbus", "UnlockEEPROM", false, UnlockedUnits::State::MayBeUnlocked, "maybe"},
    {"m7310_File_Modbus", "LockEEPROM", true, UnlockedUnits::State::LockUnsure, "unsure"},
    {"p8v1_File", "UnlockEEPROM", false, UnlockedUnits::State::MayBeUnlocked, "maybe"},
    {"p8v1_File", "LockEEPROM", true, UnlockedUnits::State::LockUnsure, "unsure"},
    {"p8v1_File_Modbus", "UnlockEEPROM", false, UnlockedUnits::State::MayBeUnlocked, "maybe"},
    {"p8v1_File_Modbus", "LockEEPROM", true, UnlockedUnits::State::LockUnsure, "unsure"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sends, CutAnswerTest, ::testing::ValuesIn(kCutAnswers),
                         [](const auto& info) {
                             return std::string(info.param.path) + "_" + info.param.command;
                         });

// ---- The wait window's Cancel ----
//
// Clicked, or Return pressed on it, while the unit takes each exchange of
// the send in turn; the program handles it at its next wait, as it does a
// technician's. After that no write and no unlock goes out, only what finds
// and locks the unit: the unit ends locked with no record. A cancel before
// anything reached the unit says nothing, as a cancel does elsewhere; one
// after says what of the file reached the unit.

enum class Cancel { Click, ReturnKey };

// After the request a cancel came with, the unit took no write and no
// command but the lock, and it ends locked with no record.
void expectOnlyTheLockAfter(Sweep& sweep, std::size_t cancelledAt) {
    const std::vector<std::string> requests = sweep.requests();
    for (std::size_t i = cancelledAt; i < requests.size(); ++i)
        EXPECT_TRUE(!isWriteOrCommand(requests[i]) ||
                    requests[i].rfind("command LockEEPROM", 0) == 0)
            << "after the cancel: " << requests[i] << "\n"
            << sweep.device().frameLog().dump();
    EXPECT_TRUE(sweep.device().eepromLocked()) << sweep.device().frameLog().dump();
    EXPECT_TRUE(UserSettings::GetAllSettings(QStringLiteral("Unlocked")).empty());
}

struct CancelCase {
    const char* path;
    Cancel how;
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.path << (c.how == Cancel::Click ? " click" : " Return");
}

class CancelSweep : public ::testing::TestWithParam<CancelCase> {
protected:
    static void cancel(Cancel how) {
        QPushButton* button = frmMsg::instance()->Command1();
        if (how == Cancel::Click)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(button, Qt::Key_Return);
    }
};

TEST_P(CancelSweep, StopsAtTheNextFrameWithTheUnitLockedAndSaysWhatReachedIt) {
    const WritePath& path = writePath(GetParam().path);
    // What the send writes, from a run left alone: the unit holds other
    // values there before each send, so that what reached it shows.
    std::vector<std::pair<int, int>> cells;
    std::size_t exchanges = 0;
    {
        Sweep clean(path);
        clean.begin();
        ASSERT_FALSE(HasFatalFailure());
        clean.device().frameLog().clear();
        path.write(clean);
        ASSERT_EQ(clean.messages(), QStringList());
        const std::vector<std::string> requests = clean.requests();
        exchanges = requests.size();
        for (const std::string& r : requests) {
            int address = 0;
            int count = 0;
            if (std::sscanf(r.c_str(), "write EEPROM %d x%d", &address, &count) == 2)
                cells.emplace_back(address, count);
        }
        ASSERT_FALSE(cells.empty());
    }
    for (std::size_t at = 0; at < exchanges; ++at) {
        SCOPED_TRACE("cancelled while the unit takes exchange " + std::to_string(at));
        Sweep sweep(path);
        sweep.unit->setPaced(true);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        for (const auto& [address, count] : cells) {
            Bytes other = sweep.device().eeprom(address, count);
            for (std::uint8_t& b : other) b = static_cast<std::uint8_t>(~b);
            sweep.device().setEeprom(address, other);
        }
        const Bytes before = sweep.memory();
        sweep.device().frameLog().clear();
        std::size_t taken = 0;
        std::optional<std::size_t> cancelledAt;
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (isRequest(e)) ++taken;
        });
        sweep.unit->clock().onYield = [&] {
            if (cancelledAt || taken <= at || !frmMsg::instance()) return;
            cancelledAt = taken;
            cancel(GetParam().how);
        };
        path.write(sweep);
        sweep.unit->clock().onYield = nullptr;
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(cancelledAt.has_value()) << "the send was over before the cancel";

        expectOnlyTheLockAfter(sweep, *cancelledAt);
        const QStringList told = sweep.messages();
        if (sweep.memory() == before) {
            EXPECT_EQ(told, QStringList()) << "nothing reached the unit";
        } else {
            ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
            EXPECT_TRUE(told.front().contains(QLatin1String("reached the unit")))
                << told.front().toStdString();
            EXPECT_FALSE(saysLeftUnlocked(told.front())) << told.front().toStdString();
        }
    }
}

// A unit that stops answering a write of the send: the exchange retries it.
// A cancel meanwhile stops the send at the exchange's next attempt, not once
// it has given up (an event of the send's objects comes only then): the
// unit, answering again from the moment of the cancel, takes no write after
// it, only the lock. The send says the unit may hold the write.
TEST(CancelWhileRetryingTest, StopsTheSendAtTheNextAttempt) {
    for (const char* name : {"m7310_File", "m7310_File_Modbus", "p8v1_File_Modbus"}) {
        SCOPED_TRACE(name);
        const WritePath& path = writePath(name);
        Sweep sweep(path);
        sweep.unit->setPaced(true);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        VirtualClock& clock = sweep.unit->clock();
        sweep.device().frameLog().clear();
        std::optional<double> awayAt;
        std::optional<std::size_t> cancelledAt;
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (awayAt || !isRequest(e) || e.note.rfind("write EEPROM", 0) != 0) return;
            sweep.unit->setAway(true);
            awayAt = clock.monotonicSeconds();
        });
        clock.onYield = [&] {
            if (!awayAt || cancelledAt || clock.monotonicSeconds() < *awayAt + 0.3) return;
            cancelledAt = sweep.requests().size();
            QTest::mouseClick(frmMsg::instance()->Command1(), Qt::LeftButton);
            sweep.unit->setAway(false);
        };
        path.write(sweep);
        clock.onYield = nullptr;
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(cancelledAt.has_value());
        expectOnlyTheLockAfter(sweep, *cancelledAt);
        const QStringList told = sweep.messages();
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told.front().startsWith(QLatin1String("Sending the file was cancelled.")))
            << told.front().toStdString();
        EXPECT_TRUE(told.front().contains(QLatin1String("may have reached the unit")))
            << told.front().toStdString();
    }
}

// ---- The start dialog while it sends ----
//
// Its buttons start nothing until the send is over: Return on the button
// that started the send (which has the keyboard then) and a click on any
// button would run a second send, a start or an exit inside the first
// one's waits.
TEST(StartDialogWhileSendingTest, StartsNothingElse) {
    for (const char* name : {"m7310_File", "p8v1_File_Modbus"}) {
        SCOPED_TRACE(name);
        const WritePath& path = writePath(name);
        std::vector<std::string> once;
        {
            Sweep clean(path);
            clean.begin();
            ASSERT_FALSE(HasFatalFailure());
            clean.device().frameLog().clear();
            path.write(clean);
            once = clean.requests();
        }
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        sweep.device().frameLog().clear();
        frmComSet& dialog = sweep.startDialog();
        bool due = false;
        bool pressed = false;
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (isRequest(e) && e.note.rfind("write EEPROM", 0) == 0) due = true;
        });
        sweep.unit->clock().onYield = [&] {
            if (!due || pressed) return;
            pressed = true;
            QTest::keyClick(dialog.cmdSendFile(), Qt::Key_Return);
            for (QPushButton* button : {dialog.cmdSendFile(), dialog.btnStartTuvo(),
                                        dialog.btnExit(), dialog.Command5(), dialog.btnHelp()})
                QTest::mouseClick(button, Qt::LeftButton);
        };
        dialog.txbFileName()->setText(sweep.file("typed.set"));
        dialog.cmdSendFile()->setFocus();
        QTest::mouseClick(dialog.cmdSendFile(), Qt::LeftButton);
        sweep.settle();
        sweep.unit->clock().onYield = nullptr;
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(pressed);
        EXPECT_EQ(sweep.requests(), once);
        EXPECT_EQ(sweep.messages(), QStringList());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(sweep.window(), nullptr);
        EXPECT_TRUE(dialog.cmdSendFile()->isEnabled());
        EXPECT_TRUE(dialog.btnStartTuvo()->isEnabled());
    }
}

// clang-format off
const CancelCase kCancels[] = {
    {"m7310_File", Cancel::Click},
    {"m7310_File_Modbus", Cancel::Click},
    {"p8v1_File", Cancel::Click},
    {"p8v1_File_Modbus", Cancel::Click},
    {"m7310_File", Cancel::ReturnKey},
    {"p61v0_File", Cancel::Click},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sends, CancelSweep, ::testing::ValuesIn(kCancels), [](const auto& info) {
    return std::string(info.param.path) + (info.param.how == Cancel::Click ? "_Click" : "_Return");
});

}  // namespace
