#pragma once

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

    // The table's byte at an address for a configuration byte (&HDF's
    // column for &HDF, else &HDE's); 0 for an address the table leaves out.
    static uint8_t defaultOf(int address, uint8_t configByte);

    // The VAV output's baseline cell, 139 (Out 1) or 142 (Out 2).
    static std::optional<int> baselineCell(uint8_t configByte);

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
    // The percent is first limited to the output's 0..100. Nothing for a
    // configuration byte without a VAV output.
    static std::optional<TestWrite> testWrite(uint8_t configByte, float percent);
    static void applyToImage(const TestWrite& write);
};

}  // namespace ventora::transmitter
