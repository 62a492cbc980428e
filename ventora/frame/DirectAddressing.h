#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Frames of the program's own serial protocol, built and judged without a
// port: select and ready bytes, read requests, write frames, command frames,
// checksums and reply checks.
namespace ventora::DirectFrames {

inline constexpr uint8_t SingleSensorSelect = 254;
inline constexpr uint8_t FirstNetworkSelect = 224;
inline constexpr uint8_t ReadyByte = 223;
inline constexpr int LastNetworkID = 29;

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

// Low byte of the sum of all bytes.
uint8_t checksum(const QByteArray& bytes);
// 254 for the single sensor (30), 224 + ID for a network ID 0..29; nothing for
// any other bus ID, so that no other device is ever addressed.
std::optional<uint8_t> selectByte(float busId);
bool isAcknowledge(uint8_t byte);

// A read request for n bytes from start (a RAM cell or an EEPROM address).
QByteArray readRequest(MemoryForm form, int start, int n);
// A write frame carrying data from start.
QByteArray writeFrame(MemoryForm form, int start, const QByteArray& data);
// A read reply is complete and correct: acknowledgement, n data bytes and
// the checksum over both.
bool replyChecksumHolds(const QByteArray& reply, int n);

// The device commands, numbered as SensorCommand takes them.
struct CommandText {
    QString actionText;
    QString failureText;
};
std::optional<CommandText> commandTexts(int32_t command);
// The three-byte frame of a command under protocol variant 1 or 2; nothing
// when the variant has no frame for the command. The guarded arguments of
// variant 2 are the device link's per-user settings.
std::optional<QByteArray> commandFrame(int32_t command, int variant);

}  // namespace ventora::DirectFrames
