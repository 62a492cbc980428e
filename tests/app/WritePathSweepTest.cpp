// Every write path (tests/app/WritePaths.h) interrupted after each exchange
// of its clean run, and over the own protocol also at the select of each,
// in one way after another:
//
// - a person moves the cable to another unit of the path's family (serial
//   number 54321), its EEPROM locked, or unlocked as another program may
//   have left it: the line is dead for the move, and then the other unit
//   answers;
// - the unit stalls, as a process stopped and continued, at the select, the
//   request or right after the reply;
// - the unit carries out the frame and its answer is lost: it answers again
//   at once, or after 15 s, when the window has fallen to simulated mode;
// - the unit refuses that one frame.
//
// In every run the other unit carries out nothing of the action and no
// record names it; the window's unit ends locked, or a record names it and
// the technician is told it is or may be left unlocked; a path that stopped
// before its end says so; a serial number in a message names the unit it
// speaks of; and once the unit answers again (the cable back), the window's
// next step leaves it locked with no record.
//
// A move with no gap at all is outside what the program can tell: the frames
// after it reach the other unit, and the look at the action's end names that
// unit (InstantMoveTest).

#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFamily.h"
#include "WritePaths.h"
#include "common/UnlockedUnits.h"
#include "ventora/engine/UnitIdentity.h"
#include "ventora/engine/WriteOutcome.h"

using namespace ventora;
using namespace write_paths;

namespace {

// What the path does left alone.
struct CleanRun {
    std::vector<std::string> requests;  // per exchange, the request the unit took
    std::vector<int> selectsBefore;     // per exchange, the selects up to its own
    Bytes before;                       // what the unit holds before the path
    Bytes memory;                       // what the unit holds after the path
};

enum class Landing { AtItsSelect, AtItsRequest, AfterItsReply };

std::string nameOf(Landing landing) {
    switch (landing) {
        case Landing::AtItsSelect:
            return "at the select of";
        case Landing::AtItsRequest:
            return "at the request of";
        case Landing::AfterItsReply:
            return "right after the reply of";
    }
    return {};
}

// Where an interruption lands, as the window's unit sees its exchanges: the
// run is the clean run's up to there.
class Landmark {
public:
    Landmark(const CleanRun& clean, std::size_t exchange, Landing landing)
        : m_clean(clean), m_exchange(exchange), m_landing(landing) {}

    // Whether the unit's log reached the landing with this entry (once).
    bool reachedWith(const emu::FrameLogEntry& e) {
        if (m_reached) return false;
        if (isSelect(e)) {
            ++m_selects;
            m_reached = m_landing == Landing::AtItsSelect && m_requests == m_exchange &&
                        m_selects == m_clean.selectsBefore[m_exchange];
        } else if (isRequest(e)) {
            ++m_requests;
            m_reached = m_landing == Landing::AtItsRequest && m_requests == m_exchange + 1;
        } else if (e.direction == emu::Direction::Sent && !isReady(e)) {
            m_reached = m_landing == Landing::AfterItsReply && m_requests == m_exchange + 1;
        }
        return m_reached;
    }
    bool reached() const { return m_reached; }

private:
    const CleanRun& m_clean;
    std::size_t m_exchange;
    Landing m_landing;
    std::size_t m_requests = 0;
    int m_selects = 0;
    bool m_reached = false;
};

// A read of what holds the serial number, which ends a check of the unit
// (on platform 5 the part byte's read, which takes the number with it).
bool readsTheSerialNumber(const std::string& request, const std::string& family) {
    if (family.rfind("p5", 0) == 0) return request == "read RAM 65 x3";
    for (const char* serial : {"read EEPROM 170 x2", "read EEPROM 998 x4", "read EEPROM 8166 x3"})
        if (request == serial) return true;
    return false;
}

// A read of who the unit is: its part byte, or what holds its serial number.
bool readsWhoTheUnitIs(const std::string& request, const std::string& family) {
    return request.rfind("read RAM 65 x", 0) == 0 || readsTheSerialNumber(request, family);
}

// The serial numbers a message names: each "SN" followed by digits.
struct NamedSerial {
    QString serial;
    bool asAnotherUnit;  // in "Another unit is connected: SN ..."
};
std::vector<NamedSerial> serialsNamed(const QString& text) {
    static const QRegularExpression sn(QStringLiteral("(Another unit is connected: )?SN (\\d+)"));
    std::vector<NamedSerial> named;
    for (auto it = sn.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        named.push_back({m.captured(2), m.hasCaptured(1) && !m.captured(1).isEmpty()});
    }
    return named;
}

class PathSweep : public ::testing::TestWithParam<WritePath> {
protected:
    // The path run to its end with the unit answering, on a line paced at
    // its speed or not.
    CleanRun cleanRun(bool paced = false) {
        Sweep sweep(GetParam());
        if (paced) sweep.unit->setPaced(true);
        sweep.begin();
        if (HasFatalFailure()) return {};
        const int before = static_cast<int>(sweep.messages().size());
        const Bytes memoryBefore = sweep.memory();
        sweep.device().frameLog().clear();
        GetParam().write(sweep);
        EXPECT_EQ(
            sweep.messages().mid(before),
            GetParam().done ? QStringList{QString::fromLatin1(GetParam().done)} : QStringList())
            << "the path itself must run cleanly";
        EXPECT_TRUE(sweep.device().eepromLocked());
        CleanRun clean;
        int selects = 0;
        for (const emu::FrameLogEntry& e : sweep.device().frameLog().entries()) {
            if (isSelect(e)) ++selects;
            if (isRequest(e)) {
                clean.selectsBefore.push_back(selects);
                clean.requests.push_back(e.note);
            }
        }
        clean.before = memoryBefore;
        clean.memory = sweep.memory();
        EXPECT_FALSE(clean.requests.empty());
        return clean;
    }

    // Each exchange of the clean run in turn.
    template <typename Run>
    void eachExchange(const CleanRun& clean, Run run) {
        for (std::size_t exchange = 0; exchange < clean.requests.size(); ++exchange) {
            run(exchange);
            if (HasFatalFailure()) return;
        }
    }

    static std::string where(const CleanRun& clean, std::size_t exchange, Landing landing) {
        return nameOf(landing) + " exchange " + std::to_string(exchange) + " (" +
               clean.requests[exchange] + ")";
    }

    // What the path says when it works, if anything.
    static QStringList doneMessage() {
        return GetParam().done ? QStringList{QString::fromLatin1(GetParam().done)} : QStringList();
    }

    static UnitIdentity ownUnit(Sweep& sweep) {
        return identityOf(sweep.device(), platformOf(GetParam()));
    }

