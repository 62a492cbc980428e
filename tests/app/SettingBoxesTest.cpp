#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "TypedTexts.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// A setting box of a window on a factory unit, with the two ends of what
// its cell holds through its conversion and the values just past them.
struct SettingBox {
    const char* name;
    const char* family;  // the emulated unit
    const char* box;
    const char* lowest;
    const char* highest;
    const char* belowLowest;  // null: every value below is the box's to take
    const char* aboveHighest;
    const char* message;  // what a value past an end is refused with
    // A value the box takes, other than the factory unit's, written with
    // "." as its decimal point.
    const char* good = "0.9";
};

void PrintTo(const SettingBox& b, std::ostream* os) {
    *os << b.name;
}

// A window started live on the case's emulated unit, and the case's box.
template <typename Case>
class UnitBoxTest : public ProgramFixtureWithParam<Case> {
protected:
    UnitBoxTest() {
        // The shipped product definitions lie beside the program.
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        RegisterProgramWindows(windows);
    }

    void SetUp() override {
        const emu::DeviceFamily* family = emu::findDeviceFamily(this->GetParam().family);
        ASSERT_NE(family, nullptr);
        m_eepromSize = family->eepromSize;
        emu::DeviceEmulator& d = start.plug(emu::profileOf(*family));
        emu::KeyedCells::load(d, *family);
        prepare(d);
        start.startLive();
        window = start.shownWindow();
        ASSERT_NE(window, nullptr) << prompts();
        box = window->findChild<QLineEdit*>(QLatin1String(this->GetParam().box));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(this->dialogs.prompts().isEmpty()) << prompts();
    }

    // What the case's unit holds beyond its family's factory settings.
    virtual void prepare(emu::DeviceEmulator&) {}

    std::string prompts() const {
        return this->dialogs.prompts().join(QLatin1Char('|')).toStdString();
    }

    // Types over the box's text and ends the edit with Enter, as a
    // technician with the keyboard does.
    void type(const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(text));
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }

    void click(const char* button) {
        auto* b = window->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }

    static void settle() {
        click_after_edit::waitUntil([] { return ActionCode == 0; });
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    std::vector<uint8_t> memory() const {
        std::vector<uint8_t> bytes = start.device()->eeprom(0, m_eepromSize);
        const std::vector<uint8_t> ram = start.device()->ram(0, 512);
        bytes.insert(bytes.end(), ram.begin(), ram.end());
        return bytes;
    }

    // The value goes to the unit and comes back as typed.
    void storesAndReadsBack(const char* text) {
        type(text);
        click("btnSendToSensor");
        box->setText(QStringLiteral("?"));
        click("btnReadFromSensor");
        EXPECT_EQ(box->text().toStdString(), text);
        EXPECT_TRUE(this->dialogs.prompts().isEmpty()) << prompts();
    }

    // The value is refused at its commit, and a send leaves the unit as a
    // send of what the window held leaves it.
    void isRefused(const char* text) {
        const QString held = box->text();
        click("btnSendToSensor");
        const std::vector<uint8_t> before = memory();
        this->dialogs.clear();
        type(text);
        EXPECT_EQ(prompts(), this->GetParam().message);
        EXPECT_EQ(box->text().toStdString(), held.toStdString());
        this->dialogs.clear();
        click("btnSendToSensor");
        EXPECT_TRUE(this->dialogs.prompts().isEmpty()) << prompts();
        EXPECT_EQ(memory(), before);
        EXPECT_EQ(box->text().toStdString(), held.toStdString());
    }

    WindowTable windows;
    ProgramStart start{windows};
    SensorWindow* window = nullptr;
    QLineEdit* box = nullptr;

private:
    int m_eepromSize = 0;
};

class SettingBoxesTest : public UnitBoxTest<SettingBox> {};

TEST_P(SettingBoxesTest, EachEndStoresAndReadsBackAsTyped) {
    storesAndReadsBack(GetParam().lowest);
    storesAndReadsBack(GetParam().highest);
}

TEST_P(SettingBoxesTest, AValuePastAnEndIsRefusedAndNothingIsWritten) {
    if (GetParam().belowLowest) isRefused(GetParam().belowLowest);
    isRefused(GetParam().aboveHighest);
}

class SettingBoxFromMenuTest : public SettingBoxesTest {};

