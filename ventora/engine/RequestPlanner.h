#pragma once

#include <optional>
#include <vector>

#include "ventora/engine/DirectAddressing.h"

// How the direct protocol cuts a set of selected addresses into requests and
// frames. Pure: a selection in, a list of (start, count) out.
namespace ventora::RequestPlanner {

struct Span {
    int start;
    int count;
    bool operator==(const Span&) const = default;
};

// The addresses a read takes from mask (index = address, 0..top): only whole
// bytes (255) count, and on EEPROM an odd address brings the even one below
// it, so that every EEPROM request starts on an even address.
std::vector<bool> readSelection(const std::vector<uint8_t>& mask, bool eeprom);

// Read requests: RAM 1..6 bytes, never from cell 127 into cell 128; long
// EEPROM 1, 2 or 4 bytes; word EEPROM 2, 4 or 6 bytes. Unselected addresses
// inside a request are read as well.
std::vector<Span> planReads(const std::vector<bool>& selected, DirectAddressing::MemoryForm form);

// Write frames: RAM 1..4 bytes, never from cell 127 into cell 128; long EEPROM
// 1..4 bytes inside one 16-byte page; word EEPROM 2 or 4 bytes. Unselected
// addresses inside a frame are sent with their image values.
std::vector<Span> planWrites(const std::vector<bool>& selected, DirectAddressing::MemoryForm form);

// A word EEPROM takes whole 16-bit words: every selected byte brings its
// partner, provided the image holds a value read for it (valid). Returns the
// first partner that was never read, leaving the selection half done.
std::optional<int> completeWords(std::vector<bool>& selected, const std::vector<bool>& valid);

}  // namespace ventora::RequestPlanner
