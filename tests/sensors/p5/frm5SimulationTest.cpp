/*
 * Drives the platform-5 window through its controls in simulated mode and checks what reaches the
 * RAM image, the output boxes and the trigger drawing. The fixture writes function, output,
 * trigger and shift cells with setRam before openWith(2) builds the window, then turns simulated
 * mode on. Tests type into boxes, click labels and pictures, and queue popup choices with
 * dialogs.choose before the click that opens the popup. Trigger tests install a VirtualClock
 * through ScopedClock, so Simulate() sees time move only when the test calls advance.
 * Parameterised suites check what each box shows after it is left, and how the serial number is
 * built from three cells.
 */
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <ostream>

#include "P5Window.h"
#include "common/Clock.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/sensors/p5/LineControl.h"
#include "ventora/sensors/p5/P5Map.h"

using namespace ventora;
using ventora::sensors::p5::LineControl;

namespace {

// P1 on CO2 from 0 to 1000 ppm, rising, feeding "Out 1" with a base line of
// 10 %; the trigger 50 % for 2 s on "Out 1"; the window in simulated mode.
class frm5SimulatedTest : public P5WindowTest {
protected:
    // Every cell is written before openWith(2), which builds the window from the image.
    // SimMode(true) comes last, so typed channel values commit from the start of each test.
    void SetUp() override {
        P5WindowTest::SetUp();
        // Five function records of five cells each fill cells 290 to 314, all with the same bytes,
        // so every function starts out alike.
        for (int i = 0; i < 5; ++i) {
            const int c = 290 + 5 * i;
            setRam(c, 1);
            setRam(c + 1, 0x13);
            setRam(c + 2, 0x88);
            setRam(c + 3, 0x80 | 0x17);
            setRam(c + 4, 0x70);
        }
        setRam(317, 0x21);
        // The base line word is split across two cells: the high byte goes into 318 and the low
        // byte into 319.
        const int base = sensors::p5::BaseLineWord(10);
        setRam(318, base >> 8);
        setRam(319, base & 255);
        setRam(322, 0x80);
        setRam(315, 8);
        // The trigger level byte for 50 % goes into cell 316; the sign-picture tests check that it
        // stays at this value.
        setRam(316, sensors::p5::TriggerLevelByte(50));
        // Degrees C for the temperature, no second override; the shift
        // button on CO2 (format 4).
        setRam(333, 16);
        setRam(334, 15);
        setRam(335, 0x41);
        // Cell 32 starts at 32 + 15; the shift picker test later sees it move to 32 + 19.
        setRam(32, 32 + 15);
        openWith(2);
        window->SimMode(true);
    }
    // Text of the j-th output box, where the tests read the computed percentage.
    QString output(int j) { return control<QLineEdit>(*window, idx("txbOutOut", j))->text(); }
    LineControl* line(const char* name) {
        return control<LineControl>(*window, QLatin1String(name));
    }
};

// The function maps 0 to 1000 linearly onto percent and adds the 10 % base line, so 500 is 50 %
// plus 10, giving 60. Nothing feeds the second output, so it stays 0. A typed 5000 shows 100, the
// top of the range.
TEST_F(frm5SimulatedTest, TypedChannelValueDrivesTheOutputs) {
    type(idx("txbCHact", 1), QStringLiteral("500"));
    EXPECT_EQ(output(0), QStringLiteral("60"));
    EXPECT_EQ(output(1), QStringLiteral("0"));
    type(idx("txbCHact", 1), QStringLiteral("5000"));
    EXPECT_EQ(output(0), QStringLiteral("100"));
}

// The choice is queued before the click on lblShiftb opens the picker. With a shift of 250, a
// typed 250 acts as 500 on the function, so Out 1 shows 60, the same as a plain 500.
TEST_F(frm5SimulatedTest, ShiftAmountMovesTheInputOfFunctionsOnItsChannel) {
    dialogs.choose(QStringLiteral("CO2"));
    click(QStringLiteral("lblShiftb"));
    type(QStringLiteral("txbShiftBamount"), QStringLiteral("250"));
    type(idx("txbCHact", 1), QStringLiteral("250"));
    EXPECT_EQ(output(0), QStringLiteral("60"));
}

// Out of simulated mode the channel box does not commit, so the output box keeps its empty text.
TEST_F(frm5SimulatedTest, ChannelBoxesCommitOnlyInSimulatedMode) {
    window->SimMode(false);
    type(idx("txbCHact", 1), QStringLiteral("500"));
    EXPECT_EQ(output(0), QString());
}

// 200 is 20 % plus the 10 % base, giving 30. The running trigger adds its 50, giving 80, while Out
// 2 stays 0 because the trigger acts only on Out 1.
TEST_F(frm5SimulatedTest, TriggerAddsItsLevelForItsTimeOnVirtualTime) {
    VirtualClock clock;
    ScopedClock scoped(clock);
    type(idx("txbCHact", 1), QStringLiteral("200"));
    ASSERT_EQ(output(0), QStringLiteral("30"));

    click(QStringLiteral("btnDigTrig"));
    // Firing the trigger also shows its progress line at once.
    ASSERT_TRUE(window->TriggerRunning());
    EXPECT_TRUE(line("linDigTPsign")->isVisible());
    window->Simulate();
    EXPECT_EQ(output(0), QStringLiteral("80"));
    EXPECT_EQ(output(1), QStringLiteral("0"));

    // Halfway the progress line covers half of the reference line.
    clock.advance(1.0);
    window->Simulate();
    const LineControl* ref = line("Line4(14)");
    // After 1 of the 2 seconds, the progress line starts at the midpoint of the reference line
    // Line4(14) and runs to that line's right end, at the same height.
    EXPECT_EQ(line("linDigTPsign")->X1(), (ref->X1() + ref->X2()) / 2);
    EXPECT_EQ(line("linDigTPsign")->X2(), ref->X2());
    EXPECT_EQ(line("linDigTPsign")->Y1(), ref->Y1());

    // A second firing while it runs changes nothing.
    click(QStringLiteral("btnDigTrig"));
    clock.advance(1.0);
    window->Simulate();
    EXPECT_FALSE(window->TriggerRunning());
    EXPECT_FALSE(line("linDigTPsign")->isVisible());
    EXPECT_EQ(output(0), QStringLiteral("30"));
}

// Typing -50 shows the negative picture, and the trigger then subtracts: 500 gives 60, minus 50 is
// 10. The drawing goes to linDigTNsign while linDigTPsign stays hidden.
TEST_F(frm5SimulatedTest, NegativeTriggerRunsOnItsOwnPicture) {
    VirtualClock clock;
    ScopedClock scoped(clock);
    type(idx("txbCHact", 1), QStringLiteral("500"));
    type(QStringLiteral("txbDigTlevel"), QStringLiteral("-50"));
    ASSERT_FALSE(control<QWidget>(*window, QStringLiteral("pctDigTNsign"))->isHidden());
    click(QStringLiteral("btnDigTrig"));
    window->Simulate();
    EXPECT_TRUE(line("linDigTNsign")->isVisible());
    EXPECT_FALSE(line("linDigTPsign")->isVisible());
    EXPECT_EQ(output(0), QStringLiteral("10"));
}

// 1.5 in minutes is 90 s. Starting at 23:59:30, the end falls after midnight on the next date; the
// trigger is still running at 89 s and has ended at 90 s.
TEST_F(frm5SimulatedTest, TriggerInMinutesAcrossMidnightEndsOnTime) {
    VirtualClock clock(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 30)));
    ScopedClock scoped(clock);
    type(QStringLiteral("txbDigTtime"), QStringLiteral("1.5"));
    dialogs.choose(QStringLiteral("Min"));
    click(QStringLiteral("lblDigTunit"));
    click(QStringLiteral("btnDigTrig"));
    clock.advance(89.0);
    window->Simulate();
    EXPECT_TRUE(window->TriggerRunning());
    clock.advance(1.0);
    window->Simulate();
    EXPECT_FALSE(window->TriggerRunning());
}

