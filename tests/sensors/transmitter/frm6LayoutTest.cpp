/*
 * Checks where the transmitter window places its panels, rows, buttons and pictures for each
 * device variant. It also covers which menu items and setting boxes it shows, how simulated mode
 * changes the controls, and that each variant finds its help page. Expected places are written in
 * twips and turned into pixels by px. Each Layout row gives a device's window size, button spots,
 * the general and channel panel sizes, its channel row names and the variant panels it shows.
 * Every panel of kVariantPanels is checked against that list. The channel tests edit memory bytes,
 * load them directly and run FormUpdateInit.
 */
#include <QAction>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"

using namespace ventora;

namespace {

// Twips to pixels at 15 twips per pixel, truncating: 2160 gives 144 px and 255 gives 17 px.
int px(int twips) {
    return twips / 15;
}

struct PanelAt {
    const char* name;
    int left, top;
};

// All sizes and places are in twips. When buttons is false, the read, send and width fields are
// zero and never checked.
struct Layout {
    Transmitter device;
    int width, height;
    bool buttons;
    int readLeft, readTop, sendLeft, sendTop, buttonWidth;
    int generalHeight;
    int channelsLeft, channelsTop, channelsHeight;
    std::vector<const char*> rows;  // channel names, top to bottom
    std::vector<PanelAt> panels;    // every variant panel shown
};

// Every panel that any variant can show; a panel missing from a layout's list must be hidden.
const char* const kVariantPanels[] = {
    "pctFunction(0)", "pctFunction(1)", "pctFunction(2)", "pctFunction(3)", "pctFunction(4)",
    "pctFunction(5)", "pctOut(0)",      "pctOut(1)",      "pctOut(2)",      "pctOut(3)",
    "pctD",           "pctDT",          "pctSetpV1",      "pctOutV1VAV",    "pctOutV1",
    "pct6v3Settings", "pctSecCont"};

const std::vector<const char*> kStandardRows{"Temp", "RH", "CO2", "Error"};

// Six function panels in the left column and the two digital and four output panels in the right,
// each 1080 twips (72 px) below the one before.
const std::vector<PanelAt> kVariant0{{"pctFunction(0)", 2160, 0},
                                     {"pctFunction(1)", 2160, 1080},
                                     {"pctFunction(2)", 2160, 2160},
                                     {"pctFunction(3)", 2160, 3240},
                                     {"pctFunction(4)", 2160, 4320},
                                     {"pctFunction(5)", 2160, 5400},
                                     {"pctDT", 5820, 0},
                                     {"pctD", 5820, 1080},
                                     {"pctOut(0)", 5820, 2160},
                                     {"pctOut(1)", 5820, 3240},
                                     {"pctOut(2)", 5820, 4320},
                                     {"pctOut(3)", 5820, 5400}};
// Takes the list by value and exchanges the tops of the first two output panels, for builds that
// show Out 2 above Out 1.
std::vector<PanelAt> swappedOutputs(std::vector<PanelAt> panels) {
    for (PanelAt& p : panels) {
        if (std::string(p.name) == "pctOut(0)") p.top = 3240;
        if (std::string(p.name) == "pctOut(1)") p.top = 2160;
    }
    return panels;
}

// clang-format off
const Layout kLayouts[] = {
    {kTransmitters[0], 9630, 7215, false, 0, 0, 0, 0, 0, 3165, 90, 3240, 3165, kStandardRows, kVariant0},
    {kTransmitters[1], 9630, 7215, false, 0, 0, 0, 0, 0, 3165, 90, 3240, 3165, kStandardRows,
     swappedOutputs(kVariant0)},
    {kTransmitters[2], 6645, 5280, true, 3210, 3360, 3210, 3720, 2175, 2085, 90, 2160, 2325, kStandardRows,
     {{"pctSetpV1", 2160, 0}, {"pctOutV1VAV", 2160, 1080}, {"pctOutV1", 2160, 2160}}},
    {kTransmitters[4], 9615, 6105, true, 6600, 4470, 6600, 4830, 1815, 2655, 90, 2730, 2595,
     {"RH", "CO", "CO2", "Error"},
     {{"pctFunction(0)", 2160, 0}, {"pctFunction(2)", 5820, 0}, {"pctFunction(3)", 2160, 1080},
      {"pctFunction(5)", 5820, 1080}, {"pctFunction(1)", 60, 8700}, {"pctFunction(4)", 3720, 8700},
      {"pctD", 2160, 2160}, {"pctDT", 5820, 2160}, {"pctOut(0)", 5820, 3240},
      {"pctOut(1)", 2160, 3240}, {"pctOut(2)", 2160, 4320}}},
    {kTransmitters[5], 8040, 5610, true, 1658, 4440, 4568, 4440, 1815, 2085, 90, 2160, 2085, kStandardRows,
     {{"pct6v3Settings", 2160, 0}}},
    {kTransmitters[6], 6645, 5745, true, 1410, 4500, 3420, 4500, 1815, 2085, 90, 2160, 2085, kStandardRows,
     {{"pctSecCont", 2160, 0}}},
    {kTransmitters[7], 4335, 3585, true, 255, 2340, 2265, 2340, 1815, 2085, 2160, 0, 2085, kStandardRows, {}},
};
// clang-format on

class LayoutTest : public WindowFixture, public ::testing::WithParamInterface<Layout> {};

TEST_P(LayoutTest, PanelsRowsAndButtonsStandWhereTheVariantPutsThem) {
    const Layout& l = GetParam();
    open(l.device);
    window->show();
    // The size is compared in whole pixels: 9630 by 7215 twips is 642 by 481 px.
    EXPECT_EQ(window->size(), QSize(px(l.width), px(l.height)));

    auto* read = control<QPushButton>(QStringLiteral("btnReadFromSensor"));
    auto* send = control<QPushButton>(QStringLiteral("btnSendToSensor"));
    // Both buttons follow the one flag, and their places and width are checked only when they are
    // shown.
    EXPECT_EQ(read->isVisible(), l.buttons);
    EXPECT_EQ(send->isVisible(), l.buttons);
    if (l.buttons) {
        EXPECT_EQ(read->pos(), QPoint(px(l.readLeft), px(l.readTop)));
        EXPECT_EQ(send->pos(), QPoint(px(l.sendLeft), px(l.sendTop)));
        EXPECT_EQ(read->width(), px(l.buttonWidth));
    }
    auto* general = control<QFrame>(QStringLiteral("pctGeneral"));
    auto* channels = control<QFrame>(QStringLiteral("pctChannels"));
    EXPECT_EQ(general->height(), px(l.generalHeight));
    // The channel panel is always 1995 twips (133 px) wide. Most layouts put it under the general
    // panel, at left 90 and top 3240 below a 3165-twip general panel; the last one puts it beside,
    // at left 2160 and top 0.
    EXPECT_EQ(channels->geometry(),
              QRect(px(l.channelsLeft), px(l.channelsTop), px(1995), px(l.channelsHeight)));

    // There are seven row frames: the first rows.size() must be visible and named in order, and
    // the rest hidden. ASSERT stops at the first wrong row.
    for (size_t k = 0; k < 7; ++k) {
        auto* row = control<QFrame>(QStringLiteral("pctChannel(%1)").arg(k));
        ASSERT_EQ(row->isVisible(), k < l.rows.size()) << k;
        if (k < l.rows.size()) {
            EXPECT_EQ(label(QStringLiteral("lblCH_Name(%1)").arg(k))->text().toStdString(),
                      l.rows[k]);
        }
    }
    for (const char* name : kVariantPanels) {
        auto* panel = control<QFrame>(QLatin1String(name));
        const PanelAt* at = nullptr;
        // The expected spot is the last entry with that name; no entry means the panel must be
        // hidden.
        for (const PanelAt& p : l.panels)
            if (std::string(p.name) == name) at = &p;
        EXPECT_EQ(panel->isVisible(), at != nullptr) << name;
        if (at) {
            EXPECT_EQ(panel->pos(), QPoint(px(at->left), px(at->top))) << name;
        }
    }
    auto* simulated = check(QStringLiteral("cbxSimulated"));
    EXPECT_TRUE(simulated->isVisible());
    // The simulated box sits 6 px from the left, and its top is 17 px less than the channel
    // panel's height.
    EXPECT_EQ(simulated->pos(), QPoint(px(90), channels->height() - px(255)));
}

INSTANTIATE_TEST_SUITE_P(Variants, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return caseName(info.param.device); });