    // A record that may be the window's unit's: every record but one that
    // names another unit.
    static bool recordOf(const UnitIdentity& own, const std::optional<UnitIdentity>& other) {
        const std::vector<UnlockedUnits::Record> records = UnlockedUnits::all();
        return std::any_of(records.begin(), records.end(), [&](const UnlockedUnits::Record& r) {
            return !(other && r.unit.serial == other->serial) &&
                   (!r.unit.serial || r.unit.serial == own.serial);
        });
    }

    // What holds whatever interrupted the path: the window's unit, what the
    // technician is told, and the records.
    void checkWhatThePathLeft(Sweep& sweep, const CleanRun& clean,
                              const std::optional<UnitIdentity>& other) {
        const UnitIdentity own = ownUnit(sweep);
        const QStringList told = sweep.messages();
        const QString all = told.join(QStringLiteral("\r\n\r\n"));
        if (!sweep.device().eepromLocked()) {
            EXPECT_TRUE(recordOf(own, other)) << "no record of the unit left unlocked";
            EXPECT_TRUE(saysLeftUnlocked(all) ||
                        all.contains(QLatin1String("may still be unlocked")) ||
                        all.contains(UnitRefusesLockText()))
                << "the unit is left unlocked: " << all.toStdString();
        }
        if (sweep.memory() != clean.memory) {
            EXPECT_FALSE(all.isEmpty()) << "the path stopped before its end without a word";
        }
        // Where another unit stopped the path, what reached the window's
        // unit before is said of that unit, after the sentence naming it.
        const qsizetype named = all.indexOf(QLatin1String("Before it, the unit"));
        if (named >= 0) {
            const QString ofOwnUnit = all.mid(named);
            if (sweep.memory() != clean.before) {
                EXPECT_TRUE(ofOwnUnit.contains(QLatin1String("reached")) ||
                            ofOwnUnit.contains(QLatin1String("was interrupted")) ||
                            ofOwnUnit.contains(QLatin1String("may already hold")))
                    << "what reached the unit is not said of it: " << all.toStdString();
            }
            const qsizetype interrupted = all.indexOf(QLatin1String("was interrupted"));
            EXPECT_TRUE(interrupted < 0 || interrupted > named)
                << "what the unit holds is said before the unit is named: " << all.toStdString();
        }
        for (const UnlockedUnits::Record& r : UnlockedUnits::all())
            EXPECT_FALSE(other && r.unit.serial == other->serial)
                << "a record names the other unit";
        // Another unit is named as the one that answers now; a message that
        // names the units that answered may name both.
        for (const NamedSerial& named : serialsNamed(all)) {
            const bool others = other && named.serial == other->serialText();
            if (named.asAnotherUnit) {
                EXPECT_TRUE(others)
                    << "another unit named that is not on the line: " << all.toStdString();
            } else {
                EXPECT_TRUE(others || named.serial == own.serialText())
                    << "SN " << named.serial.toStdString()
                    << " is no unit on the line: " << all.toStdString();
            }
        }
    }

    // The other unit carries out nothing of the action (no write, no
    // unlock, no lock it did not need, no commit, no command) and holds what
    // it held.
    static void expectUntouched(emu::InProcessDevice& other, const Bytes& ram,
                                const Bytes& eeprom) {
        EXPECT_EQ(writesAndCommands(other), std::vector<std::string>())
            << "the other unit is sent these; its frames:\n"
            << other.frameLog().dump();
        EXPECT_EQ(other.ram(0, 512), ram);
        EXPECT_EQ(other.eeprom(0, other.profile().eepromSize), eeprom);
    }

    // The cable back by hand, and the window's next step.
    void backByHand(Sweep& sweep) {
        sweep.unit->moveCableByHand(nullptr);
        sweep.unit->clock().advance(emu::UnitOnVirtualCom::kHandGap);
        nextStepLocks(sweep);
    }

    // The unit answers again: the window's next step (a start dialog's path,
    // the window its start opens) leaves it locked with no record.
    void nextStepLocks(Sweep& sweep) {
        sweep.dialogs().clear();
        if (GetParam().fromStartDialog && !sweep.window()) sweep.clickStart();
        ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
        sweep.program->commandLoop().tick();
        sweep.settle();
        EXPECT_TRUE(sweep.device().eepromLocked()) << sweep.device().frameLog().dump();
        EXPECT_FALSE(recordOf(ownUnit(sweep), std::nullopt));
    }
};

// ---- A person moves the cable to another unit of the family ----

class HandMoveSweep : public PathSweep {
protected:
    void moveAt(const CleanRun& clean, std::size_t exchange, Landing landing, bool otherUnlocked) {
        SCOPED_TRACE("cable moved by hand " + where(clean, exchange, landing) + " to a unit " +
                     (otherUnlocked ? "left unlocked" : "locked"));
        const WritePath& path = GetParam();
        // Made before the program: making a central unit resets the device
        // link's state.
        const std::unique_ptr<emu::InProcessDevice> other =
            emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
        other->setEepromLocked(!otherUnlocked);
        const UnitIdentity othersIdentity = identityOf(*other, platformOf(path));
        bool recordNamedTheOther = false;
        Sweep sweep(path);
        sweep.begin();
        if (HasFatalFailure()) return;
        // A dialog is refused when the cable moved before it opened.
        sweep.dialogsExpected = false;
        const Bytes othersRam = other->ram(0, 512);
        const Bytes othersEeprom = other->eeprom(0, other->profile().eepromSize);
        Landmark landmark(clean, exchange, landing);
        sweep.device().frameLog().clear();
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (landmark.reachedWith(e))
                sweep.unit->moveCableByHand(other.get(), emu::UnitOnVirtualCom::kHandGap,
                                            landing == Landing::AfterItsReply);
        });
        // No record names the other unit at any frame it takes.
        other->frameLog().setObserver([&](const emu::FrameLogEntry&) {
            for (const UnlockedUnits::Record& r : UnlockedUnits::all())
                if (r.unit.serial == othersIdentity.serial) recordNamedTheOther = true;
        });
        path.write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(landmark.reached()) << "the move never landed";

        expectUntouched(*other, othersRam, othersEeprom);
        EXPECT_EQ(other->eepromLocked(), !otherUnlocked);
        checkWhatThePathLeft(sweep, clean, othersIdentity);
        if (HasFatalFailure()) return;

