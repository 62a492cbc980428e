/*
 * Reads bytes of a sensor's RAM or EEPROM over the direct line into the memory images.
 * ReadSensorBlock opens the line, runs one SensorRead and cleans up. SensorRead fixes the select
 * byte and memory range and fills BlockMask from an explicit start and count or from a predefined
 * block. RequestPlanner then chooses the cells and groups them into spans, and each span is one
 * request retried until it succeeds, a limit is reached or StatusText is set. A reply is stored
 * into image and shadow only after its length, acknowledgement and checksum hold.
 */
#include <QStringList>
#include <algorithm>
#include <optional>

#include "common/AnswerWatch.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "platform/ComPort.h"
#include "ventora/engine/ComLoggTrace.h"
#include "ventora/engine/DirectAddressing.h"
#include "ventora/engine/DirectLine.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/PredefinedBlocks.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/RequestPlanner.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

using DirectAddressing::MemoryForm;
using DirectAddressing::MemoryRange;

constexpr int kAttemptPauseMs = 5;
constexpr int kReadyWaitMs = 100;
constexpr int kRequestDelayMs = 8;
constexpr int kReplyWaitMs = 200;
// After 10 failed attempts the line is woken up once, and after 15 it is reopened once. m_maxTries
// caps the total, so with 12 tries there is a wake-up but no reopen.
constexpr int kAttemptsBeforeWakeUp = 10;
constexpr int kAttemptsBeforeReopen = 15;

// Whole values print without a fraction ("12"), others with up to seven significant digits.
QString traceNumber(float value) {
    if (value == static_cast<float>(static_cast<int64_t>(value)))
        return QString::number(static_cast<int64_t>(value));
    return QString::number(static_cast<double>(value), 'g', 7);
}

// The bytes as unsigned decimals separated by blanks, as the trace shows them.
QString byteList(const QByteArray& bytes) {
    QStringList parts;
    for (const char b : bytes) parts << QString::number(static_cast<uint8_t>(b));
    return parts.join(QLatin1Char(' '));
}

// One read in progress: the line, the trace and where the bytes go.
class SensorRead {
public:
    SensorRead(DirectLine& line, ComLoggTrace& trace, bool eeprom, uint8_t maxTries)
        : m_line(line), m_trace(trace), m_eeprom(eeprom), m_maxTries(maxTries) {}

    bool run(int32_t block, float start, uint8_t count) {
        const std::optional<uint8_t> select = DirectAddressing::selectByte(SensorBusID);
        // A bus ID with no select byte fails without a message. ReadSensorBlock then adds "Can't
        // read from sensor" when reporting.
        if (!select) return false;
        m_select = *select;

        MemoryRange range = DirectAddressing::RAMRange;
        if (m_eeprom) {
            const std::optional<MemoryRange> eeprom =
                DirectAddressing::EEPROMRangeOf(GetPlatform());
            if (!eeprom) return false;
            range = *eeprom;
            // An on-demand read of the configuration byte has cleared it.
            ActionText = QStringLiteral("Reading from sensor");
        }
        m_form = range.form;

        // An explicit count wins over a block number. For example start 10 and count 3 marks
        // 10..12 with 255 and clears the rest of 0..top. With both 0 the BlockMask left by the
        // previous caller is used.
        if (count != 0) {
            const float last = start + count - 1;
            for (int a = 0; a <= range.top; ++a)
                BlockMask[static_cast<size_t>(a)] = (a >= start && a <= last) ? 255 : 0;
        } else if (block != 0) {
            BuildBlockMask(block);
        }
        // Only addresses 0..range.top go to the planner.
        const std::vector<uint8_t> mask(BlockMask.begin(), BlockMask.begin() + range.top + 1);
        const std::vector<bool> selected = RequestPlanner::readSelection(mask, m_eeprom);
        const auto total = static_cast<double>(std::count(selected.begin(), selected.end(), true));

        int done = 0;
        for (const RequestPlanner::Span& span : RequestPlanner::planReads(selected, m_form)) {
            m_line.openIfClosed();
            // The share of selected cells done before this span. For example 40 of 80 shows 50;
            // the loop itself never shows 100.
            ProgressPercent =
                static_cast<uint8_t>(std::min(100.0, vb::RoundHalfEven(done / total * 100.0)));
            // Gives the rest of the program a turn. A StatusText left meanwhile, such as a
            // cancel's "Avbryt", stops the next readRequest before it sends anything.
            m_line.yield();
            if (!readRequest(span)) return false;
            done += span.count;
        }
        return true;
    }

private:
    // Each pass pauses, then wakes the line once from attempt 10, stops on a StatusText or on
    // m_maxTries, reopens once from attempt 15, and only then counts and tries. A m_maxTries of 0
    // fails without any attempt.
    bool readRequest(const RequestPlanner::Span& span) {
        const QByteArray request = DirectAddressing::readRequest(m_form, span.start, span.count);
        int attempts = 0;
        bool wokenUp = false;
        bool reopened = false;
        for (;;) {
            m_line.pause(kAttemptPauseMs);
            if (attempts >= kAttemptsBeforeWakeUp && !wokenUp) {
                // A modem or line adapter that fell into command mode: a DTR
                // pulse, then "ATO" to return it on line.
                m_line.port().setDTREnable(true);
                m_line.port().setDTREnable(false);
                m_line.sendBytewise(QByteArrayLiteral("ATO"));
                wokenUp = true;
            }
            if (!StatusText.isEmpty() || attempts >= m_maxTries) return false;
            if (attempts >= kAttemptsBeforeReopen && !reopened) {
                m_line.reopen();
                reopened = true;
            }
            ++attempts;
            const WriteGate::Attempt gate = m_line.passGate(WriteGate::Frame::Read, attempts > 1);
            // A skipped pass still counts as an attempt but sends nothing and reports nothing to
            // AnswerWatch.
            if (gate == WriteGate::Attempt::Skip) continue;
            if (gate == WriteGate::Attempt::Stop) return false;
            if (attempt(span, request, attempts > 1)) {
                AnswerWatch::reportAnswer();
                return true;
            }
            AnswerWatch::reportFailedAttempt();
        }
    }

