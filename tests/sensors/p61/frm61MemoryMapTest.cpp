/*
 * Checks how the window maps EEPROM cells to controls and back, using memory images loaded without
 * a device. Opening the window fills the controls. FormRead writes them back into EEImage. Tests
 * then check named cells, and check that every cell the device definition lists, except the ones
 * named, still holds its loaded value. Covered are the ID and serial, display slots as nibbles on
 * platform 61 or bytes on platform 7, level words in each channel's scale, slope bytes, the alarm
 * channel picker, and the commits made by Enter or by leaving a box.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "P61Devices.h"
#include "ventora/engine/MemoryImages.h"

using namespace ventora;

namespace {

class frm61MemoryMapTest : public P61Test {
protected:
    QString text(const frm61& w, const QString& name) {
        // Tries a label, then a line edit. A name matching neither fails the test and returns an
        // empty string rather than crashing.
        if (auto* l = Find<QLabel>(w, name)) return l->text();
        if (auto* e = Find<QLineEdit>(w, name)) return e->text();
        ADD_FAILURE() << name.toStdString();
        return {};
    }
    void type(frm61& w, const QString& box, const QString& value) {
        // Sets the text only, with no focus or Enter, so the value reaches EEImage only through
        // FormRead.
        Find<QLineEdit>(w, box)->setText(value);
    }
    // Every EEPROM cell but the listed ones as the device holds it.
    static void expectOnlyChanged(const P61Device& d, std::initializer_list<int> changed) {
        // Only cells listed in the device definition are compared, and each against its listed
        // value.
        for (const EepromByte& b : d.eeprom) {
            if (std::find(changed.begin(), changed.end(), b.address) != changed.end()) continue;
            EXPECT_EQ(EEImage[b.address], b.value) << "cell " << b.address;
        }
    }
};

TEST_F(frm61MemoryMapTest, Platform61FillsIdSerialDisplayAndLevels) {
    LoadImages(Monitor61(0));
    auto w = OpenWindow(false);
    EXPECT_EQ(text(*w, "txbID"), QStringLiteral("5"));
    EXPECT_EQ(text(*w, "txbSN"), QStringLiteral("21401234"));
    const char* const shownSlots[] = {"TEMP", "CO2", "O2", "CH0"};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(text(*w, indexed("lblDisp", p)), QLatin1String(shownSlots[p]));
    // Shown from raw hundredths: 150, 300, 1900 and 1800.
    const char* const levels[] = {"1.5", "3", "19", "18"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(text(*w, indexed("txbAlarm061Level", k)), QLatin1String(levels[k]));
}

TEST_F(frm61MemoryMapTest, Platform61ReadBackWithoutChangesKeepsEveryCell) {
    const P61Device d = Monitor61(0);
    LoadImages(d);
    auto w = OpenWindow(false);
    // A read-back of unedited controls must reproduce every defined cell exactly.
    ASSERT_TRUE(w->FormRead());
    expectOnlyChanged(d, {});
}

TEST_F(frm61MemoryMapTest, Platform61DisplayChoicesGoIntoTheNibbles) {
    const P61Device d = Monitor61(0);
    LoadImages(d);
    auto w = OpenWindow(false);
    Pick(*w, indexed("lblDisp", 0), 6);
    Pick(*w, indexed("lblDisp", 1), 4);
    EXPECT_EQ(text(*w, indexed("lblDisp", 0)), QStringLiteral("O2"));
    // Nothing is stored before the next read-back.
    EXPECT_EQ(EEImage[50], 0x54);
    ASSERT_TRUE(w->FormRead());
    // Slot 0 code 6 in the low nibble and slot 1 code 4 in the high nibble turn 0x54 into 0x46.
    EXPECT_EQ(EEImage[50], 0x46);
    expectOnlyChanged(d, {50});
}

TEST_F(frm61MemoryMapTest, Platform61LevelsAreStoredAsRawWordsOfTheirChannel) {
    const P61Device d = Monitor61(0);
    LoadImages(d);
    auto w = OpenWindow(false);
    type(*w, indexed("txbAlarm061Level", 0), QStringLiteral("2.25"));
    // A comma is taken as the decimal sign: 17,5 becomes 1750.
    type(*w, indexed("txbAlarm061Level", 3), QStringLiteral("17,5"));
    type(*w, QStringLiteral("txbID"), QStringLiteral("12"));
    ASSERT_TRUE(w->FormRead());
    // 2.25 becomes 225: 0 at cell 76 and 225 at cell 77.
    EXPECT_EQ(EEImage[76], 0);
    EXPECT_EQ(EEImage[77], 225);
    EXPECT_EQ(EEImage[84], 1750 / 256);
    EXPECT_EQ(EEImage[85], 1750 % 256);
    EXPECT_EQ(EEImage[32], 12);
    // Bytes 82 and 83 lie between the O2 levels and are someone else's.
    expectOnlyChanged(d, {76, 77, 84, 85, 32});
}

TEST_F(frm61MemoryMapTest, Platform61Variant1LeavesTheAlarmCellsAlone) {
    const P61Device d = Monitor61(1);
    LoadImages(d);
    auto w = OpenWindow(false);
    type(*w, QStringLiteral("txbID"), QStringLiteral("3"));
    Pick(*w, indexed("lblDisp", 3), 5);
    type(*w, indexed("txbAlarm061Level", 0), QStringLiteral("9"));
    ASSERT_TRUE(w->FormRead());
    EXPECT_EQ(EEImage[32], 3);
    // Code 5 fills slot 3's high nibble, and slot 2's 6 is kept in the low nibble: 0x56.
    EXPECT_EQ(EEImage[51], 0x56);
    expectOnlyChanged(d, {32, 51});
}

// A text the ID box has not yet turned into a number is taken as the box
// would take it; the device's ID never leaves 0..29.
struct IdCase {
    const char* name;
    const char* typed;
    float stored;
};

void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.name;
}

class frm61IdTest : public frm61MemoryMapTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(frm61IdTest, TheReadBackStoresAnIdTheDeviceTakes) {
    LoadImages(Sensor7(2));
    auto w = OpenWindow(false);
    type(*w, QStringLiteral("txbID"), QLatin1String(GetParam().typed));
    ASSERT_TRUE(w->FormRead());
    // The ID lives at cell 16 on platform 7. Leading digits are taken and the result is clamped to
    // 0..29: "7x" gives 7, "2,5" gives 2, and "35" gives 29.
    EXPECT_EQ(EEImage[16], GetParam().stored);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, frm61IdTest, ::testing::Values(
    IdCase{"Plain",          "12",  12},
    IdCase{"TrailingLetter", "7x",  7},
    IdCase{"NoNumber",       "abc", 0},
    IdCase{"AboveTheLimit",  "35",  29},
    IdCase{"Negative",       "-4",  0},
    IdCase{"Fraction",       "2,5", 2}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(frm61MemoryMapTest, Platform7FillsTheAlarmTableAndSetsTheVariantByte) {
    LoadImages(Sensor7(1));
    auto w = OpenWindow(false);
    EXPECT_EQ(text(*w, "txbID"), QStringLiteral("7"));
    EXPECT_EQ(text(*w, "txbSN"), QStringLiteral("18477881"));
    const char* const shownSlots[] = {"Temp", "CO2", "O2", "CH9"};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(text(*w, indexed("lblDisp", p)), QLatin1String(shownSlots[p]));
    const char* const channels[] = {"CO2", "Temp", "O2", "CH13"};
    const char* const slopes[] = {">", ">", "<", ">"};
    const char* const levels[] = {"1000", "40", "19", "0"};
    // Channel 13 has no popup item: its row takes no level and shows no unit.
    const char* const units[] = {"ppm", "C", "%", ""};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text(*w, indexed("lblAlarm7Channel", i)), QLatin1String(channels[i])) << i;
        EXPECT_EQ(text(*w, indexed("lblAlarm7Slope", i)), QLatin1String(slopes[i])) << i;
        EXPECT_EQ(text(*w, indexed("lblAlarm7Level", i)), QLatin1String(levels[i])) << i;
        EXPECT_EQ(text(*w, indexed("lblAlarm7Unit", i)), QLatin1String(units[i])) << i;
    }
    // Opening a Sensor7(1) image sets the variant byte at 1023 to 2.
    EXPECT_EQ(EEImage[1023], 2);
}

TEST_F(frm61MemoryMapTest, Platform7ReadBackWithoutChangesKeepsEveryCellButTheVariant) {
    const P61Device d = Sensor7(2);
    LoadImages(d);
    auto w = OpenWindow(false);
    ASSERT_TRUE(w->FormRead());
    expectOnlyChanged(d, {});
}

TEST_F(frm61MemoryMapTest, Platform7SlopeBytesFollowTheToggle) {
    const P61Device d = Sensor7(2);
    LoadImages(d);
    auto w = OpenWindow(false);
    // Row 1: rising at 40 C; falling at 8 C, then rising again.
    QTest::mouseClick(Find(*w, indexed("lblAlarm7Slope", 1)), Qt::LeftButton);
    EXPECT_EQ(text(*w, indexed("lblAlarm7Slope", 1)), QStringLiteral("<"));
    EXPECT_EQ(EEImage[842], 0x01) << "nothing is stored before the next read-back";
    type(*w, indexed("lblAlarm7Level", 1), QStringLiteral("8"));
    ASSERT_TRUE(w->FormRead());
    EXPECT_EQ(EEImage[840], 800 / 256);
    EXPECT_EQ(EEImage[841], 800 % 256);
    // A falling slope sets bit 7 of row 1's slope byte, 0x01 to 0x81. Cell 843 keeps 0x66, and
    // cells 844–845 take 0x3F and 0xFF.
    EXPECT_EQ(EEImage[842], 0x81);
    EXPECT_EQ(EEImage[843], 0x66);
    EXPECT_EQ(EEImage[844], 0x3F);
    EXPECT_EQ(EEImage[845], 0xFF);
    QTest::mouseClick(Find(*w, indexed("lblAlarm7Slope", 1)), Qt::LeftButton);
    // Toggling back clears bit 7 and zeroes 844–845, so only the new level word differs from the
    // device.
    ASSERT_TRUE(w->FormRead());
    EXPECT_EQ(EEImage[842], 0x01);
    EXPECT_EQ(EEImage[844], 0);
    EXPECT_EQ(EEImage[845], 0);
    expectOnlyChanged(d, {840, 841});
}

TEST_F(frm61MemoryMapTest, Platform7LevelKeepsBit15Clear) {
    P61Device d = Sensor7(2);
    // A level word of 0x9C40 has bit 15 set. The read-back stores 0x1C40, with the low byte kept.
    d.eeprom.push_back({834, 0x9C});
    d.eeprom.push_back({835, 0x40});
    LoadImages(d);
    auto w = OpenWindow(false);
    ASSERT_TRUE(w->FormRead());
    EXPECT_EQ(EEImage[834], 0x1C);
    EXPECT_EQ(EEImage[835], 0x40);
}

TEST_F(frm61MemoryMapTest, Platform7AlarmChannelPickerStoresTheCodeAndKeepsTheRawLevel) {
    const P61Device d = Sensor7(2);
    LoadImages(d);
    auto w = OpenWindow(false);
    Pick(*w, indexed("lblAlarm7Channel", 0), 4);
    // Unlike the display picks, the channel pick is stored at once, without waiting for a
    // read-back.
    EXPECT_EQ(EEImage[925], 0x34);
    EXPECT_EQ(text(*w, indexed("lblAlarm7Channel", 0)), QStringLiteral("Temp"));
    // Raw 1000 in hundredths of a degree.
    EXPECT_EQ(text(*w, indexed("lblAlarm7Level", 0)), QStringLiteral("10"));
    EXPECT_EQ(text(*w, indexed("lblAlarm7Unit", 0)), QStringLiteral("C"));
    ASSERT_TRUE(w->FormRead());
    // Only the channel byte differs after a read-back, so the level word was kept raw.
    expectOnlyChanged(d, {925});
}

// The picker reads the controls back before it opens: a level typed for the
// old channel is stored in that channel's scale and kept as that raw value.
TEST_F(frm61MemoryMapTest, Platform7AlarmChannelPickerStoresATypedLevelFirst) {
    LoadImages(Sensor7(2));
    auto w = OpenWindow(false);
    // Typed for the CO2 row, 1100 ppm is stored raw as 4 and 76 before the picker opens, then
    // shown as 11 C.
    type(*w, indexed("lblAlarm7Level", 0), QStringLiteral("1100"));
    Pick(*w, indexed("lblAlarm7Channel", 0), 4);
    EXPECT_EQ(EEImage[834], 1100 / 256);
    EXPECT_EQ(EEImage[835], 1100 % 256);
    EXPECT_EQ(text(*w, indexed("lblAlarm7Level", 0)), QStringLiteral("11"));
}

// A popup left without a choice changes nothing.
TEST_F(frm61MemoryMapTest, Platform7AlarmChannelPickerWithoutAChoiceKeepsTheChannel) {
    LoadImages(Sensor7(2));
    auto w = OpenWindow(false);
    // Makes the next popup return without a choice.
    m_dialogs.cancel();
    QTest::mouseClick(Find(*w, indexed("lblAlarm7Channel", 3)), Qt::LeftButton);
    EXPECT_EQ(text(*w, indexed("lblAlarm7Channel", 3)), QStringLiteral("CH13"));
    // Row 3's channel byte keeps its loaded 0x2D.
    EXPECT_EQ(EEImage[931], 0x2D);
}

TEST_F(frm61MemoryMapTest, Platform7DisplaySlotsWithoutAnItemAreNotWrittenBack) {
    const P61Device d = Sensor7(2);
    LoadImages(d);
    // Set after loading but before the window opens, so slot 0 reads code 200.
    EEImage[385] = 200;
    auto w = OpenWindow(false);
    EXPECT_EQ(text(*w, indexed("lblDisp", 0)), QStringLiteral("CH200"));
    Pick(*w, indexed("lblDisp", 2), 5);
    ASSERT_TRUE(w->FormRead());
    // Slot 0 has no popup item for code 200, so its cell is not rewritten. Slot 2 takes 5, and
    // slot 3 keeps 9.
    EXPECT_EQ(EEImage[385], 200);
    EXPECT_EQ(EEImage[387], 5);
    EXPECT_EQ(EEImage[388], 9) << "CH9 is no display code the device takes";
}

TEST_F(frm61MemoryMapTest, AnAlarmRowOfAnUnknownChannelKeepsItsCells) {
    const P61Device d = Sensor7(2);
    LoadImages(d);
    auto w = OpenWindow(false);
    // Row 3's channel is CH13, so its typed level is never written.
    type(*w, indexed("lblAlarm7Level", 3), QStringLiteral("55"));
    ASSERT_TRUE(w->FormRead());
    EXPECT_EQ(EEImage[931], 0x2D);
    expectOnlyChanged(d, {});
}

TEST_F(frm61MemoryMapTest, Platform61NibblesWithoutAnItemAreKept) {
    const P61Device d = Monitor61(0);
    LoadImages(d);
    // The high nibble 0xE shows as CH14 in slot 3. Picking 4 for slot 2 changes only the low
    // nibble, giving 0xE4.
    EEImage[51] = 0xE6;
    auto w = OpenWindow(false);
    EXPECT_EQ(text(*w, indexed("lblDisp", 3)), QStringLiteral("CH14"));
    Pick(*w, indexed("lblDisp", 2), 4);
    ASSERT_TRUE(w->FormRead());
    EXPECT_EQ(EEImage[51], 0xE4);
}

TEST_F(frm61MemoryMapTest, LeavingALevelBoxCommitsAndShowsWhatTheDeviceWillHold) {
    LoadImages(Monitor61(0));
    auto w = OpenWindow(false);
    auto* level = Find<QLineEdit>(*w, indexed("txbAlarm061Level", 1));
    level->setFocus();
    level->setText(QStringLiteral("2.346"));
    // Enter commits: 2.346 rounds to 2.35, is shown back, and is stored at once as 235 in cell 79.
    QTest::keyClick(level, Qt::Key_Return);
    EXPECT_EQ(level->text(), QStringLiteral("2.35"));
    EXPECT_EQ(EEImage[79], 235);
}

// Enter commits both kinds of level box; only the alarm-row level then
// receives the key itself.
TEST_F(frm61MemoryMapTest, EnterInALevelBoxCommits) {
    LoadImages(Sensor7(2));
    auto w = OpenWindow(false);
    auto* rowLevel = Find<QLineEdit>(*w, indexed("lblAlarm7Level", 1));
    auto* panelLevel = Find<QLineEdit>(*w, indexed("txbAlarm061Level", 0));
    QSignalSpy rowKeys(rowLevel, &QLineEdit::returnPressed);
    QSignalSpy panelKeys(panelLevel, &QLineEdit::returnPressed);
    rowLevel->setText(QStringLiteral("8"));
    // The row level is stored at once, 8 giving low byte 32 at cell 841. The row box still emits
    // returnPressed once, while the panel box emits none.
    QTest::keyClick(rowLevel, Qt::Key_Return);
    EXPECT_EQ(EEImage[841], 800 % 256);
    EXPECT_EQ(rowKeys.count(), 1);
    QTest::keyClick(panelLevel, Qt::Key_Return);
    EXPECT_EQ(panelKeys.count(), 0);
}

TEST_F(frm61MemoryMapTest, LeavingTheIdBoxNormalisesItWithoutStoring) {
    LoadImages(Monitor61(0));
    auto w = OpenWindow(false);
    auto* id = Find<QLineEdit>(*w, QStringLiteral("txbID"));
    id->setFocus();
    id->setText(QStringLiteral("35"));
    // Enter shows the clamped 29 and the parsed 7. Cell 32 keeps the loaded 5, since leaving the
    // ID box stores nothing.
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(id->text(), QStringLiteral("29"));
    id->setText(QStringLiteral("7x"));
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(id->text(), QStringLiteral("7"));
    EXPECT_EQ(EEImage[32], 5);
}

}  // namespace
