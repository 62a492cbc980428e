/*
 * Reads and writes the CO2 TWA monitor's settings directly in the shared RAM image, cell by cell,
 * using the cell layout and alarm-row table of Co2TwaMap.h. A typed level becomes two thresholds
 * through the row's offsets. Each threshold is split into a 15-bit high/low cell pair, and the
 * high cell's bit 7 is kept. Bit fields are read from the float cells through bitsOf. Row 0's
 * channel depends on the TWA choice stored at that moment, so converting code must ask
 * LevelChannel again after that cell changes.
 */
#include "ventora/sensors/co2twa/Co2TwaMap.h"

#include <algorithm>

#include "common/VbMath.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ImageCells.h"
#include "ventora/engine/MemoryImages.h"

namespace ventora::co2twa {

using ImageCells::bitsOf;

namespace {

// clang-format off
constexpr std::array<const char*, DisplayModeCount> kDisplayModes{
    "Off", "TEMP", "CO2", "TEMP + CO2", "AN1 + AN2 + ID"};
constexpr std::array<const char*, DisplayModeCount> kDisplayModesTwa{
    "Off", "CO2 TWA", "CO2", "CO2 TWA + CO2", "AN1 + AN2 + ID"};
// clang-format on

int64_t cellBits(int cell) {
    return bitsOf(RAMImage[static_cast<size_t>(cell)]);
}

}  // namespace

QString DisplayModeCaption(int mode, bool twaStored) {
    if (mode < 0 || mode >= DisplayModeCount) return {};
    return QLatin1String(twaStored ? kDisplayModesTwa[mode] : kDisplayModes[mode]);
}

bool TwaStored() {
    return RAMImage[AlarmRowsCell] == TwaChoice;
}

int LevelChannel(int row) {
    if (row == 0 && TwaStored()) return TwaChannel;
    return AlarmRows[static_cast<size_t>(row)].channel;
}

int UnitChannel(int row) {
    if (row == 0) return LevelChannel(row);
    return AlarmRows[static_cast<size_t>(row)].unitChannel;
}

Thresholds ThresholdsOf(int row, float level) {
    const AlarmRow& r = AlarmRows[static_cast<size_t>(row)];
    return {level + static_cast<float>(r.firstOffset), level + static_cast<float>(r.secondOffset)};
}

float ShownThreshold(int row) {
    const AlarmRow& r = AlarmRows[static_cast<size_t>(row)];
    // The row's table entry picks which of its two thresholds the window shows; the other is only
    // ever written through StoreLevel.
    const int high = r.showsFirst ? FirstThresholdCellOf(row) : SecondThresholdCellOf(row);
    // High cell bits 0..6 times 256 plus the low cell: a high cell of 0x93 with a low cell of 16
    // gives 19 * 256 + 16 = 4880, with bit 7 ignored.
    return static_cast<float>((cellBits(high) & 0x7F) * 256) +
           RAMImage[static_cast<size_t>(high + 1)];
}

void StoreThreshold(int highCell, float threshold) {
    const int64_t flag = cellBits(highCell) & 0x80;
    // HiByte limits the threshold first, so LoByte sees the limited value.
    const uint8_t high = Common::HiByte(threshold);
    const uint8_t low = Common::LoByte(threshold);
    // Bit 7 of the old high cell is added back so only the threshold bits change; the new high
    // byte's own bit 7 is masked off.
    RAMImage[static_cast<size_t>(highCell)] = static_cast<float>(flag + (high & 0x7F));
    RAMImage[static_cast<size_t>(highCell + 1)] = static_cast<float>(low);
}

void StoreLevel(int row, float level) {
    const Thresholds t = ThresholdsOf(row, level);
    StoreThreshold(FirstThresholdCellOf(row), t.first);
    StoreThreshold(SecondThresholdCellOf(row), t.second);
}

LevelWords LevelEnds(int row) {
    const AlarmRow& r = AlarmRows[static_cast<size_t>(row)];
    constexpr int kHighestThreshold = 0x7FFF;
    // The levels whose two thresholds both stay within 0..0x7FFF: row 0 (offsets -10 and 0) gives
    // 10 to 32767, row 3 (offsets 0 and 100) gives 0 to 32667.
    return {-std::min(r.firstOffset, r.secondOffset),
            kHighestThreshold - std::max(r.firstOffset, r.secondOffset)};
}

bool RelayChosen(int row) {
    return (cellBits(RelayCell) >> row) & 1;
}

void SetRelayChosen(int row, bool on) {
    const int64_t bit = int64_t{1} << row;
    // 255 - bit clears only this row's bit among the low eight and drops anything above them; for
    // row 2 the mask is 251.
    const int64_t kept = cellBits(RelayCell) & (255 - bit);
    RAMImage[RelayCell] = static_cast<float>(kept + (on ? bit : 0));
}

bool RowInAlarm(int row) {
    return (cellBits(AlarmStateCell) >> row) & 1;
}

bool CentralUnitTempAlarmEnabled() {
    return (cellBits(CentralUnitCell) & 0x80) != 0;
}

std::optional<int> DisplayModeItem() {
    const float mode = RAMImage[DisplayModeCell];
    // Only a whole number from 0 to 4 names an item: 2.5 or 7 yields nothing, so the caller shows
    // the raw number instead.
    if (mode != vb::Int(mode) || mode < 0 || mode >= DisplayModeCount) return std::nullopt;
    return static_cast<int>(mode);
}

}  // namespace ventora::co2twa
