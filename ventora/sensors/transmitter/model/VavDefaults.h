#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The VAV controller (variant 1) is configured as a whole: every commit of
// its panel starts again from a fixed table of device settings, then applies
// the panel's maximum and minimum. Which analogue output carries the VAV
// control depends on the firmware's configuration byte.
namespace ventora::transmitter {

inline constexpr uint8_t ConfigVavOnOut1 = 0xDE;
inline constexpr uint8_t ConfigVavOnOut2 = 0xDF;

class VavDefaults {
public:
    struct Row {
        int address;
        uint8_t vavOnOut1;  // configuration byte &HDE
        uint8_t vavOnOut2;  // configuration byte &HDF
    };
    // The defaults by EEPROM address, in address order.
    static const std::vector<Row>& table();

    // GetInitSetVAV: the table into EEImage for &HDE or &HDF; any other
    // configuration byte writes nothing (and gives false).
    static bool GetInitSetVAV(uint8_t configByte);

    // The VAV output's baseline cell, 139 (Out 1) or 142 (Out 2).
    static std::optional<int> baselineCell(uint8_t configByte);

    // The cells the panel's maximum and minimum (percent of the VAV output)
    // derive. Both are first limited to 0..100 and the minimum to at most the
    // maximum; equal limits give the largest span the 15-bit word holds.
    struct Limits {
        float maximum;
        float minimum;
    };
    struct LimitCells {
        uint8_t baselineByte;  // into baselineCell()
        uint8_t minimumByte;   // EEPROM 148
        uint8_t spanHigh;      // EEPROM 124, slope flag set
        uint8_t spanLow;       // EEPROM 125
    };
    static LimitCells limitCells(Limits limits);
    // What the panel shows back from the baseline byte and the minimum byte.
    static Limits shownLimits(float baselineByte, float minimumByte);
    // The limit cells into EEImage (the baseline only for &HDE and &HDF).
    static void storeLimits(Limits limits, uint8_t configByte);

    // The direct test of the VAV output: its two routing bytes cleared so that
    // only the baseline drives it, and the baseline set to the typed percent.
    struct TestWrite {
        int firstAddress;  // of the 4-byte block written
        int clearedFirst;
        int clearedSecond;
        int baselineCell;
        uint8_t baselineByte;
        int shown;  // the whole percentage the byte really holds
    };
    // Nothing for a configuration byte without a VAV output.
    static std::optional<TestWrite> testWrite(uint8_t configByte, float percent);
    static void applyToImage(const TestWrite& write);
    // The marker line's first-end height beside the box the test came from.
    static int markerY1(bool isMaximum) { return isMaximum ? 270 : 660; }
};

}  // namespace ventora::transmitter
