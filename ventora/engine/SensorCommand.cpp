#include <optional>
#include <utility>

#include "common/AnswerWatch.h"
#include "common/RecordedCommand.h"
#include "common/RefusedElsewhere.h"
#include "common/Relock.h"
#include "common/UnitIdentity.h"
#include "common/UnlockedUnits.h"
#include "common/VbError.h"
#include "common/WriteGate.h"
#include "ventora/engine/DirectAddressing.h"
#include "ventora/engine/DirectLine.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

constexpr int kReadyWaitMs = 20;
constexpr int kCommandDelayMs = 8;
constexpr int kReplyWaitMs = 3000;
constexpr int kAttemptsBeforeReopen = 50;
constexpr int kMaxAttempts = 100;
// A look whether a unit answers the lock: one still away costs a moment.
constexpr int kFewAttempts = 3;
constexpr int kSaveToRAM = 0;
constexpr int kSaveToEEPROM = 1;
constexpr int kLockEEPROM = RecordedCommand::LockEEPROM;
constexpr int kUnlockEEPROM = RecordedCommand::UnlockEEPROM;
constexpr int kIdToEEPROM = 4;
constexpr int kTMOCounterCell = 230;

// Where this protocol talks to the unit.
UnlockedUnits::Place currentPlace() {
    UnlockedUnits::Place place;
    place.layer = UnlockedUnits::Place::Layer::Own;
    place.port = frmCom::CommPort();
    if (SensorBusID != SingleSensorID) place.networkId = static_cast<int16_t>(SensorBusID);
    return place;
}

// How one command's exchange went.
struct CommandRun {
    bool started = false;  // got past what refuses it before any traffic
    int unanswered = 0;    // times its frame went out and no answer came back
    int refused = 0;       // times the device answered its frame with anything but an ack
};

// The frame goes out in the device's command set.
bool runCommand(DirectLine& line, int32_t command, const QString& actionText, int maxAttempts,
                CommandRun& run) {
    const std::optional<uint8_t> select = DirectAddressing::selectByte(SensorBusID);
    if (!select) return false;
    const int set = GetProtocol();
    // A command the device's command set cannot express is refused before
    // any traffic (an unknown set has put its own text into StatusText).
    const std::optional<QByteArray> frame = DirectAddressing::commandFrame(command, set);
    if (!frame) return false;
    run.started = true;

    if (command == kUnlockEEPROM && GetPlatform() == 6) {
        // The platform-6 device counts time-outs in RAM; the count must be
        // reset before it accepts an unlock.
        ActionText = QStringLiteral("Resetting TMO counter");
        if (!WriteSensorBlock(0, kTMOCounterCell, 1, false, false, true, false, false, true))
            return false;
    }

    RecordedCommand record(command, KnownUnit(), currentPlace());
    bool acknowledged = false;
    bool inFlight = false;
    auto ended = [&] {
        // The line failed under a frame that went out: its answer is lost.
        if (inFlight) ++run.unanswered;
        record.ended(acknowledged, run.unanswered, run.refused);
    };
    try {
        line.openIfClosed();
        int attempts = 0;
        bool reopened = false;
        bool refused = false;  // by the write gate: another unit answers
        // The attempt before went out and was refused, and nothing since.
        bool refusedLast = false;
        while (StatusText.isEmpty() && !refused && attempts < maxAttempts) {
            // A unit that refuses the lock again and again refuses it.
            if (command == kLockEEPROM && run.refused >= UnlockedUnits::LockRefusals) break;
            if (attempts >= kAttemptsBeforeReopen && !reopened) {
                line.reopen();
                reopened = true;
            }
            ++attempts;
            const bool refusedBefore = WriteGate::refusalInForce().has_value();
            // The wait window shows what is sent before the select, not
            // between its ready byte and the frame.
            ActionText = actionText;
            line.yield();
            const WriteGate::Attempt gate = line.passGate(WriteGate::Frame::Write, attempts > 1);
            refused = gate == WriteGate::Attempt::Stop;
            // Whether the unit the gate found is the one that refused it.
            if (refused && !refusedBefore) RefusedElsewhere::gateStopped(refusedLast);
            refusedLast = false;
            if (gate != WriteGate::Attempt::Go) continue;
            if (!line.readyForRequest(*select, kReadyWaitMs, kCommandDelayMs, attempts > 1)) {
                AnswerWatch::reportFailedAttempt();
                continue;
            }
            inFlight = true;
            line.sendBytewise(*frame);
            if (line.waitForBytes(1, kReplyWaitMs) < 1) {
                inFlight = false;
                ++run.unanswered;
                AnswerWatch::reportFailedAttempt();
                continue;
            }
            inFlight = false;
            const std::optional<uint8_t> reply = line.takeFirstByte();
            if (reply && VoBusFrames::isAck(*reply)) {
                acknowledged = true;
                AnswerWatch::reportAnswer();
                break;
            }
            AnswerWatch::reportFailedAttempt();
            // A ready byte where the answer is due answers an earlier
            // select: the frame's own answer is still to come.
            if (reply == VoBusFrames::Ready) {
                ++run.unanswered;
            } else {
                ++run.refused;
                refusedLast = true;
            }
        }
    } catch (const VbError&) {
        ended();
        throw;
    }
    ended();
    return acknowledged;
}

