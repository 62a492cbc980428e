/*
 * Holds the VAV controller's default EEPROM bytes in two columns, one per configuration byte, and
 * the cells a direct output test touches. GetInitSetVAV copies a whole column into EEImage, and
 * defaultOf looks up a single byte. testWrite works out which cells a test clears and which
 * baseline byte it stores; applyToImage then puts that into EEImage. Only 0xDE and 0xDF have a VAV
 * output. Other bytes give false or nothing, except in defaultOf.
 */
#include "ventora/sensors/transmitter/model/VavDefaults.h"

#include <algorithm>

#include "ventora/engine/MemoryImages.h"
#include "ventora/sensors/transmitter/CellEncodings.h"

namespace ventora::transmitter {

// Built once and searched by linear scan, so the address order matters only to readers.
const std::vector<VavDefaults::Row>& VavDefaults::table() {
    // clang-format off
    // address, &HDE, &HDF; addresses 24..31 are 0 in both.
    static const std::vector<Row> rows{
        {  0,  19,  28},
        {  1, 136,  32},
        {  2, 127, 127},
        {  3, 255, 255},
        {  4,   0,   0},
        {  5,   6,   1},
        {  6,  28,  19},
        {  7,  32, 136},
        {  8, 127, 127},
        {  9, 255, 255},
        { 10,   0,   0},
        { 11,   0,   6},
        { 12,  19,  19},
        { 13, 136, 136},
        { 14, 127, 127},
        { 15, 255, 255},
        { 16,   0,   0},
        { 17,   6,   6},
        { 18,  22,  22},
        { 19, 168, 168},
        { 20, 127, 127},
        { 21, 255, 255},
        { 22,   0,   0},
        { 23,   9,   9},
        { 24,   0,   0},
        { 25,   0,   0},
        { 26,   0,   0},
        { 27,   0,   0},
        { 28,   0,   0},
        { 29,   0,   0},
        { 30,   0,   0},
        { 31,   0,   0},
        {106,   8,   8},
        {107,  60,  60},
        {108, 125, 125},
        {109, 191, 191},
        {110, 172, 172},
        {111,   0,   0},
        {112,  19,  19},
        {113, 136, 136},
        {114, 147, 147},
        {115, 136, 136},
        {116,   0,   0},
        {117,  19,  19},
        {118, 136, 136},
        {119, 147, 147},
        {120, 136, 136},
        {121,   9,   9},
        {122,  19,  19},
        {123, 136, 136},
        {124, 148, 148},
        {125,  80,  80},
        {126,   0,   1},
        {127,  19,  19},
        {128, 136, 136},
        {129, 147, 147},
        {130, 236, 236},
        {131,   8,   8},
        {132,   0,   0},
        {133,   0,   0},
        {134, 191, 191},
        {135, 172, 172},
        {136,   0,   0},
        {137,   0,   0},
        {138,   0,  16},
        {139, 128, 128},
        {140, 128,   0},
        {141,  16,   0},
        {142, 128, 128},
        {143,   0, 128},
        {144,  65,  65},
        {145, 192, 192},
        {146,   0,   0},
        {147,   8,   8},
        {148, 128, 128},
        {149,   0,   0},
    };
    // clang-format on
    return rows;
}

bool VavDefaults::GetInitSetVAV(uint8_t configByte) {
    if (configByte != ConfigVavOnOut1 && configByte != ConfigVavOnOut2) return false;
    // Addresses absent from the table keep their current EEImage bytes.
    for (const Row& row : table())
        EEImage[row.address] = configByte == ConfigVavOnOut1 ? row.vavOnOut1 : row.vavOnOut2;
    return true;
}

uint8_t VavDefaults::defaultOf(int address, uint8_t configByte) {
    for (const Row& row : table())
        if (row.address == address)
            return configByte == ConfigVavOnOut2 ? row.vavOnOut2 : row.vavOnOut1;
    return 0;
}

std::optional<int> VavDefaults::baselineCell(uint8_t configByte) {
    if (configByte == ConfigVavOnOut1) return 139;
    if (configByte == ConfigVavOnOut2) return 142;
    return std::nullopt;
}

std::optional<VavDefaults::TestWrite> VavDefaults::testWrite(uint8_t configByte, float percent) {
    TestWrite w{};
    if (configByte == ConfigVavOnOut1) {
        // The Out 1 block starts at 138, with 138 and 140 cleared and 139 taking the baseline. The
        // Out 2 block starts at 140, with 141 and 143 cleared and 142 taking the baseline.
        w = {138, 138, 140, 139, 0, 0};
    } else if (configByte == ConfigVavOnOut2) {
        w = {140, 141, 143, 142, 0, 0};
    } else {
        return std::nullopt;
    }
    // Clamped first, so 120 stores the byte for 100; shown is read back from the byte and can
    // differ from the typed percent.
    w.baselineByte = static_cast<uint8_t>(BaselineByte(std::clamp(percent, 0.0f, 100.0f)));
    w.shown = BaselineValue(w.baselineByte);
    return w;
}

void VavDefaults::applyToImage(const TestWrite& write) {
    // Only these three cells are written; firstAddress and shown are not used here.
    EEImage[write.clearedFirst] = 0;
    EEImage[write.clearedSecond] = 0;
    EEImage[write.baselineCell] = write.baselineByte;
}

}  // namespace ventora::transmitter