// Leaving simulated mode freezes the trigger. 5 s pass, more than its 2 s, yet it still runs and
// its line stays shown. Only the first Simulate after SimMode(true) ends it and hides the line.
TEST_F(frm5SimulatedTest, TriggerRunningWhenSimulatedModeIsLeftStaysUntilItComesBack) {
    VirtualClock clock;
    ScopedClock scoped(clock);
    click(QStringLiteral("btnDigTrig"));
    window->SimMode(false);
    clock.advance(5.0);
    EXPECT_TRUE(window->TriggerRunning());
    EXPECT_FALSE(line("linDigTPsign")->isHidden());
    window->SimMode(true);
    window->Simulate();
    EXPECT_FALSE(window->TriggerRunning());
    EXPECT_TRUE(line("linDigTPsign")->isHidden());
}

// Ticking Out 2 of function 3 leaves cell 321 alone. The image takes the tick only when another
// control, here Out 1 of function 2, commits and reads the form back; bit 0x04 of cell 317 is set
// at the same time.
TEST_F(frm5SimulatedTest, TickingOut2ReachesTheImageAtTheNextReadBack) {
    control<QCheckBox>(*window, idx("cbxFout2", 3))->click();
    EXPECT_EQ(ram(321) & 0x08, 0);
    click(idx("cbxFout1", 2));
    EXPECT_EQ(ram(321) & 0x08, 0x08);
    EXPECT_EQ(ram(317) & 0x04, 0x04);
}