        backByHand(sweep);
        other->frameLog().setObserver(nullptr);
        EXPECT_EQ(writesAndCommands(*other), std::vector<std::string>()) << "after the move back";
        EXPECT_FALSE(recordNamedTheOther) << "a record named the other unit while it answered";
    }

    void sweepAll(bool otherUnlocked) {
        const CleanRun clean = cleanRun();
        ASSERT_FALSE(HasFatalFailure());
        // The start dialog sends the file to the unit it finds: from the
        // reads that name it (those right before the look before the first
        // write) on.
        std::size_t from = 0;
        if (GetParam().fromStartDialog) {
            const auto first =
                std::find_if(clean.requests.begin(), clean.requests.end(),
                             [](const std::string& r) { return isWriteOrCommand(r); });
            from = static_cast<std::size_t>(
                std::max<std::ptrdiff_t>(0, std::distance(clean.requests.begin(), first) - 3));
        }
        // Each exchange once per sweep: the move to a locked unit right after
        // its reply; the move to an unlocked one at its select, over the own
        // protocol (over Modbus, where the request is its own select, after
        // its reply too).
        const Landing landing =
            otherUnlocked && !GetParam().modbus ? Landing::AtItsSelect : Landing::AfterItsReply;
        for (std::size_t exchange = from; exchange < clean.requests.size(); ++exchange) {
            moveAt(clean, exchange, landing, otherUnlocked);
            if (HasFatalFailure()) return;
        }
    }
};

class HandMoveToALockedUnitSweep : public HandMoveSweep {};
class HandMoveToAnUnlockedUnitSweep : public HandMoveSweep {};

TEST_P(HandMoveToALockedUnitSweep, TheOtherUnitGetsNothingOfTheAction) {
    sweepAll(false);
}

TEST_P(HandMoveToAnUnlockedUnitSweep, TheOtherUnitGetsNothingOfTheAction) {
    sweepAll(true);
}

INSTANTIATE_TEST_SUITE_P(Paths, HandMoveToALockedUnitSweep, ::testing::ValuesIn(writePaths()),
                         PathName());
INSTANTIATE_TEST_SUITE_P(Paths, HandMoveToAnUnlockedUnitSweep, ::testing::ValuesIn(writePaths()),
                         PathName());

// ---- The unit stalls, as a process stopped and continued ----
//
// At the select of an exchange (its ready byte comes after the stall), at
// its request (carried out and answered after it) or right after its reply
// (the next select waits), for a moment (0.2 s) or for seconds (3 s) in turn
// from one exchange to the next, on a line paced at
// 9600 baud: the unit then answers every select it missed one after
// another. Whatever the stall cost, the exchanges after it are in step: no
// select where the unit waits for a request, no request where it waits for
// a select.

class StallSweep : public PathSweep {
protected:
    void stallAt(const CleanRun& clean, std::size_t exchange, Landing landing, double seconds) {
        SCOPED_TRACE("stall of " + std::to_string(seconds) + " s " +
                     where(clean, exchange, landing));
        Sweep sweep(GetParam());
        sweep.unit->setPaced(true);
        sweep.begin();
        if (HasFatalFailure()) return;
        const Bytes before = sweep.memory();
        Landmark landmark(clean, exchange, landing);
        // The first request the unit takes once it has taken in what it
        // missed: the program's, sent after the stall.
        std::optional<std::size_t> afterStall;
        sweep.device().frameLog().clear();
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (landmark.reached()) {
                if (!afterStall && isRequest(e) && !sweep.unit->stalledInput())
                    afterStall = sweep.device().frameLog().size() - 1;
                return;
            }
            if (landmark.reachedWith(e))
                sweep.unit->stall(seconds, landing == Landing::AfterItsReply);
        });
        GetParam().write(sweep);
        ASSERT_TRUE(landmark.reached()) << "the stall never landed";

        const QStringList told = sweep.messages();
        const QString all = told.join(QStringLiteral("\r\n\r\n"));
        if (told.isEmpty() || told == doneMessage()) {
            EXPECT_EQ(sweep.memory(), clean.memory) << "a path that says nothing wrote it all";
        } else if (sweep.memory() != before && !told.contains(doneMessage().value(0))) {
            EXPECT_TRUE(all.contains(QLatin1String("reached the unit")) ||
                        all.contains(QLatin1String("may already hold the new value")) ||
                        all.contains(QLatin1String("was interrupted")))
                << "part of the write reached the unit: " << all.toStdString();
        }
        if (!sweep.device().eepromLocked()) {
            EXPECT_TRUE(GetParam().fromStartDialog ? saysLeftUnlocked(all)
                                                   : all.contains(LeftUnlockedText()))
                << all.toStdString();
        }
        checkWhatThePathLeft(sweep, clean, std::nullopt);

        // The unit answers again: a simulated window's poll, or a Read.
        sweep.dialogs().clear();
        sweep.unit->clock().advance(seconds);
        if (GetParam().fromStartDialog && !sweep.window()) {
            nextStepLocks(sweep);
        } else {
            ASSERT_NE(sweep.window(), nullptr) << "the program stays up";
            if (sweep.window()->isSimulated()) {
                sweep.program->commandLoop().tick();
                sweep.settle();
            } else {
                sweep.menu("mReadfromsensor");
                EXPECT_EQ(sweep.messages(), QStringList());
            }
            EXPECT_TRUE(sweep.device().eepromLocked()) << sweep.device().frameLog().dump();
            EXPECT_FALSE(recordOf(ownUnit(sweep), std::nullopt));
        }
        sweep.device().frameLog().setObserver(nullptr);

        if (sweep.device().profile().protocol != emu::Protocol::VoBus) return;
        ASSERT_TRUE(afterStall.has_value()) << "nothing was asked after the stall";
        EXPECT_EQ(outOfStep(sweep.device().frameLog().entries(), *afterStall), "")
            << sweep.device().frameLog().dump();
    }
};

TEST_P(StallSweep, TheExchangesAfterAStallAreInStep) {
    const CleanRun clean = cleanRun(true);
    ASSERT_FALSE(HasFatalFailure());
    // Every exchange stalls once: at its select, its request or right after
    // its reply in turn (over Modbus the last two), for a moment or for
    // seconds in turn, so that every landing meets both over a few
    // exchanges.
    const std::vector<Landing> landings =
        GetParam().modbus ? std::vector<Landing>{Landing::AtItsRequest, Landing::AfterItsReply}
                          : std::vector<Landing>{Landing::AtItsSelect, Landing::AtItsRequest,
                                                 Landing::AfterItsReply};
    eachExchange(clean, [&](std::size_t exchange) {
        stallAt(clean, exchange, landings[exchange % landings.size()],
                (exchange / landings.size()) % 2 == 0 ? 0.2 : 3.0);
    });
}

