#include <QScopedValueRollback>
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
// A look whether a unit away answers again: a silent one costs a moment.
constexpr int kFewAttempts = 3;
// Selects answered and then the lock refused or unanswered, after which the
// unit is taken not to take the lock at all.
constexpr int kLockFramesUnheard = 3;
constexpr int kLockEEPROM = 2;
constexpr int kUnlockEEPROM = 3;
constexpr int kTMOCounterCell = 230;
constexpr int kConfigurationCell = 65;

// The units this protocol left unlocked, a unit being its COM port and bus ID.
using Unit = std::pair<int16_t, int>;
UnlockedUnits<Unit> g_unlocked;
// A lock for a unit left unlocked is under way.
bool g_locking = false;

Unit currentUnit() {
    return {frmCom::CommPort(), static_cast<int>(SensorBusID)};
}

// The part byte as far as the images know it, without asking the device.
uint8_t partIfKnown() {
    const auto cell = static_cast<size_t>(kConfigurationCell);
    return RAMValid[cell] ? static_cast<uint8_t>(RAMImage[cell]) : 0;
}

// How one command's exchange went.
struct CommandRun {
    bool started = false;  // got past what refuses it before any traffic
    int unanswered = 0;    // times its frame went out and no answer came back
    int refused = 0;       // times the device answered its frame with anything but an ack
};

// Where a command gives up: after `attempts` attempts, or once the device
// answered its select and then refused the frame or left it unanswered
// `unackedFrames` times (0: never for that).
struct CommandLimits {
    int attempts = kMaxAttempts;
    int unackedFrames = 0;
};

// The frame goes out in the command set given, else in the device's own.
bool runCommand(DirectLine& line, int32_t command, std::optional<int> commandSet,
                const QString& actionText, CommandLimits limits, CommandRun& run) {
    const std::optional<uint8_t> select = DirectAddressing::selectByte(SensorBusID);
    if (!select) return false;
    const int set = commandSet ? *commandSet : GetProtocol();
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

    // An unlock whose answer was lost may have been taken, also when the
    // line failed under it; one refused every time it arrived unlocked
    // nothing.
    bool acknowledged = false;
    bool inFlight = false;
    auto noteUnlock = [&] {
        if (inFlight) ++run.unanswered;
        if (command == kUnlockEEPROM && (acknowledged || run.unanswered > 0))
            g_unlocked.unlockTaken(currentUnit(),
                                   {false, static_cast<uint8_t>(set), partIfKnown()});
    };
    try {
        line.openIfClosed();
        int attempts = 0;
        bool reopened = false;
        while (StatusText.isEmpty() && attempts < limits.attempts &&
               (limits.unackedFrames == 0 || run.unanswered + run.refused < limits.unackedFrames)) {
            if (attempts >= kAttemptsBeforeReopen && !reopened) {
                line.reopen();
                reopened = true;
            }
            ++attempts;
            if (!VoBusFrames::isReadyAnswer(line.select(*select, kReadyWaitMs, attempts > 1)))
                continue;
            line.pause(kCommandDelayMs);
            // A byte after the ready byte: the ready byte may have answered
            // an earlier select, and the frame waits for a select of its own.
            if (line.inputWaiting()) continue;
            ActionText = actionText;
            line.yield();
            inFlight = true;
            line.sendBytewise(*frame);
            if (line.waitForBytes(1, kReplyWaitMs) < 1) {
                inFlight = false;
                ++run.unanswered;
                continue;
            }
            inFlight = false;
            const std::optional<uint8_t> reply = line.takeFirstByte();
            if (reply && VoBusFrames::isAck(*reply)) {
                acknowledged = true;
                break;
            }
            // A ready byte where the answer is due answers an earlier
            // select: the frame's own answer is still to come.
            if (reply == VoBusFrames::Ready)
                ++run.unanswered;
            else
                ++run.refused;
        }
    } catch (const VbError&) {
        noteUnlock();
        throw;
    }
    noteUnlock();
    return acknowledged;
}

bool sendCommand(int32_t lngCommand, bool blnKeepOpen, std::optional<int> commandSet,
                 CommandLimits limits, CommandRun& run) {
    const std::optional<VoBusFrames::CommandTexts> texts = VoBusFrames::commandTexts(lngCommand);
    if (!texts) throw VbError::invalidArgument();
    if (DirectLine::yielding()) return false;
    const bool locksItself = lngCommand == kLockEEPROM || lngCommand == kUnlockEEPROM;
    std::optional<DirectLine> line;
    bool ok = false;
    try {
        ok = locksItself || LockIfLeftUnlocked();
        if (ok) {
            line.emplace();
            ok = runCommand(*line, lngCommand, commandSet, texts->actionText, limits, run);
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
    if (run.started) EEPROMTransferFailed();
    if (!blnKeepOpen && line) line->closeQuietly();
    if (StatusText.isEmpty()) StatusText = texts->failureText;
    return false;
}

}  // namespace

bool SensorCommand(int32_t lngCommand, bool blnKeepOpen) {
    CommandRun run;
    return sendCommand(lngCommand, blnKeepOpen, std::nullopt, {}, run);
}

bool EEPROMLeftUnlocked() {
    return g_unlocked.leftUnlocked(currentUnit());
}

void EEPROMTransferFailed() {
    g_unlocked.transferFailed(currentUnit());
}

bool LockIfLeftUnlocked(LockAttempts attempts) {
    // The lock goes out as the unlock did, so it reads nothing first; a read
    // that the lock still led to could only ask for the lock again.
    if (g_locking || !EEPROMLeftUnlocked()) return true;
    const QScopedValueRollback locking(g_locking, true);
    const std::optional<LockRecipe> recipe = g_unlocked.recipe(currentUnit());
    // Silent when it works: the lock is no step of the exchange that asked
    // for it, and a unit that still does not answer fails that exchange
    // with the exchange's own text.
    const QString action = ActionText;
    CommandRun run;
    const bool locked = sendCommand(
        kLockEEPROM, false, recipe ? std::optional<int>(recipe->commandSet) : std::nullopt,
        {attempts == LockAttempts::Few ? kFewAttempts : kMaxAttempts, kLockFramesUnheard}, run);
    ActionText = action;
    const std::optional<VoBusFrames::CommandTexts> texts = VoBusFrames::commandTexts(kLockEEPROM);
    if (!locked && texts && StatusText == texts->failureText) StatusText.clear();
    // A unit that refuses the lock, or answers its select and then never
    // the lock, does not take EEPROM commands as the unlock went out: it is
    // not the unit that took it, or it never took it. Asking again would
    // fail every exchange with it.
    if (!locked && StatusText.isEmpty() && run.unanswered + run.refused >= kLockFramesUnheard) {
        g_unlocked.locked(currentUnit());
        return true;
    }
    return locked;
}

std::vector<OwnUnitLeftUnlocked> OwnUnitsLeftUnlocked() {
    std::vector<OwnUnitLeftUnlocked> units;
    for (const auto& [unit, recipe] : g_unlocked.left())
        units.push_back({unit.first, unit.second, recipe});
    return units;
}

void RecordOwnUnitLeftUnlocked(const OwnUnitLeftUnlocked& unit) {
    g_unlocked.leftBefore({unit.port, unit.busId}, unit.recipe);
}

void ForgetUnlockedUnits() {
    g_unlocked.clear();
}

}  // namespace ventora
