/*
 * Turns a platform-7 status byte into the status row's text and its colour choice. Both functions
 * walk the same seven-entry mask table, so a bit the table lacks, such as 0x02, counts for
 * neither: a byte of 0x02 reads "OK" and is ok.
 */
#include "ventora/sensors/p61/P7Status.h"

#include <QStringList>
#include <array>

namespace ventora::p61 {

namespace {

struct StatusBit {
    int mask;
    const char* text;
};
// clang-format off
constexpr std::array<StatusBit, StatusConditionCount> kStatusBits{{
    {0x01, "FatalError "},
    {0x04, "Algorithm error "},
    {0x08, "Output error "},
    {0x10, "Selfdiagnostic error "},
    {0x20, "Out of range "},
    {0x40, "Memory error "},
    {0x80, "Warming up "},
}};
// clang-format on

}  // namespace

// Example: 0x81 gives "FatalError " and "Warming up " on two lines; each text keeps its trailing
// space.
QString StatusByteText(int statusByte) {
    QStringList lines;
    for (const StatusBit& bit : kStatusBits)
        if (statusByte & bit.mask) lines << QLatin1String(bit.text);
    return lines.isEmpty() ? QStringLiteral("OK") : lines.join(QLatin1Char('\n'));
}

bool StatusByteIsOk(int statusByte) {
    for (const StatusBit& bit : kStatusBits)
        if (statusByte & bit.mask) return false;
    return true;
}

}  // namespace ventora::p61