bool sendCommand(int32_t lngCommand, bool blnKeepOpen, int maxAttempts, CommandRun& run) {
    const std::optional<VoBusFrames::CommandTexts> texts = VoBusFrames::commandTexts(lngCommand);
    if (!texts) throw VbError::invalidArgument();
    if (DirectLine::yielding()) return false;
    std::optional<DirectLine> line;
    bool ok = false;
    try {
        line.emplace();
        ok = runCommand(*line, lngCommand, texts->actionText, maxAttempts, run);
    } catch (const VbError& e) {
        if (StatusText.isEmpty()) StatusText = e.text();
        ok = false;
    }
    if (ok) {
        line->closeQuietly();
        return true;
    }
    // A command refused before any traffic leaves the device as it was.
    if (run.started) EEPROMTransferFailed();
    if (!blnKeepOpen && line) line->closeQuietly();
    if (StatusText.isEmpty()) StatusText = texts->failureText;
    return false;
}

}  // namespace

bool SensorCommand(int32_t lngCommand, bool blnKeepOpen) {
    CommandRun run;
    return sendCommand(lngCommand, blnKeepOpen, kMaxAttempts, run);
}

UnlockedUnits::State EEPROMUnlockState() {
    return UnlockedUnits::stateOf(KnownUnit(), currentPlace());
}

bool EEPROMLeftUnlocked() {
    return EEPROMUnlockState() != UnlockedUnits::State::Locked;
}

void EEPROMTransferFailed() {
    UnlockedUnits::writeFailed(KnownUnit(), currentPlace());
}

void LockAfterFailedWrite() {
    UnlockedUnits::lockAfterFailedWrite(
        KnownUnit(), [] { return UnitOnLine(false, kFewAttempts); }, [] { return SendLock(); },
        [] { SensorCommand(kLockEEPROM, true); });
}

UnlockedUnits::LockAnswer SendLock() {
    // Silent: the lock is no step of what the window is doing, and a unit
    // that still does not answer is the business of what follows.
    const QString status = std::exchange(StatusText, QString());
    const QString action = ActionText;
    CommandRun run;
    const bool locked = sendCommand(kLockEEPROM, false, kFewAttempts, run);
    StatusText = status;
    ActionText = action;
    if (locked) return UnlockedUnits::LockAnswer::Acknowledged;
    // Only a unit that answers the lock with anything but an
    // acknowledgement refuses it: one whose answer was lost may have taken
    // it, and is asked again later.
    if (run.refused >= UnlockedUnits::LockRefusals) return UnlockedUnits::LockAnswer::Refused;
    return UnlockedUnits::LockAnswer::Unanswered;
}

}  // namespace ventora