// ---- The order of the first two outputs ----

struct OutputOrder {
    Transmitter device;
    bool swapped;
};

class OutputOrderTest : public WindowFixture, public ::testing::WithParamInterface<OutputOrder> {};

// In function panels 0 and 5 and in both digital panels, the first-output boxes read Out 1 at y 4
// px, unless the build swaps outputs; then they read Out 2 at y 18 px. The second-output boxes do
// the reverse.
TEST_P(OutputOrderTest, RoutingBoxesAndPanelsShowOut1AboveOut2) {
    open(GetParam().device);
    const bool swapped = GetParam().swapped;
    const QString first = swapped ? QStringLiteral("Out 2") : QStringLiteral("Out 1");
    const QString second = swapped ? QStringLiteral("Out 1") : QStringLiteral("Out 2");
    for (const char* array : {"cbxFout1(0)", "cbxFout1(5)", "cbxDigout1", "cbxDigTout1"}) {
        QCheckBox* box = check(QLatin1String(array));
        EXPECT_EQ(box->text(), first) << array;
        EXPECT_EQ(box->y(), px(swapped ? 270 : 60)) << array;
    }
    for (const char* array : {"cbxFout2(3)", "cbxDigout2", "cbxDigTout2"}) {
        QCheckBox* box = check(QLatin1String(array));
        EXPECT_EQ(box->text(), second) << array;
        EXPECT_EQ(box->y(), px(swapped ? 60 : 270)) << array;
    }
    EXPECT_EQ(label(QStringLiteral("lblOutName(0)"))->text(), first);
    EXPECT_EQ(label(QStringLiteral("lblOutName(1)"))->text(), second);
}

