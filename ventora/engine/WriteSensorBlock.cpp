#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/AnswerWatch.h"
#include "common/RefusedElsewhere.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "common/WriteGate.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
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
using RequestPlanner::Span;

constexpr int kAttemptPauseMs = 5;
constexpr int kReadyWaitMs = 100;
constexpr int kFrameDelayMs = 8;
constexpr int kReplyWaitMs = 1000;
constexpr int kAttemptsBeforeReopen = 5;
constexpr int kMaxAttempts = 10;

enum Command { SaveToRAM = 0, SaveToEEPROM = 1, LockEEPROM = 2, UnlockEEPROM = 3 };

// The writes of the outermost transfer count as what the caller sent; the
// time-out counter an unlock resets on the way is no part of it, and counts
// apart.
WriteCount g_writes;
int g_writeDepth = 0;

void message(const QString& text, Dialogs::Icon icon) {
    Dialogs::current().messageBox(text, Dialogs::Buttons::Ok, icon,
                                  UserSettings::applicationName());
}

// An image value the device can take as a byte.
std::optional<uint8_t> byteOf(float value) {
    if (!(value >= 0.0f && value <= 255.0f) || std::floor(value) != value) return std::nullopt;
    return static_cast<uint8_t>(value);
}

// One write in progress. Everything that can refuse the write is settled by
// prepare() before the EEPROM is unlocked, so that a refused write never
// leaves the device unlocked.
class SensorWrite {
public:
    SensorWrite(DirectLine& line, bool eeprom, bool counted)
        : m_line(line), m_eeprom(eeprom), m_counted(counted) {}

    bool prepare(int32_t block, float start, uint8_t count, bool sendAll) {
        const std::optional<uint8_t> select = DirectAddressing::selectByte(SensorBusID);
        if (!select) return false;
        m_select = *select;

        int platform = 0;
        MemoryRange range = DirectAddressing::RAMRange;
        if (m_eeprom) {
            platform = GetPlatform();
            // The central unit's EEPROM is written through the device link
            // only; the direct protocol has no write form for it.
            const std::optional<MemoryRange> eeprom =
                platform == 8 ? std::nullopt : DirectAddressing::EEPROMRangeOf(platform);
            if (!eeprom) return false;
            range = *eeprom;
        }
        m_form = range.form;
        const auto size = static_cast<size_t>(range.top) + 1;

        std::vector<uint8_t> mask(BlockMask.begin(), BlockMask.begin() + static_cast<long>(size));
        if (block != 0) {
            BuildBlockMask(block);
            std::copy_n(BlockMask.begin(), size, mask.begin());
        }
        if (count != 0) {
            const float last = start + count - 1;
            for (size_t a = 0; a < size; ++a) {
                const auto address = static_cast<float>(a);
                mask[a] = (address >= start && address <= last) ? 255 : 0;
            }
        }
        m_selected.assign(size, false);
        for (size_t a = 0; a < size; ++a) m_selected[a] = mask[a] != 0;

        if (m_eeprom) {
            if (platform == 5) {
                message(QStringLiteral("Kan inte skriva till infPlatform 5 EEPROM"),
                        Dialogs::Icon::None);
                return false;
            }
            if (!sendAll) {
                for (size_t a = 0; a < size; ++a)
                    if (mask[a] == 255 && EEValid[a] && EEImage[a] == EEShadow[a])
                        m_selected[a] = false;
            }
            if (m_form == MemoryForm::EEPROMWord) {
                const std::vector<bool> valid(EEValid.begin(),
                                              EEValid.begin() + static_cast<long>(size));
                if (RequestPlanner::completeWords(m_selected, valid)) {
                    message(QStringLiteral("Word varning "), Dialogs::Icon::Critical);
                    return false;
                }
            }
        }

        m_frames = RequestPlanner::planWrites(m_selected, m_form);
        for (const Span& frame : m_frames) {
            if (m_form == MemoryForm::EEPROMWord && frame.start % 2 != 0) {
                message(QString::fromUtf8("Får inte vara ojämn adress till EEPROM"),
                        Dialogs::Icon::None);
                return false;
            }
            for (int i = 0; i < frame.count; ++i)
                if (!byteOf(image(frame.start + i))) return false;
        }
        return true;
    }

