/*
 * Turns the library's internal error ids into the public error number and text, using a fixed
 * table that is searched by id.
 */
#include "setstore/clsErrors.h"

#include <array>

namespace SETSTORE_NS {

namespace {

struct ErrorRow {
    int id;
    int number;
    const char* text;
};

// clang-format off
constexpr std::array<ErrorRow, clsErrors::Count> kErrors{{
    {0, 1301,  "No mask found"},
    {1, 32755, "Cancel was selected"},
    {2, 1302,  "Unknown file package type"},
    {3, 1303,  "This file cant be used on this sensor"},
    {4, 1304,  "SerialNo mismatch"},
}};
// clang-format on

}  // namespace

// Matches on the row's id field rather than its position, so the rows may be in any order; an id
// found in no row yields VbError::invalidArgument().
VbError clsErrors::error(int id) {
    for (const ErrorRow& row : kErrors)
        if (row.id == id) return VbError(row.number, QString::fromLatin1(row.text));
    return VbError::invalidArgument();
}

}  // namespace SETSTORE_NS
