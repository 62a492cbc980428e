#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// How the M7310 central unit's settings cells become the window's box texts
// and back: alarm levels by the channel's case byte, the weight levels above
// the hysteresis, the display sequence, the temperature unit and the choice
// of output P0. Pure functions, so every rule can be checked without a unit.
//
// A unit whose cells hold what no box can show (an erased unit, all 0xFF)
// still opens: each box shows what it can, and a box the technician left
// alone gives back the cell it was filled from.
namespace ventora::M7310Exchange {

// A number as the window shows it: up to 15 significant digits, no trailing
// zeros, the system's decimal separator.
QString NumberText(double value);

// An alarm level cell (a 16-bit word, read signed) as its box shows it.
QString LevelText(int32_t raw, int32_t caseValue);
// A level box's text as the cell's word (negatives as their two's
// complement); nothing when no 16-bit cell can hold it. The text is read as
// Common::ParseNumber reads it; error 6 beyond 32 bits.
std::optional<int32_t> LevelWord(const QString& text, int32_t caseValue);

// A weight alarm cell holds the level above the hysteresis.
QString WeightLevelText(int32_t raw, int32_t hysteresis, int32_t caseValue);
struct WeightLevel {
    std::optional<int32_t> word;  // nothing when no 16-bit cell can hold it
    bool belowZero;               // a level below zero was typed: the cell gets
                                  // the hysteresis and the box shows "0"
};
WeightLevel WeightLevelWord(const QString& text, int32_t hysteresis, int32_t caseValue);

// A display-sequence step's channel number as its label shows it: the
// channel's name, nothing for 0 (no step), and the bare number for a
// number this program has no name for, so the step can be written back as
// the unit holds it.
QString DisplayText(int32_t channel);
// The channel number a label's text stands for: the inverse of DisplayText.
// Any other text gives the length of the name list, as a name not found does.
int32_t DisplayChannel(const QString& text);

// The unit field (bits 2-4) of a temperature case byte, as the unit's
// case-unit cells take it.
int32_t TemperatureUnit(int32_t caseValue);

// Output P0: whether the cell means TWA CO2, and the cell to write for the
// box: the cell as held when the box still says what was read from it,
// else the value of the ticked choice.
bool TwaOnP0(int32_t cell);
int32_t P0Cell(bool twaTicked, int32_t held);

// A temperature shown by the case byte fromCase as the case byte toCase
// shows it: the text stands for the raw value a send would write, and that
// value is shown in the new unit at the channel's decimals, so a switch
// there and back gives the text again. A text beyond every 16-bit cell is
// converted arithmetically, to 2 decimals halves to even. Error 13 for a
// text that is no number.
QString ConvertedTemperature(const QString& text, int32_t fromCase, int32_t toCase);

}  // namespace ventora::M7310Exchange