    bool sendFrames() {
        const auto total =
            static_cast<double>(std::count(m_selected.begin(), m_selected.end(), true));
        if (!m_frames.empty()) m_line.openIfClosed();
        int done = 0;
        int address = 0;
        for (const Span& frame : m_frames) {
            // The walk over the addresses lets the event loop run at each one.
            for (; address < frame.start; ++address) m_line.yield();
            ProgressPercent =
                static_cast<uint8_t>(std::min(100.0, vb::RoundHalfEven(done / total * 100.0)));
            m_line.yield();
            if (!StatusText.isEmpty()) return false;
            if (!sendFrame(frame)) return false;
            done += frame.count;
            address = frame.start + frame.count;
        }
        return true;
    }

private:
    float image(int cell) const {
        return m_eeprom ? EEImage[static_cast<size_t>(cell)] : RAMImage[static_cast<size_t>(cell)];
    }

    bool sendFrame(const Span& span) {
        QByteArray data;
        for (int i = 0; i < span.count; ++i)
            data.append(static_cast<char>(*byteOf(image(span.start + i))));
        const QByteArray frame = DirectAddressing::writeFrame(m_form, span.start, data);

        int attempts = 0;
        bool reopened = false;
        bool unanswered = false;
        // The attempt before went out and was refused, and nothing since.
        bool refusedLast = false;
        for (;;) {
            m_line.pause(kAttemptPauseMs);
            if (attempts >= kMaxAttempts) {
                // The device may have taken a frame whose answer was lost.
                if (unanswered) countUnanswered();
                return false;
            }
            if (attempts >= kAttemptsBeforeReopen && !reopened) {
                m_line.reopen();
                reopened = true;
            }
            ++attempts;
            const bool refusedBefore = WriteGate::refusalInForce().has_value();
            const WriteGate::Attempt gate = m_line.passGate(WriteGate::Frame::Write, attempts > 1);
            if (gate == WriteGate::Attempt::Skip) {
                refusedLast = false;
                continue;
            }
            if (gate == WriteGate::Attempt::Stop) {
                // Whether the unit the gate found is the one that refused it.
                if (!refusedBefore) RefusedElsewhere::gateStopped(refusedLast);
                if (unanswered) countUnanswered();
                return false;
            }
            Answer answer = Answer::NotSent;
            try {
                answer = attempt(frame, attempts > 1);
            } catch (const VbError&) {
                // The line failed under a frame that may have gone out.
                if (unanswered || m_frameOut) countUnanswered();
                throw;
            }
            if (answer == Answer::Ack) {
                AnswerWatch::reportAnswer();
                break;
            }
            AnswerWatch::reportFailedAttempt();
            unanswered = unanswered || answer == Answer::None;
            refusedLast = answer == Answer::Other;
        }
        ++(m_counted ? g_writes.accepted : g_writes.others);
        for (int i = 0; i < span.count; ++i) {
            const auto cell = static_cast<size_t>(span.start + i);
            const auto value = static_cast<float>(static_cast<uint8_t>(data.at(i)));
            if (m_eeprom)
                EEShadow[cell] = value;
            else
                RAMShadow[cell] = value;
        }
        return true;
    }

    void countUnanswered() { ++(m_counted ? g_writes.unanswered : g_writes.others); }

    // What came back for one attempt: no ready byte (NotSent), nothing after
    // the frame went out (None), an ack, or anything else.
    enum class Answer { NotSent, None, Ack, Other };

    Answer attempt(const QByteArray& frame, bool afterFailedAttempt) {
        if (!m_line.readyForRequest(m_select, kReadyWaitMs, kFrameDelayMs, afterFailedAttempt))
            return Answer::NotSent;
        m_frameOut = true;
        m_line.send(frame);
        if (m_line.waitForBytes(1, kReplyWaitMs) < 1) {
            m_frameOut = false;
            return Answer::None;
        }
        m_frameOut = false;
        const std::optional<uint8_t> reply = m_line.takeFirstByte();
        // A ready byte where the answer is due answers an earlier select:
        // the frame's own answer is still to come.
        if (!reply || *reply == VoBusFrames::Ready) return Answer::None;
        return VoBusFrames::isAck(*reply) ? Answer::Ack : Answer::Other;
    }