// A trigger time of 0 leaves the button without effect, so no trigger runs.
TEST_F(frm5SimulatedTest, ZeroTimeCannotFire) {
    type(QStringLiteral("txbDigTtime"), QStringLiteral("0"));
    click(QStringLiteral("btnDigTrig"));
    EXPECT_FALSE(window->TriggerRunning());
}

// The sign picture changes only the level box's text and which picture is shown. Cell 316 keeps
// the byte for 50 after the flip, and a second click flips the text back.
TEST_F(frm5SimulatedTest, ClickingTheSignPictureFlipsTheTextOnly) {
    click(QStringLiteral("pctDigTPsign"));
    EXPECT_EQ(control<QLineEdit>(*window, QStringLiteral("txbDigTlevel"))->text(),
              QStringLiteral("-50"));
    EXPECT_FALSE(control<QWidget>(*window, QStringLiteral("pctDigTNsign"))->isHidden());
    EXPECT_EQ(ram(316), sensors::p5::TriggerLevelByte(50));
    click(QStringLiteral("pctDigTNsign"));
    EXPECT_EQ(control<QLineEdit>(*window, QStringLiteral("txbDigTlevel"))->text(),
              QStringLiteral("50"));
}

// A level still being typed is held to its range before the sign turns it:
// a text that is no number is refused, and the sign and the level stay.
TEST_F(frm5SimulatedTest, TheSignPictureTurnsOnlyANumber) {
    QLineEdit* level = control<QLineEdit>(*window, QStringLiteral("txbDigTlevel"));
    level->setFocus(Qt::TabFocusReason);
    level->selectAll();
    QTest::keyClicks(level, QStringLiteral("x5"));
    click(QStringLiteral("pctDigTPsign"));
    // A single prompt names the level range. The box returns to its stored 50, the positive
    // picture stays shown and cell 316 is unchanged.
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Trigger A takes -100 to 100 %")});
    EXPECT_EQ(level->text(), QStringLiteral("50"));
    EXPECT_FALSE(control<QWidget>(*window, QStringLiteral("pctDigTPsign"))->isHidden());
    EXPECT_EQ(ram(316), sensors::p5::TriggerLevelByte(50));
}

