/*
 * Checks RequestPlanner's pure functions. readSelection turns a byte mask into selected addresses,
 * counting full masks only. planReads and planWrites group the selected addresses into {start,
 * count} spans for a memory form. completeWords adds the valid partners of word halves. The worked
 * cases pin down several rules. RAM reads reach six bytes, never cross 128 and take gaps inside
 * reach along. Word-form EEPROM reads start even. Writes keep to four bytes and stay within their
 * page.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "ventora/engine/RequestPlanner.h"

using namespace ventora;
using DirectAddressing::MemoryForm;
using RequestPlanner::Span;

namespace {

// Vector of top+1 unselected addresses with the listed ones set.
std::vector<bool> selection(int top, std::initializer_list<int> addresses) {
    std::vector<bool> s(static_cast<size_t>(top) + 1, false);
    for (const int a : addresses) s[static_cast<size_t>(a)] = true;
    return s;
}

// Selects the inclusive range first..last.
std::vector<bool> span(int top, int first, int last) {
    std::vector<bool> s(static_cast<size_t>(top) + 1, false);
    for (int a = first; a <= last; ++a) s[static_cast<size_t>(a)] = true;
    return s;
}

TEST(RequestPlannerTest, RAMReadsReachSixAndStopAtThePageBorder) {
    EXPECT_EQ(RequestPlanner::planReads(span(255, 126, 128), MemoryForm::RAM),
              (std::vector<Span>{{126, 2}, {128, 1}}));
    EXPECT_EQ(RequestPlanner::planReads(span(255, 0, 13), MemoryForm::RAM),
              (std::vector<Span>{{0, 6}, {6, 6}, {12, 2}}));
    // A gap inside reach is read along; beyond reach it is not.
    EXPECT_EQ(RequestPlanner::planReads(selection(255, {10, 15, 22}), MemoryForm::RAM),
              (std::vector<Span>{{10, 6}, {22, 1}}));
    EXPECT_EQ(RequestPlanner::planReads(span(255, 250, 255), MemoryForm::RAM),
              (std::vector<Span>{{250, 6}}));
    // 123–127 stop at the border (5 bytes), then 128–133 take a full 6.
    EXPECT_EQ(RequestPlanner::planReads(span(255, 123, 133), MemoryForm::RAM),
              (std::vector<Span>{{123, 5}, {128, 6}}));
}

// Mask 255 at 5 selects address 5, which the word form reads as {4, 2}; the partial mask at 90
// selects nothing.
TEST(RequestPlannerTest, EEPROMReadsStartEvenAndTakeTheirSizes) {
    std::vector<uint8_t> mask(512, 0);
    mask[5] = 255;
    mask[90] = 8;  // partial masks are not read
    const std::vector<bool> selected = RequestPlanner::readSelection(mask, true);
    EXPECT_EQ(RequestPlanner::planReads(selected, MemoryForm::EEPROMWord),
              (std::vector<Span>{{4, 2}}));

    // Long form: {10, 12} becomes one 4-byte read, {10, 11} a 2-byte read, and {10} a single byte.
    EXPECT_EQ(RequestPlanner::planReads(selection(1023, {10, 12}), MemoryForm::EEPROMLong),
              (std::vector<Span>{{10, 4}}));
    EXPECT_EQ(RequestPlanner::planReads(selection(1023, {10, 11}), MemoryForm::EEPROMLong),
              (std::vector<Span>{{10, 2}}));
    EXPECT_EQ(RequestPlanner::planReads(selection(1023, {10}), MemoryForm::EEPROMLong),
              (std::vector<Span>{{10, 1}}));
    // 512 bytes at most six per read need at least 86 reads.
    EXPECT_EQ(RequestPlanner::planReads(span(511, 0, 511), MemoryForm::EEPROMWord).size(), 86u);
    EXPECT_EQ(RequestPlanner::planReads(selection(511, {0, 5}), MemoryForm::EEPROMWord),
              (std::vector<Span>{{0, 6}}));
    // The top four bytes fit one read that ends at 511.
    EXPECT_EQ(RequestPlanner::planReads(span(511, 508, 511), MemoryForm::EEPROMWord),
              (std::vector<Span>{{508, 4}}));
}

TEST(RequestPlannerTest, WriteFramesKeepToFourBytesAndToTheirPage) {
    // 125–130 split at 128 into two three-byte frames. Long-form 14–17 split at 16 although they
    // would fit four bytes. {0, 3, 5} writes 0–3 along with the gap, then 5 alone.
    EXPECT_EQ(RequestPlanner::planWrites(selection(255, {31, 32}), MemoryForm::RAM),
              (std::vector<Span>{{31, 2}}));
    EXPECT_EQ(RequestPlanner::planWrites(span(255, 125, 130), MemoryForm::RAM),
              (std::vector<Span>{{125, 3}, {128, 3}}));
    EXPECT_EQ(RequestPlanner::planWrites(span(1023, 14, 17), MemoryForm::EEPROMLong),
              (std::vector<Span>{{14, 2}, {16, 2}}));
    EXPECT_EQ(RequestPlanner::planWrites(selection(1023, {0, 3, 5}), MemoryForm::EEPROMLong),
              (std::vector<Span>{{0, 4}, {5, 1}}));
    EXPECT_EQ(RequestPlanner::planWrites(span(511, 32, 37), MemoryForm::EEPROMWord),
              (std::vector<Span>{{32, 4}, {36, 2}}));
    // A full 512-byte word-form write takes 512/4 = 128 frames.
    EXPECT_EQ(RequestPlanner::planWrites(span(511, 0, 511), MemoryForm::EEPROMWord).size(), 128u);
}

TEST(RequestPlannerTest, WordsAreCompletedWithValidPartnersOnly) {
    // Selecting 33 pulls in its valid partner 32, and nullopt means every partner was valid. With
    // 40 selected, its partner 41 is not valid, so 41 is returned.
    std::vector<bool> valid(512, false);
    valid[32] = true;
    std::vector<bool> selected = selection(511, {33});
    EXPECT_EQ(RequestPlanner::completeWords(selected, valid), std::nullopt);
    EXPECT_EQ(selected, selection(511, {32, 33}));

    std::vector<bool> unread = selection(511, {33, 40});
    EXPECT_EQ(RequestPlanner::completeWords(unread, valid), 41);
}

}  // namespace
