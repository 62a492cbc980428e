#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The frames of the own serial protocol, built and judged without a port:
// select and ready bytes, read and write requests, command frames, checksums
// and the reply checks. The device link (both builds) and the program's engine
// build every frame here; each keeps only how its own addresses and IDs map
// onto the address forms below.
namespace VoBusFrames {

inline constexpr uint8_t Ready = 0xDF;
inline constexpr uint8_t SingleSensorSelect = 0xFE;
inline constexpr uint8_t FirstNetworkSelect = 0xE0;
inline constexpr int LastNetworkId = 29;
// Data bytes of one request.
inline constexpr int MaxRead = 6;
inline constexpr int MaxWrite = 4;

// How an address travels in a request.
enum class AddressForm {
    RAMShort,    // nine bits: bit 8 in the opener, the low byte after it
    RAMLong,     // two address bytes
    EEPROMWord,  // one byte of word address (the byte address halved)
    EEPROMLong,  // two address bytes
};

// Low byte of the sum of all bytes.
uint8_t checksum(const QByteArray& bytes);
// 0xE0 + ID for a network ID 0..29; none for any other ID, so that no other
// device is ever addressed.
std::optional<uint8_t> networkSelect(int networkId);
bool isAck(uint8_t byte);
// The answer to a select that a request may follow: the ready byte, alone.
// Anything more came for an earlier frame too (a late ready byte, a late
// reply), and the ready byte among it may be one of those.
bool isReadyAnswer(const QByteArray& answer);

// A read request for count bytes from address. The caller has checked that
// the form can carry the address and the count.
QByteArray readRequest(AddressForm form, int32_t address, int count);
// A write request carrying data from address.
QByteArray writeRequest(AddressForm form, int32_t address, const QByteArray& data);
// A read reply of count data bytes is complete and correct: acknowledgement,
// data and the checksum over both.
bool readReplyChecksumOk(const QByteArray& reply, int count);

// Guard bytes of the storing commands of command-set variant 2.
struct Guards {
    uint8_t ramToEeprom = 0;
    uint8_t lockEeprom = 0;
    uint8_t unlockEeprom = 0;
};
// The three-byte frame of a device command under command-set variant 1 or 2;
// none when the variant has no frame for the command (4 and 5 in variant 1,
// any number outside 0..5, any other variant).
std::optional<QByteArray> commandRequest(int command, int variant, const Guards& guards);
// The trace line of a command; empty for a number outside 0..5.
QString commandName(int command);
// What a window says while a command runs and when it fails.
struct CommandTexts {
    QString actionText;
    QString failureText;
};
std::optional<CommandTexts> commandTexts(int command);

}  // namespace VoBusFrames
