#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ventora/engine/Co2Model.h"

// The 17-point CO2 linearisation tables of the older devices and the count
// words stored against them. Point i of a table belongs to the count 4096·i:
// count 61440 (point 15) is zero concentration, count 0 the top of the range.
// Points hold concentration + 5000 on platforms 5, 6 and 61. A table lives in
// the EEPROM image: platform 5 at 34·t (computed from the product definition,
// never read from the device), platforms 6 and 61 at 308 + 34·t (predefined
// block 32 + t), platform 7 at 512 + 34·t.
namespace ventora {

inline constexpr int TablePoints = 17;
using Co2TablePoints = std::array<float, TablePoints>;

// The table of a model whose range ends at Tmax, by bisection on each count;
// nothing when A, B and C are all 0. An arithmetic failure (F(Tmax) = 1, an
// exponential out of range) is a VbError. Yields at every bisection step.
std::optional<Co2TablePoints> ComputeCO2Table(const Co2Model& model, float tmax);

// Computes a table and stores it as table `table` of the EEPROM image
// (platforms 5, 6 and 61; nothing is stored elsewhere). False when A, B and C
// are all 0 or the arithmetic fails.
bool BuildCO2Table(uint8_t table, float A, float B, float C, float D, float E, float Tmax);

// A point as the image holds it; on platforms 6, 61 and 7 the table is read
// from the device first when its cells are not valid (the outcome shows in
// StatusText). 0 on other platforms.
float GetTablePoint(double table, double point);
// The EEPROM image cell of point 0 of a table on the connected platform (the
// table's 34 bytes follow it); none on a platform without tables.
std::optional<int> TableFirstCell(double table);
// Stores a point into the image; nothing is sent.
void SetTablePoint(double table, double point, float value);

// Value in the table's scale → count 0..65536 (65535 when no segment
// brackets the value); count → value 0..65535. Errors give 0.
float ValueToCount(double table, double value);
float CountToValue(double table, double count);

// The value of gas channel n's target word (gain corrected); 0 on failure
// and on platforms other than 5, 6 and 61.
float TargetWordValue(uint8_t n);
// The word, before it is stored, that SetTargetWordValue makes of value;
// none where it stores nothing.
std::optional<double> TargetWordFor(uint8_t n, float value);
// Stores value as gas channel n's target word in the image. Nothing is
// stored when the gain is unknown (0) or, on platform 5, StatusText is set.
void SetTargetWordValue(uint8_t n, float value);
// The value of gas channel n's sample word (zero and gain corrected;
// platforms 6 and 61), the word read from the device first with readFirst.
float SampleWordValue(uint8_t n, bool readFirst);
// Stores value as gas channel n's sample word; nothing when the zero word is
// 0 or StatusText is set.
void SetSampleWordValue(uint8_t n, float value);

}  // namespace ventora
