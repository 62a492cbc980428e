#pragma once

#include <cstdint>

#include "common/BuildVariant.h"
#include "memlink/objectlevel/ValueNames.h"

namespace MEMLINK_NS {

// The object trees are tables of rows; each row is one voObjectNodes::Add on
// the children of the node keyed in its Under column, followed by the node's
// value names. A row whose parent was left out is left out with it, so a
// condition on a group covers its whole subtree.

// The trees a row of the shared platform-7/8 table belongs to.
enum class ObjectTrees : uint8_t { P7 = 1, P8 = 2, P7P8 = 3 };

// When a row is added; every condition is tested when the builder reaches the
// row, so the tree shows the connection as it was while being built.
enum class Added : uint8_t {
    Always,
    Online,           // the connection is online (RAM-backed values)
    Modbus,           // the protocol is Modbus; tested once per build
    SpaceTempFitted,  // a space temperature sensor is fitted (read from the device)
    HumidityFitted,   // a humidity probe is fitted (read from the device)
};

// The unit column: a fixed text, or the unit of a channel as GetChanUnit
// answers it directly before the node is added.
struct RowUnit {
    static constexpr int16_t kText = -1;
    static constexpr int16_t kLoopNumber = -2;  // the channel is the loop number
    const char* text;
    int16_t channel;
};
inline constexpr RowUnit kNoUnit{"", RowUnit::kText};
constexpr RowUnit unitText(const char* text) {
    return {text, RowUnit::kText};
}
constexpr RowUnit channelUnit(int16_t channel) {
    return {"", channel};
}
inline constexpr RowUnit kLoopChannelUnit{"", RowUnit::kLoopNumber};

// The numbers n of a numbered row. Consecutive rows with the same numbers are
// one loop: each pass adds all of them for one n, in ascending order of n.
// "%n" in a row's texts stands for n in decimal.
struct RowNumbers {
    int16_t from = 0;
    int16_t to = -1;
    constexpr bool numbered() const { return to >= from; }
    constexpr bool operator==(const RowNumbers&) const = default;
};

struct ObjectRow {
    const char* name;
    const char* under;  // the parent's key; "" for the root
    const char* arrayKey;
    RowUnit unit;
    const char* format;
    const char* key;  // the key the node ends with
    Added added = Added::Always;
    RowNumbers numbers = {};
    ValueNameList names = ValueNameList::None;
    int32_t bitMask = 0;
    ObjectTrees trees = ObjectTrees::P7P8;
    // The loop number whose format goes without its leading "sint " (the IR
    // channel, whose raw value is unsigned).
    int16_t unsignedAt = -1;
};

}  // namespace MEMLINK_NS
