#include "TransmitterDevice.h"

#include "ventora/engine/MemoryImages.h"

using namespace ventora;

TransmitterMemory memoryOf(const Transmitter& t) {
    TransmitterMemory m;
    auto& e = m.eeprom;
    e[32] = 7;              // network ID
    e[50] = 11 | (2 << 4);  // display: CO2, Temp
    e[51] = 13 | (6 << 4);  // display: Error, RH
    e[90] = t.e90;
    e[98] = kFittedStandard;
    e[158] = kNoCO;
    e[165] = t.e165;
    e[173] = t.e173;
    // Case bytes: offset flag (bit 7), unit (bits 2..4), decimals (bits 0..1).
    for (int ch : {0, 1, 9, 10}) e[218 + ch] = (5 << 2) | 0;  // %
    for (int ch : {2, 3}) e[218 + ch] = 0x80 | (1 << 2) | 3;  // C, one decimal, offset
    for (int ch : {6, 7}) e[218 + ch] = (5 << 2) | 0;         // %
    for (int ch : {11, 12}) e[218 + ch] = (4 << 2) | 0;       // ppm
    // Functions P1..P6 on CO2 (input byte 9), A 400, B 1400; sign flags on
    // P4 and P6 (only they have signed shapes), slope flags on P1..P3.
    for (int i = 0; i < 6; ++i) {
        const int base = 106 + 5 * i;
        e[base] = 9;
        e[base + 1] = (400 >> 8) | (i == 3 || i == 5 ? 0x80 : 0);
        e[base + 2] = 400 & 0xFF;
        e[base + 3] = (1400 >> 8) | (i < 3 ? 0x80 : 0);
        e[base + 4] = 1400 & 0xFF;
    }
    // Outputs: P1 and P6 to output 0; output 1 digital with SW1; output 2
    // TMO and inverted; integration times 4, 8, 16, 32 s; baselines.
    e[138] = 0x01;
    e[139] = 128;
    e[140] = 0x80 | 1;
    e[141] = 0x40 | 0x20 | 0x02;
    e[142] = 135;
    e[143] = 0x20 | 2;
    e[144] = 0x04;
    e[145] = 180;
    e[146] = 0x40 | 0x10 | 3;
    e[147] = 0x08;
    e[148] = 122;
    // The VAV controller keeps its limits in the VAV output's baseline (Out 1
    // with &HDE, Out 2 with &HDF) and that byte: Output Max 100 %, Min 10 %.
    if (t.variant == 1) {
        e[t.config == 0xDF ? 142 : 139] = 128;
        e[148] = 135;
    }
    e[149] = 4;
    e[96] = 64;          // SW2 level 50 %
    e[136] = 0x80 | 25;  // SW1 level -20 %
    e[137] = 0x80 | 10;  // 10 minutes
    // Set points: temperature 21.5 C (cells 0/1 and 6/7), CO2 800 ppm.
    for (int sp : {0, 6}) {
        e[sp] = (5000 + 215) >> 8;
        e[sp + 1] = (5000 + 215) & 0xFF;
    }
    e[18] = (5000 + 800) >> 8;
    e[19] = (5000 + 800) & 0xFF;
    m.ram[65] = t.config;
    // Live values: outputs 0, 1 at RAM 364..367, channels 2.. at RAM 12 + 2(c - 2).
    auto word = [&m](int address, int value) {
        m.ram[static_cast<size_t>(address)] = static_cast<std::uint8_t>(value >> 8);
        m.ram[static_cast<size_t>(address + 1)] = static_cast<std::uint8_t>(value & 0xFF);
    };
    word(364, 55);
    word(366, 66);
    word(12, 5000 + 234);   // Temp 23.4
    word(12 + 2 * 4, 45);   // RH 45
    word(12 + 2 * 7, 45);   // Out 3
    word(12 + 2 * 8, 12);   // Out 4
    word(12 + 2 * 9, 612);  // CO2
    m.ram[34] = 3;          // error byte
    return m;
}

void loadImages(const TransmitterMemory& m) {
    for (size_t a = 0; a < m.eeprom.size(); ++a) {
        EEImage[a] = m.eeprom[a];
        EEShadow[a] = m.eeprom[a];
        EEValid[a] = true;
    }
    RAMImage[65] = m.ram[65];
    RAMValid[65] = true;
}

void loadDevice(emu::DeviceMemory& device, const TransmitterMemory& m) {
    device.setEeprom(0, std::vector<std::uint8_t>(m.eeprom.begin(), m.eeprom.end()));
    device.setRam(0, std::vector<std::uint8_t>(m.ram.begin(), m.ram.end()));
}

emu::DeviceProfile profileOf(const Transmitter& t) {
    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(t.config);
    profile.eepromSize = 512;
    return profile;
}

std::string caseName(const Transmitter& t) {
    return t.name;
}
