/*
 * Shows each variant's chart window offscreen, with no unit behind it, and checks what the
 * technician first sees. That covers names, captions, designed geometry, colours, which controls
 * each variant has, what simulated mode switches, and the start-dialog menu item. The fixture
 * builds the window from the variant in its initialiser. It then points the settings at a fresh
 * temporary folder and resets the program state before showing the window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "P8Testing.h"
#include "platform/UserSettings.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/central/p8/frm8Chart.h"
#include "ventora/engine/ProgramState.h"

using ventora::frm8Chart;
using ventora::P8Variant;

namespace {

// Designed positions are in twips at fifteen to a pixel, so 5940 twips become 396 pixels; integer
// division drops any remainder.
QRect twips(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

// Each variant's window as the technician first sees it, offscreen.
class frm8ChartLayoutTest : public ::testing::TestWithParam<int> {
protected:
    frm8ChartLayoutTest() : window(GetParam() == 1 ? P8Variant::One() : P8Variant::Two()) {
        UserSettings::setStorageFolder(settings.path());
        ventora::ResetProgramState();
        window.show();
    }
    ~frm8ChartLayoutTest() override { UserSettings::setStorageFolder(QString()); }

    // Records a failure naming the control when no child has that name, but still returns the
    // null.
    template <typename T>
    T* find(const QString& name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    bool variant2() const { return GetParam() == 2; }

    // Declared before the window, so it is destroyed after it and the folder exists for the
    // window's whole life.
    QTemporaryDir settings;
    frm8Chart window;
};

// Only variant 2 shows the sixth channel box and has the weight calibration, logger and weight
// display-code items. The CO2 calibration item's caption differs by variant.
TEST_P(frm8ChartLayoutTest, TheVariantsNameItsWindowAndItsWeightControls) {
    EXPECT_EQ(window.objectName(), QLatin1String(variant2() ? "frm8_2Chart" : "frm8Chart"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ventora"));
    EXPECT_EQ(find<QLineEdit>(idx("txbCHact", 5))->isVisible(), variant2());
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("mCalWeight")) != nullptr, variant2());
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("mCalWeightEmpty")) != nullptr, variant2());
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("mLogger")) != nullptr, variant2());
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("mLoggerReset")) != nullptr, variant2());
    EXPECT_EQ(window.findChild<QAction*>(idx("mDisplayMode", 11)) != nullptr, variant2());
    EXPECT_EQ(find<QAction>(QStringLiteral("mCalCO2"))->text(),
              variant2() ? QStringLiteral("CO2") : QStringLiteral("CO2 sinle point"));
}

TEST_P(frm8ChartLayoutTest, CaptionsAreTheDesignedOnes) {
    const std::pair<const char*, const char*> actions[] = {
        {"mLoadsettings", "Load settings"},
        {"mSavesettings", "Save settings"},
        {"options", "Tuvo options"},
        {"mExit", "Exit"},
        {"mReadfromsensor", "Read from sensor"},
        {"mSendtosensor", "Send to sensor"},
        {"mCalibrate", "Calibrate"},
        {"CalTemp", "Temp"},
        {"mCalCO2Zero", "Zero"},
        {"mCalCO2Background", "Fresh air"},
        {"mCalCO2Other", "Other"},
        {"mCalCO2span", "CO2 span"},
        {"mTWAreset", "TWA reset"},
        {"mHelp", "Help"},
        {"mTempUnitCelsius", "Celsius"},
        {"mTempUnitFarenheit", "Farenheit"},
        {"mComSet", "Show communication setup dialog when Tuvo starts."},
    };
    for (const auto& [name, caption] : actions)
        EXPECT_EQ(find<QAction>(QLatin1String(name))->text(), QLatin1String(caption)) << name;
    // The five alarm rows in the order the level and status boxes use: CO2 pre, CO2 main, TWA,
    // temperature low, temperature high.
    const char* rows[] = {"CO2 PRE ALARM:", "CO2 MAIN ALARM:", "CO2 TWA ALARM:", "TEMP ALARM LOW:",
                          "TEMP ALARM HIGH:"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(find<QLabel>(idx("lblTolvanName", r))->text(), QLatin1String(rows[r]));
    const char* channels[] = {"TEMP:", "Momentary:", "8 - hrs TWA:"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(find<QLabel>(idx("lblCH_Name", i))->text(), QLatin1String(channels[i]));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("btnReadFromSensor"))->text(),
              QStringLiteral("Read from sensor"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("btnSendToSensor"))->text(),
              QStringLiteral("Send to sensor"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("Command1"))->text(), QStringLiteral("Close"));
    EXPECT_EQ(find<QCheckBox>(QStringLiteral("cbxSimulated"))->text(), QStringLiteral("Simulated"));
}

// Each row's level box and status box sits 480 twips below the one above, and all five rows have a
// visible relay box.
TEST_P(frm8ChartLayoutTest, ControlsSitWhereTheyAreDesignedAndHiddenOnesStayHidden) {
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(find<QLineEdit>(idx("txbTolvanLevel", r))->geometry(),
                  twips(5940, 480 + r * 480, 900, 390));
        EXPECT_EQ(find<QLineEdit>(idx("txbStatus", r))->geometry(),
                  twips(9240, 480 + r * 480, 1020, 390));
        EXPECT_TRUE(find<QCheckBox>(idx("cbxTolvanrelay", r))->isVisible());
    }
    // Channel box 5 keeps its designed place on both variants, 1800 twips below box 0. The sixth
    // relay box of both relays, and channel boxes 3 and 4, stay hidden.
    EXPECT_EQ(find<QLineEdit>(idx("txbCHact", 0))->geometry(), twips(1620, 120, 1200, 420));
    EXPECT_EQ(find<QLineEdit>(idx("txbCHact", 5))->geometry(), twips(1620, 1920, 1200, 420));
    EXPECT_FALSE(find<QCheckBox>(idx("cbxTolvanrelay", 5))->isVisible());
    EXPECT_FALSE(find<QCheckBox>(idx("cbxTolvanrelay2", 5))->isVisible());
    EXPECT_FALSE(find<QLineEdit>(idx("txbCHact", 3))->isVisible());
    EXPECT_FALSE(find<QLineEdit>(idx("txbCHact", 4))->isVisible());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(find<QLabel>(idx("lblDisplayMode", i))->isVisible());
    EXPECT_EQ(find<QLineEdit>(idx("txbStatus", 0))->palette().color(QPalette::Base),
              frm8Chart::idleStatusColour());
    EXPECT_EQ(find<QLabel>(idx("lblCH_Type", 0))->palette().color(QPalette::WindowText),
              frm8Chart::yellowColour());
    EXPECT_EQ(find<QLabel>(idx("lblCH_Type", 1))->palette().color(QPalette::WindowText),
              QColor(Qt::white));
}

// Before its first connection the window has no image: leaving an edited
// box asks nothing and changes nothing.
TEST_P(frm8ChartLayoutTest, EditsBeforeAnyConnectionAreLeftAlone) {
    // Return in a level box and a click on the unit label would act on an opened window. Here the
    // text stays as typed and no action code is posted.
    QLineEdit* level = find<QLineEdit>(idx("txbTolvanLevel", 0));
    level->setText(QStringLiteral("1.5"));
    QTest::keyClick(level, Qt::Key_Return);
    QTest::mouseClick(find<QLabel>(idx("lblCH_Type", 0)), Qt::LeftButton);
    EXPECT_EQ(level->text(), QStringLiteral("1.5"));
    EXPECT_EQ(ventora::ActionCode, 0);
}

// Simulated mode retitles the window, disables the commands that need a unit and turns the first
// channel box's text yellow, leaving no status text. Leaving it through the checkbox restores the
// title and commands, gives that text the OK colour and sets the cancel text.
TEST_P(frm8ChartLayoutTest, SimModeSwitchesLookAndCommands) {
    window.SimMode(true);
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("cbxSimulated"))->isChecked());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ventora Simulated mode"));
    for (const char* name : {"mTWAreset", "mReadfromsensor", "mSendtosensor", "mCalibrate"})
        EXPECT_FALSE(find<QAction>(QLatin1String(name))->isEnabled()) << name;
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("btnReadFromSensor"))->isEnabled());
    EXPECT_EQ(find<QLineEdit>(idx("txbCHact", 0))->palette().color(QPalette::Text),
              frm8Chart::yellowColour());
    EXPECT_EQ(
        find<QLineEdit>(QStringLiteral("txbTOLVANActTempAenable"))->palette().color(QPalette::Text),
        QColor(Qt::white));
    EXPECT_TRUE(ventora::StatusText.isEmpty());

    find<QCheckBox>(QStringLiteral("cbxSimulated"))->setChecked(false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ventora"));
    EXPECT_TRUE(find<QAction>(QStringLiteral("mTWAreset"))->isEnabled());
    EXPECT_EQ(find<QLineEdit>(idx("txbCHact", 0))->palette().color(QPalette::Text),
              frm8Chart::okColour());
    EXPECT_EQ(ventora::StatusText, ventora::CancelText());
}

// After ApplyStartMode(false, false) the item is ticked. Each trigger flips it and stores the
// Start/Dont setting: 1 after the first trigger and 0 after the second.
TEST_P(frm8ChartLayoutTest, ShowTheStartDialogItemStoresTheChoice) {
    window.ApplyStartMode(false, false);
    QAction* item = find<QAction>(QStringLiteral("mComSet"));
    ASSERT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_EQ(UserSettings::GetSetting(UserSettings::applicationName(), QStringLiteral("Start"),
                                       QStringLiteral("Dont"), QString()),
              QStringLiteral("1"));
    item->trigger();
    EXPECT_EQ(UserSettings::GetSetting(UserSettings::applicationName(), QStringLiteral("Start"),
                                       QStringLiteral("Dont"), QString()),
              QStringLiteral("0"));
}

// Runs every code from CalWeightEmpty to LoggerReset on variant 1; none of them may leave a status
// text.
TEST_P(frm8ChartLayoutTest, VariantOneRunsNoWeightOrLoggerCodes) {
    if (variant2()) GTEST_SKIP() << "variant 2 has them";
    for (int code = ventora::ActionCodes::CalWeightEmpty; code <= ventora::ActionCodes::LoggerReset;
         ++code)
        window.RunAction(code);
    EXPECT_TRUE(ventora::StatusText.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Variants, frm8ChartLayoutTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Variant" + std::to_string(info.param); });

}  // namespace
