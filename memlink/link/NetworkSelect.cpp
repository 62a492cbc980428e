#include "memlink/link/NetworkSelect.h"

#include <limits>

#include "common/AnswerWatch.h"
#include "common/clsErrors.h"
#include "memlink/link/SerialLink.h"

namespace MEMLINK_NS {

std::optional<QByteArray> NetworkSelect::frame(int32_t position, int32_t board) {
    if (position < 0 || position > 0xFF || board < 0 || board > 0xFFFF) return std::nullopt;
    QByteArray f;
    f.append('\0');
    f.append(static_cast<char>((board >> 8) & 0xFF));
    f.append(static_cast<char>(board & 0xFF));
    f.append(static_cast<char>(position));
    f.append(static_cast<char>(((board >> 8) + board + position) & 0xFF));
    return f;
}

void NetworkSelect::run(SerialLink& link, const QByteArray& selectFrame) {
    for (int attempt = 0;; ++attempt) {
        // Every pass after the first follows an attempt the selector did not
        // acknowledge: the line may have changed across it.
        if (attempt > 0) AnswerWatch::reportFailedAttempt();
        link.checkCancel();
        if (attempt > 0) link.sleepMs(20);
        if (attempt == Attempts) clsErrors::Raise(clsErrors::NoProductionNetwork);
        if (attempt == 50) link.reopen();
        link.takeAll();
        link.send(wakeUp());
        // The selector needs 10 ms after the wake-up before it takes a frame.
        link.waitFor(std::numeric_limits<int>::max(), 0.01);
        link.send(selectFrame);
        link.waitFor(1, 0.01);
        const QByteArray reply = link.takeAll();
        if (reply.size() == 1 && static_cast<uint8_t>(reply[0]) == 0x06) {
            AnswerWatch::reportAnswer();
            return;
        }
    }
}

}  // namespace MEMLINK_NS
