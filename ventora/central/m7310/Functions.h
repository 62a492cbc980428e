#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "memlink/link/ISensMem.h"
#include "ventora/engine/NumberRange.h"

namespace ventora {
class snsM7310;
}

// Helpers the M7310 window and its dialogs share: the logger interval code,
// the unit text and the conversions between the unit's raw 16-bit values and
// shown values by a channel's case byte, the temperature scales, the TEMP 2
// table calibration and the search of a text in a list.
//
// Case byte: bits 0-1 decimals code (0 and 1 none, 2 hundredths, 3 tenths),
// bits 2-4 unit code ("w/o", "C", "F", "V", "ppm", "%", two without text),
// bits 5-6 scale code (1, 10, 16375, 1); higher bits are ignored. The unit's
// raw temperatures are always Celsius; unit code 2 only shows them in
// Fahrenheit.
namespace ventora::Functions {

// Logger interval codes of the M7310's logger dialog: bits 3-6 exponent E,
// bits 0-2 mantissa m, (8 + m) * 2^(E - 2) seconds rounded halves to even.
// The object map and the logger library code their intervals in their own way.
int32_t LoggerIntervalSeconds(int32_t code);
// 128 (the bit the unit expects) + the longest interval code that does not
// exceed the minutes.
int32_t LoggerIntervalCode(int16_t minutes);

QString UnitName(int32_t caseValue);
// The shown value of a raw value (read as a signed 16-bit number), rounded
// to the case's decimals.
double RawToValue(int32_t raw, int32_t caseValue);
// The raw value of a shown value, rounded halves to even; not limited to 16
// bits (callers wrap negatives), error 6 beyond 32 bits.
int32_t ValueToRaw(double value, int32_t caseValue);
double CelsiusToFahrenheit(double x);
double FahrenheitToCelsius(double x);

// The index of the first element equal to text (case-sensitive), else the
// list's length.
int16_t IndexOfText(const QStringList& list, const QString& text);
// A number typed into one of the window's boxes or prompts, read as every
// typed number is (ventora::TypedNumber); anything else is a type mismatch
// (13).
double TypedNumber(const QString& text);
// What a value in a channel with the case byte caseValue takes: what its
// signed word holds (or the words lowest..highest of it), shown as the
// window shows it, in unit. A level takes asLevel() of it.
NumberRange CaseRange(const QString& caption, const QString& unit, int32_t caseValue,
                      int32_t lowest = -32768, int32_t highest = 32767);
// A value typed for a calibration of a channel with the case byte caseValue:
// a number within CaseRange, as a level. Anything else raises error 13 with
// the range's message ("<what> takes <low> to <high> <unit>"), so the
// technician learns what is taken and nothing is written. The number
// returned is the one the calibration must use.
double CalibrationAnswer(const QString& text, const QString& what, int32_t caseValue);

// Shifts the unit's TEMP 2 table so that TEMP 2 reads correctTemperature
// (shown in the unit of caseValue, the TEMP 2 case byte). Three forced reads
// of TEMP 2, 1.5 s apart, give the reading; all 17 table words are read,
// shifted and checked before the first is written. False, with nothing
// written, when a shifted word does not fit a 16-bit word; False when a
// word does not stick (the words before it stay written). Read and transfer
// failures are raised. reached, when given, counts the table words the
// writes have reached, the one that did not stick or whose transfer failed
// included. changed, when given, says whether one of the words reached was
// to get a value other than the one the unit held: only then may a failure
// have left the table other than it was. complete, when given, says
// whether a failure came after the unit acknowledged the last word's write
// (VerifiedWrite::Acknowledged): the table then holds every shifted word.
bool CalibrateTemp2Table(memlink::ISensMem& sens, const snsM7310& settings,
                         double correctTemperature, int32_t caseValue, int* reached = nullptr,
                         bool* changed = nullptr, bool* complete = nullptr);
// How many words the TEMP 2 table holds.
inline constexpr int Temp2TableWords = 17;

}  // namespace ventora::Functions