INSTANTIATE_TEST_SUITE_P(Paths, StallSweep, ::testing::ValuesIn(writePaths()), PathName());

// ---- The unit's answer is lost ----
//
// The unit carries out the request of an exchange and stops answering: its
// answer is lost (over the own protocol also at the select: its ready byte
// is lost, and the request reaches no unit). It answers again at once, or after 15 s, when the
// window has fallen to simulated mode. The program stays up, its message says what reached the unit
// and that the unit is left unlocked when it is, and once the unit answers again nothing but the
// lock is written to it.

class LostAnswerSweep : public PathSweep {
protected:
    void loseAt(const CleanRun& clean, std::size_t exchange, Landing landing,
                bool backAfterAWhile) {
        SCOPED_TRACE("answer lost " + where(clean, exchange, landing) +
                     (backAfterAWhile ? ", back after 15 s" : ", back at once"));
        const WritePath& path = GetParam();
        Sweep sweep(path);
        sweep.begin();
        if (HasFatalFailure()) return;
        const Bytes before = sweep.memory();
        Landmark landmark(clean, exchange, landing);
        sweep.device().frameLog().clear();
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (landmark.reachedWith(e)) sweep.unit->setAway(true);
        });
        path.write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(sweep.unit->away()) << "the path ran out of exchanges";

        // What the technician is told. An answer lost after the path's last
        // write and command (the look at its end, a read-back) stops
        // nothing the path was to do: the unit holds all of it, and there
        // is no failure to tell of.
        const auto lastWrite =
            std::find_if(clean.requests.rbegin(), clean.requests.rend(),
                         [](const std::string& r) { return isWriteOrCommand(r); });
        const bool afterTheWrites =
            exchange >= static_cast<std::size_t>(clean.requests.rend() - lastWrite);
        const QStringList told = sweep.messages();
        const QString all = told.join(QStringLiteral("\r\n\r\n"));
        if (afterTheWrites) {
            EXPECT_EQ(sweep.memory(), clean.memory) << all.toStdString();
        } else {
            EXPECT_FALSE(told.isEmpty()) << "the failure is reported";
        }
        if (!sweep.device().eepromLocked()) {
            EXPECT_TRUE(saysLeftUnlocked(all)) << all.toStdString();
        }
        // The path's own word that it is done tells what reached the unit.
        if (!afterTheWrites && sweep.memory() != before && !told.contains(doneMessage().value(0))) {
            EXPECT_TRUE(all.contains(QLatin1String("reached the unit")) ||
                        all.contains(QLatin1String("may already hold the new value")) ||
                        all.contains(QLatin1String("was interrupted")))
                << "part of the write reached the unit: " << all.toStdString();
        }
        // The failure first, then whole sentences, each in a paragraph of
        // its own, the lock state last.
        for (const QString& message : told) {
            if (doneMessage().contains(message)) continue;
            const QStringList paragraphs = message.split(QStringLiteral("\r\n\r\n"));
            for (qsizetype i = 1; i < paragraphs.size(); ++i) {
                EXPECT_TRUE(paragraphs[i].endsWith(QLatin1Char('.')))
                    << "no fragment between sentences: " << message.toStdString();
            }
            if (saysLeftUnlocked(message)) {
                EXPECT_TRUE(lockSentences().contains(paragraphs.back())) << message.toStdString();
            }
        }
        checkWhatThePathLeft(sweep, clean, std::nullopt);

        // The unit answers again.
        sweep.dialogs().clear();
        if (backAfterAWhile) {
            sweep.unit->clock().advance(15.0);
            if (!path.fromStartDialog) {
                ASSERT_NE(sweep.window(), nullptr) << "the program stays up";
                sweep.program->commandLoop().tick();
                sweep.settle();
                EXPECT_TRUE(sweep.window()->isSimulated());
            }
        }
        sweep.unit->setAway(false);
        sweep.device().frameLog().clear();
        const int shown = static_cast<int>(sweep.messages().size());
        if (path.fromStartDialog) {
            sweep.clickStart();
            ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
            sweep.program->commandLoop().tick();
            sweep.settle();
        } else if (backAfterAWhile) {
            ASSERT_NE(sweep.window(), nullptr);
            sweep.program->commandLoop().tick();
            sweep.settle();
        } else {
            sweep.menu("mReadfromsensor");
        }
        EXPECT_EQ(sweep.messages().mid(shown), QStringList());
        EXPECT_TRUE(sweep.device().eepromLocked()) << sweep.device().frameLog().dump();
        EXPECT_FALSE(recordOf(ownUnit(sweep), std::nullopt));
        const std::vector<std::string> after = sweep.requests();
        for (const std::string& r : after) {
            if (r.rfind("command ", 0) == 0) {
                EXPECT_EQ(r.rfind("command LockEEPROM", 0), 0u) << r;
            }
            EXPECT_NE(r.rfind("write ", 0), 0u) << "nothing but the lock is written: " << r;
            if (backAfterAWhile && !path.fromStartDialog) {
                EXPECT_TRUE(r.rfind("command LockEEPROM", 0) == 0 || r.rfind("read ", 0) == 0)
                    << "a simulated window reads who answers and sends it the lock, nothing "
                       "else: "
                    << r;
            }
        }
        const auto lock = std::find_if(after.begin(), after.end(), [](const std::string& r) {
            return r.rfind("command LockEEPROM", 0) == 0;
        });
        if (lock != after.end() && !backAfterAWhile && !path.fromStartDialog) {
            // Who answers is read first; nothing else comes before the lock.
            for (auto r = after.begin(); r != lock; ++r)
                EXPECT_EQ(r->rfind("read ", 0), 0u) << "the lock comes first: " << *r;
        }
    }
};