    DirectLine& m_line;
    bool m_eeprom;
    bool m_counted;
    bool m_frameOut = false;  // the frame went out and its answer is awaited
    uint8_t m_select = 0;
    MemoryForm m_form = MemoryForm::RAM;
    std::vector<bool> m_selected;
    std::vector<Span> m_frames;
};

bool command(int32_t number, const char* actionText) {
    ActionText = QString::fromLatin1(actionText);
    return SensorCommand(number, true);
}

}  // namespace

bool WriteSensorBlock(int32_t lngBlock, float sngStartAdr, uint8_t bteNrOfBytes, bool blnEEPROM,
                      bool blnSave, bool blnKeepOpen, bool blnUnlock, bool blnLock,
                      bool blnSendAll) {
    if (DirectLine::yielding()) return false;
    const QScopedValueRollback depth(g_writeDepth, g_writeDepth + 1);
    std::optional<DirectLine> line;
    bool ok = false;
    bool unlocked = false;
    bool lockTried = false;
    bool started = false;  // past everything that refuses the write before traffic
    try {
        line.emplace();
        SensorWrite write(*line, blnEEPROM, g_writeDepth == 1);
        ok = write.prepare(lngBlock, sngStartAdr, bteNrOfBytes, blnSendAll);
        started = ok;
        if (ok && blnEEPROM && blnUnlock) {
            ok = command(UnlockEEPROM, "Unlocking EEPROM");
            unlocked = ok;
        }
        if (ok) {
            ActionText = QStringLiteral("Sending to sensor");
            ok = write.sendFrames();
        }
        // Every frame is in the device: what fails now is the command that
        // ends the write.
        const bool counted = g_writeDepth == 1;
        if (ok && blnEEPROM) {
            if (blnLock) {
                // A cancel that came with the last frame stops nothing of the
                // write: the EEPROM is locked all the same (a second Cancel
                // stops the lock), and the cancel stands for what follows.
                const bool cancelled = StatusText == CancelText();
                if (cancelled) StatusText.clear();
                lockTried = true;
                ok = command(LockEEPROM, "Locking EEPROM");
                if (cancelled && StatusText.isEmpty()) StatusText = CancelText();
                if (!ok && counted) ++g_writes.stoppedAtLock;
            }
            if (ok && blnSave) {
                ok = command(SaveToRAM, "Saving to RAM");
                if (!ok && counted) ++g_writes.stoppedAtSave;
            }
        } else if (ok && blnSave) {
            ok = command(SaveToEEPROM, "Saving to EEPROM");
            if (!ok && counted) ++g_writes.stoppedAtSave;
        }
    } catch (const VbError& e) {
        if (StatusText.isEmpty()) StatusText = e.text();
        ok = false;
    }
    if (!ok && StatusText.isEmpty()) StatusText = QStringLiteral("Can't save to sensor");
    // Failed first: the unit that answers the lock below may be another one
    // than the unit that took the unlock.
    if (!ok && started) EEPROMTransferFailed();
    // A lock the write gate refused never went out.
    if (!ok && unlocked && (!lockTried || WriteGate::refusalInForce())) {
        // The EEPROM must not stay writable after a failed write. The lock
        // runs even after a cancel (a second Cancel stops it), and the
        // write's own failure text is what the technician sees.
        const QString failure = StatusText;
        StatusText.clear();
        ActionText = QStringLiteral("Locking EEPROM");
        try {
            LockAfterFailedWrite();
        } catch (const VbError&) {
        }
        StatusText = failure;
    }
    ActionText.clear();
    if (!blnKeepOpen && line) line->closeQuietly();
    return ok;
}

WriteCount WritesSoFar() {
    return g_writes;
}

}  // namespace ventora
