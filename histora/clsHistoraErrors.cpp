/*
 * Maps the three table ids to their error numbers and texts.
 */
#include "histora/clsHistoraErrors.h"

#include <array>

namespace histora {

namespace {
struct Entry {
    int number;
    const char* text;
};

// Indexed by id.
constexpr std::array<Entry, clsHistoraErrors::Count> kTable{{
    {1000, "LoggerError"},
    {2000, "Invalid filepath"},
    {8001, "Error in byte array"},
}};
}  // namespace

VbError clsHistoraErrors::error(int id) {
    // Ids outside 0 to Count - 1, such as -1 or 3, never reach the table.
    if (id < 0 || id >= Count) return VbError::invalidArgument();
    const Entry& e = kTable[static_cast<size_t>(id)];
    return VbError(e.number, QString::fromLatin1(e.text));
}

}  // namespace histora
