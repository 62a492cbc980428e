#include <optional>
#include <utility>

#include "common/UnlockedUnits.h"
#include "common/VbError.h"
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
constexpr int kLockEEPROM = 2;
constexpr int kUnlockEEPROM = 3;
constexpr int kTMOCounterCell = 230;

// The units this protocol left unlocked, a unit being its COM port and bus ID.
using Unit = std::pair<int16_t, int>;
UnlockedUnits<Unit> g_unlocked;

Unit currentUnit() {
    return {frmCom::CommPort(), static_cast<int>(SensorBusID)};
}

// started: the command got past what refuses it before any traffic.
bool runCommand(DirectLine& line, int32_t command, const QString& actionText, bool& started) {
    const std::optional<uint8_t> select = DirectAddressing::selectByte(SensorBusID);
    if (!select) return false;
    // A command the device's command set cannot express is refused before
    // any traffic (an unknown set has put its own text into StatusText).
    const std::optional<QByteArray> frame = DirectAddressing::commandFrame(command, GetProtocol());
    if (!frame) return false;
    started = true;

    if (command == kUnlockEEPROM && GetPlatform() == 6) {
        // The platform-6 device counts time-outs in RAM; the count must be
        // reset before it accepts an unlock.
        ActionText = QStringLiteral("Resetting TMO counter");
        if (!WriteSensorBlock(0, kTMOCounterCell, 1, false, false, true, false, false, true))
            return false;
    }

    line.openIfClosed();
    int attempts = 0;
    bool reopened = false;
    // An unlock frame the device may have taken: one that went out and got
    // no reply. An unlock refused every time it arrived unlocks nothing.
    const auto before = g_unlocked.state(currentUnit());
    bool unanswered = false;
    for (;;) {
        if (!StatusText.isEmpty() || attempts >= kMaxAttempts) return false;
        if (attempts >= kAttemptsBeforeReopen && !reopened) {
            line.reopen();
            reopened = true;
        }
        ++attempts;
        line.discardInput();
        line.send(QByteArray(1, static_cast<char>(*select)));
        if (line.waitForBytes(1, kReadyWaitMs) < 1) continue;
        if (line.takeFirstByte() != VoBusFrames::Ready) continue;
        line.pause(kCommandDelayMs);
        line.discardInput();
        ActionText = actionText;
        line.yield();
        if (command == kUnlockEEPROM) g_unlocked.unlockSent(currentUnit());
        line.sendBytewise(*frame);
        if (line.waitForBytes(1, kReplyWaitMs) < 1) {
            unanswered = true;
            continue;
        }
        const std::optional<uint8_t> reply = line.takeFirstByte();
        if (reply && VoBusFrames::isAck(*reply)) return true;
        if (command == kUnlockEEPROM && !unanswered) g_unlocked.restore(currentUnit(), before);
    }
}

}  // namespace

bool SensorCommand(int32_t lngCommand, bool blnKeepOpen) {
    const std::optional<VoBusFrames::CommandTexts> texts = VoBusFrames::commandTexts(lngCommand);
    if (!texts) throw VbError::invalidArgument();
    if (DirectLine::yielding()) return false;
    const bool locksItself = lngCommand == kLockEEPROM || lngCommand == kUnlockEEPROM;
    std::optional<DirectLine> line;
    bool ok = false;
    bool started = false;
    try {
        ok = locksItself || LockIfLeftUnlocked();
        if (ok) {
            line.emplace();
            ok = runCommand(*line, lngCommand, texts->actionText, started);
        }
    } catch (const VbError& e) {
        if (StatusText.isEmpty()) StatusText = e.text();
        ok = false;
    }
    if (ok) {
        if (lngCommand == kLockEEPROM) g_unlocked.locked(currentUnit());
        line->closeQuietly();
        return true;
    }
    // A command refused before any traffic leaves the device as it was.
    if (started) EEPROMTransferFailed();
    if (!blnKeepOpen && line) line->closeQuietly();
    if (StatusText.isEmpty()) StatusText = texts->failureText;
    return false;
}

bool EEPROMLeftUnlocked() {
    return g_unlocked.leftUnlocked(currentUnit());
}

void EEPROMTransferFailed() {
    g_unlocked.transferFailed(currentUnit());
}

bool LockIfLeftUnlocked() {
    if (!EEPROMLeftUnlocked()) return true;
    // Silent when it works: the lock is no step of the exchange that asked
    // for it, and a unit that still does not answer fails that exchange
    // with the exchange's own text.
    const QString action = ActionText;
    const bool locked = SensorCommand(kLockEEPROM, false);
    ActionText = action;
    const std::optional<VoBusFrames::CommandTexts> texts = VoBusFrames::commandTexts(kLockEEPROM);
    if (!locked && texts && StatusText == texts->failureText) StatusText.clear();
    return locked;
}

QString LeftUnlockedText() {
    return QStringLiteral(
        "The unit's EEPROM could not be locked again: it is locked as soon as the unit answers.");
}

QString WithLockState(const QString& failure, bool leftUnlocked) {
    const QString note = LeftUnlockedText();
    if (!leftUnlocked || failure.isEmpty() || failure == CancelText() || failure.contains(note))
        return failure;
    return failure + QStringLiteral("\r\n\r\n") + note;
}

void ForgetUnlockedUnits() {
    g_unlocked.clear();
}

}  // namespace ventora