// Each click on the picture now shown advances the shape: from the fixture's start the cycle is 4,
// 5, 6, 7 and back to 4. Bit 7 of cell 291 is set for shapes 4 and 5, and bit 7 of cell 293 for
// shapes 5 and 7.
TEST_F(frm5SimulatedTest, ShapeClicksStepThroughTheKindAndStoreTheFlags) {
    const int expected[] = {4, 5, 6, 7, 4};
    for (int step : expected) {
        // VisibleShape indexes names, so the click always goes to the picture currently shown for
        // function 0.
        const int shown = window->VisibleShape(0);
        const char* names[] = {"pctFDigPsignPslope", "pctFDigPsignNslope", "pctFDigNsignPslope",
                               "pctFDigNsignNslope", "pctFNsignNslope",    "pctFNsignPslope",
                               "pctFPsignNslope",    "pctFPsignPslope"};
        click(idx(names[shown], 0));
        ASSERT_EQ(window->VisibleShape(0), step);
        EXPECT_EQ(ram(291) >> 7, step == 4 || step == 5 ? 1 : 0) << step;
        EXPECT_EQ(ram(293) >> 7, step == 5 || step == 7 ? 1 : 0) << step;
    }
}

// Choosing digital output for function 0 shows shape 0, sets bit 0x40 of cell 317 and writes the
// base line word as 128 and 0. It also hides the base line box and Label1(49). Going back to the
// voltage output shows shape 7 and the box again.
TEST_F(frm5SimulatedTest, DigitalOutputTurnsItsFunctionsDigitalAndBack) {
    click(idx("optOut5Digital", 0));
    EXPECT_EQ(window->VisibleShape(0), 0);
    EXPECT_EQ(ram(317) & 0x40, 0x40);
    EXPECT_EQ(ram(318), 128);
    EXPECT_EQ(ram(319), 0);
    EXPECT_FALSE(control<QWidget>(*window, idx("txbOutBaseLine", 0))->isVisible());
    EXPECT_FALSE(control<QWidget>(*window, idx("Label1", 49))->isVisible());
    click(idx("optOut5V", 0));
    EXPECT_EQ(window->VisibleShape(0), 7);
    EXPECT_TRUE(control<QWidget>(*window, idx("txbOutBaseLine", 0))->isVisible());
}

// The unit is written to cell 333 as soon as it is picked, with no other commit: Farenheit stores
// 32 and the label reads F, Celsius stores 16.
TEST_F(frm5SimulatedTest, TemperatureUnitIsStoredAtOnce) {
    dialogs.choose(QStringLiteral("Farenheit"));
    click(idx("lblCH_Type", 0));
    EXPECT_EQ(ram(333), 32);
    EXPECT_EQ(control<QLabel>(*window, idx("lblCH_Type", 0))->text(), QStringLiteral("F"));
    dialogs.choose(QStringLiteral("Celsius"));
    click(idx("lblCH_Type", 0));
    EXPECT_EQ(ram(333), 16);
}

// Cell 335 holds format 4 in the high nibble and channel 1 in the low nibble, 0x41, which the
// fixture already set. Typing 1000 as the amount leaves 335 as it is and moves cell 32 from 32 +
// 15 to 32 + 19.
TEST_F(frm5SimulatedTest, ShiftChannelPickerStoresFormatAndChannelOneWay) {
    dialogs.choose(QStringLiteral("CO2"));
    click(QStringLiteral("lblShiftb"));
    EXPECT_EQ(ram(335), 4 * 16 + 1);
    type(QStringLiteral("txbShiftBamount"), QStringLiteral("1000"));
    EXPECT_EQ(ram(335), 4 * 16 + 1);
    EXPECT_EQ(ram(32), 32 + 19);
    EXPECT_EQ(control<QLineEdit>(*window, QStringLiteral("txbShiftBamount"))->text(),
              QStringLiteral("1000"));
}