TEST_P(LostAnswerSweep, TheUnitEndsLockedAndTheFailureIsToldOf) {
    const CleanRun clean = cleanRun();
    ASSERT_FALSE(HasFatalFailure());
    // Every exchange's answer is lost once, the unit back at once or after a
    // while in turn; over the own protocol every third exchange's ready byte
    // too.
    eachExchange(clean, [&](std::size_t exchange) {
        loseAt(clean, exchange, Landing::AtItsRequest, exchange % 2 == 1);
        if (!GetParam().modbus && exchange % 3 == 0 && !HasFatalFailure())
            loseAt(clean, exchange, Landing::AtItsSelect, exchange % 2 == 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Paths, LostAnswerSweep, ::testing::ValuesIn(writePaths()), PathName());

// ---- The unit refuses one frame ----
//
// The unit answers the request of one exchange with a refusal (a NAK, over
// Modbus an exception) and does not carry it out, or, over the own protocol,
// answers its select with a NAK; every other frame it answers as ever.

class RefusalSweep : public PathSweep {
protected:
    void refuseAt(const CleanRun& clean, std::size_t exchange, Landing landing) {
        SCOPED_TRACE("refused " + where(clean, exchange, landing));
        Sweep sweep(GetParam());
        sweep.begin();
        if (HasFatalFailure()) return;
        // A select is refused with a NAK in place of the ready byte.
        const emu::Fault refusal{landing == Landing::AtItsSelect ? emu::FaultKind::WrongReady
                                                                 : emu::FaultKind::Refused};
        const std::string refused = landing == Landing::AtItsSelect ? "wrong ready" : "refused";
        // The fault waits for the exchange to come: the one after the
        // previous exchange's reply.
        std::optional<Landmark> previous;
        if (exchange == 0)
            sweep.device().injectFault(refusal);
        else
            previous.emplace(clean, exchange - 1, Landing::AfterItsReply);
        bool taken = false;
        sweep.device().frameLog().clear();
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (previous && previous->reachedWith(e)) sweep.device().injectFault(refusal);
            if (e.note.find("[" + refused + "]") != std::string::npos) taken = true;
        });
        GetParam().write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        sweep.device().clearFaults();
        ASSERT_TRUE(taken) << "no frame was refused";
        checkWhatThePathLeft(sweep, clean, std::nullopt);
        if (HasFatalFailure()) return;
        nextStepLocks(sweep);
    }
};

TEST_P(RefusalSweep, TheUnitEndsLockedAndTheFailureIsToldOf) {
    const CleanRun clean = cleanRun();
    ASSERT_FALSE(HasFatalFailure());
    // Every exchange's request is refused once; over the own protocol every
    // third exchange's select too.
    eachExchange(clean, [&](std::size_t exchange) {
        refuseAt(clean, exchange, Landing::AtItsRequest);
        if (!GetParam().modbus && exchange % 3 == 1 && !HasFatalFailure())
            refuseAt(clean, exchange, Landing::AtItsSelect);
    });
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusalSweep, ::testing::ValuesIn(writePaths()), PathName());

// ---- The cable moved away and back; a reply handled late ----
//
// A person moves the cable to another unit of the path's family right after
// the reply of an exchange, and back again once that unit has answered one
// request, or two, in turn from one exchange to the next. Every exchange
// after the move looks at the unit first, a read as much as a write: that
// unit is asked who it is and nothing else, so nothing it could answer is
// kept, shown as a result or written into the window's unit. The read paths
// (each window's Read and Save) are swept as well.
//
// Or the program is held between the arrival of an exchange's reply (over
// the own protocol, every other exchange, of its ready byte) and its
// handling, as by a long event handler or a loaded machine (0.6 s or 1.5 s
// in turn), while a person moves the cable: the time the reply waited
// counts as a quiet line, and nothing more goes out before a look.
//
// Of a run of exchanges of one kind (a Save's hundreds of reads of 32
// bytes, which differ in nothing but their address) the first two and the
// last are interrupted, and every other exchange is.

// A request without its address: "read EEPROM x32", "command LockEEPROM".
std::string kindOfRequest(const std::string& request) {
    std::istringstream words(request);
    std::string word;
    std::string kind;
    while (words >> word) {
        if (!word.empty() && std::isdigit(static_cast<unsigned char>(word.front()))) continue;
        kind += (kind.empty() ? "" : " ") + word;
    }
    return kind;
}

std::vector<std::size_t> exchangesToInterrupt(const std::vector<std::string>& requests) {
    std::vector<std::size_t> picked;
    const auto kindAt = [&](std::size_t i) { return kindOfRequest(requests[i]); };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const bool amidARun = i >= 2 && i + 1 < requests.size() && kindAt(i - 2) == kindAt(i) &&
                              kindAt(i - 1) == kindAt(i) && kindAt(i + 1) == kindAt(i);
        if (!amidARun) picked.push_back(i);
    }
    return picked;
}

class TwinSweep : public PathSweep {
protected:
    // Runs the path with `arrange` set up once the window is on screen; the
    // other unit (serial number 54321) may be put on the line by it. Then
    // checks what the other unit was asked and what the path left, and
    // once the cable is back, the window's next step.
    void runAgainstTheOtherUnit(const CleanRun& clean,
                                const std::function<void(Sweep&, emu::InProcessDevice&)>& arrange,
                                const std::function<bool()>& reached) {
        const WritePath& path = GetParam();
        // Made before the program: making a central unit resets the device
        // link's state.
        const std::unique_ptr<emu::InProcessDevice> other =
            emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
        const UnitIdentity othersIdentity = identityOf(*other, platformOf(path));
        Sweep sweep(path);
        sweep.begin();
        if (HasFatalFailure()) return;
        sweep.dialogsExpected = false;
        const Bytes othersRam = other->ram(0, 512);
        const Bytes othersEeprom = other->eeprom(0, other->profile().eepromSize);
        sweep.device().frameLog().clear();
        arrange(sweep, *other);
        path.write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        other->frameLog().setObserver(nullptr);
        sweep.unit->clock().onYield = nullptr;
        ASSERT_TRUE(reached()) << "the path ran out of exchanges";

        expectUntouched(*other, othersRam, othersEeprom);
        // No byte but a select and a look's request reaches its line: a
        // request without its select ("ignored") went out with no look.
        for (const emu::FrameLogEntry& e : other->frameLog().entries())
            EXPECT_TRUE(e.direction != emu::Direction::Received || isSelect(e) ||
                        (isRequest(e) && readsWhoTheUnitIs(e.note, path.family)))
                << "the other unit is sent " << e.note;
        checkWhatThePathLeft(sweep, clean, othersIdentity);
        if (HasFatalFailure()) return;

        // The cable back, if it is not.
        backByHand(sweep);
    }
};

class OutAndBackSweep : public TwinSweep {
protected:
    void outAndBack(const CleanRun& clean, std::size_t exchange, int answersAway) {
        SCOPED_TRACE("cable moved " + where(clean, exchange, Landing::AfterItsReply) +
                     " to another unit, and back after " + std::to_string(answersAway) +
                     " of its answers");
        Landmark landmark(clean, exchange, Landing::AfterItsReply);
        runAgainstTheOtherUnit(
            clean,
            [&](Sweep& sweep, emu::InProcessDevice& other) {
                sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
                    if (landmark.reachedWith(e))
                        sweep.unit->moveCableByHand(&other, emu::UnitOnVirtualCom::kHandGap, true);
                });
                other.frameLog().setObserver([&sweep, answersAway,
                                              answered = 0](const emu::FrameLogEntry& e) mutable {
                    if (e.direction != emu::Direction::Sent || isReady(e)) return;
                    if (++answered == answersAway)
                        sweep.unit->moveCableByHand(nullptr, emu::UnitOnVirtualCom::kHandGap, true);
                });
            },
            [&] { return landmark.reached(); });
    }
};

