/*
 * Checks that clsErrors turns each table index into a VbError with a fixed error number and
 * Latin-1 text, and that indexes outside the table come back as error number 5.
 */
#include <gtest/gtest.h>

#include "common/clsErrors.h"

TEST(clsErrors, TableNumbersAndTexts) {
    // Each row holds the index, the expected error number and the expected text; rows 12 to 15
    // share one text under four numbers.
    const std::tuple<int, int, const char*> rows[] = {
        {0, 1203, "Mem type is not supported"},
        {1, 1100, "No connection established"},
        {2, 1101, "Elegal ID number"},
        {3, 1205, "Unknown Product"},
        {4, 1102, "Adress is not set"},
        {5, 1103, "Cant access EEPROM on this sensor"},
        {6, 32755, "Cancel was selected"},
        {7, 1104, "Adress dont exist"},
        {8, 1105, "No value"},
        {9, 1106, "This parameter can not be changed"},
        {10, 1107, "This parameter can not be masked"},
        {11, 1204, "Unknown format"},
        {12, 1200, "Communication error"},
        {13, 1201, "Communication error"},
        {14, 1202, "Communication error"},
        {15, 1000, "Communication error"},
        {16, 1108, "Command is not supported"},
        {17, 1001, "No communication with production network"},
        {18, 1109, "Value is to big for the AdrMask"},
        {19, 1110, "Object not found"},
        {20, 1206, "Error writing to EEPROM"},
        {21, 1301, "Illegal function"},
        {22, 1302, "Illegal data address"},
        {23, 1303, "Illegal data value"},
        {24, 1304, "Slave device failure"},
        {25, 1207, "Unknown EEPROM size"},
        {26, 1208, "Logger error"},
        {27, 1111, "Memtype is read only"},
    };
    // Ties the row count to clsErrors::Count, so a table that grows fails to compile until a row
    // is added here.
    static_assert(std::size(rows) == clsErrors::Count);
    for (const auto& [id, number, text] : rows) {
        try {
            clsErrors::Raise(id);
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), number) << id;
            EXPECT_EQ(e.text(), QString::fromLatin1(text)) << id;
        }
    }
}

TEST(clsErrors, IdOutsideTableIsInvalidArgument) {
    // error() returns the VbError instead of raising it; 28 is one past the last index and -1 one
    // before the first.
    EXPECT_EQ(clsErrors::error(28).number(), 5);
    EXPECT_EQ(clsErrors::error(-1).number(), 5);
}