// Picking TEMP writes channel code 0 into cell 290. The A and B boxes of function 0 are redrawn in
// degrees C, the new channel's unit.
TEST_F(frm5SimulatedTest, FunctionChannelPickerShowsAAndBInTheNewChannel) {
    dialogs.choose(QStringLiteral("TEMP"));
    click(idx("lblFchannel", 0));
    EXPECT_EQ(ram(290), 0);
    // The raw 5000 and 6000 stay: 0 and 10 degrees.
    EXPECT_EQ(control<QLineEdit>(*window, idx("txbFa", 0))->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>(*window, idx("txbFb", 0))->text(), QStringLiteral("10"));
    EXPECT_EQ(control<QLabel>(*window, idx("lblFaUnit", 0))->text(), QStringLiteral("C"));
}

// name titles the instance, box is the control's object name, typed is the text entered, and shown
// is the text expected once the box is left.
struct BoxCase {
    const char* name;
    const char* box;
    const char* typed;
    const char* shown;
};

// On a failing parameter gtest prints only the case name, not the raw struct.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class frm5BoxTest : public frm5SimulatedTest, public ::testing::WithParamInterface<BoxCase> {};

// What a box shows after the technician leaves it: the value as the device
// will hold it, or, for a value its cell cannot hold, what it held before.
TEST_P(frm5BoxTest, ShowsTheStoredValueAfterLeaving) {
    // type enters the text and then leaves the box, which is when the value is held to what its
    // cell can store.
    type(QLatin1String(GetParam().box), QLatin1String(GetParam().typed));
    EXPECT_EQ(control<QLineEdit>(*window, QLatin1String(GetParam().box))->text(),
              QLatin1String(GetParam().shown));
}

// The ID tops out at 29, and refused IDs fall back to the box's previous 0. Integration times
// below 2 become 2, and 100 drops to the power of two 64. A trigger time of 1.3 becomes 1.25, and
// a shift of 1100 falls to 1000. A refused base line, trigger time, level or A restores 10, 2, 50
// or 0.
INSTANTIATE_TEST_SUITE_P(
    Boxes, frm5BoxTest,
    ::testing::Values(BoxCase{"IdAboveTheTopIsRefused", "txbID", "35", "0"},
                      BoxCase{"IdAtTheTop", "txbID", "29", "29"},
                      BoxCase{"IdWithLettersIsRefused", "txbID", "7x", "0"},
                      BoxCase{"IdNegativeIsRefused", "txbID", "-3", "0"},
                      BoxCase{"IdFractionIsRefused", "txbID", "4.5", "0"},
                      BoxCase{"IntTimeBelowTwo", "txbOutIntTime(0)", "1", "2"},
                      BoxCase{"IntTimeToPowerOfTwo", "txbOutIntTime(0)", "100", "64"},
                      BoxCase{"BaseLineBeyondTheBytesIsRefused", "txbOutBaseLine(0)", "300", "10"},
                      BoxCase{"TriggerTimeAboveTheTopIsRefused", "txbDigTtime", "40", "2"},
                      BoxCase{"TriggerTimeQuarterSteps", "txbDigTtime", "1.3", "1.25"},
                      BoxCase{"TriggerLevelAboveFullIsRefused", "txbDigTlevel", "150", "50"},
                      BoxCase{"ParameterBelowWhatTheCellHoldsIsRefused", "txbFa(0)", "-6000", "0"},
                      BoxCase{"ShiftBetweenSteps", "txbShiftBamount", "1100", "1000"}),
    [](const auto& info) { return std::string(info.param.name); });

