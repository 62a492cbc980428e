#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "histora/LogCollection.h"

namespace histora {

// Cuts a word logger's ring buffer into logs. Pure functions: bytes in, logs
// out, so every rule can be proved without a device.
class clsLoggDecoder {
public:
    // Unwraps the ring at the termination word and splits it. A termination
    // index that cannot name a word of the buffer is error 1000.
    static std::shared_ptr<LogCollection> getLogs(const std::vector<uint8_t>& bytes,
                                                  int32_t terminationIndex);

    // Error 1000 unless terminationIndex is the even byte offset of a whole
    // word inside a buffer of byteCount bytes. An odd or out-of-range index
    // would otherwise decode every word from the wrong byte.
    static void CheckTerminationIndex(int32_t byteCount, int32_t terminationIndex);

    // The buffer from the word after the termination word round to the word
    // before it: byte count - 2 bytes. A start below 0 is error 9.
    static std::vector<uint8_t> UnwrapBuffer(const std::vector<uint8_t>& bytes,
                                             int32_t terminationIndex);

    // Splits an unwrapped sequence into logs, newest first.
    static std::shared_ptr<LogCollection> SplitLogs(const std::vector<uint8_t>& unwrapped);

    // Words as the device stores them, first byte high.
    static std::vector<uint8_t> bytesFromWords(const std::vector<uint16_t>& words);
};

}  // namespace histora
