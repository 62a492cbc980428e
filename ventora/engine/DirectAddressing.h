#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "memlink/frames/VoBusFrames.h"

// How the program's own transfers address a device over the own protocol:
// the bus ID's select byte, and memory cells as the images hold them mapped
// onto the protocol's address forms. The frames themselves are VoBusFrames'.
namespace ventora::DirectAddressing {

inline constexpr int SingleSensorBusID = 30;

// How a memory's addresses travel: RAM cells (cells 128..255 as device RAM
// 256..383), EEPROM as a word address (512-byte devices and platform 5), or
// EEPROM as two address bytes (platforms 7 and 8).
enum class MemoryForm { RAM, EEPROMWord, EEPROMLong };

struct MemoryRange {
    MemoryForm form;
    int top;  // highest cell or address the protocol reaches
};

inline constexpr MemoryRange RAMRange{MemoryForm::RAM, 255};
// The EEPROM of a platform; nothing for a platform the protocol has no
// EEPROM form for.
std::optional<MemoryRange> EEPROMRangeOf(int platform);

// 254 for the single sensor (30), 224 + ID for a network ID 0..29; nothing for
// any other bus ID, so that no other device is ever addressed.
std::optional<uint8_t> selectByte(float busId);

// A read request for n bytes from start (a RAM cell or an EEPROM address).
QByteArray readRequest(MemoryForm form, int start, int n);
// A write frame carrying data from start.
QByteArray writeFrame(MemoryForm form, int start, const QByteArray& data);
// The frame of a device command under protocol variant 1 or 2, with the
// guard bytes of the device link's per-user settings; nothing when the
// variant has no frame for the command.
std::optional<QByteArray> commandFrame(int32_t command, int variant);

}  // namespace ventora::DirectAddressing
