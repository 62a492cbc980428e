#pragma once

#include <QString>
#include <cstdint>

// Calibration of the older device families (platforms 5, 6, 61 and 7). Each
// procedure reads what it needs from the device, computes the new words or
// table in the memory images, sends them and returns true when they were
// stored. On false StatusText says why: the transfer's message, or why the
// calibration was refused before anything was sent (no signal, a gain of 0,
// an unknown sensor type or calibration type, a span gas the sensor model
// cannot reach). keepOpen false closes the serial port at the end.
namespace ventora {

// The channel code that selects the platform's own channel.
inline constexpr float DefaultChannel = 99.0f;

enum class CalType : int32_t { ZeroGas = 0, FreshAir = 1, OtherGas = 2 };

// What a calibration asks the technician for.
enum class CalAnswer { Temperature, CO2Concentration, SpanGas, O2Reading };

// Whether a typed answer is a number that the channel (code, or the
// platform's own channel for DefaultChannel) can measure: what its cell can
// hold through its conversion, never below 0 for a concentration and at most
// 100 for a percentage. Otherwise StatusText names the range in the channel's
// unit ("Temperature takes -50 to 605 C") and the result is false.
bool CalAnswerFits(CalAnswer what, const QString& answer, float code);

// CO2 single point: zero gas, fresh air (the value of gas channel 0's target
// word) or another gas whose concentration is in reference (typed text). On
// platform 7 the default channel always calibrates with zero gas.
bool CalCO2Zero(float code, bool keepOpen, int32_t calType, const QString& reference);
// CO2 span with a gas of spanValue (as text, in the table scale:
// concentration + 5000): the gain word on platform 5, a refitted table on
// platforms 6 and 61 (written twice, the second time with a fresh signal).
bool CalCO2Span(float code, const QString& spanValue, bool keepOpen);
// CO2 span of platform 7 with a gas of spanValue (the concentration itself).
bool CalCO2SpanP7(float spanValue);
// Temperature offset so that the channel reads reference (in its unit).
bool CalTempZero(float reference, float code, bool keepOpen);
// O2 zero: the live O2 reading becomes the zero word.
bool CalO2Zero();
// O2 span: the gain word that makes the live reading show reference (raw).
bool CalO2Span(float reference);

}  // namespace ventora
