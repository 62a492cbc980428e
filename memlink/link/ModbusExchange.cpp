/*
 * Runs the retry loops of Modbus reads, writes and commands over a SerialLink, with ModbusFrames
 * judging each reply. Each loop drains the port, sends the prebuilt request, waits for the
 * expected bytes and traces and retries anything short of an accepted answer. AnswerWatch hears of
 * each accepted answer and of each failed attempt. A write answered in a way that proves nothing
 * is settled by reading the written bytes back through read. The caller's ExchangeOutcome collects
 * refusals across attempts, and command can stop early once a refusal limit is reached.
 */
#include "memlink/link/ModbusExchange.h"

#include <QString>
#include <QStringList>

#include "common/AnswerWatch.h"
#include "common/clsErrors.h"
#include "memlink/link/GatedAttempt.h"
#include "memlink/link/ModbusFrames.h"
#include "memlink/link/SerialLink.h"

namespace MEMLINK_NS {

namespace {

// An exception reply refuses the request.
bool isException(const QByteArray& reply) {
    // Byte 1 is the function, and a refusing device sets its top bit: function 0x47 comes back as
    // 0xC7.
    return reply.size() >= 2 && (static_cast<uint8_t>(reply[1]) & 0x80) != 0;
}

// Trace text of raw bytes as unsigned decimals joined by semicolons: the bytes 0x01 0x47 give
// "1;71".
QString bytesText(const QByteArray& bytes) {
    QStringList parts;
    for (char c : bytes) parts << QString::number(static_cast<uint8_t>(c));
    return parts.join(QLatin1Char(';'));
}

}  // namespace

// request[1] is the function the reply must carry. badCrc stays set once any attempt saw a bad
// CRC, so the final error is a checksum error even if later attempts got nothing back.
QByteArray ModbusExchange::read(SerialLink& link, const QByteArray& request, int count) {
    const uint8_t function = static_cast<uint8_t>(request[1]);
    bool badCrc = false;
    for (int attempt = 0;; ++attempt) {
        // Every pass after the first follows an attempt without an accepted reply.
        if (attempt > 0) AnswerWatch::reportFailedAttempt();
        link.checkCancel();
        // Reached only after passes 0 to 9 went without data, so there is no eleventh send.
        if (attempt == Attempts) {
            clsErrors::Raise(badCrc ? clsErrors::CommunicationChecksum
                                    : clsErrors::CommunicationNoReply);
        }
        if (attempt == 5) link.reopen();
        // A pass the gate spends still counts toward the limit and is reported as failed on the
        // next pass.
        if (!passGate(link, WriteGate::Frame::Read, attempt > 0)) continue;
        // Drops bytes left from an earlier attempt so that the reply taken below belongs only to
        // this request.
        link.takeAll();
        link.send(request);
        // A data reply is slave, function, byte count, the data and a two-byte CRC, hence count +
        // 5: a read of 4 bytes waits for 9.
        link.waitFor(count + 5, 1.0);
        const QByteArray reply = link.takeAll();
        switch (ModbusFrames::judgeRead(reply, count, function)) {
            case ModbusFrames::ReadVerdict::Data:
                AnswerWatch::reportAnswer();
                return reply;
            case ModbusFrames::ReadVerdict::NoReply:
                link.trace(QStringLiteral("No ACK"));
                break;
            case ModbusFrames::ReadVerdict::FunctionError:
                link.trace(QStringLiteral("MB function error"));
                break;
            case ModbusFrames::ReadVerdict::ErrorCode:
                link.trace(QStringLiteral("MB error %1").arg(static_cast<uint8_t>(reply[1])));
                break;
            // Not traced; it only selects the final error.
            case ModbusFrames::ReadVerdict::BadCrc:
                badCrc = true;
                break;
            case ModbusFrames::ReadVerdict::Exception:
            case ModbusFrames::ReadVerdict::Other:
                link.trace(QStringLiteral("MB error"));
                break;
        }
    }
}

// seen is the caller's outcome or a local throwaway, so the counting below needs no null check.
// refused stays set once any attempt was refused or not confirmed, which makes NotAcknowledged the
// final error.
void ModbusExchange::write(SerialLink& link, const QByteArray& request, ExchangeOutcome* outcome) {
    ExchangeOutcome ignored;
    ExchangeOutcome& seen = outcome ? *outcome : ignored;
    bool refused = false;
    for (int attempt = 0;; ++attempt) {
        // Every pass after the first follows an attempt without an accepted reply.
        if (attempt > 0) AnswerWatch::reportFailedAttempt();
        link.checkCancel();
        // Each retry waits 20 ms before sending again.
        if (attempt > 0) link.sleepMs(20);
        if (attempt == Attempts) {
            clsErrors::Raise(refused ? clsErrors::CommunicationNotAcknowledged
                                     : clsErrors::CommunicationNoReply);
        }
        if (attempt == 5) link.reopen();
        if (!passGate(link, WriteGate::Frame::Write, attempt > 0)) continue;
        // A reply left from an earlier attempt says nothing about this one.
        link.takeAll();
        // awaited belongs to this attempt only and is told below once the device has answered.
        AwaitedAnswer awaited(seen);
        link.send(request);
        // Four bytes are the unit's whole acknowledgement.
        link.waitFor(4, 0.5);
        QByteArray reply = link.takeAll();
        // A standard device answers a single-register write with the echo of
        // the request, whose first half proves nothing yet; the unit's own
        // four bytes are the whole answer.
        if (ModbusFrames::echoBegun(reply, request)) {
            // Waits only for the missing rest of the echo: an 8-byte request with 4 bytes in waits
            // for 4 more.
            link.waitFor(static_cast<int>(request.size() - reply.size()), 0.5);
            reply += link.takeAll();
        }
        const ModbusFrames::WriteVerdict verdict = ModbusFrames::judgeWrite(reply, request);
        // Until its bytes are read back, a write answered otherwise may be held.
        if (verdict != ModbusFrames::WriteVerdict::NoReply &&
            verdict != ModbusFrames::WriteVerdict::Unproven)
            awaited.answered();
        switch (verdict) {
            case ModbusFrames::WriteVerdict::Acknowledged:
            case ModbusFrames::WriteVerdict::Echoed:
                AnswerWatch::reportAnswer();
                return;
            case ModbusFrames::WriteVerdict::NoReply:
                link.trace(QStringLiteral("No ACK"));
                break;
            case ModbusFrames::WriteVerdict::Refused:
                // Both WrongAck and Refused add to the caller's refusal count.
                ++seen.refusals;
                refused = true;
                link.trace(QStringLiteral("MB function error, NotAck"));
                break;
            case ModbusFrames::WriteVerdict::WrongAck:
                ++seen.refusals;
                refused = true;
                link.trace(QStringLiteral("MB function error"));
                break;
            case ModbusFrames::WriteVerdict::Unproven: {
                // A read-back that fails leaves the write unanswered.
                const bool matches = readBackMatches(link, request);
                awaited.answered();
                if (matches) return;
                // A mismatch selects NotAcknowledged as the final error, and the write is sent
                // again on the next pass.
                refused = true;
                link.trace(QStringLiteral("MB write not confirmed"));
                break;
            }
        }
    }
}

bool ModbusExchange::readBackMatches(SerialLink& link, const QByteArray& request) {
    // A function-6 write of 2 bytes to register 16 is read back as a function-3 read of one
    // register at register 16.
    const auto readBack = ModbusFrames::readBackRequest(request);
    // A request that cannot be read back is taken as written, as the device
    // gave no refusal.
    if (!readBack) return true;
    const QByteArray data = ModbusFrames::writtenData(request);
    const QByteArray reply = read(link, *readBack, static_cast<int>(data.size()));
    // The data starts after slave, function and byte count, so the written bytes are compared from
    // offset 3.
    return reply.mid(3, data.size()) == data;
}

// Refusals add to the caller's outcome without resetting it, so with limits.refusals above 0,
// refusals already in outcome at the call count toward the limit.
void ModbusExchange::command(SerialLink& link, const QByteArray& request, ExchangeOutcome* outcome,
                             ExchangeLimits limits) {
    ExchangeOutcome ignored;
    ExchangeOutcome& seen = outcome ? *outcome : ignored;
    // A request that goes unanswered tells nothing of whether the unit is
    // there: only the attempts of the limits apply.
    const int limit = limits.attempts > 0 ? limits.attempts : Attempts;
    bool notAck = false;
    for (int attempt = 0;; ++attempt) {
        // Every pass after the first follows an attempt without an accepted reply.
        if (attempt > 0) AnswerWatch::reportFailedAttempt();
        link.checkCancel();
        if (attempt > 0) link.sleepMs(20);
        // Checked before each send: with limits.refusals at 2, the second refusal raises at the
        // top of the next pass, before another request goes out.
        const bool refusedEnough = limits.refusals > 0 && seen.refusals >= limits.refusals;
        if (attempt == limit || refusedEnough) {
            // Only a NotAck answer makes the final error NotAcknowledged; function-error and
            // error-code refusals still end in NoReply.
            clsErrors::Raise(notAck ? clsErrors::CommunicationNotAcknowledged
                                    : clsErrors::CommunicationNoReply);
        }
        // With limits.attempts at 5 or fewer, the port is never reset.
        if (attempt == 5) link.reopen();
        if (!passGate(link, WriteGate::Frame::Write, attempt > 0)) continue;
        link.takeAll();
        AwaitedAnswer awaited(seen);
        link.send(request);
        // A shorter wait than write's, for the four-byte acknowledgement.
        link.waitFor(4, 0.18);
        const QByteArray reply = link.takeAll();
        const ModbusFrames::CommandVerdict verdict = ModbusFrames::judgeCommand(reply, request);
        // A lost, cut or damaged answer may have been the acknowledgement.
        if (verdict != ModbusFrames::CommandVerdict::NoReply &&
            verdict != ModbusFrames::CommandVerdict::BadCrc &&
            verdict != ModbusFrames::CommandVerdict::Cut &&
            !(verdict == ModbusFrames::CommandVerdict::Other && !isException(reply)))
            awaited.answered();
        switch (verdict) {
            case ModbusFrames::CommandVerdict::Acknowledged:
                link.trace(bytesText(reply));
                AnswerWatch::reportAnswer();
                return;
            case ModbusFrames::CommandVerdict::NoReply:
                link.trace(QStringLiteral("No ACK"));
                break;
            case ModbusFrames::CommandVerdict::FunctionError:
                ++seen.refusals;
                link.trace(bytesText(reply));
                link.trace(QStringLiteral("MB function error"));
                break;
            case ModbusFrames::CommandVerdict::ErrorCode:
                ++seen.refusals;
                link.trace(bytesText(reply));
                link.trace(QStringLiteral("MB error %1").arg(static_cast<uint8_t>(reply[1])));
                break;
            case ModbusFrames::CommandVerdict::NotAck:
                ++seen.refusals;
                notAck = true;
                link.trace(bytesText(reply));
                link.trace(QStringLiteral("Not ACK"));
                break;
            case ModbusFrames::CommandVerdict::BadCrc:
            case ModbusFrames::CommandVerdict::Cut:
                link.trace(bytesText(reply));
                break;
            case ModbusFrames::CommandVerdict::Other:
                // Among the other answers, only an exception reply counts as a refusal.
                if (isException(reply)) ++seen.refusals;
                link.trace(QStringLiteral("MB error"));
                break;
        }
    }
}

}  // namespace MEMLINK_NS