// The start dialog sends its file to the unit it finds: a move before the
// serial number of the unit on the line is read chooses the unit it sends
// to. Its paths are interrupted from the exchange after that read on.
std::size_t firstExchangeOnTheUnitFound(const WritePath& path, const CleanRun& clean) {
    if (!path.fromStartDialog) return 0;
    const auto serial =
        std::find_if(clean.requests.begin(), clean.requests.end(),
                     [&](const std::string& r) { return readsTheSerialNumber(r, path.family); });
    return static_cast<std::size_t>(serial - clean.requests.begin()) + 1;
}

TEST_P(OutAndBackSweep, TheOtherUnitIsAskedNothingButWhoItIs) {
    const CleanRun clean = cleanRun();
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t from = firstExchangeOnTheUnitFound(GetParam(), clean);
    for (const std::size_t exchange : exchangesToInterrupt(clean.requests)) {
        if (exchange < from) continue;
        outAndBack(clean, exchange, 1 + static_cast<int>(exchange % 2));
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, OutAndBackSweep, ::testing::ValuesIn(writePaths()), PathName());
INSTANTIATE_TEST_SUITE_P(Reads, OutAndBackSweep, ::testing::ValuesIn(readPaths()), PathName());

class HeldReplySweep : public TwinSweep {
protected:
    void heldAfter(const CleanRun& clean, std::size_t exchange, Landing landing, double seconds) {
        SCOPED_TRACE("program held " + std::to_string(seconds) + " s " +
                     where(clean, exchange, landing) + " while the cable moves to another unit");
        Landmark landmark(clean, exchange, landing);
        runAgainstTheOtherUnit(
            clean,
            [&](Sweep& sweep, emu::InProcessDevice& other) {
                sweep.device().frameLog().setObserver(
                    [&landmark](const emu::FrameLogEntry& e) { landmark.reachedWith(e); });
                // The reply (at a select, the ready byte) is in the port; the
                // program's next yield, in its wait for it, is where it is
                // held.
                sweep.unit->clock().onYield = [&sweep, &other, &landmark, seconds,
                                               held = false]() mutable {
                    if (held || !landmark.reached()) return;
                    held = true;
                    sweep.unit->moveCableByHand(&other, emu::UnitOnVirtualCom::kHandGap);
                    sweep.unit->clock().advance(seconds);
                };
            },
            [&] { return landmark.reached(); });
    }
};

TEST_P(HeldReplySweep, TheOtherUnitIsAskedNothingButWhoItIs) {
    const CleanRun clean = cleanRun();
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t from = firstExchangeOnTheUnitFound(GetParam(), clean);
    // Over the own protocol every other exchange is held after its ready
    // byte, before its request.
    for (const std::size_t exchange : exchangesToInterrupt(clean.requests)) {
        if (exchange < from) continue;
        const Landing landing =
            !GetParam().modbus && exchange % 2 == 1 ? Landing::AtItsSelect : Landing::AfterItsReply;
        heldAfter(clean, exchange, landing, (exchange / 2) % 2 == 0 ? 0.6 : 1.5);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, HeldReplySweep, ::testing::ValuesIn(writePaths()), PathName());

// ---- Another unit before the first write ----
//
// Each write path with the cable moved to another unit: before the path
// begins, while it waits for the technician (a note, a question, a file
// dialog, one of the M7310's dialogs), or during the check right before the
// first write (the window's check of its unit, the start dialog's look
// before it writes), after its first read. The other unit gets no write and no command and keeps
// what it held, and the technician is told which unit answers, as when the
// window's check refuses at the start.
enum class CableMoves { BeforeThePath, WhileTheTechnicianIsAsked, DuringTheCheck };

std::string nameOf(CableMoves moment) {
    switch (moment) {
        case CableMoves::BeforeThePath:
            return "before the path";
        case CableMoves::WhileTheTechnicianIsAsked:
            return "while the technician is asked";
        case CableMoves::DuringTheCheck:
            return "during the check";
    }
    return {};
}

// The unit the cable moves to: of the path's family (empty) or another one.
struct OtherUnit {
    std::string name;
    std::string family;
    int serial;
};

// A family whose part byte is another than the path's.
std::string anotherFamily(const std::string& family) {
    if (family == "p8v1") return "m7310";
    if (family == "m7310") return "p8v1";
    if (family == "p7v2") return "p61v0";
    return "p7v2";
}

class AnotherUnitSweep : public ::testing::TestWithParam<WritePath> {
protected:
    struct CleanRun {
        // Requests before the path's first write or command.
        int beforeTheFirstWrite = 0;
        // Requests made when the path first waited for the technician; none
        // when it did not before its first write.
        std::optional<int> askedAfter;
        // The request after which the check right before the first write
        // reads what holds the serial number; -1 when that is the path's
        // first request.
        int checkEndsAt = -1;
    };

    CleanRun cleanRun(int ownSerial) {
        Sweep sweep(GetParam(), ownSerial);
        sweep.begin();
        CleanRun run;
        if (HasFatalFailure()) return run;
        sweep.device().frameLog().clear();
        sweep.whileWaiting = [&] {
            if (!run.askedAfter) run.askedAfter = static_cast<int>(sweep.requests().size());
        };
        sweep.dialogs().whileAsked = [&](const ScriptedDialogs::Question&) {
            sweep.whileWaiting();
        };
        GetParam().write(sweep);
        const std::vector<std::string> requests = sweep.requests();
        const auto first = std::find_if(requests.begin(), requests.end(), [](const std::string& r) {
            return r.rfind("write ", 0) == 0 || r.rfind("command ", 0) == 0;
        });
        run.beforeTheFirstWrite = static_cast<int>(first - requests.begin());
        if (run.askedAfter && *run.askedAfter >= run.beforeTheFirstWrite) run.askedAfter.reset();
        // The check right before the first write reads the serial number
        // last, right after the part byte (on platform 5 one read takes
        // both): the cable is moved right after the read before it.
        std::vector<int> serialReads;
        for (int i = 0; i < run.beforeTheFirstWrite; ++i)
            if (readsTheSerialNumber(requests[static_cast<size_t>(i)], GetParam().family))
                serialReads.push_back(i);
        // The start dialog's first read of a serial number finds the unit
        // its file goes to (a move there chooses that unit); a look after it
        // checks the unit, when one comes before the first write.
        if (GetParam().fromStartDialog) {
            if (!serialReads.empty()) serialReads.erase(serialReads.begin());
        } else {
            EXPECT_FALSE(serialReads.empty()) << "the unit is checked before the first write";
        }
        if (!serialReads.empty()) run.checkEndsAt = serialReads.back() - 1;
        return run;
    }

    void moveAndWrite(CableMoves moment, const CleanRun& run, const OtherUnit& other,
                      int ownSerial) {
        const WritePath& path = GetParam();
        const std::string family = other.family.empty() ? path.family : other.family;
        SCOPED_TRACE("cable moved " + nameOf(moment) + " to " + other.name + " " + family);
        // Set up before the program starts: setting a unit up the first time
        // resets the device link's state.
        const std::unique_ptr<emu::InProcessDevice> unit =
            emu::UnitOnVirtualCom::unitOf(family, path.modbus, other.serial);
        Sweep sweep(path, ownSerial);
        sweep.begin();
        if (HasFatalFailure()) return;
        const Bytes ram = unit->ram(0, 512);
        const Bytes eeprom = unit->eeprom(0, unit->profile().eepromSize);
        bool moved = false;
        int seen = 0;
        auto move = [&] {
            if (moved) return;
            moved = true;
            sweep.unit->moveCableTo(unit.get());
        };
        sweep.dialogsExpected = moment != CableMoves::BeforeThePath;
        switch (moment) {
            case CableMoves::BeforeThePath:
                move();
                break;
            case CableMoves::WhileTheTechnicianIsAsked:
                sweep.whileWaiting = move;
                sweep.dialogs().whileAsked = [&](const ScriptedDialogs::Question&) { move(); };
                break;
            case CableMoves::DuringTheCheck:
                sweep.device().frameLog().clear();
                sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
                    if (isRequest(e) && seen++ == run.checkEndsAt) move();
                });
                break;
        }
        path.write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(moved) << seen << " requests, the check ends at " << run.checkEndsAt;

        for (const emu::FrameLogEntry& e : unit->frameLog().entries())
            EXPECT_FALSE(isWriteOrCommand(e)) << "the other unit is sent " << e.note;
        EXPECT_EQ(unit->ram(0, 512), ram);
        EXPECT_EQ(unit->eeprom(0, unit->profile().eepromSize), eeprom);
        // The path ends with the refusal (Load and then Send: both say so;
        // a dialog may have failed to read the other unit as it opened).
        const QStringList told = sweep.messages();
        ASSERT_FALSE(told.isEmpty());
        // The refusal first; what the path can say of what it left may follow.
        const QString refusal = told.back().split(QStringLiteral("\r\n\r\n")).front();
        const QString serial = QString::number(other.serial);
        EXPECT_TRUE(
            refusal.startsWith(QStringLiteral("Another unit is connected: SN ")) &&
            refusal.endsWith(QStringLiteral("; start again from the start dialog")) &&
            (refusal.contains(serial) || refusal.contains(QStringLiteral("unknown (part byte"))))
            << told.join('|').toStdString();
    }

    void eachMomentAndUnit(const std::vector<OtherUnit>& units, int ownSerial = 0) {
        const CleanRun run = cleanRun(ownSerial);
        ASSERT_FALSE(HasFatalFailure());
        for (const OtherUnit& other : units) {
            for (const CableMoves moment :
                 {CableMoves::BeforeThePath, CableMoves::WhileTheTechnicianIsAsked,
                  CableMoves::DuringTheCheck}) {
                // The start dialog sends the file to the unit it finds.
                if (moment == CableMoves::BeforeThePath && GetParam().fromStartDialog) continue;
                if (moment == CableMoves::WhileTheTechnicianIsAsked && !run.askedAfter) continue;
                if (moment == CableMoves::DuringTheCheck && run.checkEndsAt < 0) continue;
                moveAndWrite(moment, run, other, ownSerial);
                if (HasFatalFailure()) return;
            }
        }
    }
};