// clang-format off
const OutputOrder kOrders[] = {
    {kTransmitters[0], false},
    {kTransmitters[1], true},
    {kTransmitters[4], true},  // variant 2 always shows the exchanged order
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Builds, OutputOrderTest, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return caseName(info.param.device); });

// ---- Channels and menus ----

class ChannelsTest : public WindowFixture {};

TEST_F(ChannelsTest, MoreRowChannelsThanRowsFillTheSevenRowsAndNoMore) {
    TransmitterMemory m = memoryOf(kTransmitters[0]);
    m.eeprom[98] = 0x7F;  // channels 2..8 fitted
    m.eeprom[158] = 0;    // CO2 and CO fitted
    loadImages(m);
    ASSERT_TRUE(window->FormUpdateInit());
    // 2..7, then 11: Dtemp (8) never gets a row, CO (12) and Error (13) find none left.
    const char* expected[] = {"Temp 1", "Temp 2", "AH 1", "AH 2", "RH 1", "RH 2", "CO2"};
    for (int k = 0; k < 7; ++k) {
        EXPECT_FALSE(control<QFrame>(at("pctChannel", k))->isHidden()) << k;
        EXPECT_EQ(label(at("lblCH_Name", k))->text().toStdString(), expected[k]);
    }
    // The seventh row holds channel 11, which the frame records in its Tag property.
    EXPECT_EQ(control<QFrame>(at("pctChannel", 6))->property("Tag").toString(),
              QStringLiteral("11"));
    // The menus follow the same fitting: item 8 of mCHannel and item 6 of mFchannel are hidden,
    // while 12 and 13, which found no row, stay in the channel menu.
    EXPECT_FALSE(item(at("mCHannel", 8))->isVisible());
    EXPECT_FALSE(item(at("mFchannel", 6))->isVisible());
    EXPECT_TRUE(item(at("mCHannel", 12))->isVisible());
    EXPECT_TRUE(item(at("mCHannel", 13))->isVisible());
}

TEST_F(ChannelsTest, OnlyTheErrorChannelShowsOneRow) {
    TransmitterMemory m = memoryOf(kTransmitters[0]);
    // With byte 98 cleared and byte 158 at 0x06, Error is the only row.
    m.eeprom[98] = 0;
    m.eeprom[158] = 0x06;
    loadImages(m);
    ASSERT_TRUE(window->FormUpdateInit());
    EXPECT_EQ(label(at("lblCH_Name", 0))->text(), QStringLiteral("Error"));
    for (int k = 1; k < 7; ++k) EXPECT_TRUE(control<QFrame>(at("pctChannel", k))->isHidden()) << k;
    // The outputs are in the menu, never in a row.
    EXPECT_TRUE(item(at("mCHannel", 0))->isVisible());
    // Output entries use their own menu slots: item 0 reads Out 1 and item 9 reads Out 3.
    EXPECT_EQ(item(at("mCHannel", 0))->text(), QStringLiteral("Out 1"));
    EXPECT_EQ(item(at("mCHannel", 9))->text(), QStringLiteral("Out 3"));
}

