/*
 * Covers the transmitter's transfer functions. The FunctionShapes picture table must agree with
 * its flags and kinds. ShapeFor picks a picture index from a kind and the two stored flags, and
 * the picture's flags read back. NextShape steps through the pictures of one kind, and KindOf
 * chooses the kind. GetFunkResult turns an input into an output percent for one function of a
 * FunctionPoints set.
 */
#include <gtest/gtest.h>

#include <string>

#include "ventora/sensors/transmitter/TransferFunctions.h"

using namespace ventora::transmitter;

namespace {

// ---- The shape table against the pictures' names ----

TEST(FunctionShapesTest, FlagsFollowThePictureNames) {
    // signFlag is 1 exactly when the picture name contains "Nsign" and slopeFlag exactly when it
    // contains "Pslope". Any "sign" in the name, "Nsign" included, makes the kind a signed one,
    // and "Dig" makes it digital.
    for (const FunctionShape& s : FunctionShapes) {
        const std::string name = s.picture;
        EXPECT_EQ(s.signFlag, name.find("Nsign") != std::string::npos ? 1 : 0) << name;
        EXPECT_EQ(s.slopeFlag, name.find("Pslope") != std::string::npos ? 1 : 0) << name;
        const bool digital = name.find("Dig") != std::string::npos;
        const bool signed_ = name.find("sign") != std::string::npos;
        const ShapeKind kind =
            digital ? (signed_ ? ShapeKind::DigitalWithSign : ShapeKind::DigitalWithoutSign)
                    : (signed_ ? ShapeKind::AnalogueWithSign : ShapeKind::AnalogueWithoutSign);
        EXPECT_EQ(s.kind, kind) << name;
    }
}

// ---- Choosing a shape from the stored flags ----

struct ShapeChoice {
    const char* name;
    ShapeKind kind;
    bool posSign, posSlope;
    int shape;
};
// clang-format off
const ShapeChoice kChoices[] = {
    {"DigitalSignedPosPos",   ShapeKind::DigitalWithSign,     true,  true,  0},
    {"DigitalSignedPosNeg",   ShapeKind::DigitalWithSign,     true,  false, 1},
    {"DigitalSignedNegPos",   ShapeKind::DigitalWithSign,     false, true,  2},
    {"DigitalSignedNegNeg",   ShapeKind::DigitalWithSign,     false, false, 3},
    {"AnalogueSignedNegNeg",  ShapeKind::AnalogueWithSign,    false, false, 4},
    {"AnalogueSignedNegPos",  ShapeKind::AnalogueWithSign,    false, true,  5},
    {"AnalogueSignedPosNeg",  ShapeKind::AnalogueWithSign,    true,  false, 6},
    {"AnalogueSignedPosPos",  ShapeKind::AnalogueWithSign,    true,  true,  7},
    {"AnaloguePos",           ShapeKind::AnalogueWithoutSign, false, true,  8},
    {"AnalogueNeg",           ShapeKind::AnalogueWithoutSign, true,  false, 9},
    {"DigitalPos",            ShapeKind::DigitalWithoutSign,  true,  true,  10},
    {"DigitalNeg",            ShapeKind::DigitalWithoutSign,  false, false, 11},
};
// clang-format on

class ShapeChoiceTest : public ::testing::TestWithParam<ShapeChoice> {};

TEST_P(ShapeChoiceTest, FlagsChooseTheShapeAndReadBack) {
    const ShapeChoice& c = GetParam();
    const int shape = ShapeFor(c.kind, c.posSign, c.posSlope);
    EXPECT_EQ(shape, c.shape);
    // What FormRead takes from the picture gives the same picture again.
    const FunctionShape& s = FunctionShapes[static_cast<size_t>(shape)];
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.slopeFlag, c.posSlope ? 1 : 0);
    // On signed pictures a set sign flag means a negative sign, so it reads back as the inverse of
    // posSign; unsigned pictures keep 0.
    if (c.kind == ShapeKind::DigitalWithSign || c.kind == ShapeKind::AnalogueWithSign)
        EXPECT_EQ(s.signFlag, c.posSign ? 0 : 1);
    else
        EXPECT_EQ(s.signFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Clicking through the shapes of a kind ----

struct Click {
    const char* name;
    ShapeKind kind;
    int from, to;
};
// clang-format off
const Click kClicks[] = {
    {"DigitalSigned0To1",       ShapeKind::DigitalWithSign,     0, 1},
    {"DigitalSigned3To0",       ShapeKind::DigitalWithSign,     3, 0},
    {"DigitalSignedFromAnalogue", ShapeKind::DigitalWithSign,   7, 0},
    {"AnalogueSigned7To4",      ShapeKind::AnalogueWithSign,    7, 4},
    {"AnalogueSigned4To5",      ShapeKind::AnalogueWithSign,    4, 5},
    {"AnalogueSignedFromDigital", ShapeKind::AnalogueWithSign,  2, 4},
    {"Analogue8To9",            ShapeKind::AnalogueWithoutSign, 8, 9},
    {"Analogue9To8",            ShapeKind::AnalogueWithoutSign, 9, 8},
    {"AnalogueFromDigital",     ShapeKind::AnalogueWithoutSign, 11, 8},
    {"Digital10To11",           ShapeKind::DigitalWithoutSign,  10, 11},
    {"Digital11To10",           ShapeKind::DigitalWithoutSign,  11, 10},
    {"DigitalFromAnalogue",     ShapeKind::DigitalWithoutSign,  9, 10},
};
// clang-format on

class ClickTest : public ::testing::TestWithParam<Click> {};

TEST_P(ClickTest, AClickShowsTheNextShapeOfTheKind) {
    EXPECT_EQ(NextShape(GetParam().kind, GetParam().from), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClickTest, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

// In these cases the flag chooses digital over analogue, and a first argument of 3 or 5 chooses a
// signed kind where 0 and 2 do not.
TEST(ShapeKindTest, PanelAndRoutingChooseTheKind) {
    EXPECT_EQ(KindOf(0, false), ShapeKind::AnalogueWithoutSign);
    EXPECT_EQ(KindOf(2, true), ShapeKind::DigitalWithoutSign);
    EXPECT_EQ(KindOf(3, false), ShapeKind::AnalogueWithSign);
    EXPECT_EQ(KindOf(5, true), ShapeKind::DigitalWithSign);
}

// ---- Output percent of a function ----

struct Evaluation {
    // n is the function number, x the input value, expected the output percent.
    const char* name;
    float n, x, expected;
};

// P1 rises from 400 to 1400 and P2 falls over the same span. P3 is left as FunctionPoints gives
// it, P4 runs from 0 to 100, and P5 has equal points.
FunctionPoints points() {
    FunctionPoints p;
    p.A[1] = 400;
    p.B[1] = 1400;
    p.A[2] = 1400;  // falling
    p.B[2] = 400;
    p.A[4] = 0;
    p.B[4] = 100;
    p.A[5] = 50;
    p.B[5] = 50;  // equal points
    return p;
}

// clang-format off
const Evaluation kEvaluations[] = {
    {"P1AtA",              1, 400,  -100},
    {"P1BelowA",           1, 100,  -100},
    {"P1Middle",           1, 900,  0},
    {"P1AtB",              1, 1400, 100},
    {"P1AboveB",           1, 3000, 100},
    {"P1Quarter",          1, 650,  -50},
    {"P2Falling",          2, 650,  50},
    {"P3EqualPointsGiveZero", 3, 900, 0},
    {"P4AtP1Middle",       4, 900,  0},
    {"P4BelowP1Middle",    4, 500,  0},
    {"P4AtP1B",            4, 1400, 100},
    {"P4ThreeQuarters",    4, 1150, 50},
    {"P5EqualPointsGiveZero", 5, 1400, 0},
    {"FunctionZero",       0, 900,  0},
    {"FunctionSeven",      7, 900,  0},
};
// clang-format on

class EvaluationTest : public ::testing::TestWithParam<Evaluation> {};

TEST_P(EvaluationTest, GivesTheOutputPercent) {
    const Evaluation& e = GetParam();
    // The float comparison allows for the rounding of the division.
    EXPECT_FLOAT_EQ(GetFunkResult(points(), e.n, e.x), e.expected);
}

INSTANTIATE_TEST_SUITE_P(Functions, EvaluationTest, ::testing::ValuesIn(kEvaluations),
                         [](const auto& info) { return std::string(info.param.name); });

// With P1's points equal, P1 gives 0 for every input, so P4 gives 0 even at 1400, where it gives
// 100 with the standard points.
TEST(FunctionOfFunctionTest, EqualPointsOfP1MakeP4Zero) {
    FunctionPoints p = points();
    p.B[1] = p.A[1];
    EXPECT_EQ(GetFunkResult(p, 4, 1400), 0.0f);
}

}  // namespace
