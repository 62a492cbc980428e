#pragma once

#include <cstdint>

// The moments across which another unit than before may answer on the line.
//
// A person who moves the cable from one unit to another unplugs one and
// plugs in the other: for a few hundred milliseconds at least the line is
// dead, what is sent meanwhile is lost and nothing answers. So the unit on
// the line can change only
// - across an exchange that did not end as expected (no answer, a short,
//   garbled or refused reply, a missing ready byte, a write that reads back
//   otherwise): the exchanges of every protocol layer report it;
// - while the technician is asked anything (a box, a dialog, a note): he
//   can move the cable while he answers;
// - across a quiet spell: nothing went out and nothing came in on the line
//   for longer than QuietSeconds.
// Inside an unbroken run of answered exchanges it cannot: each answer came
// from the unit the request reached, and no gap between them was long
// enough for a move. What is known of the unit holds while count() stays as
// it was when the unit was read.
//
// The limit: a switch box flipped between two exchanges changes the unit in
// milliseconds, with no event. Only a look at the unit tells that (an
// action that wrote ends with one).
namespace LineEvents {

// Longer than any pause inside an action's unbroken run of exchanges (the
// protocols' own pauses are 5 to 50 ms, a ready byte comes within 100 ms and
// a reply is judged as it comes), and well under the half second the
// quickest move of a cable leaves the line dead.
inline constexpr double QuietSeconds = 0.2;

// Bytes go out on a serial line (by the monotonic clock in force): a send
// after a quiet spell counts the spell.
void sent();
// A wait for the reply to what went out found it not yet whole at that
// moment (by the monotonic clock in force): the reply came after it.
void awaited(double monotonicSeconds);
// An exchange ended with the reply it awaited: however long that took, the
// reply came from the unit the request reached. The line was alive when the
// reply came, which is known only as far as the waits tell: after the last
// wait that found it missing (or after the request went out, when none
// did). Time the program spends between the reply's coming and its
// handling (a long event handler, a loaded machine) counts towards a quiet
// spell: the cable may have moved meanwhile. A stray byte (a cable being
// plugged in) is no answer.
void answered();
// An exchange did not end as expected.
void exchangeFailed();
// The technician is asked something.
void asked();

// The events so far, a quiet spell up to now among them.
uint64_t count();
// Whether the program has seen the line, without a gap of more than
// QuietSeconds, since bytes last went out or an awaited reply (or ready
// byte) came: a wait that looks at the line (the protocol's own check that
// the line stays quiet) keeps it seen, a program held between two looks
// does not. Asked inside an exchange, between its ready byte and its
// request.
bool alive();
// The events up to the line's last activity (bytes going out, an awaited
// reply coming): what a look, or an acknowledgement, is known by. A quiet
// spell since then is left out, for it came after what was read: long
// enough, it counts at the next count(), and what was known then no longer
// holds.
uint64_t countAtLastActivity();

}  // namespace LineEvents