// A menu leaves the focus in the box: the send holds the typed value to the
// box's range as its commit would.
TEST_P(SettingBoxFromMenuTest, ASendFromTheMenuRefusesATypedValueItWasNotLeftWith) {
    const QString held = box->text();
    click("btnSendToSensor");
    const std::vector<uint8_t> before = memory();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QLatin1String(GetParam().aboveHighest));
    auto* send = window->findChild<QAction*>(QStringLiteral("mSendtosensor"));
    ASSERT_NE(send, nullptr);
    send->trigger();
    settle();
    EXPECT_EQ(prompts(), GetParam().message);
    EXPECT_EQ(box->text().toStdString(), held.toStdString());
    EXPECT_EQ(memory(), before);
}

constexpr const char* kSensorIds = "ID takes a whole number from 0 to 29";
constexpr const char* kCentralUnitIds = "ID takes a whole number from 1 to 29";

// clang-format off
const SettingBox kBoxes[] = {
    // Words in hundredths of %: a gas concentration keeps to 0..100.
    {"P61v0Co2Main", "p61v0", "txbAlarm061Level(1)", "0", "100", "-0.01", "100.01",
     "CO2 MAIN ALARM takes 0 to 100 %"},
    {"P61v0O2Main",  "p61v0", "txbAlarm061Level(3)", "0", "100", "-5", "700",
     "O2 MAIN ALARM takes 0 to 100 %"},
    // The level holds 15 bits, read in the channel the row watches.
    {"P7v1PreCo2",   "p7v1",  "lblAlarm7Level(0)", "0", "32767", "-1", "50000",
     "Pre alarm (CO2) takes 0 to 32767 ppm"},
    {"P7v1MainTemp", "p7v1",  "lblAlarm7Level(1)", "0", "327.67", "-10.5", "327.68",
     "Main alarm (Temp) takes 0 to 327.67 C"},
    {"P7v1PreO2",    "p7v1",  "lblAlarm7Level(2)", "0", "100", "-0.01", "100.01",
     "Pre alarm (O2) takes 0 to 100 %"},
    // The CO2 levels are unsigned words in thousandths of %, the TWA level a
    // word as it is, the temperatures signed words in hundredths.
    {"P8v1Co2Main",  "p8v1",  "txbTolvanLevel(1)", "0", "65.535", "-0.001", "65.536",
     "CO2 MAIN ALARM takes 0 to 65.535 %"},
    {"P8v1Twa",      "p8v1",  "txbTolvanLevel(2)", "0", "65535", "-1", "65536",
     "CO2 TWA ALARM takes 0 to 65535"},
    {"P8v2TempHigh", "p8v2",  "txbTolvanLevel(4)", "-327.68", "327.67", "-327.69", "327.68",
     "TEMP ALARM HIGH takes -327.68 to 327.67 \u00B0C"},
    // Both thresholds of a level keep to 15 bits with the offset of 5000
    // (the pre-alarm lies 10 below the level shown); a gas level is never
    // below 0.
    {"P5v1Co2Pre",   "p5v1",  "txbTolvanLevel(0)", "0", "27767", "-1", "27768",
     "CO2 PRE ALARM takes 0 to 27767 ppm"},
    {"P5v1Co2Main",  "p5v1",  "txbTolvanLevel(1)", "0", "27767", "-1", "27768",
     "CO2 MAIN ALARM takes 0 to 27767 ppm"},
    // Whole degrees: 277 would store 32700 and its second threshold 100 more.
    {"P5v1TempLow",  "p5v1",  "txbTolvanLevel(3)", "-50", "276", "-51", "277",
     "TEMP ALARM LOW takes -50 to 276 C"},
    // A function point holds 15 bits beside the shape's flag; it is a level
    // of its input channel, here a gas.
    {"P5v0PointA",   "p5v0",  "txbFa(0)", "0", "27767", "-1", "27768",
     "P1 A takes 0 to 27767 ppm"},
    // The shift amount: five bits of 250 ppm steps around the middle code.
    {"P5v0Shift",    "p5v0",  "txbShiftBamount", "-3750", "4000", "-3751", "4001",
     "Shift btn. amount takes -3750 to 4000 ppm"},
    // Seven bits of quarters in the unit its label shows.
    {"P5v0TrigTime", "p5v0",  "txbDigTtime", "0", "31.75", "-1", "200",
     "Trigger B takes 0 to 31.75 Sec"},
    {"P5v0BaseLine", "p5v0",  "txbOutBaseLine(0)", "-200", "200", "-201", "201",
     "Out 1 Base line takes -200 to 200 %"},
    // frm6: a point of 15 bits in its input channel (a gas in %: at most
    // 100), the baseline byte (-200..198), the level bytes (sign and seven
    // bits for 0..100), the trigger time's seven bits, the set-point words
    // less 5000 (a gas: from 0).
    {"P6v0PointB",   "p6v0",  "txbFb(0)", "0", "100", "-1", "101",
     "P1 B takes 0 to 100 %"},
    {"P6v0BaseLine", "p6v0",  "txbOutBaseLine(1)", "-200", "198", "-201", "199",
     "Out 2 Base line takes -200 to 198 %"},
    {"P6v0IntTime",  "p6v0",  "txbOutIntTime(0)", "2", "256", "1", "257",
     "Out 1 Int time takes 2 to 256 s", "20.5"},
    {"P6v1VavIntTime", "p6v1", "txbOutV1IntTimeVAV", "2", "256", "1", "99999",
     "Out 1 VAV CO2 Int time takes 2 to 256 s", "20.5"},
    {"P6v0TrigLevel", "p6v0", "txbDigTlevel", "-100", "100", "-101", "101",
     "SW1 A takes -100 to 100 %"},
    {"P6v0TrigTime", "p6v0",  "txbDigTtime", "0", "127", "-1", "128",
     "SW1 time takes 0 to 127 Sec"},
    {"P6v0DigLevel", "p6v0",  "txbDigLevel", "-100", "100", "-100.5", "100.5",
     "SW2 A takes -100 to 100 %"},
    {"P6v1SetPCo2",  "p6v1",  "txbSetPV1CO2", "0", "60535", "-1", "60536",
     "Set point CO2 takes 0 to 60535 ppm"},
    {"P6v4SetPCo2",  "p6v4",  "txbV4SetPCO2", "0", "60535", "-1", "60536",
     "Set point CO2 takes 0 to 60535 ppm"},
    // The sequential panel's ranges are points: the cooling range P2's B
    // and the CO2 range P3's B, each with its mirror around 5000 raw as A,
    // the temperature range P4's B (2 C on this unit) less its A; a range
    // may be below 0.
    {"P6v4CoolRange", "p6v4", "txbV4PrangeCoolTemp", "-50", "50", "-50.01", "50.01",
     "P-range cool temp takes -50 to 50 C"},
    {"P6v4VentCo2",  "p6v4",  "txbV4PrangeVentCO2", "-5000", "5000", "-5001", "5001",
     "P-range vent CO2 takes -5000 to 5000 ppm"},
    {"P6v4VentTemp", "p6v4",  "txbV4PrangeVentTemp", "-275.67", "52", "-275.68", "52.01",
     "P-range vent temp takes -275.67 to 52 C"},
    {"P6v4MinVent",  "p6v4",  "txbV4MinVent", "-200", "198", "-201", "199",
     "Min vent takes -200 to 198 %"},
    // The M7310's levels: signed words in the channel's case, written at
    // the commit.
    {"M7310Co2Main", "m7310", "txbTolvanLevel(1)", "0", "100", "-0.01", "100.01",
     "CO2 MAIN ALARM takes 0 to 100 %"},
    {"M7310Temp1High", "m7310", "txbTolvanLevel(4)", "-3276.8", "3276.7", "-3276.9", "3276.8",
     "TEMP 1 ALARM HIGH takes -3276.8 to 3276.7 C"},
    // A weight level goes to its signed word with the hysteresis (10) added;
    // below zero the cell takes the hysteresis itself.
    {"M7310WeightPre", "m7310", "txbTolvanLevel(5)", "0", "32757", nullptr, "40000",
     "WEIGHT PRE ALARM takes 0 to 32757 w/o"},
    {"M7310WeightMain", "m7310", "txbTolvanLevel(6)", "0", "32757", nullptr, "65526",
     "WEIGHT MAIN ALARM takes 0 to 32757 w/o"},
    // The ID boxes: a whole number from the lowest ID the unit's protocols
    // reach (0 over VoBus, which the sensors alone speak; 1 for a central
    // unit, which speaks ModBus too) to 29.
    {"P5v0Id",       "p5v0",  "txbID", "0", "29", "-1", "30", kSensorIds, "7"},
    {"P5v1Id",       "p5v1",  "txbID", "0", "29", "-1", "30", kSensorIds, "7"},
    {"P6v0Id",       "p6v0",  "txbID", "0", "29", "-1", "30", kSensorIds, "7"},
    {"P61v0Id",      "p61v0", "txbID", "0", "29", "-1", "30", kSensorIds, "7"},
    {"P7v1Id",       "p7v1",  "txbID", "0", "29", "-1", "30", kSensorIds, "7"},
    {"P8v1Id",       "p8v1",  "txbID", "1", "29", "0",  "30", kCentralUnitIds, "7"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Boxes, SettingBoxesTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

class IdBoxTest : public SettingBoxesTest {};

// A fraction is no ID: it is refused as any other text that is none, never
// brought to a whole number.
TEST_P(IdBoxTest, AFractionIsRefusedAndNothingIsWritten) {
    isRefused("4.5");
    isRefused("7,4");
}

INSTANTIATE_TEST_SUITE_P(Windows, IdBoxTest,
                         ::testing::ValuesIn(std::end(kBoxes) - 6, std::end(kBoxes)),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Windows, SettingBoxFromMenuTest,
                         ::testing::Values(kBoxes[0], kBoxes[3], kBoxes[5], kBoxes[10]),
                         [](const auto& info) { return std::string(info.param.name); });

// The boxes every window has besides those above, and those whose commit
// brings a number past an end to that end itself (the VAV limits,
// the platform-5 integration time): they too take a number as it stands,
// and refuse any other text with their range.
// clang-format off
const SettingBox kMoreBoxes[] = {
    {"P5v0TrigLevel", "p5v0", "txbDigTlevel", "-100", "100", "-101", "101",
     "Trigger A takes -100 to 100 %", "-50.5"},
    {"P5v0IntTime",   "p5v0", "txbOutIntTime(0)", "2", "65536", nullptr, nullptr,
     "Out 1 Int time takes 2 to 65536 s", "20.5"},
    {"P5v1Twa",       "p5v1", "txbTolvanLevel(2)", "0", "100", "-1", "101",
     "CO2 TWA ALARM takes 0 to 100 %"},
    {"P5v1TempHigh",  "p5v1", "txbTolvanLevel(4)", "-49", "277", "-50", "278",
     "TEMP ALARM HIGH takes -49 to 277 C", "30.4"},
    {"P6v0PointA",    "p6v0", "txbFa(1)", "-50", "277.67", "-50.01", "277.68",
     "P2 A takes -50 to 277.67 C"},
    {"P6v1SetPTemp",  "p6v1", "txbSetPV1Temp", "-50", "605.35", "-50.01", "605.36",
     "Set point Temp takes -50 to 605.35 C", "21.5"},
    {"P6v1VavMax",    "p6v1", "txbUseMax", "0", "100", nullptr, nullptr,
     "Output Max takes 0 to 100 %", "80.5"},
    {"P6v1VavMin",    "p6v1", "txbUseMin", "0", "100", nullptr, nullptr,
     "Output Min takes 0 to 100 %", "20.5"},
    {"P6v3JumperC",   "p6v3", "txb6v3C", "-5000", "5000", nullptr, nullptr,
     "Jumper value C takes -5000 to 5000 ppm", "1900.4"},
    {"P6v4SetPTemp",  "p6v4", "txbV4SetPtemp", "-50", "605.35", "-50.01", "605.36",
     "Set point temp takes -50 to 605.35 C", "21.5"},
    {"P61v0Co2Pre",   "p61v0", "txbAlarm061Level(0)", "0", "100", "-0.01", "100.01",
     "CO2 PRE ALARM takes 0 to 100 %"},
    {"P8v1Co2Pre",    "p8v1", "txbTolvanLevel(0)", "0", "65.535", "-0.001", "65.536",
     "CO2 PRE ALARM takes 0 to 65.535 %"},
    {"P8v1TempLow",   "p8v1", "txbTolvanLevel(3)", "-327.68", "327.67", "-327.69", "327.68",
     "TEMP ALARM LOW takes -327.68 to 327.67 \u00B0C", "4.5"},
    {"M7310Co2Pre",   "m7310", "txbTolvanLevel(0)", "0", "100", "-0.01", "100.01",
     "CO2 PRE ALARM takes 0 to 100 %"},
    {"M7310Twa",      "m7310", "txbTolvanLevel(2)", "0", "32767", "-1", "32768",
     "CO2 TWA ALARM takes 0 to 32767 ppm", "900.4"},
    {"M7310Temp1Low", "m7310", "txbTolvanLevel(3)", "-3276.8", "3276.7", "-3276.9", "3276.8",
     "TEMP 1 ALARM LOW takes -3276.8 to 3276.7 C", "4.5"},
};
// clang-format on

// A row of either table under a desktop language.
struct TypedTextCase {
    std::string name;
    const char* family;
    const char* box;
    const char* good;
    const char* message;
    const char* locale;
};

void PrintTo(const TypedTextCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<TypedTextCase> everyBoxInEachLanguage() {
    std::vector<TypedTextCase> cases;
    for (const char* locale : {"en_US", "de_DE"}) {
        const auto add = [&](const SettingBox& b) {
            cases.push_back(
                {std::string(b.name) + "_" + locale, b.family, b.box, b.good, b.message, locale});
        };
        for (const SettingBox& b : kBoxes) add(b);
        for (const SettingBox& b : kMoreBoxes) add(b);
    }
    return cases;
}

class TypedTextTest : public UnitBoxTest<TypedTextCase> {
protected:
    // Enters the box afresh, types the text over it and ends with Enter.
    void retype(const QString& text) {
        box->clearFocus();
        settle();
        // The wait window of the last action had the focus.
        ASSERT_TRUE(click_after_edit::showActive(*window));
        box->setFocus();
        typed_texts::typeKeys(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }

private:
    typed_texts::ScopedLanguage m_language{GetParam().locale};
};

TEST_P(TypedTextTest, ANumberAsItStandsIsTakenAndAnyOtherTextIsRefused) {
    const TypedTextCase& c = GetParam();
    const QString held = box->text();
    click("btnSendToSensor");
    const std::vector<uint8_t> before = memory();
    for (const QString& text : typed_texts::notNumbers()) {
        dialogs.clear();
        retype(text);
        const std::string quoted = '"' + text.toStdString() + '"';
        EXPECT_EQ(prompts(), typed_texts::inLanguage(c.message).toStdString()) << quoted;
        EXPECT_EQ(box->text().toStdString(), held.toStdString()) << quoted;
    }
    dialogs.clear();
    click("btnSendToSensor");
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << prompts();
    EXPECT_EQ(memory(), before) << "a refused text reached the unit";

    // Each other way of writing the number reaches the unit as it does.
    const QString good = QString::fromLatin1(c.good);
    retype(good);
    click("btnSendToSensor");
    const std::vector<uint8_t> stored = memory();
    const QString shown = box->text();
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << '"' << c.good << "\": " << prompts();
    // A number the window shows otherwise than it held is a number written.
    if (shown != held) {
        EXPECT_NE(stored, before) << "the number was not written";
    }
    for (const QString& form : typed_texts::otherForms(good, typed_texts::unitOf(c.message))) {
        dialogs.clear();
        retype(form);
        click("btnSendToSensor");
        const std::string quoted = '"' + form.toStdString() + '"';
        EXPECT_TRUE(dialogs.prompts().isEmpty()) << quoted << ": " << prompts();
        EXPECT_EQ(memory(), stored) << quoted;
        EXPECT_EQ(box->text().toStdString(), shown.toStdString()) << quoted;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBox, TypedTextTest, ::testing::ValuesIn(everyBoxInEachLanguage()),
                         [](const auto& info) { return info.param.name; });

// A value typed into a box and not yet committed when a label's picker is
// clicked: a label takes no focus, and the window copies its boxes into the
// images before the menu opens.
struct PickerCase {
    const char* name;
    const char* family;
    const char* box;
    const char* typed;
    const char* label;  // the picker
    const char* item;   // what the technician picks
    const char* message;
};

void PrintTo(const PickerCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedThenPickerTest : public UnitBoxTest<PickerCase> {};

TEST_P(TypedThenPickerTest, TheTypedValueIsRefusedBeforeThePickerAndTheSendWritesNothingOfIt) {
    const QString held = box->text();
    click("btnSendToSensor");
    const std::vector<uint8_t> before = memory();
    dialogs.clear();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QLatin1String(GetParam().typed));
    auto* label = window->findChild<QLabel*>(QLatin1String(GetParam().label));
    ASSERT_NE(label, nullptr);
    dialogs.choose(QLatin1String(GetParam().item));
    QTest::mouseClick(label, Qt::LeftButton);
    settle();
    EXPECT_EQ(dialogs.prompts().value(0).toStdString(), GetParam().message) << prompts();
    EXPECT_EQ(box->text().toStdString(), held.toStdString());
    dialogs.clear();
    click("btnSendToSensor");
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << prompts();
    EXPECT_EQ(memory(), before);
    EXPECT_EQ(box->text().toStdString(), held.toStdString());
}

// clang-format off
const PickerCase kPickerCases[] = {
    {"P7v2AlarmChannel", "p7v2", "lblAlarm7Level(0)", "50000", "lblAlarm7Channel(0)", "CO2",
     "Pre alarm (CO2) takes 0 to 32767 ppm"},
    {"P5v1TempUnit", "p5v1", "txbTolvanLevel(3)", "300", "lblCH_Type(0)", "Celsius",
     "TEMP ALARM LOW takes -50 to 276 C"},
    {"P6v0FunctionInput", "p6v0", "txbFb(1)", "300", "lblFchannel(1)", "Temp",
     "P2 B takes -50 to 277.67 C"},
    {"P5v0TempUnit", "p5v0", "txbFa(0)", "40000", "lblCH_Type(0)", "Celsius",
     "P1 A takes 0 to 27767 ppm"},
    {"P8v1TempUnit", "p8v1", "txbTolvanLevel(3)", "400", "lblCH_Type(0)", "Celsius",
     "TEMP ALARM LOW takes -327.68 to 327.67 \u00B0C"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Pickers, TypedThenPickerTest, ::testing::ValuesIn(kPickerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A box whose channel the window has no conversion for has no unit to read
// a typed value in: every value is refused and the cell kept. A platform-7
// alarm row on a channel no picker item names (CH13); platform-5 boxes on
// the CO2 channel when the unit's second format override (RAM 334) gives
// that channel a format code no conversion knows.
struct NoUnitCase {
    const char* name;
    const char* family;
    const char* box;
    const char* message;
    int ramAddress = -1;  // a byte the unit holds in place of its factory one
    std::uint8_t ramByte = 0;
    const char* unitLabel = nullptr;  // the label beside the box, which shows no unit
};

void PrintTo(const NoUnitCase& c, std::ostream* os) {
    *os << c.name;
}

class ChannelWithoutUnitTest : public UnitBoxTest<NoUnitCase> {
protected:
    void prepare(emu::DeviceEmulator& d) override {
        if (GetParam().ramAddress >= 0) d.setRam(GetParam().ramAddress, {GetParam().ramByte});
    }
};

TEST_P(ChannelWithoutUnitTest, EveryTypedValueIsRefusedAndTheCellKept) {
    if (const char* name = GetParam().unitLabel) {
        const auto* unit = window->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(unit, nullptr) << name;
        EXPECT_EQ(unit->text(), QString()) << name;
    }
    isRefused("5");
    isRefused("100");
}

// clang-format off
const NoUnitCase kNoUnitCases[] = {
    {"P7v2Ch13", "p7v2", "lblAlarm7Level(3)",
     "Main alarm (CH13) takes no value: its channel has no unit to take one in", -1, 0,
     "lblAlarm7Unit(3)"},
    {"P7v1Ch13", "p7v1", "lblAlarm7Level(3)",
     "Main alarm (CH13) takes no value: its channel has no unit to take one in", -1, 0,
     "lblAlarm7Unit(3)"},
    // Channel 1 (CO2) in format code 10.
    {"P5v0PointNoFormat", "p5v0", "txbFa(0)",
     "P1 A takes no value: its channel has no unit to take one in", 334, 0xA1},
    {"P5v0BandNoFormat", "p5v0", "txbFb(2)",
     "P3 B takes no value: its channel has no unit to take one in", 334, 0xA1},
    {"P5v0ShiftNoFormat", "p5v0", "txbShiftBamount",
     "Shift btn. amount takes no value: its channel has no unit to take one in", 334, 0xA1},
    {"P5v1Co2MainNoFormat", "p5v1", "txbTolvanLevel(1)",
     "CO2 MAIN ALARM takes no value: its channel has no unit to take one in", 334, 0xA1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Boxes, ChannelWithoutUnitTest, ::testing::ValuesIn(kNoUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
