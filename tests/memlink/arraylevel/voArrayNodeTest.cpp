/*
 * Tests single voArrayNode cells over an offline image: how a value is read from its bytes by byte
 * order and address mask, how a masked write keeps the other bits, and which errors a group
 * raises. Mask and FileLock are checked as separate per-byte flag arrays compared against the
 * cell's own mask, with results as a FlagState of true, false or a number of bits. Each test
 * writes the image with poke or setMask first, then makes a cell on a fresh collection with cell.
 */
#include "ArrayLevelTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// Cells over an offline memory image of a platform-6 device (512 bytes of
// EEPROM, no map of its own).
class voArrayNodeTest : public ArrayLevelTest {
protected:
    void SetUp() override {
        ArrayLevelTest::SetUp();
        identify(kPartP6);
        root = std::make_shared<voArrayNodes>();
    }
    std::shared_ptr<voArrayNode> cell(int32_t adr, int32_t bytes, uint8_t order = 0,
                                      int32_t mask = 0, uint8_t memType = voEEPROM) {
        // m_count numbers the names Cell1, Cell2 and so on, so every cell gets a distinct key in a
        // collection that refuses a key twice.
        return root->Add(QStringLiteral("Cell%1").arg(++m_count), adr, bytes, memType, order, mask);
    }
    void flags(int32_t adr, std::initializer_list<int> bytes) {
        // Writes one flag byte per address, starting at adr.
        for (int b : bytes) image->setMask(adr++, voEEPROM, static_cast<uint8_t>(b));
    }
    std::shared_ptr<voArrayNodes> root;

private:
    int m_count = 0;
};

TEST_F(voArrayNodeTest, ValueComposesByByteOrderAndMask) {
    poke(voEEPROM, 170, {0x01, 0x02});
    poke(voEEPROM, 200, {0x39, 0x30, 0x00});
    poke(voEEPROM, 210, {0x53});
    // Order 0 puts the first byte high, so 0x0102 = 258. Order 1 puts it low, so 0x0201 = 513.
    EXPECT_EQ(cell(170, 2, 0)->Value(), 258);
    EXPECT_EQ(cell(170, 2, 1)->Value(), 513);
    // Three bytes, first byte low: 0x003039 = 12345.
    EXPECT_EQ(cell(200, 3, 1)->Value(), 12345);
    // The masked bits are shifted down: 0x53 & 0x0F = 3, and 0x53 & 0xF0 = 0x50 reads as 5.
    EXPECT_EQ(cell(210, 1, 0, 0x0F)->Value(), 3);
    EXPECT_EQ(cell(210, 1, 0, 0xF0)->Value(), 5);
}

TEST_F(voArrayNodeTest, SettingAMaskedCellChangesOnlyItsBits) {
    poke(voEEPROM, 220, {0x12, 0x34});
    const auto nibble = cell(220, 2, 0, 0x0F00);
    // The word reads 0x1234 and the mask covers 0x0F00, so 5 goes into that nibble to give 0x1534.
    // Byte 221 stays as it was.
    nibble->setValue(5);
    EXPECT_EQ(peek(voEEPROM, 220), 0x15);
    EXPECT_EQ(peek(voEEPROM, 221), 0x34);
    // 16 needs more than the four bits under the mask.
    EXPECT_VB_ERROR(nibble->setValue(16), 1109);
}

TEST_F(voArrayNodeTest, GroupHasNoValueAndCannotBeChangedOrMasked) {
    const auto group = root->Add(QStringLiteral("Group"));
    // A name alone makes a group with no bytes. Value and every setter raise errors, while both
    // flag getters return an empty state.
    EXPECT_VB_ERROR(group->Value(), 1105);
    EXPECT_VB_ERROR(group->setValue(1), 1106);
    EXPECT_VB_ERROR(group->setMask(true), 1107);
    EXPECT_VB_ERROR(group->setFileLock(false), 1107);
    EXPECT_TRUE(group->Mask().isEmpty());
    EXPECT_TRUE(group->FileLock().isEmpty());
}

TEST_F(voArrayNodeTest, ValueWithoutADeviceReportsTheLinkError) {
    // No byte has been written at 300 in the image, and reading it raises 1100.
    EXPECT_VB_ERROR(cell(300, 1)->Value(), 1100);
}

