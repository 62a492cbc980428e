/*
 * Checks the conversion between seven-bit time codes and seconds in both directions. seconds maps
 * a code to its time, giving -1 for codes 2 to 7. GetTWATime gives seconds or an empty value.
 * LetTWAtime rounds seconds up to the first code whose time is at least that long. Both converters
 * accept numbers or numeric text, and both treat an empty input as zero.
 */
#include <gtest/gtest.h>

#include "common/VbError.h"
#include "memlink/objectlevel/TwaTime.h"

namespace {
using namespace MEMLINK_NS;

const VbVariant none;

TEST(TwaTime, CodeTableMatchesTheRowsOfTheTimeTable) {
    // First and last time of every row of eight codes from 24 on, plus the
    // shared times of codes 8 to 23.
    const int32_t expected[][3] = {
        {24, 14, 21},        {32, 22, 36},     {40, 38, 66},       {48, 70, 126},
        {56, 134, 246},      {64, 262, 486},   {72, 518, 966},     {80, 1030, 1926},
        {88, 2054, 3846},    {96, 4102, 7686}, {104, 8198, 15366}, {112, 16390, 30726},
        {120, 32774, 61446},
    };
    // Each row gives a code, its time, and the time of the code seven above it: e.g. code 72 lasts
    // 518 s and code 79 lasts 966 s.
    for (const auto& row : expected) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(TwaTime::seconds(row[0]), row[1]);
        EXPECT_EQ(TwaTime::seconds(row[0] + 7), row[2]);
    }
    // Codes 8 to 15 share their times in groups of four, and codes 16 to 23 in pairs.
    const int32_t shared[] = {8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (int code = 8; code < 24; ++code) EXPECT_EQ(TwaTime::seconds(code), shared[code - 8]);
    EXPECT_EQ(TwaTime::seconds(0), 6);
    EXPECT_EQ(TwaTime::seconds(1), 7);
    for (int code = 2; code < 8; ++code) EXPECT_EQ(TwaTime::seconds(code), -1);
    // From code 25 on, each code is strictly longer than the one before.
    for (int code = 25; code <= 127; ++code) {
        EXPECT_GT(TwaTime::seconds(code), TwaTime::seconds(code - 1)) << code;
    }
}

struct TwaCase {
    VbVariant in;
    VbVariant out;
};

TEST(TwaTime, GetTwaTimeGivesSecondsOrNothing) {
    // Code 8.5 gives 8 s, but 23.5 and 24.5 give nothing. Codes 128, -1 and 2 give an empty value,
    // an empty input counts as code 0, and the text "33" works like 33.
    const TwaCase cases[] = {
        {0, 6},       {1, 7},      {5, none},  {10, 8},   {24, 14}, {33, 24},
        {127, 61446}, {128, none}, {-1, none}, {8.5, 8},  {23, 13}, {23.5, none},
        {24.5, none}, {none, 6},   {"33", 24}, {2, none},
    };
    for (const TwaCase& c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(TwaTime::GetTWATime(c.in), c.out);
    }
}

TEST(TwaTime, LetTwaTimeRoundsSecondsUpToTheNextCode) {
    // 6.5, 7.5 and 22.5 give nothing, although 23.5 rounds up to code 33. 61446 s is the longest
    // time, and one second more gives nothing.
    const TwaCase cases[] = {
        {0, 0},        {6, 0},      {7, 1},       {8, 8},       {9, 12},      {13, 22},
        {14, 24},      {22, 32},    {23, 33},     {24, 33},     {23.5, 33},   {25, 34},
        {39, 41},      {42, 41},    {582, 73},    {600, 74},    {57351, 127}, {61446, 127},
        {61447, none}, {7.5, none}, {22.5, none}, {24.5, none}, {-1, none},   {6.5, none},
        {70000, none}, {none, 0},   {"600", 74},
    };
    for (const TwaCase& c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(TwaTime::LetTWAtime(c.in), c.out);
    }
}

TEST(TwaTime, EveryCodeSurvivesTheRoundTripExceptSharedTimes) {
    for (int code = 0; code <= 127; ++code) {
        if (code >= 2 && code <= 7) continue;
        const VbVariant back = TwaTime::LetTWAtime(TwaTime::GetTWATime(code));
        // A shared time comes back as the lowest code holding it. For example, code 11 clears its
        // low two bits to 8, and code 19 clears its low bit to 18.
        const int lowest = code >= 8 && code < 24 ? (code < 16 ? (code & ~3) : (code & ~1)) : code;
        EXPECT_EQ(back, VbVariant(lowest)) << code;
    }
}

TEST(TwaTime, TextThatIsNoNumberIsATypeMismatch) {
    // Both converters raise VbError 13 for text that is not a number.
    for (auto f : {&TwaTime::GetTWATime, &TwaTime::LetTWAtime}) {
        try {
            f(VbVariant("ten"));
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
}

}  // namespace
