#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "ventora/engine/UnitIdentity.h"

// What the engine asks about a connected older device: configuration byte,
// platform, protocol variant, serial number, variant, and the cells of its
// gas channels. Every answer comes from the memory images; a cell that is not
// valid is read from the device first (100 attempts, port closed afterwards,
// failure reported in StatusText). Live values are read on every call.
namespace ventora {

// The part byte, RAM cell 65 (read with cells 66 and 67 when missing); 0 when
// that read fails.
uint8_t ConfigByte();
// 5, 6, 61, 7, 8 or 9; 0 with "Unknown product" in an empty StatusText.
uint8_t GetPlatform();
// Command set 1 or 2; 0 with "Unkown protokol" in an empty StatusText.
uint8_t GetProtocol();
float SerialNumber();
// The serial number as the unit's label shows it: the configuration byte
// followed by the number padded to at least five digits ("22101234",
// "184654321").
QString SerialNumberText();
// The unit the images were read from: its part byte and serial number (read
// first when missing).
UnitIdentity ImageUnit();
// The same as far as the images hold it, without asking the device: no
// part byte when it was never read, no serial number when a cell of it is
// missing.
UnitIdentity KnownUnit();
// The unit answering on Comm1 now: its part byte (RAM 65, read with the two
// cells after it) and, unless partOnly, its serial number, each read with
// at most tries attempts; a platform-5 unit's serial number comes with its
// part byte. Nothing when the part byte went unanswered. The images and
// StatusText are left as they were, and the port is closed afterwards.
std::optional<UnitIdentity> UnitOnLine(bool partOnly, uint8_t tries);
// The device variant that chooses the window and its layout.
float GetVariant();

// Gas channels by channel code.
uint8_t GasChannel(double n);
uint8_t ChannelTable(float code);
float ZeroWord(double code);
float GainWord(double code);
float GainFactor();
float TempCoefficient(double code);
float RawSignal(double code);
float DetectorTemp();
// Store a word into the image (HiByte/LoByte limit value to 65535 in the
// caller's variable) and, with send, write it with save, unlock and lock.
void SetZeroWord(float code, bool send, bool keepPortOpen, float& value);
void SetGainWord(float code, bool send, bool keepPortOpen, float& value);

}  // namespace ventora
