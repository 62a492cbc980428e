#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/UnitIdentity.h"

// Where every exchange of a step (its reads as much as its writes and
// commands) of the program's own protocol and of both device-link builds
// asks, attempt by attempt, whether it may go to the unit on the line: what
// a step keeps, shows or writes must come from the unit it was begun on. A
// window installs a gate while it runs a step (an action of its command
// loop, an exchange of a dialog it opens), the start dialog while it sends
// a file, and a relock while it locks a unit it has just read. Polls install
// none: they show, and keep nothing.
//
// What is known of the unit holds until the cable may have moved
// (common/LineEvents.h: a failed exchange, a question to the technician, a
// quiet line). So the unit is looked at (one read of its part byte and
// serial number)
// - before the step's first frame, unless the look the step began with
//   stands with nothing happened since;
// - before the first frame after any such event, a read's or a retry's as
//   much as a write's;
// and never inside an unbroken run of answered exchanges, where every
// answer came from the unit the look found. The reads of a look, and of
// a poll, pass unasked (PassReads).
//
// A look that finds the unit lets the frame go; one that finds nothing
// answering costs the frame that attempt (the exchange goes on with its next
// one, which looks again); one that finds another unit refuses the rest of
// the step, reads included, and nothing more of it goes out.
//
// A step that wrote anything ends with one more look (finish): a switch box
// flipped between two exchanges changes the unit with no event, and then
// the step says which unit may hold what.
//
// A write's own lock acknowledged in an unbroken run since its unlock
// counts at once; one acknowledged after an event counts only once the gate
// has looked and found the unit again: until then the unit's record of an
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

    // What an attempt of a frame does: goes out; is spent without sending
    // anything (nothing answered the look); or the step is refused.
    enum class Attempt { Go, Skip, Stop };
    // What asks: a read, or a write or command (which a step's end looks
    // after).
    enum class Frame { Read, Write };

    // While one lives, reads pass every gate unasked: reads that judge for
    // themselves which unit answered them. A look (made by the gate or by
    // anyone else) reads who answers, which is what the gate asks with; a
    // poll reads its unit's part byte last and shows nothing of a read that
    // another unit answered (the M7310 window's live values, which its Load
    // shows again at its end).
    class PassReads {
    public:
        PassReads();
        ~PassReads();
        PassReads(const PassReads&) = delete;
        PassReads& operator=(const PassReads&) = delete;
    };

    // A look made before the gate was installed, and when:
    // LineEvents::countAtLastActivity() right after it.
    struct Seen {
        Look look;
        uint64_t at = 0;
    };

    // Installs the gate for its life; the one in force before comes back at
    // its end. `attempts`: the attempts each read of a look gives a unit
    // before the step's first frame and at a new step (a look before a
    // retry gives one, as the attempt it stands for). `seen` stands for the
    // gate's first look while nothing has happened since it was made. A gate
    // that ends with a lock still waiting for its look leaves the unit's
    // record as one whose lock is not known to have reached it.
    WriteGate(Check check, int attempts, std::optional<Seen> seen = std::nullopt);
    ~WriteGate();
    WriteGate(const WriteGate&) = delete;
    WriteGate& operator=(const WriteGate&) = delete;

    // Why the writes of the step were refused; none while they were not.
    const std::optional<QString>& refusal() const { return m_refusal; }
    // Whether the gate has looked at the unit itself (a look it was given
    // when installed does not count).
    bool checked() const { return m_lookedItself; }
    // What its last look found.
    const Look& look() const { return m_look; }

    // What the look that ends a step found when it was not the step's unit.
    struct EndLook {
        Look look;
        // The unit whose acknowledged lock waited for that look: its record
        // stays, as one whose lock may not have reached it.
        std::optional<UnitIdentity> lockAwaited;
        // The unit the gate's looks found before, when they read one.
        std::optional<UnitIdentity> before;
        // Something that can move a cable happened after the step's last
        // frame went out to the unit found before (a failed exchange, the
        // look's own): the cable was moved after that frame, and nothing
        // of the step went to the unit found now.
        bool afterABreak = false;
    };
    // The step's frames are over: one look, when anything went out since the
    // gate last looked or a lock waits for its unit to be confirmed. What it
    // found when that was not the step's unit (none: it was, or nothing was
    // looked at; a step refused has said so already). A step may finish its
    // writes before reads that follow them; what that look found is given
    // again when the step ends.
    std::optional<EndLook> finish();

    // Asked by the exchanges before each attempt of a frame.
    static Attempt beforeAttempt(Frame frame, bool afterFailedAttempt);
    // Whether the Go of beforeAttempt still stands, asked right before the
    // attempt's first byte goes out when the exchange waits in between (for
    // a late ready byte): a wait that outlasts a quiet spell spends the
    // attempt, and the next one looks first.
    static bool goStands();
    // The refusal of the gate in force (after Stop), and the unit its look
    // found.
    static std::optional<QString> refusalInForce();
    static std::optional<UnitIdentity> refusedUnit();
    // Before a step changes what it holds for a write to come: looks unless
    // the unit is known and nothing has happened since; the refusal, when
    // another unit answers.
    static std::optional<QString> beforeWrite();
    // A new step of the gate in force (a dialog's button that exchanges with
    // the unit): looks now, and the answer holds for the step. None when no
    // gate is installed, or the unit may take the step's frames.
    static std::optional<QString> newStep();
    // finish of the gate in force; none without one.
    static std::optional<EndLook> finishStep();
    // The step of the gate in force has told the technician what it met (a
    // dialog's exchange): its refusal and end look are not told again by
    // the step that holds the gate.
    static void stepTold();
    // Whether a lock acknowledged now needs a look of the gate in force to
    // count: a gate is in force, and something that can move a cable
    // happened between its last look that found its unit and the lock's
    // answer.
    static bool lockNeedsLook();

private:
    void lookNow(int attempts);
    bool unitKnown() const;
    // The unit was found by the last look, and nothing has happened since
    // but what `events` (a LineEvents count) holds.
    bool unitKnownAt(uint64_t events) const;

    Check m_check;
    int m_attempts;
    WriteGate* m_previous;
    bool m_checking = false;
    bool m_looked = false;
    bool m_lookedItself = false;
    Look m_look;
    uint64_t m_lookedAt = 0;
    // Frames went out since the last look; the look's count as the last of
    // them went.
    bool m_sentSinceLook = false;
    uint64_t m_lastFrameAt = 0;
    std::optional<QString> m_refusal;
    std::optional<EndLook> m_end;
};