TEST_P(AnotherUnitSweep, GetsNothingOfTheWriteAndIsNamed) {
    // Serial numbers of five digits: the unit of the path's family another
    // than the factory's, and a unit of another family.
    eachMomentAndUnit({{"the same family", "", 54321},
                       {"another family", anotherFamily(GetParam().family), 54321}});
}

// Platforms 7 and 8 keep serial numbers of three bytes: units of more than
// five digits are told apart as well.
TEST_P(AnotherUnitSweep, GetsNothingOfTheWriteAlsoWithSixDigitSerialNumbers) {
    const std::string family = GetParam().family;
    if (family != "p7v2" && family != "p8v1" && family != "m7310")
        GTEST_SKIP() << "two-byte serial numbers";
    eachMomentAndUnit({{"the same family", "", 654321}}, 123456);
}

INSTANTIATE_TEST_SUITE_P(Paths, AnotherUnitSweep, ::testing::ValuesIn(writePaths()), PathName());

// ---- A move with no gap at all ----
//
// The cable moved to another unit in no time at all, between the read that
// ends a look at the unit and the frame that look cleared, with no exchange
// in between: nothing on the line tells the program, and that frame reaches
// the other unit. A person's move leaves the line dead far longer than the
// program waits for an answer; a switch that changes units in no time is
// outside what the program guards against. It still tells the technician
// that the action did not end as it should.
TEST(InstantMoveTest, TheFrameRightAfterALookMayReachTheOtherUnit) {
    const WritePath& path = writePath("p7v2_Send");
    std::vector<std::string> requests;
    {
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        sweep.device().frameLog().clear();
        path.write(sweep);
        requests = sweep.requests();
    }
    const auto first = std::find_if(requests.begin(), requests.end(),
                                    [](const std::string& r) { return isWriteOrCommand(r); });
    ASSERT_NE(first, requests.end());
    ASSERT_NE(first, requests.begin());
    const std::size_t look = static_cast<std::size_t>(first - requests.begin()) - 1;
    ASSERT_EQ(requests[look], "read EEPROM 998 x4") << "the look ends with the serial number";

    const std::unique_ptr<emu::InProcessDevice> other =
        emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    std::size_t seen = 0;
    sweep.device().frameLog().clear();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (isRequest(e) && seen++ == look) sweep.unit->moveCableByHand(other.get(), 0.0);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    std::vector<std::string> taken;
    for (const emu::FrameLogEntry& e : other->frameLog().entries())
        if (isWriteOrCommand(e)) taken.push_back(e.note);
    ASSERT_FALSE(taken.empty()) << other->frameLog().dump();
    EXPECT_EQ(taken.front(), *first);
    EXPECT_FALSE(sweep.messages().isEmpty());
}

