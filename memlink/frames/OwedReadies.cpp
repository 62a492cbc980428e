#include "memlink/frames/OwedReadies.h"

#include <algorithm>
#include <map>

#include "memlink/frames/VoBusFrames.h"

namespace VoBusFrames {

namespace {

// A line that never falls quiet (noise, another master) is selected anyway
// after this many waits for what is owed.
constexpr int kMostWaits = 10;

int readiesIn(const QByteArray& bytes) {
    return static_cast<int>(bytes.count(static_cast<char>(Ready)));
}

}  // namespace

OwedReadies& OwedReadies::ofLine(int port, const void* clock) {
    static std::map<int, OwedReadies> lines;
    OwedReadies& owed = lines[port];
    if (owed.m_clock != clock) {
        owed = OwedReadies();
        owed.m_clock = clock;
    }
    return owed;
}

void OwedReadies::forgetOld(double now) {
    if (m_lastReady > now || (!m_owed.empty() && m_owed.back() > now)) {
        m_owed.clear();
        m_answersIn = 0.0;
        m_lastReady = 0.0;
        m_slowest = 0.0;
        m_seenLate = false;
    }
    // A unit still answering may be answering these.
    while (!m_owed.empty() && now - std::max(m_owed.front(), m_lastReady) > kHorizonSeconds)
        m_owed.pop_front();
}

void OwedReadies::answered(double selectAt, double at) {
    const double in = at - std::max(selectAt, m_lastReady);
    if (in <= 0.0) return;
    m_answersIn = std::min(kHorizonSeconds, std::max(m_answersIn, in));
    m_slowest = std::max(m_slowest, m_answersIn);
    m_seenLate = true;
}

int OwedReadies::pay(int readies, double at) {
    forgetOld(at);
    int paid = 0;
    for (; paid < readies && !m_owed.empty(); ++paid) {
        answered(m_owed.front(), at);
        m_owed.pop_front();
        m_lastReady = at;
    }
    if (readies > 0) m_lastReady = at;
    return paid;
}

void OwedReadies::neverHeard() {
    m_owed.clear();
    m_answersIn = 0.0;
}

void OwedReadies::awaitOwed(const Line& line) {
    for (int waits = 0; waits < kMostWaits; ++waits) {
        forgetOld(line.now());
        if (m_owed.empty() || m_answersIn <= 0.0) return;
        if (!line.byteWithin(m_answersIn + kMarginSeconds)) {
            // Slower than it was, or gone: the answer to this select tells.
            m_answersIn = 0.0;
            return;
        }
        late(line.takeAll(), line.now());
    }
}

OwedReadies::Answer OwedReadies::judge(double selectAt, double deadline, const Line& line) {
    bool inTime = true;
    for (;;) {
        const QByteArray answer = line.takeAll();
        const double at = line.now();
        if (answer.isEmpty()) {
            unanswered(selectAt);
            return Answer::Late;
        }
        if (!isReadyAnswer(answer) || !inTime) {
            notTaken(selectAt, answer, at, !inTime);
            return inTime ? Answer::Other : Answer::Late;
        }
        // A ready byte to a select that follows unanswered ones may be the
        // late answer to the oldest of them: it is this select's own only
        // when the line then stays quiet.
        forgetOld(at);
        // A unit known to answer within m_slowest, never seen late, and
        // heard within the horizon (after a longer silence it may be another
        // unit, or slower), would have answered the oldest owed select
        // before this one went: that ready byte was lost, not late.
        const bool lost = !m_owed.empty() && !m_seenLate && m_slowest > 0.0 &&
                          selectAt - m_lastReady <= kHorizonSeconds &&
                          m_owed.front() + m_slowest + kMarginSeconds < selectAt;
        if (!m_owed.empty() && !lost &&
            line.byteWithin(std::min(at - m_owed.front(), kHorizonSeconds) + kMarginSeconds)) {
            // It was not: the next byte is the next select's answer.
            pay(1, at);
            inTime = line.now() <= deadline;
            continue;
        }
        if (!m_owed.empty()) neverHeard();
        m_lastReady = at;
        m_slowest = std::min(kHorizonSeconds, std::max(m_slowest, at - selectAt));
        return Answer::Ready;
    }
}

void OwedReadies::unanswered(double at) {
    forgetOld(at);
    m_owed.push_back(at);
}

void OwedReadies::late(const QByteArray& bytes, double now) {
    pay(readiesIn(bytes), now);
}

void OwedReadies::notTaken(double selectAt, const QByteArray& bytes, double now, bool late) {
    forgetOld(now);
    const int readies = readiesIn(bytes);
    // Its own ready byte, late.
    if (late && readies > 0 && m_owed.empty()) answered(selectAt, now);
    const int paid = pay(readies, now);
    if (paid == bytes.size()) m_owed.push_back(selectAt);
}

}  // namespace VoBusFrames