TEST_F(ChannelsTest, ReadingAnotherVariantReLaysTheWindow) {
    open(kTransmitters[0]);
    TransmitterMemory m = memoryOf(kTransmitters[7]);
    m.eeprom[98] = 0;
    m.eeprom[158] = 0x06;
    // The images are cleared before the second device is loaded, so nothing from the first device
    // remains. FormUpdateInit must then hide every panel the first layout showed.
    ClearImages(30);
    loadImages(m);
    ASSERT_TRUE(window->FormUpdateInit());
    window->show();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(control<QFrame>(at("pctFunction", i))->isVisible()) << i;
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(control<QFrame>(at("pctOut", k))->isVisible()) << k;
    EXPECT_FALSE(control<QFrame>(QStringLiteral("pctD"))->isVisible());
    EXPECT_FALSE(control<QFrame>(QStringLiteral("pctDT"))->isVisible());
    EXPECT_FALSE(control<QFrame>(at("pctChannel", 1))->isVisible());
    // The channel panel moves to the beside position, 144 px from the left at the top.
    EXPECT_EQ(control<QFrame>(QStringLiteral("pctChannels"))->pos(), QPoint(px(2160), 0));
}

TEST_F(ChannelsTest, AnUnknownVariantKeepsThePlacementAndHidesThePanels) {
    open(kTransmitters[2]);
    const QSize size = window->size();
    TransmitterMemory m = memoryOf(kTransmitters[0]);
    // Byte 173 at 9 gives a variant that no layout handles. The window keeps the size it had, and
    // hides the old device's panels as well as the function panels.
    m.eeprom[173] = 9;
    ClearImages(30);
    loadImages(m);
    ASSERT_TRUE(window->FormUpdateInit());
    EXPECT_EQ(window->size(), size);
    EXPECT_TRUE(control<QFrame>(QStringLiteral("pctSetpV1"))->isHidden());
    EXPECT_TRUE(control<QFrame>(QStringLiteral("pctOutV1VAV"))->isHidden());
    EXPECT_TRUE(control<QFrame>(at("pctFunction", 0))->isHidden());
}

TEST_F(ChannelsTest, Variant3TakesTheFunctionRangesFromTheTable) {
    TransmitterMemory m = memoryOf(kTransmitters[5]);
    // P2 on the temperature (input byte 0 = channel 2): 20.0 .. 30.0 C with flags.
    m.eeprom[111] = 0;
    m.eeprom[112] = 0x80 | ((5000 + 200) >> 8);
    m.eeprom[113] = (5000 + 200) & 0xFF;
    m.eeprom[114] = 0x80 | ((5000 + 300) >> 8);
    m.eeprom[115] = (5000 + 300) & 0xFF;
    loadImages(m);
    ASSERT_TRUE(window->FormUpdateInit());
    // P1 keeps its 400 and 1400 points, while P2 takes its 20..30 range from the edited table
    // bytes.
    EXPECT_EQ(window->Functions().A[1], 400.0f);
    EXPECT_EQ(window->Functions().B[1], 1400.0f);
    EXPECT_FLOAT_EQ(window->Functions().A[2], 20.0f);
    EXPECT_FLOAT_EQ(window->Functions().B[2], 30.0f);
    EXPECT_EQ(window->TriggerLevelPercent(), 20.0f);  // 25 / 127 of 100, rounded
    EXPECT_FLOAT_EQ(window->GetFunkResult(1, 900), 0.0f);
}

// All shape pictures of each of the six function panels share one spot at 18,4 px, and exactly one
// of them is shown. Both digital sign pictures sit at 30,2 px.
TEST_F(ChannelsTest, ShapePicturesShareOnePlace) {
    open(kTransmitters[0]);
    for (int i = 0; i < 6; ++i) {
        int shown = 0;
        for (int s = 0; s < transmitter::ShapeCount; ++s) {
            auto* picture = shape(i, s);
            EXPECT_EQ(picture->pos(), QPoint(px(270), px(60)));
            shown += picture->isHidden() ? 0 : 1;
        }
        EXPECT_EQ(shown, 1) << i;
    }
    EXPECT_EQ(control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigTPsign"))->pos(),
              QPoint(px(450), px(30)));
    EXPECT_EQ(control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigNSign"))->pos(),
              QPoint(px(450), px(30)));
}

// ---- Simulated mode ----