    // The trace gets one line per attempt: RTS with the select byte, CTR with the handshake
    // answer, MR with the request and DC with the reply.
    bool attempt(const RequestPlanner::Span& span, const QByteArray& request,
                 bool afterFailedAttempt) {
        m_trace.newLine();
        m_trace.add(QStringLiteral(" RTS(%1)").arg(m_select));
        QByteArray answer;
        const bool ready = m_line.readyForRequest(m_select, kReadyWaitMs, kRequestDelayMs,
                                                  afterFailedAttempt, &answer);
        m_trace.add(answer.isEmpty()
                        ? QStringLiteral(" CTR()")
                        : QStringLiteral(" CTR(%1)").arg(static_cast<uint8_t>(answer.at(0))));
        if (!ready) return false;
        m_line.sendBytewise(request);
        if (m_form != MemoryForm::EEPROMLong)
            m_trace.add(QStringLiteral(" MR(%1)").arg(byteList(request)));

        const int n = span.count;
        // A reply is one acknowledgement byte, n data bytes and a checksum byte. For example a
        // span of 8 waits for 10 bytes, with the data at 1..8 and the checksum at 9.
        if (m_line.waitForBytes(n + 2, kReplyWaitMs) < n + 2) {
            // A partial reply is dropped so that the next attempt starts with an empty input.
            m_line.discardInput();
            m_trace.add(QStringLiteral(" DC()"));
            return false;
        }
        // Only the first n + 2 bytes taken are used.
        const QByteArray reply = m_line.takeInput().left(n + 2);
        if (reply.size() < n + 2) {
            m_trace.add(QStringLiteral(" DC()"));
            return false;
        }
        if (!VoBusFrames::isAck(static_cast<uint8_t>(reply.at(0)))) {
            m_trace.add(QStringLiteral(" DC(%1)").arg(static_cast<uint8_t>(reply.at(0))));
            return false;
        }
        m_trace.add(QStringLiteral(" DC(%1)").arg(byteList(reply)));
        if (!VoBusFrames::readReplyChecksumOk(reply, n)) {
            // Traces the checksum byte as received.
            m_trace.add(QStringLiteral(" %1").arg(static_cast<uint8_t>(reply.at(n + 1))));
            return false;
        }
        // Stored only once the checksum holds: a damaged reply leaves the
        // images as they were.
        for (int i = 0; i < n; ++i) store(span.start + i, static_cast<uint8_t>(reply.at(i + 1)));
        return true;
    }

    // Image and shadow get the same value, so both agree right after a read.
    void store(int cell, uint8_t value) {
        const auto c = static_cast<size_t>(cell);
        if (m_eeprom) {
            EEImage[c] = EEShadow[c] = value;
            EEValid[c] = true;
        } else {
            RAMImage[c] = RAMShadow[c] = value;
            RAMValid[c] = true;
        }
    }

    DirectLine& m_line;
    ComLoggTrace& m_trace;
    bool m_eeprom;
    int m_maxTries;
    uint8_t m_select = 0;
    MemoryForm m_form = MemoryForm::RAM;
};

}  // namespace

bool ReadSensorBlock(int32_t lngBlock, float sngStartAdr, uint8_t bteNrOfBytes, bool blnEEPROM,
                     bool blnKeepOpen, uint8_t bteMaxTries, bool blnReport) {
    // A call made during a yield fails without a message and without EEPROMTransferFailed.
    if (DirectLine::yielding()) return false;
    ComLoggTrace trace(ComLoggEnabled);
    trace.begin(QStringLiteral("READ(%1 %2 %3 %4)")
                    .arg(lngBlock)
                    .arg(traceNumber(sngStartAdr))
                    .arg(bteNrOfBytes)
                    .arg(blnEEPROM ? QStringLiteral("True") : QStringLiteral("False")));

    std::optional<DirectLine> line;
    bool ok = false;
    try {
        line.emplace();
        ActionText = QStringLiteral("Reading from sensor");
        line->yield();
        ok = SensorRead(*line, trace, blnEEPROM, bteMaxTries)
                 .run(lngBlock, sngStartAdr, bteNrOfBytes);
    } catch (const VbError& e) {
        if (StatusText.isEmpty()) StatusText = e.text();
        ok = false;
    }
    // Called on every failure, for RAM reads as well as EEPROM reads.
    if (!ok) EEPROMTransferFailed();
    trace.flush();
    ActionText.clear();
    // With blnKeepOpen the line stays open for the next call. line is empty when its construction
    // threw.
    if (!blnKeepOpen && line) line->closeQuietly();
    if (!ok && blnReport && StatusText.isEmpty())
        StatusText = QStringLiteral("Can't read from sensor");
    return ok;
}

}  // namespace ventora
