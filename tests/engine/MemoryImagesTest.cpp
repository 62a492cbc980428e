/*
 * Checks ClearImages and BuildBlockMask on the shared image arrays. BuildBlockMask rewrites the
 * mask over one sweep, ending at 255 or 511 in these cases. It writes 255 for whole bytes and
 * partial bit values for shared cells, and leaves cells above the sweep alone. A number without a
 * block set changes nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/PredefinedBlocks.h"

using namespace ventora;

namespace {

class MemoryImagesTest : public FrameTest {};

// The addresses of BlockMask over first..last that hold mask.
std::vector<int> addressesWith(int first, int last, uint8_t mask) {
    std::vector<int> out;
    for (int a = first; a <= last; ++a)
        if (BlockMask[static_cast<size_t>(a)] == mask) out.push_back(a);
    return out;
}

// Both ends are included.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int a = first; a <= last; ++a) out.push_back(a);
    return out;
}

TEST_F(MemoryImagesTest, ClearImagesSetsTheBusIdAndZeroesAllButTheSpareRAMCells) {
    ComLoggEnabled = true;
    EEImage[8194] = 5;
    EEValid[8193] = true;
    EEShadow[0] = 9;
    RAMImage[255] = 1;
    RAMValid[128] = true;
    RAMImage[256] = 77;
    RAMImage[257] = 78;
    BlockMask[4000] = 255;
    SettingsBuffer[550] = 3;

    ClearImages(7);

    EXPECT_FLOAT_EQ(SensorBusID, 7.0f);
    EXPECT_FLOAT_EQ(EEImage[8194], 0.0f);
    EXPECT_FALSE(EEValid[8193]);
    EXPECT_FLOAT_EQ(EEShadow[0], 0.0f);
    EXPECT_FLOAT_EQ(RAMImage[255], 0.0f);
    EXPECT_FALSE(RAMValid[128]);
    // RAM cells 256 and 257 keep their values while cell 255 is zeroed, and tracing stays enabled.
    EXPECT_FLOAT_EQ(RAMImage[256], 77.0f);
    EXPECT_FLOAT_EQ(RAMImage[257], 78.0f);
    EXPECT_EQ(BlockMask[4000], 0);
    EXPECT_EQ(SettingsBuffer[550], 0);
    EXPECT_TRUE(ComLoggEnabled);
}

TEST_F(MemoryImagesTest, ABlockRewritesOnlyItsSweep) {
    // Block 30 marks all 512 addresses. Block 2 then rewrites 0 to 255 with its own seven bytes
    // and leaves 256 to 511 at 255.
    BuildBlockMask(30);
    BuildBlockMask(2);
    std::vector<int> expected = {14, 20, 21, 22, 23, 198, 199};
    EXPECT_EQ(addressesWith(0, 255, 255), expected);
    EXPECT_EQ(addressesWith(256, 511, 255), range(256, 511));
}

TEST_F(MemoryImagesTest, ANumberWithoutASetChangesNothing) {
    BuildBlockMask(8);
    // Each of these numbers leaves block 8's all-255 mask in place, including 0 and -1.
    for (const int block : {5, 10, 14, 16, 19, 22, 29, 38, 42, 0, -1}) {
        BuildBlockMask(block);
        EXPECT_EQ(addressesWith(0, 255, 255), range(0, 255)) << "block " << block;
    }
}

TEST_F(MemoryImagesTest, TableBlocksCoverTheirThirtyFourBytes) {
    for (int block = 32; block <= 37; ++block) {
        BuildBlockMask(block);
        // Each table is 34 bytes long, counting up from 308: block 32 covers 308 to 341 and block
        // 37 covers 478 to 511. All 478 other cells are zero.
        const int first = 308 + 34 * (block - 32);
        EXPECT_EQ(addressesWith(0, 511, 255), range(first, first + 33)) << "block " << block;
        EXPECT_EQ(addressesWith(0, 511, 0).size(), 512u - 34u);
    }
}

TEST_F(MemoryImagesTest, PartialMasksMarkOnlyTheirBits) {
    BuildBlockMask(13);
    // Partial cells hold only the bits the block owns, such as 8 at cell 90.
    EXPECT_EQ(BlockMask[90], 8);
    EXPECT_EQ(BlockMask[95], 112);
    EXPECT_EQ(BlockMask[165], 254);
    EXPECT_EQ(BlockMask[127], 255);
    BuildBlockMask(15);
    // Block 15 rewrites cell 127 as a partial 128 where block 13 left 255, and it clears cell 128.
    EXPECT_EQ(BlockMask[127], 128);
    EXPECT_EQ(BlockMask[129], 128);
    EXPECT_EQ(BlockMask[128], 0);
    EXPECT_EQ(BlockMask[131], 255);
}

struct BlockCase {
    int block;
    int sweepTop;
    size_t wholeBytes;
};

class BlockSizeTest : public ::testing::TestWithParam<BlockCase> {};

// Sizes summed from the block table, so that a row typed wrong shows up.
TEST_P(BlockSizeTest, CoversItsTableRow) {
    // This fixture does not derive from FrameTest, so it clears the images itself.
    ClearImages(30);
    // The filler value 99 shows which cells the block never writes, so the cell just above the
    // sweep must still hold it.
    for (size_t a = 0; a < EECells; ++a) BlockMask[a] = 99;
    BuildBlockMask(GetParam().block);
    EXPECT_EQ(addressesWith(0, GetParam().sweepTop, 255).size(), GetParam().wholeBytes);
    EXPECT_EQ(BlockMask[static_cast<size_t>(GetParam().sweepTop) + 1], 99);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockSizeTest,
    ::testing::Values(BlockCase{1, 255, 2 + 1 + 35 + 4}, BlockCase{2, 255, 1 + 4 + 2},
                      BlockCase{3, 255, 1 + 2 + 2}, BlockCase{4, 255, 9 + 1 + 9 + 18 + 35 + 9 + 26},
                      BlockCase{6, 255, 2 + 1 + 4 + 35 + 4 + 2 + 5 + 10},
                      BlockCase{7, 255, 1 + 8 + 1 + 4 + 8 + 17 + 4 + 3 + 3 + 1 + 1 + 1},
                      BlockCase{8, 255, 256}, BlockCase{9, 255, 4 + 1 + 1 + 2 + 2 + 4 + 1},
                      BlockCase{11, 255, 8 + 1 + 9 + 17 + 35 + 9 + 1 + 4 + 10 + 3},
                      BlockCase{12, 511, 1 + 2 + 6 + 2 + 2},
                      BlockCase{13, 511, 32 + 1 + 3 + 3 + 2 + 2 + 44 + 2 + 1 + 90},
                      BlockCase{15, 511, 32 + 1 + 3 + 3 + 2 + 2 + 21 + 19 + 2 + 1 + 90},
                      BlockCase{20, 511 - 256, 102 + 126}, BlockCase{21, 255, 16},
                      BlockCase{30, 511, 512},
                      BlockCase{31, 511, 32 + 2 + 4 + 8 + 3 + 2 + 1 + 1 + 8 + 1},
                      BlockCase{39, 511, 8 + 2 + 2 + 2 + 14},
                      BlockCase{40, 511, 4 + 5 + 1 + 4 + 4 + 1},
                      BlockCase{41, 255, 30 + 5 + 1 + 4 + 1 + 3 + 4}),
    [](const ::testing::TestParamInfo<BlockCase>& info) {
        return "Block" + std::to_string(info.param.block);
    });

}  // namespace
