#include <optional>

#include "common/VbError.h"
#include "ventora/engine/DirectAddressing.h"
#include "ventora/engine/DirectLine.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

constexpr int kReadyWaitMs = 20;
constexpr int kCommandDelayMs = 8;
constexpr int kReplyWaitMs = 3000;
constexpr int kAttemptsBeforeReopen = 50;
constexpr int kMaxAttempts = 100;
constexpr int kUnlockEEPROM = 3;
constexpr int kTMOCounterCell = 230;

bool runCommand(DirectLine& line, int32_t command, const QString& actionText) {
    const std::optional<uint8_t> select = DirectAddressing::selectByte(SensorBusID);
    if (!select) return false;
    // A command the device's command set cannot express is refused before
    // any traffic (an unknown set has put its own text into StatusText).
    const std::optional<QByteArray> frame = DirectAddressing::commandFrame(command, GetProtocol());
    if (!frame) return false;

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
        line.sendBytewise(*frame);
        if (line.waitForBytes(1, kReplyWaitMs) < 1) continue;
        const std::optional<uint8_t> reply = line.takeFirstByte();
        if (reply && VoBusFrames::isAck(*reply)) return true;
    }
}

}  // namespace

bool SensorCommand(int32_t lngCommand, bool blnKeepOpen) {
    const std::optional<VoBusFrames::CommandTexts> texts = VoBusFrames::commandTexts(lngCommand);
    if (!texts) throw VbError::invalidArgument();
    if (DirectLine::yielding()) return false;
    std::optional<DirectLine> line;
    bool ok = false;
    try {
        line.emplace();
        ok = runCommand(*line, lngCommand, texts->actionText);
    } catch (const VbError& e) {
        if (StatusText.isEmpty()) StatusText = e.text();
        ok = false;
    }
    if (ok) {
        line->closeQuietly();
        return true;
    }
    if (!blnKeepOpen && line) line->closeQuietly();
    if (StatusText.isEmpty()) StatusText = texts->failureText;
    return false;
}

}  // namespace ventora
