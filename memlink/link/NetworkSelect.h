#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

class SerialLink;

// The production-network selector: wake-up, five-byte select frame, a lone
// acknowledgement byte.
class NetworkSelect {
public:
    static constexpr int Attempts = 100;

    // The select frame; none when the position or the board does not fit it.
    static std::optional<QByteArray> frame(int32_t position, int32_t board);
    static QByteArray wakeUp() { return QByteArray(5, 0x55); }

    // Runs the attempts until the selector acknowledges (1001 after the last),
    // reporting each to common/AnswerWatch.h as an exchange does.
    static void run(SerialLink& link, const QByteArray& selectFrame);
};

}  // namespace MEMLINK_NS