TEST_F(voArrayNodeTest, MaskGetComparesTheFlagBytesWithTheCellsMask) {
    struct Case {
        int32_t bytes;
        uint8_t order;
        int32_t adrMask;
        std::initializer_list<int> flagBytes;  // in address order
        FlagState expected;
    } cases[] = {
        {2, 0, 0, {255, 0}, FlagState::number(0)},
        {2, 0, 0, {255, 255}, FlagState::fromBool(true)},
        {2, 0, 0, {0, 0}, FlagState::fromBool(false)},
        {2, 1, 0, {255, 255}, FlagState::fromBool(true)},
        {1, 0, 0x70, {0x30}, FlagState::number(0x30)},
        {1, 0, 0x70, {0x7F}, FlagState::fromBool(true)},
        {1, 0, 0x70, {0x8F}, FlagState::fromBool(false)},
        {2, 0, 0x0F00, {0x03, 0xFF}, FlagState::number(0x0300)},
        {2, 1, 0x0F00, {0xFF, 0x03}, FlagState::number(0x0300)},
        {3, 1, 0, {255, 255, 255}, FlagState::fromBool(true)},
        {3, 0, 0, {0, 0, 1}, FlagState::number(0)},
    };
    int32_t adr = 0;
    for (const Case& c : cases) {
        // Cases start at 4 and sit 4 bytes apart. A cell spans at most 3 bytes, so no case's bytes
        // overlap the next.
        adr += 4;
        flags(adr, c.flagBytes);
        // When every flag bit under the mask is set, the result is true, and when every one is
        // clear it is false. A mix gives the set bits, combined by byte order like a value: {0x03,
        // 0xFF} first-high is 0x03FF, masked to 0x0300. With no mask, a mix reads as number 0.
        EXPECT_EQ(cell(adr, c.bytes, c.order, c.adrMask)->Mask(), c.expected) << "case at " << adr;
    }
}

TEST_F(voArrayNodeTest, MaskLetTouchesOnlyTheBitsUnderTheCellsMask) {
    struct Case {
        int32_t bytes;
        uint8_t order;
        int32_t adrMask;
        int before;
        int32_t value;
        std::initializer_list<int> after;  // in address order
    } cases[] = {
        {1, 0, 0x70, 0x00, -1, {0x70}},
        {1, 0, 0x70, 0x8F, -1, {0xFF}},
        {1, 0, 0x70, 0x8F, 0, {0x8F}},
        {1, 0, 0x70, 0xFF, 0, {0x8F}},
        {1, 0, 0x70, 0x00, 0x50, {0x50}},
        {1, 0, 0x70, 0x00, 0x05, {0x00}},
        {2, 0, 0, 0x00, -1, {0xFF, 0xFF}},
        {2, 0, 0x0F00, 0x00, 0x0300, {0x03, 0x00}},
        {2, 1, 0x0F00, 0x00, 0x0300, {0x00, 0x03}},
    };
    int32_t adr = 100;
    for (const Case& c : cases) {
        adr += 4;
        for (int k = 0; k < c.bytes; ++k) {
            image->setMask(adr + k, voEEPROM, static_cast<uint8_t>(c.before));
        }
        // -1 sets every bit under the mask and 0 clears them. Another value writes only its bits
        // under the mask, so 0x05 under 0x70 sets nothing. Bits outside the mask keep their state,
        // so 0x8F with -1 becomes 0xFF.
        cell(adr, c.bytes, c.order, c.adrMask)->setMask(c.value);
        int k = 0;
        for (int expected : c.after) {
            EXPECT_EQ(image->Mask(adr + k, voEEPROM), expected)
                << "case at " << adr << " byte " << k;
            ++k;
        }
    }
}

TEST_F(voArrayNodeTest, FileLockHasItsOwnBytes) {
    const auto word = cell(400, 2);
    word->setFileLock(true);
    // FileLock writes its own bytes, and the Mask byte stays 0.
    EXPECT_EQ(image->FileLock(400, voEEPROM), 255);
    EXPECT_EQ(image->FileLock(401, voEEPROM), 255);
    EXPECT_EQ(image->Mask(400, voEEPROM), 0);
    EXPECT_TRUE(word->FileLock().isTrue());
    EXPECT_TRUE(word->Mask().isFalse());

    // Each of the two flags changes without affecting the other, in either direction.
    word->setMask(true);
    word->setFileLock(false);
    EXPECT_TRUE(word->FileLock().isFalse());
    EXPECT_TRUE(word->Mask().isTrue());
}

TEST_F(voArrayNodeTest, FlagsFollowTheCellsOwnMemoryType) {
    const auto ram = cell(40, 1, 0, 0, voRAM);
    ram->setMask(true);
    // A RAM cell writes the RAM flag. The EEPROM flag at the same address stays 0.
    EXPECT_EQ(image->Mask(40, voRAM), 255);
    EXPECT_EQ(image->Mask(40, voEEPROM), 0);
}

}  // namespace
}  // namespace MEMLINK_NS::test
