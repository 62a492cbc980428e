#include <gtest/gtest.h>

#include <ostream>

#include "ventora/sensors/p61/AlarmRules.h"
#include "ventora/sensors/p61/P61Layouts.h"
#include "ventora/sensors/p61/P7AlarmRecord.h"
#include "ventora/sensors/p61/P7Status.h"

using namespace ventora::p61;

namespace {

struct StatusCase {
    const char* name;
    int statusByte;
    const char* text;
    bool ok;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusByteTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusByteTest, ShowsTheTextsOfTheSetBitsInTableOrder) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(StatusByteText(c.statusByte).toStdString(), c.text);
    EXPECT_EQ(StatusByteIsOk(c.statusByte), c.ok);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Platform7, StatusByteTest, ::testing::Values(
    StatusCase{"NothingSet",            0x00, "OK",                                true},
    StatusCase{"WarmingUpBit1Ignored",  0x82, "Warming up ",                       false},
    StatusCase{"OnlyBit1",              0x02, "OK",                                true},
    StatusCase{"FatalAndAlgorithm",     0x05, "FatalError Algorithm error ",       false},
    StatusCase{"OutputAndSelfDiag",     0x18, "Output error Selfdiagnostic error ", false},
    StatusCase{"RangeAndMemory",        0x60, "Out of range Memory error ",        false},
    StatusCase{"Everything",            0xFF,
        "FatalError Algorithm error Output error Selfdiagnostic error Out of range Memory error Warming up ",
        false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
