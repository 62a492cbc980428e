/*
 * Turns a clsErrors::Id into the VbError it stands for through a constant table in id order. An
 * entry's position must therefore match its enum value. Several ids share the text "Communication
 * error" but keep distinct numbers.
 */
#include "common/clsErrors.h"

#include <array>

namespace {
struct Entry {
    int number;
    const char* text;
};

// Indexed by id.
constexpr std::array<Entry, clsErrors::Count> kTable{{
    {1203, "Mem type is not supported"},
    {1100, "No connection established"},
    {1101, "Elegal ID number"},
    {1205, "Unknown Product"},
    {1102, "Adress is not set"},
    {1103, "Cant access EEPROM on this sensor"},
    {32755, "Cancel was selected"},
    {1104, "Adress dont exist"},
    {1105, "No value"},
    {1106, "This parameter can not be changed"},
    {1107, "This parameter can not be masked"},
    {1204, "Unknown format"},
    {1200, "Communication error"},
    {1201, "Communication error"},
    {1202, "Communication error"},
    {1000, "Communication error"},
    {1108, "Command is not supported"},
    {1001, "No communication with production network"},
    {1109, "Value is to big for the AdrMask"},
    {1110, "Object not found"},
    {1206, "Error writing to EEPROM"},
    {1301, "Illegal function"},
    {1302, "Illegal data address"},
    {1303, "Illegal data value"},
    {1304, "Slave device failure"},
    {1207, "Unknown EEPROM size"},
    {1208, "Logger error"},
    {1111, "Memtype is read only"},
}};
}  // namespace

VbError clsErrors::error(int id) {
    // The bounds check comes before the index because std::array's operator[] does not check. An
    // id outside 0..Count-1 therefore yields error 5 instead of reading past the table.
    if (id < 0 || id >= Count) return VbError::invalidArgument();
    const Entry& e = kTable[static_cast<size_t>(id)];
    return VbError(e.number, QString::fromLatin1(e.text));
}
