/*
 * Tests that a transmitter window maps the 512 float cells of EEImage to its controls and back,
 * for the common section, the VAV panel, the sequential-control panel and the jumper panel.
 * FormUpdate shows the image in the controls and FormRead writes the controls into the image. The
 * round-trip suite opens each device, runs FormRead without an edit and checks that only the
 * panel's derived cells change. The other tests edit boxes, options and shapes, commit them and
 * then check single cells, bit fields and the text shown back. MemoryMapTest starts each of its
 * tests with kTransmitters[0] already open.
 */
#include <QAction>
#include <QFrame>
#include <array>
#include <set>
#include <string>

#include "WindowFixture.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/sensors/transmitter/CellEncodings.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"

using namespace ventora;

namespace {

// Copies the first 512 cells of EEImage, so a test can compare the image before and after a
// FormRead.
std::array<float, 512> snapshot() {
    std::array<float, 512> cells{};
    for (size_t a = 0; a < cells.size(); ++a) cells[a] = EEImage[a];
    return cells;
}

// ---- Showing and writing back without an edit changes nothing ----

struct RoundTrip {
    // The transmitter opened for the case; its caseName also names the test.
    Transmitter device;
    std::set<int> derived;  // cells the panel computes from other boxes
};

// clang-format off
const RoundTrip kRoundTrips[] = {
    {kTransmitters[0], {}},
    {kTransmitters[1], {}},
    // The span word follows from maximum and minimum.
    {kTransmitters[2], {124, 125}},
    // ... and the VAV output's mode byte is rebuilt from 128; its stored
    // maximum is above 100 %, which shows the minimum lower by the excess.
    {kTransmitters[3], {124, 125, 143, 148}},
    {kTransmitters[4], {}},
    {kTransmitters[5], {}},
    // P2's A point and P3's A point follow from the ranges.
    {kTransmitters[6], {112, 113, 117, 118}},
    {kTransmitters[7], {}},
};
// clang-format on

class RoundTripTest : public WindowFixture, public ::testing::WithParamInterface<RoundTrip> {};

// Opening a device shows its image, and FormRead then writes it back. Each cell not listed in
// derived must come back as it was. Every cell must also remain a whole number from 0 to 255.
TEST_P(RoundTripTest, FormReadAfterFormUpdateKeepsEveryCell) {
    withoutPanelComputations();
    open(GetParam().device);
    const auto before = snapshot();
    ASSERT_TRUE(window->FormRead());
    for (int a = 0; a < 512; ++a) {
        // The panel recomputes derived cells from other boxes, so they may legitimately differ
        // from the loaded image.
        if (GetParam().derived.count(a)) continue;
        EXPECT_EQ(EEImage[static_cast<size_t>(a)], before[static_cast<size_t>(a)]) << "cell " << a;
    }
    for (int a = 0; a < 512; ++a) {
        const float v = EEImage[static_cast<size_t>(a)];
        // Because && short-circuits, the int cast only runs on values already within 0..255. The
        // cast test then rejects fractions: 12.5 fails, and 12.0 passes.
        EXPECT_TRUE(v >= 0 && v <= 255 && v == static_cast<float>(static_cast<int>(v)))
            << "cell " << a << " = " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, RoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return caseName(info.param.device); });

// ---- What the common section shows ----

class MemoryMapTest : public WindowFixture {
protected:
    // The base SetUp runs first, so the window exists before open loads kTransmitters[0] and shows
    // it.
    void SetUp() override {
        WindowFixture::SetUp();
        open(kTransmitters[0]);
    }
    // FormRead stores the edited controls and FormUpdate shows the stored cells again. Tests can
    // then check both the bytes and how the window rounds them for display.
    void commit() {
        ASSERT_TRUE(window->FormRead());
        ASSERT_TRUE(window->FormUpdate());
    }
};

// Every expectation reads the controls filled by SetUp alone, with no edit, so each one reflects a
// cell of device 0's image.
TEST_F(MemoryMapTest, FormUpdateShowsHeaderFunctionsOutputsAndDigitalPanels) {
    EXPECT_EQ(box(QStringLiteral("txbID"))->text(), QStringLiteral("7"));
    EXPECT_EQ(box(QStringLiteral("txbSN"))->text().left(3), QStringLiteral("222"));
    EXPECT_EQ(label(QStringLiteral("lblDisp(0)"))->text(), QStringLiteral("CO2"));
    EXPECT_EQ(label(QStringLiteral("lblDisp(1)"))->text(), QStringLiteral("Temp"));
    EXPECT_EQ(label(QStringLiteral("lblDisp(2)"))->text(), QStringLiteral("Error"));
    EXPECT_EQ(label(QStringLiteral("lblDisp(3)"))->text(), QStringLiteral("RH"));
    EXPECT_EQ(label(QStringLiteral("lblFchannel(4)"))->text(), QStringLiteral("CO2"));
    EXPECT_EQ(box(QStringLiteral("txbFa(0)"))->text().trimmed(), QStringLiteral("400"));
    EXPECT_EQ(box(QStringLiteral("txbFb(5)"))->text().trimmed(), QStringLiteral("1400"));
    EXPECT_EQ(label(QStringLiteral("lblFaUnit(2)"))->text(), QStringLiteral("ppm"));
    EXPECT_TRUE(check(QStringLiteral("cbxFout1(0)"))->isChecked());
    EXPECT_TRUE(check(QStringLiteral("cbxFout1(5)"))->isChecked());
    EXPECT_TRUE(check(QStringLiteral("cbxFout2(1)"))->isChecked());
    EXPECT_FALSE(check(QStringLiteral("cbxFout2(0)"))->isChecked());
    EXPECT_TRUE(option(QStringLiteral("optOut6Analog(0)"))->isChecked());
    EXPECT_TRUE(option(QStringLiteral("optOut6Digital(1)"))->isChecked());
    EXPECT_TRUE(option(QStringLiteral("optOut6TMO(2)"))->isChecked());
    EXPECT_TRUE(check(QStringLiteral("cbxOut6Invert(2)"))->isChecked());
    EXPECT_EQ(box(QStringLiteral("txbOutIntTime(0)"))->text(), QStringLiteral("4"));
    EXPECT_EQ(box(QStringLiteral("txbOutIntTime(3)"))->text(), QStringLiteral("32"));
    EXPECT_EQ(box(QStringLiteral("txbOutBaseLine(1)"))->text(), QStringLiteral("10"));
    EXPECT_EQ(box(QStringLiteral("txbOutBaseLine(2)"))->text(), QStringLiteral("81"));
    EXPECT_EQ(box(QStringLiteral("txbDigLevel"))->text(), QStringLiteral("50"));
    EXPECT_EQ(box(QStringLiteral("txbDigTlevel"))->text(), QStringLiteral("-20"));
    EXPECT_TRUE(
        control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigTPsign"))->isHidden());
    EXPECT_FALSE(
        control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigTNsign"))->isHidden());
    EXPECT_EQ(box(QStringLiteral("txbDigTtime"))->text(), QStringLiteral("10"));
    EXPECT_EQ(label(QStringLiteral("lblDigTunit"))->text(), QStringLiteral("Min"));
    EXPECT_TRUE(check(QStringLiteral("cbxDigTout2"))->isChecked());
    EXPECT_TRUE(check(QStringLiteral("cbxDigout2"))->isChecked());
    EXPECT_FALSE(check(QStringLiteral("cbxDigout1"))->isChecked());
    EXPECT_EQ(window->findChild<QCheckBox*>(QStringLiteral("cbxSimulated"))->text(),
              QStringLiteral("Simulated"));
}

TEST_F(MemoryMapTest, ShapesFollowFlagsAndRouting) {
    // P1: analogue, positive slope; P2 routed to the digital output 1.
    EXPECT_EQ(window->VisibleShape(0), 8);
    EXPECT_EQ(window->VisibleShape(1), 10);
    // P4: sign flag set, slope clear; P5: neither; P6: sign flag.
    EXPECT_EQ(window->VisibleShape(3), 4);
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("pctFNsignNslope(3)"))->isHidden());
    EXPECT_EQ(window->VisibleShape(4), 6);
    EXPECT_EQ(window->VisibleShape(5), 4);
}

// Cells 122 and 124 are the high bytes of P4's A and B point words. Their bit 0x80 carries the
// flag that the clicked shape sets, so stepping from shape 5 to shape 6 clears both bits again.
TEST_F(MemoryMapTest, AClickedShapeIsWrittenAsItsFlags) {
    window->FunkTypeUpdate(3, true, false, false);  // 4 -> 5: negative sign, positive slope
    ASSERT_TRUE(window->FormRead());
    EXPECT_EQ(static_cast<int>(EEImage[122]) & 0x80, 0x80);
    EXPECT_EQ(static_cast<int>(EEImage[124]) & 0x80, 0x80);
    window->FunkTypeUpdate(3, true, false, false);  // 5 -> 6: positive sign, negative slope
    ASSERT_TRUE(window->FormRead());
    EXPECT_EQ(static_cast<int>(EEImage[122]) & 0x80, 0);
    EXPECT_EQ(static_cast<int>(EEImage[124]) & 0x80, 0);
    // The flag write keeps the point value in the low seven bits: with A at 400, 400 >> 8 leaves
    // 1.
    EXPECT_EQ(static_cast<int>(EEImage[122]) & 0x7F, 400 >> 8);
}

// The first click on P4 feeding the digital output lands on shape 0, and a click on P1 lands on
// shape 10. Once the output is analogue again, clicks step from 4 to 5 as in the analogue test.
TEST_F(MemoryMapTest, AFunctionSwitchedToADigitalOutputClicksToTheFirstDigitalShape) {
    // P4 and P1 feed output 3, which becomes digital.
    check(QStringLiteral("cbxFout4(0)"))->setChecked(true);
    option(QStringLiteral("optOut6Digital(3)"))->setChecked(true);
    ASSERT_EQ(window->VisibleShape(3), 4);
    window->FunkTypeUpdate(3, true, false, false);
    EXPECT_EQ(window->VisibleShape(3), 0);
    window->FunkTypeUpdate(0, true, false, false);
    EXPECT_EQ(window->VisibleShape(0), 10);
    // Back to analogue: the next click starts the analogue shapes again.
    option(QStringLiteral("optOut6Analog(3)"))->setChecked(true);
    window->FunkTypeUpdate(3, true, false, false);
    EXPECT_EQ(window->VisibleShape(3), 4);
    window->FunkTypeUpdate(3, true, false, false);
    EXPECT_EQ(window->VisibleShape(3), 5);
}

// After the update, P4 reads as kind 1 whichever flag pair is asked. P1, updated with the middle
// argument set, reads 0 for both pairs.
TEST_F(MemoryMapTest, FunkTypeReadGivesSignOverSlope) {
    window->FunkTypeUpdate(3, false, false,
                           true);  // kind 1 or 2 with negative sign, positive slope
    EXPECT_EQ(window->FunkTypeRead(3, true, false), 1);
    EXPECT_EQ(window->FunkTypeRead(3, false, true), 1);
    window->FunkTypeUpdate(0, false, true, false);
    EXPECT_EQ(window->FunkTypeRead(0, true, true), 0);
    EXPECT_EQ(window->FunkTypeRead(0, false, false), 0);
}

// The expected bytes fit 128 plus 0.64 times the value, rounded up and kept within 0..255. For
// example, 80 gives 128 + 51.2 and is stored as 180, while -10 gives 128 - 6.4 and is stored as
// 122. Shown back, (180 - 128) / 0.64 = 81.25 rounds down to 81, so a typed 80 returns as 81.
TEST_F(MemoryMapTest, ABaselineIsStoredRoundedUpAndShownRoundedDown) {
    typeInto(box(QStringLiteral("txbOutBaseLine(0)")), QStringLiteral("80"));
    typeInto(box(QStringLiteral("txbOutBaseLine(1)")), QStringLiteral("198"));
    typeInto(box(QStringLiteral("txbOutBaseLine(2)")), QStringLiteral("-200"));
    typeInto(box(QStringLiteral("txbOutBaseLine(3)")), QStringLiteral("-10"));
    commit();
    // Cells 139, 142, 145 and 148 are the baseline bytes of outputs 0 to 3, three cells apart.
    EXPECT_EQ(EEImage[139], 180.0f);
    EXPECT_EQ(EEImage[142], 255.0f);
    EXPECT_EQ(EEImage[145], 0.0f);
    EXPECT_EQ(EEImage[148], 122.0f);
    EXPECT_EQ(box(QStringLiteral("txbOutBaseLine(0)"))->text(), QStringLiteral("81"));
    EXPECT_EQ(box(QStringLiteral("txbOutBaseLine(1)"))->text(), QStringLiteral("198"));
    // The clamped ends come back exactly: byte 255 shows 198, and byte 0 shows -200.
    EXPECT_EQ(box(QStringLiteral("txbOutBaseLine(2)"))->text(), QStringLiteral("-200"));
}

// The low three bits hold the power of two less one. So 4 s gives 1, 10 s drops to 8 s and gives
// 2, and 256 s gives 7.
TEST_F(MemoryMapTest, AnIntegrationTimeIsStoredAsItsPowerOfTwo) {
    typeInto(box(QStringLiteral("txbOutIntTime(0)")), QStringLiteral("10"));
    typeInto(box(QStringLiteral("txbOutIntTime(1)")), QStringLiteral("256"));
    commit();
    EXPECT_EQ(static_cast<int>(EEImage[140]), 0x80 | 2);  // P6 stays routed
    EXPECT_EQ(static_cast<int>(EEImage[143]) & 7, 7);
    EXPECT_EQ(box(QStringLiteral("txbOutIntTime(0)"))->text(), QStringLiteral("8"));
    EXPECT_EQ(box(QStringLiteral("txbOutIntTime(1)"))->text(), QStringLiteral("256"));
}

// Every control is changed before a single commit. Each expectation then isolates one bit field,
// which shows that writing one field does not disturb its neighbours in the same byte.
TEST_F(MemoryMapTest, ModesRoutingAndLevelsAreWrittenBitByBit) {
    option(QStringLiteral("optOut6Digital(3)"))->setChecked(true);
    check(QStringLiteral("cbxOut6Invert(2)"))->setChecked(false);
    check(QStringLiteral("cbxFout3(0)"))->setChecked(true);
    check(QStringLiteral("cbxFout4(5)"))->setChecked(true);
    check(QStringLiteral("cbxFout1(0)"))->setCheckState(Qt::PartiallyChecked);
    check(QStringLiteral("cbxDigTout4"))->setChecked(true);
    check(QStringLiteral("cbxDigout1"))->setChecked(true);
    typeInto(box(QStringLiteral("txbDigTlevel")), QStringLiteral("0"));
    typeInto(box(QStringLiteral("txbDigLevel")), QStringLiteral("-100"));
    typeInto(box(QStringLiteral("txbDigTtime")), QStringLiteral("127"));
    label(QStringLiteral("lblDigTunit"))->setText(QStringLiteral("Sec"));
    commit();
    EXPECT_EQ(static_cast<int>(EEImage[138]), 0);                // grey P1 box counts as clear
    EXPECT_EQ(static_cast<int>(EEImage[140]), 0x80 | 0x20 | 1);  // P6, SW2, 4 s
    EXPECT_EQ(static_cast<int>(EEImage[144]), 0x04 | 0x01);      // P3 and P1
    EXPECT_EQ(static_cast<int>(EEImage[146]), 0x40 | 3);         // TMO, no longer inverted
    EXPECT_EQ(static_cast<int>(EEImage[147]), 0x40 | 0x20 | 0x08);
    EXPECT_EQ(static_cast<int>(EEImage[149]), 0x80 | 4);
    EXPECT_EQ(EEImage[136], 0.0f);
    // The level byte keeps the sign in 0x80 and the magnitude in the low bits, with 100 % giving
    // 127. So -100 stores 0x80 | 127 = 255 and shows back as -100.
    EXPECT_EQ(EEImage[96], 255.0f);  // the full magnitude and the sign
    EXPECT_EQ(EEImage[137], 127.0f);
    EXPECT_EQ(box(QStringLiteral("txbDigLevel"))->text(), QStringLiteral("-100"));
    EXPECT_FALSE(
        control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigNSign"))->isHidden());
}

// Output 0 has bit 0x40 set in both its first and third cells. The window shows TMO, and the
// commit clears the first cell's bit while keeping the third's.
TEST_F(MemoryMapTest, BothModeBitsShowTmoAndKeepOnlyIt) {
    EEImage[138] = 0x40;
    EEImage[140] = 0x40;
    ASSERT_TRUE(window->FormUpdate());
    EXPECT_TRUE(option(QStringLiteral("optOut6TMO(0)"))->isChecked());
    commit();
    EXPECT_EQ(static_cast<int>(EEImage[138]) & 0x40, 0);
    EXPECT_EQ(static_cast<int>(EEImage[140]) & 0x40, 0x40);
}

TEST_F(MemoryMapTest, FunctionPointsAndInputAreWrittenFromTheirBoxes) {
    label(at("lblFchannel", 2))->setText(QStringLiteral("Temp"));
    typeInto(box(QStringLiteral("txbFa(2)")), QStringLiteral("-5"));
    typeInto(box(QStringLiteral("txbFb(2)")), QStringLiteral("35.5"));
    commit();
    EXPECT_EQ(EEImage[116], 0.0f);  // channel 2
    const int a = (static_cast<int>(EEImage[117]) & 0x7F) * 256 + static_cast<int>(EEImage[118]);
    const int b = (static_cast<int>(EEImage[119]) & 0x7F) * 256 + static_cast<int>(EEImage[120]);
    EXPECT_EQ(a, 5000 - 50);
    EXPECT_EQ(b, 5000 + 355);
    EXPECT_EQ(static_cast<int>(EEImage[119]) & 0x80, 0x80);  // the slope flag stays
    EXPECT_EQ(label(QStringLiteral("lblFaUnit(2)"))->text(), QStringLiteral("C"));
    EXPECT_EQ(box(QStringLiteral("txbFb(2)"))->text().trimmed(), QStringLiteral("35.5"));
}

// ---- Codes that name no menu item ----

TEST_F(MemoryMapTest, ADisplayCodeWithoutAMenuItemShowsAndStaysUnchanged) {
    // Byte 50 holds one four-bit display code per slot, low nibble first: 14 | 15 << 4 = 254. The
    // commit must write 254 back unchanged.
    EEImage[50] = 14 | (15 << 4);
    ASSERT_TRUE(window->FormUpdate());
    EXPECT_EQ(label(QStringLiteral("lblDisp(0)"))->text(), QStringLiteral("CH14"));
    EXPECT_EQ(label(QStringLiteral("lblDisp(1)"))->text(), QStringLiteral("CH15"));
    commit();
    EXPECT_EQ(EEImage[50], static_cast<float>(14 | (15 << 4)));
}

TEST_F(MemoryMapTest, AnInputByteWithoutAMenuItemShowsAndStaysUnchanged) {
    // Input code 12 has no menu item. It still shows as a caption, and the commit leaves the byte
    // at 12.
    EEImage[106] = 12;
    ASSERT_TRUE(window->FormUpdate());
    EXPECT_EQ(label(QStringLiteral("lblFchannel(0)"))->text(), QStringLiteral("CH14"));
    commit();
    EXPECT_EQ(EEImage[106], 12.0f);
}

TEST_F(MemoryMapTest, ADisplaySlotTakesOneCodeWhenItemsShareACaption) {
    // Channel 3 alone captions its item "Temp"; then channel 2 alone: item 3
    // is hidden but keeps that caption, beside item 2 "Temp".
    EEImage[98] = 0x02;
    ASSERT_TRUE(window->FormUpdateInit());
    EEImage[98] = 0x01;
    ASSERT_TRUE(window->FormUpdateInit());
    ASSERT_EQ(item(at("mCHannel", 3))->text(), QStringLiteral("Temp"));
    ASSERT_TRUE(window->FormUpdate());
    commit();
    // Without a new choice, slot 0 keeps code 11 and slot 1 keeps code 2, giving 43. Setting the
    // caption to "Temp" again makes slot 0 take 2, the code of the item that is shown, giving 34.
    EXPECT_EQ(static_cast<int>(EEImage[50]), 11 | (2 << 4));
    // Chosen anew from the menu: the shown item counts.
    label(at("lblDisp", 0))->setText(QStringLiteral("Temp"));
    commit();
    EXPECT_EQ(static_cast<int>(EEImage[50]), 2 | (2 << 4));
}

// ---- VAV panel ----

struct Vav {
    // The name passed to the test suite as the case's name.
    const char* name;
    Transmitter device;
    const char *max, *min;
    // maxCell is the baseline cell written from the maximum, which is 139 or 142 depending on the
    // device. Cell 148 receives minByte, and cells 124 and 125 receive the span word's high and
    // low bytes.
    int maxCell, maxByte, minByte, spanHigh, spanLow;
    const char *shownMax, *shownMin;
};
// clang-format off
const Vav kVavs[] = {
    {"FullRange",        kTransmitters[2], "100", "0",  139, 128, 128, 148, 80,  "100", "0"},
    {"TwentyToEighty",   kTransmitters[2], "80",  "20", 139, 116, 154, 148, 213, "81",  "21"},
    {"SwappedBuild",     kTransmitters[3], "80",  "20", 142, 116, 154, 148, 213, "81",  "21"},
    {"EqualLimits",      kTransmitters[2], "50",  "50", 139, 96,  192, 225, 168, "50",  "50"},
};
// clang-format on

class VavTest : public WindowFixture, public ::testing::WithParamInterface<Vav> {};

// In the case TwentyToEighty, 80 stores 116 and shows as 81, while 20 stores 154 and shows as 21.
// Those byte values come from the same round-up rule as the output baselines.
TEST_P(VavTest, LimitsGiveTheBaselineBytesAndTheSpanWord) {
    const Vav& v = GetParam();
    open(v.device);
    typeInto(box(QStringLiteral("txbUseMax")), QLatin1String(v.max));
    typeInto(box(QStringLiteral("txbUseMin")), QLatin1String(v.min));
    ASSERT_TRUE(window->FormRead());
    EXPECT_EQ(EEImage[static_cast<size_t>(v.maxCell)], static_cast<float>(v.maxByte));
    EXPECT_EQ(EEImage[148], static_cast<float>(v.minByte));
    EXPECT_EQ(EEImage[124], static_cast<float>(v.spanHigh));
    EXPECT_EQ(EEImage[125], static_cast<float>(v.spanLow));
    EXPECT_EQ(EEImage[173], 1.0f);
    ASSERT_TRUE(window->FormUpdate());
    EXPECT_EQ(box(QStringLiteral("txbUseMax"))->text().toStdString(), v.shownMax);
    EXPECT_EQ(box(QStringLiteral("txbUseMin"))->text().toStdString(), v.shownMin);
}

INSTANTIATE_TEST_SUITE_P(Limits, VavTest, ::testing::ValuesIn(kVavs),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedLimits {
    const char* name;
    Transmitter device;
    const char *max, *min;
    const char* message;  // the range of the limit refused
};

class VavRefusedLimits : public WindowFixture,
                         public ::testing::WithParamInterface<RefusedLimits> {};

// Limits beyond 0..100 % or a minimum above the maximum would give a minimum
// byte or span word for an output the unit cannot run: the commit says so and
// leaves the whole image as it was.
TEST_P(VavRefusedLimits, AreToldAndWriteNothing) {
    // The dialogs are cleared just before FormRead, so the single expected prompt can only come
    // from that refused commit.
    const RefusedLimits& v = GetParam();
    open(v.device);
    typeInto(box(QStringLiteral("txbUseMax")), QLatin1String(v.max));
    typeInto(box(QStringLiteral("txbUseMin")), QLatin1String(v.min));
    const auto before = EEImage;
    dialogs.clear();
    EXPECT_FALSE(window->FormRead());
    EXPECT_EQ(EEImage, before);
    EXPECT_EQ(dialogs.prompts(), QStringList{QLatin1String(v.message)});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, VavRefusedLimits, ::testing::Values(
    RefusedLimits{"MinimumAboveMaximum", kTransmitters[2], "20",  "80",  "Output Min takes 0 to 20 %"},
    RefusedLimits{"MaximumAbove100",     kTransmitters[3], "198", "0",   "Output Max takes 0 to 100 %"},
    RefusedLimits{"MinimumBelow0",       kTransmitters[2], "100", "-98", "Output Min takes 0 to 100 %"},
    RefusedLimits{"MaximumJustAbove100", kTransmitters[2], "101", "0",   "Output Max takes 0 to 100 %"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(MemoryMapTest, TheVavPanelCarriesSetPointsIntegrationAndSlope) {
    // Set points use the offset and tenths: 19 °C gives 5000 + 190 and 1000 ppm gives 5000 + 1000.
    // An integration time of 64 gives 5, added to the 128 already held in cell 143.
    withoutPanelComputations();
    open(kTransmitters[3]);  // &HDF: the VAV output is output 1
    EXPECT_EQ(box(QStringLiteral("txbSetPV1Temp"))->text().trimmed(), QStringLiteral("21.5"));
    EXPECT_EQ(box(QStringLiteral("txbSetPV1CO2"))->text().trimmed(), QStringLiteral("800"));
    typeInto(box(QStringLiteral("txbSetPV1Temp")), QStringLiteral("19"));
    typeInto(box(QStringLiteral("txbSetPV1CO2")), QStringLiteral("1000"));
    typeInto(box(QStringLiteral("txbOutV1IntTimeVAV")), QStringLiteral("64"));
    option(QStringLiteral("optV1SlopePos"))->setChecked(true);
    ASSERT_TRUE(window->FormRead());
    EXPECT_EQ(EEImage[0] * 256 + EEImage[1], 5190.0f);
    EXPECT_EQ(EEImage[6] * 256 + EEImage[7], 5215.0f);  // the other build's cells stay
    EXPECT_EQ(EEImage[18] * 256 + EEImage[19], 6000.0f);
    EXPECT_EQ(EEImage[143], static_cast<float>(128 + 5));
    EXPECT_EQ(static_cast<int>(EEImage[129]) & 0x80, 0x80);
}

TEST_F(MemoryMapTest, TheVavPanelOfAnotherBuildCarriesOnlyTheCommonCells) {
    // Only the configuration byte differs from device 2. The images are cleared and loaded again
    // before FormUpdateInit reads that byte.
    TransmitterMemory m = memoryOf(kTransmitters[2]);
    m.ram[65] = 0xDC;  // still platform 6, neither build
    ClearImages(30);
    loadImages(m);
    ASSERT_TRUE(window->FormUpdateInit());
    box(QStringLiteral("txbUseMax"))->setText(QStringLiteral("keep"));
    ASSERT_TRUE(window->FormUpdate());
    // FormUpdate leaves the VAV box untouched for this build, so the text "keep" survives.
    EXPECT_EQ(box(QStringLiteral("txbUseMax"))->text(), QStringLiteral("keep"));
    box(QStringLiteral("txbUseMax"))->setText(QStringLiteral("90"));
    box(QStringLiteral("txbUseMin"))->setText(QStringLiteral("10"));
    const float before139 = EEImage[139];
    ASSERT_TRUE(window->FormRead());
    EXPECT_EQ(EEImage[139], before139);
    // Cell 139 keeps its value, while cell 148 receives the baseline of 100 - 90 + 10 = 20.
    EXPECT_EQ(EEImage[148], transmitter::BaselineByte(100 - 90 + 10));
}

// ---- Sequential control panel ----

TEST_F(MemoryMapTest, TheSequentialPanelWritesRangesAroundTheSetPoints) {
    // P4's B point is -36.0, and typing 40 sets A to -40.0. That is -400 tenths, stored as raw
    // 5000 - 4000. The CO2 range of 300 goes into P3's B as 300 and into its A as 10000 - 300. A
    // minimum ventilation of 10 gives baseline 128 + 6.4, stored as 135.
    open(kTransmitters[6]);
    EXPECT_EQ(box(QStringLiteral("txbV4SetPtemp"))->text().trimmed(), QStringLiteral("21.5"));
    EXPECT_EQ(box(QStringLiteral("txbV4PrangeVentTemp"))->text().trimmed(), QStringLiteral("100"));
    typeInto(box(QStringLiteral("txbV4PrangeVentTemp")), QStringLiteral("40"));
    typeInto(box(QStringLiteral("txbV4PrangeVentCO2")), QStringLiteral("300"));
    typeInto(box(QStringLiteral("txbV4MinVent")), QStringLiteral("10"));
    ASSERT_TRUE(window->FormRead());
    // P4's A point: its B point (-360) less the range.
    const int a = (static_cast<int>(EEImage[122]) & 0x7F) * 256 + static_cast<int>(EEImage[123]);
    EXPECT_EQ(a, 5000 - 4000);
    EXPECT_EQ(static_cast<int>(EEImage[122]) & 0x80, 0x80);            // P4's sign flag stays
    EXPECT_EQ(EEImage[119] * 256 + EEImage[120], 300.0f + 128 * 256);  // slope flag of P3 kept
    EXPECT_EQ((static_cast<int>(EEImage[117]) & 0x7F) * 256 + EEImage[118], 9700.0f);
    EXPECT_EQ(EEImage[142], 135.0f);
    ASSERT_TRUE(window->FormUpdate());
    EXPECT_EQ(box(QStringLiteral("txbV4PrangeVentTemp"))->text().trimmed(), QStringLiteral("40"));
    EXPECT_EQ(box(QStringLiteral("txbV4PrangeVentCO2"))->text().trimmed(), QStringLiteral("300"));
}

// The range is the difference of two points shown in tenths: it shows in
// tenths too, not with the Singles' rounding noise.
TEST_F(MemoryMapTest, TheVentilationRangeShowsInTheChannelsDecimals) {
    // The range shown is (B - A) / 10 to one decimal: raw 4990 and 5361 give 37.1. FormRead then
    // sets A to B less that range, which must give back the original A.
    open(kTransmitters[6]);
    const struct {
        int a, b;
        const char* shown;
    } cases[] = {
        {5022, 5023, "0.1"}, {5001, 5003, "0.2"}, {4990, 5361, "37.1"}, {5023, 5022, "-0.1"}};
    for (const auto& c : cases) {
        // A point's high byte carries 0x80 and the top seven bits, and its low byte the rest: 5022
        // splits into 19 and 158.
        EEImage[122] = static_cast<float>(0x80 | (c.a >> 8));
        EEImage[123] = static_cast<float>(c.a & 0xFF);
        EEImage[124] = static_cast<float>(0x80 | (c.b >> 8));
        EEImage[125] = static_cast<float>(c.b & 0xFF);
        ASSERT_TRUE(window->FormUpdate());
        EXPECT_EQ(box(QStringLiteral("txbV4PrangeVentTemp"))->text().trimmed(),
                  QLatin1String(c.shown))
            << c.a << ".." << c.b;
        // Committed as shown, P4's A point comes back as it was.
        ASSERT_TRUE(window->FormRead());
        EXPECT_EQ((static_cast<int>(EEImage[122]) & 0x7F) * 256 + EEImage[123],
                  static_cast<float>(c.a))
            << c.a << ".." << c.b;
    }
}

// ---- Jumper panel ----

TEST_F(MemoryMapTest, TheJumperPanelWritesTheFunctionPointsAndTheTriggerLevel) {
    // The function points and the trigger level are set directly through the window's accessors
    // rather than through the jumper boxes. The A and B values then appear raw in P1's point
    // words. A trigger of -50 % stores 0x80 with a magnitude of 64, from 50 × 1.27 = 63.5 rounded.
    withoutPanelComputations();
    open(kTransmitters[5]);
    window->Functions().A[1] = 500;
    window->Functions().B[1] = 2000;
    window->TriggerLevelPercent() = -50;
    ASSERT_TRUE(window->FormRead());
    EXPECT_EQ((static_cast<int>(EEImage[107]) & 0x7F) * 256 + EEImage[108], 500.0f);
    EXPECT_EQ((static_cast<int>(EEImage[109]) & 0x7F) * 256 + EEImage[110], 2000.0f);
    EXPECT_EQ(static_cast<int>(EEImage[109]) & 0x80, 0x80);  // P1's slope flag stays
    EXPECT_EQ(EEImage[136], static_cast<float>(0x80 | 64));  // the stored sign stays
}

}  // namespace
