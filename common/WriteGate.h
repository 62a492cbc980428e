#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/UnitIdentity.h"

// Where the writes and commands of the program's own protocol and of both
// device-link builds ask, attempt by attempt, whether the unit on the line
// may take them. A window installs a gate while it runs a step that may
// write (an action of its command loop, an exchange of a dialog it opens),
// the start dialog while it sends a file, and a relock while it locks a
// unit it has just read.
//
// What is known of the unit holds only until the line or the technician may
// have moved the cable (LineEvents). So the unit is looked at again:
// - right before the step's first frame;
// - right before each frame that a unit takes whoever it is: an unlock, a
//   commit, a write no unlock protects, any other command;
// - right before every attempt that follows a failed one, the lock's among
//   them: a unit that answers after a silence or a refusal may be another.
// - right after an unlock, before the frame that follows it: a unit that
//   was moved onto the line right before the unlock took it, and is locked
//   again by the write's cleanup (UnlockedUnits::lockAfterFailedWrite).
// Only an EEPROM write or the lock that follow a look without a failure in
// between go out without a look of their own: a unit that took no unlock
// refuses the write, and the lock is confirmed after it instead (below).
//
// A look that finds the unit lets the frame go; one that finds nothing
// answering costs the frame that attempt (the exchange goes on with its next
// one, which looks again); one that finds another unit refuses the rest of
// the step, and nothing more of it goes out.
//
// A write's own lock acknowledged while a gate is in force counts only once
// the gate has looked and found the unit again (the look before the step's
// next frame, or the one `finish` makes): until then the unit's record of an
// unlocked EEPROM stays (common/UnlockedUnits.h). With no gate installed
// every frame goes out, and an acknowledged lock counts at once.
class WriteGate {
public:
    // What a look at the unit on the line found.
    struct Look {
        enum class Found { Expected, Nothing, Another };
        Found found = Found::Nothing;
        // For Another: why nothing may go to it, in the technician's words.
        QString refusal;
        // What answered, as far as it was read; none when nothing did.
        std::optional<UnitIdentity> unit;
    };
    // Reads who answers now, each read giving up after `attempts` attempts
    // without an accepted reply, and judges it.
    using Check = std::function<Look(int attempts)>;

    // The frames the exchanges ask about.
    enum class Frame {
        Write,        // RAM or a register: taken by whichever unit answers
        EepromWrite,  // refused by a unit whose EEPROM was not unlocked
        Unlock,
        Lock,
        Commit,   // RAM to EEPROM, EEPROM to RAM, a calibration's store
        Command,  // any other command (a TWA reset, a restart)
    };
    // What an attempt of a frame does: goes out; is spent without sending
    // anything (nothing answered the look); or the step is refused.
    enum class Attempt { Go, Skip, Stop };

    // A look made before the gate was installed, and when: LineEvents::count()
    // right after it.
    struct Seen {
        Look look;
        uint64_t at = 0;
    };

    // Installs the gate for its life; the one in force before comes back at
    // its end. `attempts`: the attempts each read of a look gives a unit
    // before the step's first frame and at a new step (a look before a
    // retry gives one, as the attempt it stands for). `seen` stands for the
    // gate's first look while nothing has happened on the line or with the
    // technician since it was made. A gate that ends with a lock still
    // waiting for its look leaves the unit's record as it is.
    WriteGate(Check check, int attempts, std::optional<Seen> seen = std::nullopt);
    ~WriteGate();
    WriteGate(const WriteGate&) = delete;
    WriteGate& operator=(const WriteGate&) = delete;

    // Why the writes of the step were refused; none while they were not.
    const std::optional<QString>& refusal() const { return m_refusal; }
    // Whether the gate has looked at the unit itself (a look it was given
    // when installed does not count).
    bool checked() const { return m_lookedItself; }

    // A lock whose unit a look did not find again: the unit it was meant
    // for, whose record stays, and what the look found.
    struct Unconfirmed {
        UnitIdentity unit;
        Look look;
    };
    // The step's writes are over: when a lock of them waits for its unit to
    // be confirmed, one look; none when the look found the unit (or no lock
    // waited). A step may finish its writes before reads that follow them;
    // what that look found is given again when the step ends.
    std::optional<Unconfirmed> finish();

    // Asked by the exchanges before each attempt of a write or a command.
    static Attempt beforeAttempt(Frame frame, bool afterFailedAttempt);
    // What an exchange proved did not take, as a failed attempt does (a
    // write that reads back otherwise): the next frame looks first.
    static void exchangeFailed();
    // The refusal of the gate in force (after Stop).
    static std::optional<QString> refusalInForce();
    // Another unit than the step's answered the look right after an unlock
    // went out: that unit, which may have taken it (the cable moved between
    // the look before the unlock and the unlock). None otherwise.
    static std::optional<UnitIdentity> unlockMayHaveReached();
    // Before a step changes what it holds for a write to come: looks unless
    // the unit is known and nothing has happened since; the refusal, when
    // another unit answers.
    static std::optional<QString> beforeWrite();
    // A new step of the gate in force (a dialog's button that exchanges with
    // the unit): looks now, and the answer holds for the step. None when no
    // gate is installed, or the unit may take the step's frames.
    static std::optional<QString> newStep();
    // finish of the gate in force; none without one.
    static std::optional<Unconfirmed> finishStep();
    // Whether an acknowledged lock waits for a look of the gate in force.
    static bool confirmsLocks();

private:
    void look(int attempts);

    Check m_check;
    int m_attempts;
    WriteGate* m_previous;
    bool m_checking = false;
    bool m_looked = false;
    bool m_lookedItself = false;
    Look m_look;
    uint64_t m_lookedAt = 0;
    bool m_failedSinceLook = false;
    bool m_unlockSinceLook = false;
    std::optional<UnitIdentity> m_unlockMayHaveReached;
    std::optional<QString> m_refusal;
    std::optional<Unconfirmed> m_unconfirmed;
};
