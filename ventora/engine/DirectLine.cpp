#include "ventora/engine/DirectLine.h"

#include <algorithm>
#include <cmath>

#include "common/Clock.h"
#include "common/LineEvents.h"
#include "memlink/frames/OwedReadies.h"
#include "memlink/frames/VoBusFrames.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"

namespace ventora {

namespace {

int g_yieldDepth = 0;

// How long the line must stay quiet after a failed attempt before the next
// select: a ready byte or reply that comes this much later than it was
// waited for is dropped, not taken for the next select's answer.
constexpr int kLateAnswerMs = 20;
// A line that never falls quiet (noise, another master) is selected anyway
// after this many drops; the answer is judged then.
constexpr int kMostLateDrops = 10;
// The longest any frame of the protocol waits for its ready byte (a read's
// or a write's): what a unit seen answering later than a shorter wait gets.
constexpr int kLongestReadyWaitMs = 100;

int milliseconds(double seconds) {
    return static_cast<int>(std::ceil(seconds * 1000.0));
}

class YieldScope {
public:
    YieldScope() { ++g_yieldDepth; }
    ~YieldScope() { --g_yieldDepth; }
};

}  // namespace

DirectLine::DirectLine() : m_line(frmCom::Comm1(), Clock::current()) {}

bool DirectLine::yielding() {
    return g_yieldDepth > 0;
}

void DirectLine::openIfClosed() {
    m_line.openIfClosed();
}

void DirectLine::closeQuietly() {
    try {
        m_line.closeIfOpen();
    } catch (...) {
    }
}

void DirectLine::reopen() {
    m_line.reopen();
}

void DirectLine::discardInput() {
    m_line.discardInput();
}

void DirectLine::send(const QByteArray& bytes) {
    m_line.send(bytes);
}

void DirectLine::sendBytewise(const QByteArray& bytes) {
    m_line.sendBytewise(bytes);
}

int DirectLine::waitForBytes(int count, int ms) {
    YieldScope scope;
    return m_line.waitFor(count, ms / 1000.0);
}

bool DirectLine::readyForRequest(uint8_t selectByte, int readyWaitMs, int delayMs,
                                 bool afterFailedAttempt, QByteArray* answer) {
    VoBusFrames::OwedReadies& owed =
        VoBusFrames::OwedReadies::ofLine(frmCom::CommPort(), &m_line.clock());
    const VoBusFrames::OwedReadies::Line line{
        [this, answer] {
            const QByteArray bytes = takeInput();
            if (answer && answer->isEmpty()) *answer = bytes;
            return bytes;
        },
        [this](double seconds) { return waitForBytes(1, milliseconds(seconds)) > 0; },
        [this] { return now(); }};
    owed.late(takeInput(), now());
    for (int drops = 0; afterFailedAttempt && drops < kMostLateDrops; ++drops) {
        if (waitForBytes(1, kLateAnswerMs) < 1) break;
        owed.late(takeInput(), now());
    }
    owed.awaitOwed(line);
    if (!WriteGate::goStands()) return false;
    // A unit seen taking longer than a command's short wait to answer gets
    // the wait its reads and writes get: within the short one it would
    // never be heard, and a command that unlocked it could not lock it.
    if (owed.slowestReady() * 1000.0 > readyWaitMs)
        readyWaitMs = std::max(readyWaitMs, kLongestReadyWaitMs);
    send(QByteArray(1, static_cast<char>(selectByte)));
    const double selected = now();
    const double deadline = selected + readyWaitMs / 1000.0;
    // What came before the select answered none of it.
    if (answer) answer->clear();
    if (waitForBytes(1, readyWaitMs) < 1) {
        owed.unanswered(selected);
        return false;
    }
    // The line was alive when the ready byte came, however late the
    // program gets to it.
    LineEvents::answered();
    if (owed.judge(selected, deadline, line) != VoBusFrames::OwedReadies::Answer::Ready)
        return false;
    pause(delayMs);
    if (waitForBytes(1, 0) > 0) return false;
    // The program held since the ready byte came: the request would go out
    // after a quiet line, with no look (a look's own request to a unit that
    // has forgotten its select). The attempt is spent; the next looks.
    return LineEvents::alive() && WriteGate::goStands();
}

WriteGate::Attempt DirectLine::passGate(WriteGate::Frame frame, bool afterFailedAttempt) {
    const WriteGate::Attempt attempt = WriteGate::beforeAttempt(frame, afterFailedAttempt);
    // A look closes the line as it ends; the attempt, or the next one after
    // one spent, goes on on an open line.
    if (attempt != WriteGate::Attempt::Stop) openIfClosed();
    if (attempt == WriteGate::Attempt::Stop)
        StatusText = WriteGate::refusalInForce().value_or(QString());
    return attempt;
}

QByteArray DirectLine::takeInput() {
    return m_line.takeAll();
}

std::optional<uint8_t> DirectLine::takeFirstByte() {
    return m_line.takeFirstByte();
}

double DirectLine::now() const {
    return m_line.now();
}

void DirectLine::pause(int ms) {
    pauseUntil(now() + ms / 1000.0);
}

void DirectLine::pauseUntil(double monotonicSeconds) {
    YieldScope scope;
    m_line.pauseUntil(monotonicSeconds);
}

void DirectLine::yield() {
    YieldScope scope;
    m_line.yield();
}

}  // namespace ventora
