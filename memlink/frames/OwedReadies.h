#pragma once

#include <QByteArray>
#include <deque>
#include <functional>

namespace VoBusFrames {

// The selects of one line whose ready byte did not come within its wait. A
// slow unit still sends it, later: often after the next select, where it
// would be taken for that select's answer, and the request would go where
// the unit has not asked for one (it then answers that select's ready byte
// in the reply's place and carries the request out again at every retry).
// A unit that takes one select at a time answers each only once it has
// answered the one before: selected faster than it answers, it falls ever
// further behind.
//
// A unit answers its selects in the order they came, so each ready byte
// that comes answers the oldest select still owed. Once a unit has answered
// late, the next select waits for what it still owes (awaitOwed), so that
// it never falls behind. A lone ready byte within a select's wait is that
// select's own only when no older select is owed, or when nothing follows it
// for as long as the oldest owed one has waited: a unit that answers that
// late sends the next ready byte within that time. The line stays quiet:
// the older selects were never heard. A unit known to answer quickly, whose
// owed ready byte would have come before the select went, lost it: its
// select's ready byte is taken at once, with no quiet awaited. A unit is taken to answer within
// kHorizonSeconds: no wait grows past it, a request goes at most that much
// after its ready byte, and a select owed while the line stays quiet that
// long was never heard.
//
// Times are seconds on the monotonic clock of the line's transfers.
class OwedReadies {
public:
    static constexpr double kHorizonSeconds = 0.5;
    // Added to what a select has waited, for a unit whose delays vary a
    // little from one select to the next.
    static constexpr double kMarginSeconds = 0.02;

    // What is owed on the serial port of this number, to transfers timed by
    // `clock`: the program's own protocol and both builds of the device link
    // share it, as they share the line. Times of another clock are
    // forgotten.
    static OwedReadies& ofLine(int port, const void* clock);

    // The line as the ledger waits on it.
    struct Line {
        std::function<QByteArray()> takeAll;
        // Waits up to the seconds for a byte; true when one is waiting.
        std::function<bool(double)> byteWithin;
        std::function<double()> now;
    };
    enum class Answer {
        Ready,  // a lone ready byte within the wait, the select's own: the request may go
        Other,  // something else came within the wait
        Late,   // the select's answer came after its wait
    };

    // Before a select, with what waited taken: a unit known to answer late
    // is given the time it answers in for each ready byte it still owes.
    void awaitOwed(const Line& line);
    // Judges what came to the select sent at `selectAt` whose wait ends at
    // `deadline`, its first bytes waiting now.
    Answer judge(double selectAt, double deadline, const Line& line);

    // Nothing came within the wait of the select sent at `at`.
    void unanswered(double at);
    // The longest a ready byte has taken to come after its select on this
    // line, within its wait or late; 0 before the first.
    double slowestReady() const { return m_slowest; }
    // Bytes that came at `now` outside any ready wait: each ready byte among
    // them answers the oldest select owed.
    void late(const QByteArray& bytes, double now);

private:
    // What came to the select sent at `selectAt` was no lone ready byte
    // within its wait (more bytes, another byte, or its ready byte late).
    // Its ready bytes answer the oldest selects owed; the select is owed in
    // turn when every byte that came answered an older one.
    void notTaken(double selectAt, const QByteArray& bytes, double now, bool late);
    // Ready bytes that came at `at` answer the oldest selects owed; returns
    // how many they answered.
    int pay(int readies, double at);
    // The select sent at `selectAt` was answered late, at `at`.
    void answered(double selectAt, double at);
    void neverHeard();
    // Forgets the selects the line has stayed quiet after for longer than
    // the horizon, and all of them when the clock has gone back.
    void forgetOld(double now);

    const void* m_clock = nullptr;
    std::deque<double> m_owed;  // oldest first
    // How long after a select, or after its answer to the select before,
    // the unit has answered late; 0: it has not.
    double m_answersIn = 0.0;
    double m_lastReady = 0.0;  // when the last ready byte came
    double m_slowest = 0.0;    // slowestReady
    bool m_seenLate = false;   // a ready byte has come after its select's wait
};

}  // namespace VoBusFrames
