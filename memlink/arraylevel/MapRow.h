#pragma once

#include <cstdint>
#include <string_view>

#include "common/BuildVariant.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

// Which of the two builders of platforms 7 and 8 adds a row.
enum class Maps : uint8_t {
    P7 = 1,     // BuildArrayMapP7
    Flash = 2,  // BuildArrayMapFlash
    Both = 3,
};

// One row of a register-map table: one call of voArrayNodes::Add, or, with a
// loop, one call per value of the loop variable. The columns follow the
// tables of the map's definition, so the rows can be read side by side with
// them.
//
// - parent: the name of the node whose children receive the row, as the
//   parent's own row writes it ("HeaderAlg_<n>"), "root collection" for the
//   top level; "A or B" when the parent is whichever of the two the map has.
// - name and key: text with <expression> placeholders over the loop
//   variables ("CI_<16i+j>"); the key is the one the node ends up with, and
//   carries the suffix " (given)" when the builder passes it, otherwise Add
//   forms it from the memory type and the name.
// - adr and mask: expressions in loop variables (lower case), section values
//   read from the device (upper case: T, M, P ...), decimal or 0x numbers,
//   products like 2n or 6(n - 8), and powers 2^b.
// - loop: "n = 0..15"; "i = 0..31, j = 0..15" nests j in i; "b = 0..7 for
//   n = 0..1" runs only while n is in that range. span: how many rows,
//   this one first, the loop repeats for each value.
struct MapRow {
    std::string_view parent;
    std::string_view name;
    std::string_view key;
    std::string_view adr;
    int32_t bytes;
    voMemTypes memType;
    uint8_t byteOrder;
    std::string_view mask;
    Maps maps = Maps::Both;
    std::string_view loop = {};
    int32_t span = 1;
};

// The short words of the tables' Type and Maps columns. A group row's Type
// is EE: group nodes take Add's default type.
namespace mapwords {
inline constexpr voMemTypes EE = voEEPROM;
inline constexpr voMemTypes RA = voRAM;
inline constexpr voMemTypes FL = voFLASH;
inline constexpr voMemTypes HR = voMBHR;
inline constexpr voMemTypes IR = voMBIR;
inline constexpr Maps Both = Maps::Both;
inline constexpr Maps P7 = Maps::P7;
inline constexpr Maps Flash = Maps::Flash;
}  // namespace mapwords

}  // namespace MEMLINK_NS
