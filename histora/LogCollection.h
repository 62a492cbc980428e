#pragma once

#include <cstdint>
#include <vector>

#include "common/KeyedCollection.h"

namespace histora {

// One log of a word logger: its data words (0..65535), oldest first.
using LogData = std::vector<int32_t>;
// Logs keyed "Log0", "Log1", ... newest first.
using LogCollection = KeyedCollection<LogData>;

// Ring-buffer words of the word loggers.
inline constexpr int32_t kErasedWord = 0xFFFF;
inline constexpr int32_t kLogStartWord = 0x8002;
// Stands alone in a log that holds no data; it is no data value itself.
inline constexpr int32_t kEmptyLogMarker = 0x8003;

}  // namespace histora
