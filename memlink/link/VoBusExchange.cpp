#include "memlink/link/VoBusExchange.h"

#include <QString>

#include "common/AnswerWatch.h"
#include "common/Clock.h"
#include "common/LineEvents.h"
#include "common/clsErrors.h"
#include "memlink/frames/OwedReadies.h"
#include "memlink/frames/VoBusFrames.h"
#include "memlink/link/GatedAttempt.h"
#include "memlink/link/SerialLink.h"
#include "memlink/link/VoBusAddressing.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS {

VoBusExchange::Parameters VoBusExchange::parameters(Kind kind, int dataCount) {
    switch (kind) {
        case Kind::Read:
            return {true, 50, 50, 40, dataCount + 2, 0.5};
        case Kind::Write:
            return {false, 50, 10, 0, 1, 0.5};
        case Kind::Command:
            return {false, 50, 10, 0, 1, 3.0};
    }
    return {false, 50, 10, 0, 1, 0.5};
}

QByteArray VoBusExchange::run(SerialLink& link, Kind kind, const QByteArray& request, int dataCount,
                              uint8_t& timing, ExchangeOutcome* outcome, ExchangeLimits limits) {
    const Parameters p = parameters(kind, dataCount);
    ExchangeOutcome ignored;
    ExchangeOutcome& seen = outcome ? *outcome : ignored;
    bool notReady = false;
    bool notAck = false;
    bool badChecksum = false;
    int counter = 0;
    for (;;) {
        // Every pass after the first follows an attempt without an accepted reply.
        if (counter > 0) AnswerWatch::reportFailedAttempt();
        link.checkCancel();
        if (p.pauseBeforeFirst || counter > 0) link.sleepMs(20);
        const int limit = limits.attempts > 0
                              ? limits.attempts
                              : (timing == SlowTiming ? p.limitSlow : p.limitNormal);
        const bool unheard =
            (limits.unansweredRequests > 0 && seen.unanswered >= limits.unansweredRequests) ||
            (limits.refusals > 0 && seen.refusals >= limits.refusals);
        if (counter == 5 && counter < limit && !unheard) {
            link.reopen();
        } else if (counter >= limit || unheard) {
            if (notReady) clsErrors::Raise(clsErrors::CommunicationNotReady);
            if (notAck) clsErrors::Raise(clsErrors::CommunicationNotAcknowledged);
            if (badChecksum) clsErrors::Raise(clsErrors::CommunicationChecksum);
            clsErrors::Raise(clsErrors::CommunicationNoReply);
        } else if (p.slowFrom > 0 && counter == p.slowFrom) {
            timing = SlowTiming;
        }
        ++counter;
        const auto frame = kind == Kind::Read ? WriteGate::Frame::Read : WriteGate::Frame::Write;
        if (!passGate(link, frame, counter > 1)) continue;

        const auto select = VoBusAddressing::selectByte(gComID);
        if (!select) clsErrors::Raise(clsErrors::IllegalId);
        // What waits now came too late for an earlier frame (a unit that
        // stalled answers every select it missed once it goes on): taken for
        // this select's answer, it would put every exchange after it out of
        // step.
        VoBusFrames::OwedReadies& owed =
            VoBusFrames::OwedReadies::ofLine(gComPort, &Clock::current());
        const VoBusFrames::OwedReadies::Line line{
            [&link] { return link.takeAll(); },
            [&link](double seconds) { return link.waitFor(1, seconds) > 0; },
            [&link] { return link.now(); }};
        owed.late(link.takeAll(), link.now());
        owed.awaitOwed(line);
        if (!WriteGate::goStands()) continue;
        link.send(QByteArray(1, static_cast<char>(*select)));
        const double selected = link.now();
        const double readyWait = timing == SlowTiming ? 0.8 : 0.1;
        if (link.waitFor(1, readyWait) < 1) {
            owed.unanswered(selected);
            link.trace(QStringLiteral("No CTR"));
            continue;
        }
        // The line was alive when the ready byte came, however late the
        // program gets to it.
        LineEvents::answered();
        using Answer = VoBusFrames::OwedReadies::Answer;
        const Answer ready = owed.judge(selected, selected + readyWait, line);
        if (ready == Answer::Late) {
            link.trace(QStringLiteral("No CTR"));
            continue;
        }
        if (ready == Answer::Other) {
            notReady = true;
            link.trace(QStringLiteral("Not CTR"));
            continue;
        }

        link.sleepMs(30);
        if (link.waitFor(1, 0) > 0) {
            // More came after the ready byte: the unit answered an earlier
            // select as well, and the byte taken may have been that answer.
            // The request waits for a select of its own.
            notReady = true;
            link.trace(QStringLiteral("Not CTR"));
            continue;
        }
        // The program held since the ready byte came: the request would go
        // out after a quiet line, with no look (a look's own request to a
        // unit that has forgotten its select). The attempt is spent; the
        // next looks first.
        if (!LineEvents::alive() || !WriteGate::goStands()) continue;
        AwaitedAnswer awaited(seen);
        link.send(request);
        if (link.waitFor(p.replyLength, p.replyWait) < p.replyLength) {
            link.trace(QStringLiteral("No ACK"));
            continue;
        }
        const QByteArray reply = link.takeAll();
        if (reply.size() < p.replyLength) {
            link.trace(QStringLiteral("No ACK"));
            continue;
        }
        if (static_cast<uint8_t>(reply[0]) == VoBusFrames::Ready) {
            // A ready byte where the reply is due answers a select of an
            // earlier pass: the request's own answer is still on its way,
            // and the unit may carry it out.
            notAck = true;
            link.trace(QStringLiteral("Not ACK"));
            continue;
        }
        awaited.answered();
        if (!VoBusFrames::isAck(static_cast<uint8_t>(reply[0]))) {
            ++seen.refusals;
            notAck = true;
            link.trace(QStringLiteral("Not ACK"));
            continue;
        }
        if (kind != Kind::Read) {
            AnswerWatch::reportAnswer();
            return reply;
        }
        for (int i = 1; i <= dataCount; ++i) {
            link.trace(QString::number(static_cast<uint8_t>(reply[i])));
        }
        if (!VoBusFrames::readReplyChecksumOk(reply, dataCount)) {
            badChecksum = true;
            link.trace(QStringLiteral("Fel CS"));
            continue;
        }
        AnswerWatch::reportAnswer();
        return reply;
    }
}

}  // namespace MEMLINK_NS
