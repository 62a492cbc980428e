/*
 * Exercises the M7310 sensor configuration dialog against an emulated unit (M7310Unit) and the
 * snsM7310 model it edits. The fixture writes the same display sequence, sensor ID and temperature
 * case bytes into both the model and the unit's cells. Each test opens the dialog, sets its
 * controls and presses one update button, then compares the recorded prompts or questions, the
 * unit's cells and the model. Faults are injected into the emulated device before a click and
 * cleared after it, to cover writes that do not read back and replies that are refused.
 * Parameterised suites cover both models' sequence cells, the temperature bit patterns and the
 * network IDs, and a last test repeats the temperature change under Modbus.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "DialogTesting.h"
#include "M7310Unit.h"
#include "ScriptedDialogs.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "ventora/central/m7310/frmM7310SensorConfig.h"
#include "ventora/central/m7310/snsM7310.h"

using ventora::frmM7310SensorConfig;
using ventora::snsM7310;

namespace {

// Shown for an ID outside 1 to 29; compared verbatim, as is kIdChanged below.
const QString kRefusal =
    QStringLiteral("Invalid Sensor ID!\r\n\r\nSensor ID must be greater then 0 and less then 30");
const QString kIdChanged =
    QStringLiteral("Sensor ID changed\r\n\r\nSensor must be restarted for changes to take effect");

// Builds the cell key for display slot k (1 to 4) in cell set suffix 0 or 1, e.g. (2, 1) gives
// eaMenuItemMPar2_1.
QString sequenceCell(int k, int suffix) {
    return QStringLiteral("eaMenuItemMPar%1_%2").arg(k).arg(suffix);
}

// A unit on the own protocol as network ID 12, showing CO2, TEMP 1, TEMP 2
// and nothing, its temperatures in tenths of degrees Celsius.
class frmM7310SensorConfigTest : public ::testing::Test {
protected:
    // Model and unit must agree before the dialog opens, because the dialog fills its controls
    // from the model while the tests read the results back from the unit's cells.
    frmM7310SensorConfigTest() {
        settings.setProtocolInUse(snsM7310::OwnProtocol);
        settings.setSensorID(12);
        unit.setCell(QStringLiteral("eaSensorID_0"), 12);
        // Both suffix sets receive the same codes, so a test can tell which set a model writes by
        // which one changes.
        const int32_t sequence[] = {5, 4, 9, 0};
        for (int16_t i = 0; i < 4; ++i) {
            settings.SetDisplayMode(i, sequence[i]);
            unit.setCell(sequenceCell(i + 1, 0), sequence[i]);
            unit.setCell(sequenceCell(i + 1, 1), sequence[i]);
        }
        // 0x07 has the 0x04 bit and not the 0x08 bit, which the tests below show as Celsius.
        settings.setTemp1Case(0x07);
        settings.setTemp2Case(0x07);
        unit.setCell(snsM7310::Temp1CaseNode(), 0x07);
        unit.setCell(snsM7310::Temp2CaseNode(), 0x07);
    }

    // Rebuilds the dialog on every call, so a test can change the model and open again; model 1 is
    // used unless another is given.
    frmM7310SensorConfig& open(int16_t model = 1) {
        dialog = std::make_unique<frmM7310SensorConfig>(unit.sens(), settings);
        dialog->setModel(model);
        return *dialog;
    }

    template <typename T>
    T* find(const char* name) {
        return control<T>(*dialog, QString::fromLatin1(name));
    }

    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    M7310Unit unit;
    snsM7310 settings;
    ScriptedDialogs dialogs;
    ScopedDialogs scoped{dialogs};
    std::unique_ptr<frmM7310SensorConfig> dialog;
};

TEST_F(frmM7310SensorConfigTest, ShowsTheModelsSettings) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Sensor Configuration"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmM7310SensorConfig"));
    EXPECT_EQ(find<QLineEdit>("txtCurrentID")->text(), QStringLiteral("12"));
    EXPECT_EQ(find<QLineEdit>("txtNewID")->text(), QStringLiteral("12"));
    const QStringList offered = {QStringLiteral("CO2"), QStringLiteral("TEMP 1"),
                                 QStringLiteral("TEMP 2"), QStringLiteral("WEIGHT"),
                                 QStringLiteral("TWA CO2")};
    const QString chosen[] = {QStringLiteral("CO2"), QStringLiteral("TEMP 1"),
                              QStringLiteral("TEMP 2")};
    // Every box offers the five named channels in the same order, and the first three show the
    // fixture's sequence.
    for (int k = 1; k <= 4; ++k) {
        auto* combo = find<QComboBox>(qPrintable(QStringLiteral("cmbValue%1").arg(k)));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        EXPECT_EQ(items, offered) << k;
        if (k < 4) {
            EXPECT_EQ(combo->currentText(), chosen[k - 1]) << k;
        }
    }
    // The slot holding 0 shows nothing.
    EXPECT_EQ(find<QComboBox>("cmbValue4")->currentIndex(), -1);
    EXPECT_TRUE(find<QRadioButton>("optTemp(0)")->isChecked());
    EXPECT_EQ(find<QRadioButton>("optTemp(0)")->text(), QStringLiteral("Celsius"));
    EXPECT_EQ(find<QRadioButton>("optTemp(1)")->text(), QStringLiteral("Fahrenheit"));
    EXPECT_EQ(find<QPushButton>("btnUpdateDisplaySequence")->text(),
              QStringLiteral("Update display sequence"));
    EXPECT_EQ(find<QPushButton>("btnUpdateTempFormat")->text(),
              QStringLiteral("Update temperature format"));
    EXPECT_EQ(find<QPushButton>("btnUpdateNetworkD")->text(), QStringLiteral("Update network ID"));
}

// 0x0B carries the 0x08 bit and checks Fahrenheit; 0x13 carries neither 0x04 nor 0x08, so neither
// button ends checked.
TEST_F(frmM7310SensorConfigTest, ChoosesTheTemperatureUnitOfTemp1) {
    settings.setTemp1Case(0x0B);
    open();
    EXPECT_TRUE(find<QRadioButton>("optTemp(1)")->isChecked());
    settings.setTemp1Case(0x13);
    open();
    EXPECT_FALSE(find<QRadioButton>("optTemp(0)")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("optTemp(1)")->isChecked());
}

TEST_F(frmM7310SensorConfigTest, ASlotBeyondTheKnownChannelsShowsNothing) {
    // 20 is not a code behind any box item, so slot 2 shows nothing, slot 1 is unaffected and no
    // prompt is raised.
    settings.SetDisplayMode(1, 20);
    open();
    EXPECT_EQ(find<QComboBox>("cmbValue2")->currentIndex(), -1);
    EXPECT_EQ(find<QComboBox>("cmbValue1")->currentText(), QStringLiteral("CO2"));
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}

class frmM7310DisplaySequenceTest : public frmM7310SensorConfigTest,
                                    public ::testing::WithParamInterface<int16_t> {};

TEST_P(frmM7310DisplaySequenceTest, WritesTheChannelsToTheVariantsCells) {
    const int16_t model = GetParam();
    // Model 7 writes the _1 cells and model 1 the _0 cells; the other set must keep the fixture's
    // values.
    const int written = model == 7 ? 1 : 0;
    open(model);
    find<QComboBox>("cmbValue1")->setCurrentText(QStringLiteral("TWA CO2"));
    find<QComboBox>("cmbValue2")->setCurrentText(QStringLiteral("WEIGHT"));
    find<QComboBox>("cmbValue3")->setCurrentText(QStringLiteral("CO2"));
    find<QComboBox>("cmbValue4")->setCurrentText(QStringLiteral("TEMP 1"));
    click("btnUpdateDisplaySequence");
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Display sequence changed")});
    // TWA CO2, WEIGHT, CO2 and TEMP 1 are written as their codes 8, 11, 5 and 4.
    const int32_t expected[] = {8, 11, 5, 4};
    const int32_t untouched[] = {5, 4, 9, 0};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(unit.cell(sequenceCell(k, written)), expected[k - 1]) << k;
        EXPECT_EQ(unit.cell(sequenceCell(k, 1 - written)), untouched[k - 1]) << k;
    }
    // The window reads the sequence again when the dialog closes.
    EXPECT_EQ(settings.GetDisplayMode(0), QStringLiteral("CO2"));
}

// Names each instance Model followed by its number, e.g. Model7.
INSTANTIATE_TEST_SUITE_P(Models, frmM7310DisplaySequenceTest, ::testing::Values(1, 7),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return "Model" + std::to_string(info.param);
                         });

TEST_F(frmM7310SensorConfigTest, ASlotWithoutChoiceIsWrittenAsNothingShown) {
    // The unit holds 11 in slot 4 while the model shows nothing there, so pressing update without
    // any change writes 0 into it; slot 1 stays 5.
    unit.setCell(sequenceCell(4, 0), 11);
    open();
    click("btnUpdateDisplaySequence");
    EXPECT_EQ(unit.cell(sequenceCell(4, 0)), 0);
    EXPECT_EQ(unit.cell(sequenceCell(1, 0)), 5);
}

// The unit stores every EEPROM write inverted, so no write reads back.
TEST_F(frmM7310SensorConfigTest, AWriteThatDoesNotStickStopsTheSequence) {
    // Only slot 1 changes, to WEIGHT (11), and with the fault active its write does not read back.
    // A write to slot 2 would also be stored inverted, so finding it still at 4 shows the sequence
    // stopped at the first failed write.
    open();
    find<QComboBox>("cmbValue1")->setCurrentText(QStringLiteral("WEIGHT"));
    unit.device().injectFault({emu::FaultKind::VerifyMismatch}, 50);
    click("btnUpdateDisplaySequence");
    // Cleared right after the click so the checks below read the unit without the fault.
    unit.device().clearFaults();
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Could not change display sequence")});
    EXPECT_NE(unit.cell(sequenceCell(1, 0)), 11);
    EXPECT_EQ(unit.cell(sequenceCell(2, 0)), 4);
}

// On a failed write neither the unit's TEMP 2 case cell nor the model's TEMP 1 case may change.
TEST_F(frmM7310SensorConfigTest, ATempFormatWriteThatDoesNotStickIsReported) {
    open();
    find<QRadioButton>("optTemp(1)")->setChecked(true);
    unit.device().injectFault({emu::FaultKind::VerifyMismatch}, 50);
    click("btnUpdateTempFormat");
    unit.device().clearFaults();
    EXPECT_EQ(dialogs.prompts(),
              QStringList{QStringLiteral("Could not change temperature format")});
    EXPECT_EQ(unit.cell(snsM7310::Temp2CaseNode()), 0x07);
    EXPECT_EQ(settings.Temp1Case(), 0x07);
}

// Both cells were written and read back, so the change is made even when
// the unit's case words cannot be read again afterwards (here every reply of
// that read is refused): the dialog says so, and the model holds the cases
// the unit confirmed.
TEST_F(frmM7310SensorConfigTest, AFailedReadAfterConfirmedWritesStillReportsTheChange) {
    // Checking Fahrenheit should turn 0x07 into 0x0B in both case cells.
    open();
    find<QRadioButton>("optTemp(1)")->setChecked(true);
    // Frame-log note of a one-word EEPROM read at the address of the TEMP 2 case cell.
    const std::string confirmation =
        "read EEPROM " +
        std::to_string(unit.sens().ArrayLevel()->GetNode(snsM7310::Temp2CaseNode())->Adr()) + " x1";
    bool refused = false;
    // Runs on every progress signal and is disconnected when the dialog, its context object, is
    // destroyed. Once the log holds two such reads it injects the fault, and the refused flag
    // keeps this to one injection.
    QObject::connect(&unit.sens(), &memlink::ISensMem::Progress, dialog.get(), [&](int) {
        int confirmations = 0;
        for (const auto& e : unit.device().frameLog().entries())
            if (e.note == confirmation) ++confirmations;
        if (refused || confirmations < 2) return;
        refused = true;
        unit.device().injectFault({emu::FaultKind::WrongAck}, 50);
    });
    click("btnUpdateTempFormat");
    unit.device().clearFaults();
    // Proves the fault really was injected, so the prompt checked next comes from the path where
    // the read after the writes is refused.
    EXPECT_TRUE(refused);
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Temperature format changed")});
    EXPECT_EQ(unit.cell(snsM7310::Temp1CaseNode()), 0x0B);
    EXPECT_EQ(unit.cell(snsM7310::Temp2CaseNode()), 0x0B);
    EXPECT_EQ(settings.Temp1Case(), 0x0B);
    EXPECT_EQ(settings.Temp2Case(), 0x0B);
}

// before is the case byte loaded into both channels of the model, option is the button to check,
// and written is the byte expected in both unit cells and in the model.
struct TempCase {
    const char* name;
    int32_t before;
    int option;  // -1: neither chosen
    int32_t written;
};

class frmM7310TempFormatTest : public frmM7310SensorConfigTest,
                               public ::testing::WithParamInterface<TempCase> {};

TEST_P(frmM7310TempFormatTest, ReplacesOnlyTheUnitBitsOfBothChannels) {
    const TempCase& c = GetParam();
    settings.setTemp1Case(c.before);
    settings.setTemp2Case(c.before);
    open();
    // A checked auto-exclusive radio button ignores setChecked(false), so auto-exclusion is
    // switched off on optTemp(0) before both buttons are cleared.
    if (c.option >= 0) {
        find<QRadioButton>(c.option == 0 ? "optTemp(0)" : "optTemp(1)")->setChecked(true);
    } else {
        find<QRadioButton>("optTemp(0)")->setAutoExclusive(false);
        find<QRadioButton>("optTemp(0)")->setChecked(false);
        find<QRadioButton>("optTemp(1)")->setChecked(false);
    }
    // The unit reports the new case bytes on its input side.
    unit.setCell(settings.Temp1IRCase(), c.written);
    unit.setCell(settings.Temp2IRCase(), c.written);
    click("btnUpdateTempFormat");
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Temperature format changed")});
    EXPECT_EQ(unit.cell(snsM7310::Temp1CaseNode()), c.written);
    EXPECT_EQ(unit.cell(snsM7310::Temp2CaseNode()), c.written);
    EXPECT_EQ(settings.Temp1Case(), c.written);
    EXPECT_EQ(settings.Temp2Case(), c.written);
}

// Starting from 0x2D, which has both 0x04 and 0x08 set, Celsius leaves only 0x04 (0x25),
// Fahrenheit leaves only 0x08 (0x29) and neither clears both (0x21). All other bits stay, just as
// 0x07 becomes 0x0B.
INSTANTIATE_TEST_SUITE_P(Cases, frmM7310TempFormatTest,
                         ::testing::Values(TempCase{"ScaledFahrenheitToCelsius", 0x2D, 0, 0x25},
                                           TempCase{"ScaledToFahrenheit", 0x2D, 1, 0x29},
                                           TempCase{"CelsiusToFahrenheit", 0x07, 1, 0x0B},
                                           TempCase{"NeitherChosenClearsTheUnit", 0x2D, -1, 0x21}),
                         [](const ::testing::TestParamInfo<TempCase>& info) {
                             return std::string(info.param.name);
                         });

// accepted is the ID the unit, model and current-ID box must end with; 0 marks a refused text,
// after which all three keep 12.
struct NetworkIdCase {
    const char* name;
    const char* typed;
    int16_t accepted;  // 0: refused
};

class frmM7310NetworkIdTest : public frmM7310SensorConfigTest,
                              public ::testing::WithParamInterface<NetworkIdCase> {};

TEST_P(frmM7310NetworkIdTest, AcceptsOneTo29Only) {
    const NetworkIdCase& c = GetParam();
    open();
    auto* newId = find<QLineEdit>("txtNewID");
    newId->clear();
    QTest::keyClicks(newId, QString::fromLatin1(c.typed));
    click("btnUpdateNetworkD");
    // Either outcome is a single question box, and its prompt and title tell a refusal from a
    // change.
    ASSERT_EQ(dialogs.questions().size(), 1u);
    // Expected ID: the accepted one, or the fixture's 12 when the text is refused.
    const int16_t id = c.accepted ? c.accepted : int16_t{12};
    EXPECT_EQ(unit.cell(QStringLiteral("eaSensorID_0")), id);
    EXPECT_EQ(settings.SensorID(), id);
    EXPECT_EQ(find<QLineEdit>("txtCurrentID")->text(), QString::number(id));
    if (c.accepted) {
        EXPECT_EQ(dialogs.questions()[0].prompt, kIdChanged);
        EXPECT_TRUE(dialogs.questions()[0].title.isEmpty());
    } else {
        EXPECT_EQ(dialogs.questions()[0].prompt, kRefusal);
        EXPECT_EQ(dialogs.questions()[0].title, QStringLiteral("Invalid Sensor ID"));
    }
}

// Accepts a sign and a whole number written with a zero fraction after a comma or point. A nonzero
// fraction is refused, whereas the options dialog's seconds box rounds 1,5 to 2.
INSTANTIATE_TEST_SUITE_P(
    Ids, frmM7310NetworkIdTest,
    ::testing::Values(NetworkIdCase{"Lowest", "1", 1}, NetworkIdCase{"Highest", "29", 29},
                      NetworkIdCase{"Zero", "0", 0}, NetworkIdCase{"Thirty", "30", 0},
                      NetworkIdCase{"Negative", "-1", 0}, NetworkIdCase{"NotANumber", "abc", 0},
                      // The start dialog's ID box reads the same.
                      NetworkIdCase{"WithItsSign", "+5", 5},
                      NetworkIdCase{"WholeWithAComma", "5,0", 5},
                      NetworkIdCase{"WholeWithAPoint", "5.0", 5},
                      // A fraction is no ID, and is not rounded to one.
                      NetworkIdCase{"AFraction", "5,4", 0}, NetworkIdCase{"AHalf", "4.5", 0}),
    [](const ::testing::TestParamInfo<NetworkIdCase>& info) {
        return std::string(info.param.name);
    });

// A valid ID that the unit does not take (it refuses the unlock) is a change
// that could not be made, not an invalid ID.
TEST_F(frmM7310SensorConfigTest, ARefusedIdWriteIsAChangeThatCouldNotBeMade) {
    // 9 lies within 1 to 29, so the failure comes from the refused reply. The prompt therefore
    // differs from the refusal and has no title, and the unit, model and box all keep 12.
    open();
    auto* newId = find<QLineEdit>("txtNewID");
    newId->clear();
    QTest::keyClicks(newId, QStringLiteral("9"));
    unit.device().injectFault({emu::FaultKind::WrongAck}, 50);
    click("btnUpdateNetworkD");
    unit.device().clearFaults();
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].prompt, QStringLiteral("Could not change network ID"));
    EXPECT_TRUE(dialogs.questions()[0].title.isEmpty());
    EXPECT_EQ(unit.cell(QStringLiteral("eaSensorID_0")), 12);
    EXPECT_EQ(settings.SensorID(), 12);
    EXPECT_EQ(find<QLineEdit>("txtCurrentID")->text(), QStringLiteral("12"));
}

TEST_F(frmM7310SensorConfigTest, CancelCloses) {
    // Shown first so the Cancel click has a visible dialog to hide.
    open().show();
    click("btnCancel");
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace

namespace {

// Under Modbus the unit reports TEMP 1's case in the high byte of the input
// register it shares with CO2's.
TEST(frmM7310SensorConfigModbusTest, TakesTheNewCaseFromTheHighByte) {
    // Both the emulator and the model use Modbus, so the case keys resolve to input registers.
    M7310Unit unit(emu::Protocol::Modbus);
    snsM7310 settings;
    settings.setProtocolInUse(snsM7310::ModbusProtocol);
    // Under Modbus the model keeps only the high byte, so 0x07 << 8 stores 0x07 and Celsius starts
    // checked.
    settings.setTemp1Case(0x07 << 8);
    settings.setTemp2Case(0x07 << 8);
    unit.setCell(snsM7310::Temp1CaseNode(), 0x07);
    unit.setCell(snsM7310::Temp2CaseNode(), 0x07);
    // TEMP 1's register also carries CO2's case, 0x16, in its low byte; the model must still end
    // with 0x0B, taken from the high byte.
    unit.setCell(settings.Temp1IRCase(), 0x0B << 8 | 0x16);
    unit.setCell(settings.Temp2IRCase(), 0x0B << 8);
    ScriptedDialogs dialogs;
    ScopedDialogs scoped{dialogs};
    // Built directly without setModel, unlike the fixture's open().
    frmM7310SensorConfig dialog(unit.sens(), settings);
    EXPECT_TRUE(control<QRadioButton>(dialog, QStringLiteral("optTemp(0)"))->isChecked());
    control<QRadioButton>(dialog, QStringLiteral("optTemp(1)"))->setChecked(true);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnUpdateTempFormat")),
                      Qt::LeftButton);
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Temperature format changed")});
    EXPECT_EQ(unit.cell(snsM7310::Temp1CaseNode()), 0x0B);
    EXPECT_EQ(unit.cell(snsM7310::Temp2CaseNode()), 0x0B);
    EXPECT_EQ(settings.Temp1Case(), 0x0B);
    EXPECT_EQ(settings.Temp2Case(), 0x0B);
}

}  // namespace
