/*
 * Drives the transmitter window's simulation through its widgets on a virtual clock and checks the
 * output boxes after each command-loop pass. The fixture clears all routing and output options and
 * then attaches the loop. Each test routes or triggers something, ticks the loop and reads the Out
 * boxes back as text. Time moves only through clock.advance, so 5 s and 300 s trigger runs end at
 * exact instants without waiting.
 */
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <string>

#include "WindowFixture.h"
#include "common/Clock.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"

using namespace ventora;

namespace {

// Shape index given to routeP1; the channel cases below hold their expected outputs for this
// shape.
constexpr int FPslope = 8;

// The window in simulated mode on virtual time, with nothing routed to any
// output, base lines 0, digital output and trigger off; the command loop
// runs its passes when the test ticks it.
class SimulationTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        open(kTransmitters[0]);
        window->setSimulatedChecked(true);
        // Unroutes every function from every output, so only the route a test adds drives an
        // output; the cbxFout names count outputs from 1, while functions count from 0.
        for (int f = 0; f < transmitter::frm6::FunctionCount; ++f)
            for (int o = 1; o <= transmitter::frm6::OutputCount; ++o)
                check(at(qPrintable(QStringLiteral("cbxFout%1").arg(o)), f))->setChecked(false);
        for (int o = 0; o < transmitter::frm6::OutputCount; ++o) {
            check(QStringLiteral("cbxDigout%1").arg((static_cast<size_t>(o)) + 1))
                ->setChecked(false);
            check(QStringLiteral("cbxDigTout%1").arg((static_cast<size_t>(o)) + 1))
                ->setChecked(false);
            check(at("cbxOut6Invert", o))->setChecked(false);
            option(at("optOut6Analog", o))->setChecked(true);
            box(at("txbOutBaseLine", o))->setText(QStringLiteral("0"));
        }
        loop.attach(window.get());
    }
    void TearDown() override {
        // Detached before the fixture's own teardown, so no pass runs against a closed window.
        loop.detach();
        WindowFixture::TearDown();
    }
    // P1 on CO2 from 400 to 1400 with a rising shape, routed to Out 1.
    void routeP1(int shape) {
        check(QStringLiteral("cbxFout1(0)"))->setChecked(true);
        box(QStringLiteral("txbFa(0)"))->setText(QStringLiteral("400"));
        box(QStringLiteral("txbFb(0)"))->setText(QStringLiteral("1400"));
        // Hides every shape picture and then shows one, so the chosen shape is the only visible
        // picture.
        for (int s = 0; s < transmitter::ShapeCount; ++s) this->shape(0, s)->hide();
        this->shape(0, shape)->show();
    }
    QLineEdit* channelBox(const QString& name) const {
        // Returns the value box in the row whose name label matches; with no match it records a
        // non-fatal failure and returns nullptr.
        for (int ch = 0; ch < transmitter::frm6::RowCount; ++ch)
            if (label(at("lblCH_Name", ch))->text() == name) return box(at("txbCHact", ch));
        ADD_FAILURE() << name.toStdString();
        return nullptr;
    }
    // Out boxes count from 0 here: out(0) is Out 1.
    QString out(int o) const { return box(at("txbOutOut", o))->text(); }

    VirtualClock clock;
    // Declared after clock, so it is built after it and destroyed before it.
    ScopedClock scope{clock};
    CommandLoop loop{[] {}};
};

struct ChannelCase {
    const char* name;
    const char* co2;
    const char* out1;
};

class SimulatedOutputs : public SimulationTest,
                         public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(SimulatedOutputs, FollowTheTypedChannelValue) {
    routeP1(FPslope);
    ASSERT_EQ(label(at("lblFchannel", 0))->text(), QStringLiteral("CO2"));
    // The typed CO2 value reaches Out 1 only on the tick; Out 2 has no route and stays 0.
    channelBox(QStringLiteral("CO2"))->setText(QString::fromLatin1(GetParam().co2));
    loop.tick();
    EXPECT_EQ(out(0), QString::fromLatin1(GetParam().out1));
    EXPECT_EQ(out(1), QStringLiteral("0"));
}