// setText changes the boxes without committing them. FormRead must still succeed, storing ID 0 in
// cell 336, 128 in cell 318 and 2 in cell 324 for the unreadable texts, and it must leave each of
// the first 256 image cells a whole number from 0 to 255.
TEST_F(frm5SimulatedTest, HalfTypedBoxesNeverFailTheReadBack) {
    control<QLineEdit>(*window, QStringLiteral("txbID"))->setText(QStringLiteral("-"));
    control<QLineEdit>(*window, idx("txbOutBaseLine", 0))->setText(QStringLiteral("abc"));
    control<QLineEdit>(*window, idx("txbOutIntTime", 1))->setText(QStringLiteral("8s"));
    EXPECT_TRUE(window->FormRead());
    EXPECT_EQ(ram(336), 0);
    EXPECT_EQ(ram(318), 128);
    EXPECT_EQ(ram(324), 2);
    for (int cell = 0; cell < 256; ++cell) {
        const float v = RAMImage[static_cast<size_t>(cell)];
        EXPECT_TRUE(v >= 0 && v <= 255 && v == static_cast<int>(v)) << cell << " " << v;
    }
}

// The display mode choice does not write cell 31 at once; the next commit, from typing into other
// boxes, stores 3.
TEST_F(frm5SimulatedTest, DisplayModeChoiceReachesTheImageAtTheNextCommit) {
    dialogs.choose(QStringLiteral("TEMP + CO2"));
    click(QStringLiteral("lblDisplayMode"));
    EXPECT_EQ(ram(31), 0);
    type(QStringLiteral("txbID"), QStringLiteral("4"));
    type(idx("txbFa", 0), QStringLiteral("0"));
    EXPECT_EQ(ram(31), 3);
}

// Code 9 in cell 31 and code 7 in cell 290 have no picker item. The label shows the raw code, and
// FormRead writes both back unchanged.
TEST_F(frm5SimulatedTest, CodesWithoutAnItemShowAndStayUnchanged) {
    setRam(31, 9);
    setRam(290, 7);
    window->FormUpdate();
    EXPECT_EQ(control<QLabel>(*window, QStringLiteral("lblDisplayMode"))->text(),
              QStringLiteral("9"));
    window->FormRead();
    EXPECT_EQ(ram(31), 9);
    EXPECT_EQ(ram(290), 7);
}

}  // namespace

namespace {

// part goes to image cell 65, serial is split across cells 66 and 67, and shown is the expected
// serial number text.
struct SerialCase {
    const char* name;
    int part;
    int serial;
    const char* shown;
};

void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << c.name;
}

class frm5SerialTest : public P5WindowTest, public ::testing::WithParamInterface<SerialCase> {};

// txbSN shows the part from cell 65 followed by the 16-bit serial from cells 66 (high byte) and 67
// (low byte), padded to five digits: 231 and 1 give 23100001.
TEST_P(frm5SerialTest, SerialNumberIsTheConfigurationByteAndFiveDigits) {
    const SerialCase& c = GetParam();
    RAMImage[65] = static_cast<float>(c.part);
    setRam(66, c.serial >> 8);
    setRam(67, c.serial & 255);
    window->FormUpdate();
    EXPECT_EQ(control<QLineEdit>(*window, QStringLiteral("txbSN"))->text(), QLatin1String(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Serials, frm5SerialTest,
                         ::testing::Values(SerialCase{"LeadingZeros", 231, 1, "23100001"},
                                           SerialCase{"FiveDigits", 232, 12345, "23212345"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The read and send buttons go through their menu items, which post the
// codes for the command loop.
TEST_F(P5WindowTest, ButtonsPostThroughTheirMenuItems) {
    // The read button sets ActionCode to 1 and the send button to 3, for the command loop.
    // RunAction with 2 and then 11 leaves the status text empty.
    openWith(2);
    click(QStringLiteral("btnReadFromSensor"));
    EXPECT_EQ(ActionCode, 1);
    click(QStringLiteral("btnSendToSensor"));
    EXPECT_EQ(ActionCode, 3);
    ActionCode = 0;
    window->RunAction(2);
    window->RunAction(11);
    EXPECT_EQ(StatusText, QString());
}

}  // namespace
