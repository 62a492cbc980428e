/*
 * Turns an internal error id into the VbError that callers throw. The id picks a row of a fixed
 * table, and the row's public number goes into the error. The error text is the row's text, one
 * blank and the caller's detail. Raise in the header throws whatever error builds.
 */
#include "trimkit/clsErrors.h"

namespace TRIMKIT_NS {

namespace {

struct ErrorRow {
    int id;
    int number;
    const char* text;
};

// clang-format off
constexpr ErrorRow kErrors[] = {
    // id  number  text
    {0,    1000,   "Procedure not found"},
    {1,    32755,  "Cancel was selected"},
    {2,    1001,   "Unknown channel"},
    {3,    1002,   "Cant calibrate this sensot type"},
    {4,    1003,   "DB is locked"},
    {5,    1004,   "Sensor definition file not found"},
    {6,    1005,   "Span gas not set"},
    {7,    1006,   "Preassure not set"},
    {8,    1007,   "COdivider to high"},
    {9,    1008,   "COdivider to low"},
    {10,   1009,   "RH offset not set"},
    {11,   1010,   "RH slope not set"},
    {12,   1011,   "Input value is to high or to low"},
    {13,   1012,   "Zero is to high or to low"},
    {14,   1013,   "AH comp factor is to high or to low"},
    {15,   1014,   "Table value is to high or to low"},
    {16,   1015,   "No reaktion in CO old after heater change"},
    {17,   1016,   "Cant calibrate heater"},
    {18,   1017,   "To low signal"},
};
// clang-format on

static_assert(std::size(kErrors) == clsErrors::Count);

}  // namespace

VbError clsErrors::error(int id, const QString& msg) {
    if (id < 0 || id >= Count) return VbError::invalidArgument();
    // The table is indexed by position and the id column is never read, so each row must sit at
    // the index its id names. The static_assert only checks the row count.
    const ErrorRow& row = kErrors[id];
    return VbError(row.number, QString::fromUtf8(row.text) + QLatin1Char(' ') + msg);
}

}  // namespace TRIMKIT_NS