// A switch box flipped between two answered exchanges of a platform-5 Send,
// whose RAM writes any unit takes: the writes after it and the save reach
// the other unit, and the look at the Send's end finds that unit and says
// which unit may hold what.
TEST(InstantMoveTest, TheLookAtTheActionsEndNamesTheUnitSwitchedIn) {
    const WritePath& path = writePath("p5v0_Send");
    const std::unique_ptr<emu::InProcessDevice> other =
        emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    int writes = 0;
    sweep.device().frameLog().clear();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (isWriteOrCommand(e) && ++writes == 3) sweep.unit->moveCableTo(other.get());
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_EQ(writes, 3);
    EXPECT_FALSE(writesAndCommands(*other).empty()) << "the switch is outside the guard";
    const QString told = sweep.messages().join('|');
    ASSERT_NE(sweep.window(), nullptr);
    const QString own = sweep.window()->UnitOpenedOn()->serialText();
    const QString switchedIn =
        QString::number(emu::findDeviceFamily(path.family)->part) + QString::number(kOtherSerial);
    EXPECT_TRUE(told.contains(QStringLiteral("with no break in the line"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("the unit SN ") + own)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Another unit is connected: SN ") + switchedIn))
        << told.toStdString();
}

// A person moves the cable right after the last frame of a Send. Where the
// Send ends with its lock, the look at its end meets the dead line, then the
// other unit: no frame went to that unit, and the message says so, naming
// both. The M7310's Send reads back its last setting after the lock: the
// look before that read finds the other unit, and the message says that
// every setting reached the window's unit.
TEST(EndLookTest, AMoveAfterTheLastFrameSaysNothingReachedTheOtherUnit) {
    enum class Met { Nothing, AtTheEndLook, BeforeTheCheckRead };
    // A look over Modbus, which waits a second for each reply, outlasts the
    // dead line and meets the other unit; one over the own protocol gives up
    // within it: the Send's writes were all answered, and there is nothing
    // to tell.
    const std::pair<const char*, Met> rows[] = {{"p8v1_Send", Met::Nothing},
                                                {"p8v1_Send_Modbus", Met::AtTheEndLook},
                                                {"m7310_Send", Met::BeforeTheCheckRead},
                                                {"m7310_Send_Modbus", Met::BeforeTheCheckRead},
                                                {"p7v2_Send", Met::Nothing}};
    for (const auto& [name, met] : rows) {
        SCOPED_TRACE(name);
        const WritePath& path = writePath(name);
        const std::unique_ptr<emu::InProcessDevice> other =
            emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
        std::size_t last = 0;
        {
            Sweep clean(path);
            clean.begin();
            ASSERT_FALSE(HasFatalFailure());
            clean.device().frameLog().clear();
            path.write(clean);
            const std::vector<std::string> r = clean.requests();
            for (std::size_t i = 0; i < r.size(); ++i)
                if (isWriteOrCommand(r[i])) last = i;
        }
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        std::size_t seen = 0;
        sweep.device().frameLog().clear();
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (e.direction == emu::Direction::Sent && !isReady(e) && seen++ == last)
                sweep.unit->moveCableByHand(other.get(), emu::UnitOnVirtualCom::kHandGap, true);
        });
        path.write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        EXPECT_TRUE(writesAndCommands(*other).empty());
        EXPECT_TRUE(sweep.device().eepromLocked());
        const QString own = sweep.window()->UnitOpenedOn()->serialText();
        const UnitIdentity switchedIn{
            static_cast<uint8_t>(emu::findDeviceFamily(path.family)->part),
            static_cast<uint32_t>(kOtherSerial)};
        switch (met) {
            case Met::Nothing:
                EXPECT_EQ(sweep.messages(), QStringList());
                break;
            case Met::AtTheEndLook:
                EXPECT_EQ(
                    sweep.messages(),
                    QStringList{AnotherUnitText(switchedIn) +
                                QStringLiteral("\r\n\r\nNothing the step wrote went to SN ") +
                                switchedIn.serialText() +
                                QStringLiteral(": every frame of it went to the unit SN ") + own +
                                QStringLiteral(", and the cable was moved to SN ") +
                                switchedIn.serialText() + QStringLiteral(" after the last one.")});
                break;
            case Met::BeforeTheCheckRead:
                EXPECT_EQ(sweep.messages(),
                          QStringList{AnotherUnitText(switchedIn) +
                                      QStringLiteral("\r\n\r\nNothing of it reached SN ") +
                                      switchedIn.serialText() +
                                      QStringLiteral(". Before it, the unit SN ") + own +
                                      QStringLiteral(" was on the line:\r\n\r\nEvery setting "
                                                     "reached the unit's EEPROM.")});
                break;
        }
    }
}

// The M7310's temperature format is two cells, each written with an unlock
// and a lock of its own. A person moves the cable once the first is locked:
// the second goes to no unit, and the one message says that another unit
// answers, that nothing reached it, and that part of the change reached the
// window's unit, which it names.
TEST(DialogChangeTest, ATemperatureFormatLeftHalfChangedSaysSoOnce) {
    const WritePath& path = writePath("m7310_TemperatureFormat");
    const std::unique_ptr<emu::InProcessDevice> other =
        emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    sweep.dialogsExpected = false;
    const Bytes othersEeprom = other->eeprom(0, other->profile().eepromSize);
    bool moved = false;
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (!moved && e.direction == emu::Direction::Sent && !isReady(e) &&
            !sweep.device().frameLog().entries().empty()) {
            const auto& entries = sweep.device().frameLog().entries();
            for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
                if (!isRequest(*it)) continue;
                if (it->note.rfind("command LockEEPROM", 0) == 0) {
                    moved = true;
                    sweep.unit->moveCableByHand(other.get(), emu::UnitOnVirtualCom::kHandGap, true);
                }
                break;
            }
        }
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(writesAndCommands(*other).empty()) << other->frameLog().dump();
    EXPECT_EQ(other->eeprom(0, other->profile().eepromSize), othersEeprom);
    const QStringList told = sweep.messages();
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    const QString own = sweep.window()->UnitOpenedOn()->serialText();
    const QString switchedIn =
        QString::number(emu::findDeviceFamily(path.family)->part) + QString::number(kOtherSerial);
    EXPECT_TRUE(
        told.front().startsWith(QStringLiteral("Another unit is connected: SN ") + switchedIn))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("Nothing of it reached SN ") + switchedIn))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("the unit SN ") + own))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("Part of the change reached it")))
        << told.front().toStdString();
}

}  // namespace