// The expected values put 0 at 900, the midpoint of 400..1400, and 100 at 1400: 1150 lies halfway
// between and gives 50, 400 also gives 0, and 2000 is held at 100.
INSTANTIATE_TEST_SUITE_P(Simulation, SimulatedOutputs,
                         ::testing::Values(ChannelCase{"Middle", "900", "0"},
                                           ChannelCase{"AtB", "1400", "100"},
                                           ChannelCase{"ThreeQuarters", "1150", "50"},
                                           ChannelCase{"AboveB", "2000", "100"},
                                           ChannelCase{"AtA", "400", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulationTest, EditingAChannelBoxHoldsTheSimulationBack) {
    routeP1(FPslope);
    QLineEdit* co2 = channelBox(QStringLiteral("CO2"));
    co2->setText(QStringLiteral("1400"));
    // Focus only takes in an active window, so the window is shown and activated, and activation
    // is awaited, before the box is focused.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    co2->setFocus();
    // While the box has focus no simulation is due, and the tick that follows leaves Out 1 short
    // of 100.
    EXPECT_FALSE(window->SimulateDue());
    loop.tick();
    EXPECT_NE(out(0), QStringLiteral("100"));
    co2->clearFocus();
    EXPECT_TRUE(window->SimulateDue());
    loop.tick();
    EXPECT_EQ(out(0), QStringLiteral("100"));
}

struct TriggerCase {
    const char* name;
    const char* unit;
    double seconds;
};

class TriggerAnimation : public SimulationTest,
                         public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerAnimation, RunsForItsTimeAndDrivesItsOutputMeanwhile) {
    const TriggerCase& c = GetParam();
    // cbxDigTout2 routes the trigger to Out 2, which is read back as out(1).
    check(QStringLiteral("cbxDigTout%1").arg((1) + 1))->setChecked(true);
    box(QStringLiteral("txbDigTlevel"))->setText(QStringLiteral("70"));
    // Showing only the positive picture makes linDigTPsign the line that animates.
    control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigTNsign"))->hide();
    control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigTPsign"))->show();
    box(QStringLiteral("txbDigTtime"))->setText(QStringLiteral("5"));
    // The unit label sets how the time 5 counts: Sec runs 5 s and Min runs 300 s, matching the
    // case's seconds.
    label(QStringLiteral("lblDigTunit"))->setText(QString::fromLatin1(c.unit));
    QFrame* line = control<QFrame>(QStringLiteral("linDigTPsign"));

    loop.tick();
    EXPECT_EQ(out(1), QStringLiteral("0"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("btnDigTrig")), Qt::LeftButton);
    EXPECT_TRUE(window->TrigRunning());
    EXPECT_FALSE(line->isHidden());
    loop.tick();
    EXPECT_EQ(out(1), QStringLiteral("70"));
    const int start = line->width();

    clock.advance(c.seconds / 2);
    loop.tick();
    const int half = line->width();
    EXPECT_GT(half, start);
    // A second click while it runs starts nothing.
    QTest::mouseClick(control<QPushButton>(QStringLiteral("btnDigTrig")), Qt::LeftButton);
    // Stops 0.01 s short of the full time: the run goes on, the line still shows and Out 2 holds
    // the level 70.
    clock.advance(c.seconds / 2 - 0.01);
    loop.tick();
    EXPECT_GT(line->width(), half);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(out(1), QStringLiteral("70"));

    clock.advance(0.01);
    loop.tick();
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(control<QFrame>(QStringLiteral("linDigTNsign"))->isHidden());
    EXPECT_FALSE(window->TrigRunning());
    // The output follows on the next pass, with the trigger no longer active.
    loop.tick();
    EXPECT_EQ(out(1), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Simulation, TriggerAnimation,
                         ::testing::Values(TriggerCase{"Seconds", "Sec", 5},
                                           TriggerCase{"Minutes", "Min", 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulationTest, ATriggerWithoutATimeDoesNothing) {
    // Zero, empty and non-numeric times each leave the trigger stopped and both lines hidden.
    for (const QString& time : {QStringLiteral("0"), QString(), QStringLiteral("x")}) {
        box(QStringLiteral("txbDigTtime"))->setText(time);
        QTest::mouseClick(control<QPushButton>(QStringLiteral("btnDigTrig")), Qt::LeftButton);
        EXPECT_FALSE(window->TrigRunning()) << time.toStdString();
        EXPECT_TRUE(control<QFrame>(QStringLiteral("linDigTPsign"))->isHidden());
        EXPECT_TRUE(control<QFrame>(QStringLiteral("linDigTNsign"))->isHidden());
    }
}

}  // namespace
