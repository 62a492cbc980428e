/*
 * Checks the offline memory image that a connection object hands out. It covers how cell bytes
 * combine into values under byte order and bit mask, and how stores cut or refuse values. It also
 * covers which memory type each call defaults to, the per-cell mask, lock and warning bits with
 * their clear calls, cell keys, the part byte and the frame checksum. SetUp takes the image from a
 * fresh, unconnected ISensMem; the helpers write one byte per address and read a cell's stored
 * byte directly.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "memlink/link/clsAdress.h"

namespace MEMLINK_NS::test {
namespace {

// An image of a connection that is not online: anything that would reach the
// device fails with 1100, so every test here proves it stays off the line.
class AdressLevelImage : public LinkTestBase {
protected:
    void SetUp() override {
        LinkTestBase::SetUp();
        image = sensor.AdressLevel();
    }
    // Stores each value as one byte at successive addresses with no mask; set(170, {1, 2}) puts 1
    // at 170 and 2 at 171.
    void set(int32_t adr, std::initializer_list<int> values, voMemTypes t = voEEPROM) {
        int32_t a = adr;
        for (int v : values) image->setValue(a++, 1, t, false, 0, voLSByteAtHighAdress, v);
    }
    // Needs a cell to exist at that address and type, since Cell returns null for an address never
    // written.
    uint8_t p(int32_t adr, voMemTypes t = voEEPROM) { return image->Cell(adr, t)->bteValueP; }

    ISensMem sensor;
    std::shared_ptr<clsAdressLevel> image;
};

TEST_F(AdressLevelImage, ValueComposesByByteOrder) {
    set(170, {1, 2});
    // With the least significant byte at the higher address, 170 holds the high byte: 1 * 256 + 2
    // = 258.
    EXPECT_EQ(image->Value(170, 2, voEEPROM, false, 0, voLSByteAtHighAdress), 258);
    // Reversed order: 2 * 256 + 1 = 513.
    EXPECT_EQ(image->Value(170, 2, voEEPROM, false, 0, voLSByteAtLowAdress), 513);
    // A byte order outside the known ones yields 0 rather than an error.
    EXPECT_EQ(image->Value(170, 2, voEEPROM, false, 0, static_cast<voByteOrders>(7)), 0);
}

TEST_F(AdressLevelImage, MaskedGetAndLetMoveTheBitsAndKeepTheRest) {
    set(10, {0x12, 0x34});
    // The two bytes read as 0x1234; masking with 0x0F00 gives 0x0200, and shifting it down to bit
    // 0 gives 2.
    EXPECT_EQ(image->Value(10, 2, voEEPROM, false, 0x0F00, voLSByteAtHighAdress), 2);
    // 5 goes into the mask bits only: 0x1234 becomes 0x1534, so only the byte at 10 changes.
    image->setValue(10, 2, voEEPROM, false, 0x0F00, voLSByteAtHighAdress, 5);
    EXPECT_EQ(p(10), 0x15);
    EXPECT_EQ(p(11), 0x34);
    EXPECT_FALSE(image->AdressGotValueS(10, voEEPROM));

    // 16 needs five bits but the mask has four, so the store is refused with 1109.
    EXPECT_VB_ERROR(image->setValue(10, 2, voEEPROM, false, 0x0F00, voLSByteAtHighAdress, 16),
                    1109);
    EXPECT_EQ(p(10), 0x15) << "a refused value changes nothing";
    image->setValue(10, 2, voEEPROM, false, 0x0F00, voLSByteAtHighAdress, 15);
    // 15 fills all four mask bits: 0x15 becomes 0x1F.
    EXPECT_EQ(p(10), 0x1F);
    // -1 passes the check (it is below the mask) and sets every mask bit.
    set(10, {0x12, 0x34});
    image->setValue(10, 2, voEEPROM, false, 0x0F00, voLSByteAtHighAdress, -1);
    EXPECT_EQ(p(10), 0x1F);
    EXPECT_EQ(p(11), 0x34);
    // A negative mask refuses every value.
    EXPECT_VB_ERROR(image->setValue(10, 2, voEEPROM, false, -8, voLSByteAtHighAdress, 0), 1109);
}

TEST_F(AdressLevelImage, LetCutsToTheCellAndSplitsNegativesAsTwosComplement) {
    // 300 is 0x12C; one cell keeps the low byte 0x2C = 44.
    image->setValue(20, 1, voRAM, false, 0, voLSByteAtHighAdress, 300);
    EXPECT_EQ(p(20, voRAM), 44);
    // -1 in two bytes is 0xFFFF, so both cells hold 255.
    image->setValue(30, 2, voRAM, false, 0, voLSByteAtHighAdress, -1);
    EXPECT_EQ(p(30, voRAM), 255);
    EXPECT_EQ(p(31, voRAM), 255);
    image->setValue(40, 4, voRAM, false, 0, voLSByteAtLowAdress, 0x12345678);
    EXPECT_EQ(image->Value(40, 4, voRAM, false, 0, voLSByteAtLowAdress), 0x12345678);
    // With a four-byte mask, 0xAB lands in bits 16 to 23, replacing 0x34 and leaving the other
    // three bytes as they were.
    image->setValue(40, 4, voRAM, false, 0x00FF0000, voLSByteAtLowAdress, 0xAB);
    EXPECT_EQ(image->Value(40, 4, voRAM, false, 0, voLSByteAtLowAdress), 0x12AB5678);
}

TEST_F(AdressLevelImage, ValueOverflowsLikeALong) {
    set(50, {0x80, 0, 0, 0});
    // 0x80000000 is one past the largest signed 32-bit value, so composing it fails with error 6.
    EXPECT_VB_ERROR(image->Value(50, 4, voEEPROM), 6);
    set(50, {0x7F, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(image->Value(50, 4, voEEPROM), 0x7FFFFFFF);
    // Sizes 0 and 256 fail with the same error as an overflow.
    EXPECT_VB_ERROR(image->Value(50, 0, voEEPROM), 6);
    EXPECT_VB_ERROR(image->Value(50, 256, voEEPROM), 6);
}

TEST_F(AdressLevelImage, MissingValueGoesToTheDevice) {
    // Not online: the read that the missing byte needs is refused.
    EXPECT_VB_ERROR(image->Value(65, 1), 1100);
    // The refused read leaves no value behind in the RAM cell.
    EXPECT_FALSE(image->AdressGotValueP(65, voRAM));
}

TEST_F(AdressLevelImage, DefaultMemoryTypes) {
    set(7, {9}, voEEPROM);
    // AdressGotValueP without a type checks EEPROM, where set wrote.
    EXPECT_TRUE(image->AdressGotValueP(7));
    set(8, {9}, voRAM);
    EXPECT_EQ(image->Value(8, 1), 9) << "Value looks at RAM when no type is given";
}

TEST_F(AdressLevelImage, BitSetsPerCellAndType) {
    EXPECT_EQ(image->Mask(100, voEEPROM), 0);
    EXPECT_EQ(image->Cell(100, voEEPROM), nullptr) << "a getter creates no cell";
    // MaskAll only touches existing cells, so it creates none here.
    image->MaskAll();
    EXPECT_EQ(image->Cell(100, voEEPROM), nullptr);

    // Each address keeps separate mask, lock and warning bits per memory type, so the RAM cell at
    // 100 is distinct from the EEPROM one.
    image->setMask(100, voEEPROM, 0x0F);
    image->setFileLock(100, voEEPROM, 0x30);
    image->setFileWarning(100, voEEPROM, 0xC0);
    image->setMask(100, voRAM, 0x01);
    EXPECT_EQ(image->Mask(100), 0x0F);
    EXPECT_EQ(image->FileLock(100), 0x30);
    EXPECT_EQ(image->FileWarning(100), 0xC0);
    EXPECT_EQ(image->Mask(100, voRAM), 0x01);
    EXPECT_FALSE(image->AdressGotValueP(100)) << "a bit set gives no value";

    // MaskAll now sets 255 on every existing cell, the RAM one included.
    image->MaskAll();
    EXPECT_EQ(image->Mask(100, voRAM), 255);
    // Each clear call resets only its own kind of bits: lock and warning values survive until
    // their own clears.
    image->ClearAdressMasks();
    EXPECT_EQ(image->Mask(100), 0);
    EXPECT_EQ(image->FileLock(100), 0x30);
    image->ClearFileLocks();
    EXPECT_EQ(image->FileLock(100), 0);
    EXPECT_EQ(image->FileWarning(100), 0xC0);
    image->ClearFileWarnings();
    EXPECT_EQ(image->FileWarning(100), 0);

    // Clear drops the cells themselves, not just their bits.
    image->Clear();
    EXPECT_EQ(image->Cell(100, voEEPROM), nullptr);
    EXPECT_EQ(image->Cell(100, voRAM), nullptr);
}

TEST_F(AdressLevelImage, CellKeys) {
    // A key is one letter per memory type followed by the decimal address; the coil type has no
    // letter and gives an empty key.
    EXPECT_EQ(clsAdressLevel::AdressKey(65, voRAM), "r65");
    EXPECT_EQ(clsAdressLevel::AdressKey(170, voEEPROM), "e170");
    EXPECT_EQ(clsAdressLevel::AdressKey(3, voFLASH), "f3");
    EXPECT_EQ(clsAdressLevel::AdressKey(4, voMBIR), "i4");
    EXPECT_EQ(clsAdressLevel::AdressKey(5, voMBHR), "h5");
    EXPECT_EQ(clsAdressLevel::AdressKey(6, voMBCOIL), "");
    image->setMask(170, voEEPROM, 1);
    // A cell created by a setter carries its key.
    EXPECT_EQ(image->Cell(170, voEEPROM)->strKey, "e170");
}

TEST_F(AdressLevelImage, PartLetStoresTheProgramValue) {
    image->setPart(false, 184);
    EXPECT_EQ(image->Part(), 184);
    EXPECT_FALSE(image->AdressGotValueS(65, voRAM));
}

TEST_F(AdressLevelImage, CrcCoversTheGivenSize) {
    const QByteArray frame = bytes({0xFE, 0x44, 0x01, 0x02, 0x04});
    // -1 makes CRC cover the whole frame, and the length it used comes back through the reference
    // as 5.
    int32_t size = -1;
    EXPECT_EQ(image->CRC(frame, size), 0x4748);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(image->CRC(frame), 0x4748);
    // An empty range gives 65535.
    EXPECT_EQ(image->CRC(frame, 0), 65535);
    // A size past the frame's end fails with error 9.
    EXPECT_VB_ERROR(image->CRC(frame, 6), 9);
}

}  // namespace
}  // namespace MEMLINK_NS::test