TEST_F(ChannelsTest, SimModeSwitchesTheTriggerControlsAndTheValueColours) {
    open(kTransmitters[0]);
    // Simulated mode shows the trigger button and active box, paints the live values yellow,
    // disables reading and marks the title.
    window->SimMode(true);
    EXPECT_TRUE(window->isSimulated());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("btnDigTrig"))->isHidden());
    EXPECT_FALSE(check(QStringLiteral("cbxDigActive"))->isHidden());
    EXPECT_EQ(box(at("txbCHact", 0))->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_FALSE(window->mReadfromsensor()->isEnabled());
    EXPECT_EQ(window->windowTitle().endsWith(QLatin1String(" Simulated mode")), true);
    // Leaving it hides the trigger controls again, paints the values green, enables the read
    // button and sets StatusText to the cancel text.
    window->SimMode(false);
    EXPECT_FALSE(window->isSimulated());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("btnDigTrig"))->isHidden());
    EXPECT_TRUE(control<QFrame>(QStringLiteral("linDigTPsign"))->isHidden());
    EXPECT_EQ(box(at("txbCHact", 6))->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_TRUE(window->btnReadFromSensor()->isEnabled());
    EXPECT_EQ(StatusText, CancelText());
}

TEST_F(ChannelsTest, TheSimulatedBoxSwitchesTheMode) {
    open(kTransmitters[0]);
    window->show();
    // The window is shown first so the box can take mouse events; one click at 5,5 is enough to
    // switch the mode.
    QTest::mouseClick(window->cbxSimulated(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(window->isSimulated());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("btnDigTrig"))->isHidden());
}

}  // namespace

namespace {

// ---- Help ----

class HelpPageTest : public WindowFixture, public ::testing::WithParamInterface<Transmitter> {};

TEST_P(HelpPageTest, EachVariantHasItsPage) {
    open(GetParam());
    // AppPath points at the help folder built into the tests, so HelpFileName resolves to a real
    // file named after the variant, such as help6v2.html for variant 2.
    AppPath = QStringLiteral(VENTORA_HELP_FOLDER "/");
    const QString page = window->HelpFileName();
    EXPECT_TRUE(page.endsWith(QStringLiteral("help6v%1.html").arg(GetParam().variant)))
        << page.toStdString();
    EXPECT_TRUE(QFile::exists(page)) << page.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Variants, HelpPageTest, ::testing::ValuesIn(kTransmitters),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace

namespace {

// ---- Text before the first refresh ----

struct StartText {
    const char* box;
    const char* text;
};

// Before any FormUpdate, each box holds the text it is given at construction; the output box and
// the serial number box start empty.
TEST_F(ChannelsTest, EverySettingBoxHoldsItsStartTextBeforeTheFirstRefresh) {
    // clang-format off
    const StartText starts[] = {
        {"txbCHact(0)", "0"},        {"txbCHact(6)", "0"},          {"txbFa(0)", "99.99"},
        {"txbFb(5)", "99.99"},       {"txbOutBaseLine(3)", "100"},  {"txbOutIntTime(0)", "100"},
        {"txbDigLevel", "70"},       {"txbDigTlevel", "70"},        {"txbDigTtime", "127"},
        {"txbID", "29"},             {"txbSetPV1CO2", "100"},       {"txbSetPV1Temp", "100"},
        {"txbOutV1IntTimeVAV", "100"}, {"txbOutV1IntTime", "100"},  {"txbUseMax", "0"},
        {"txbUseMin", "100"},        {"txbV4SetPtemp", "100"},      {"txbV4MinVent", "100"},
        {"txb6v3A1", "0"},           {"txb6v3K", "0"},              {"txb6v3AN(2)", "100"},
        {"txbOutOut(1)", ""},        {"txbSN", ""},
    };
    // clang-format on
    for (const StartText& s : starts)
        EXPECT_EQ(box(QLatin1String(s.box))->text().toStdString(), s.text) << s.box;
}

TEST_F(ChannelsTest, AVavControllerOfAnotherBuildOpensWithNoEmptySettingBox) {
    // Its firmware has neither VAV output: the refresh leaves the limits,
    // the temperature set point and the integration times alone.
    open(Transmitter{"Variant1OtherBuild", 0xDD, 1, 1, 1, 0});
    window->show();
    for (QLineEdit* b : window->findChildren<QLineEdit*>()) {
        // Hidden and read-only boxes are skipped; every shown box that can be edited must hold
        // text.
        if (!b->isVisible() || b->isReadOnly()) continue;
        EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
    }
}

}  // namespace
