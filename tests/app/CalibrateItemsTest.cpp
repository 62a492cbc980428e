// The Calibrate items of the older sensors' windows as a technician runs
// them: the program started live on an emulated factory unit over a
// pseudo-terminal, the item clicked in the window's menu, its prompt and
// the span note answered, and what the unit's memory holds afterwards.

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "DeviceOnCom.h"
#include "KeyedCells.h"
#include "ProgramWindowsTest.h"
#include "SpanNoteNext.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes word(int value) {
    return {static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>(value & 0xFF)};
}

// Where a calibration leaves its result: RAM or EEPROM bytes of the unit.
struct Cells {
    bool eeprom;
    int address;
    Bytes bytes;
};

struct CalibrateCase {
    const char* name;
    const char* family;
    const char* item;    // the menu item's objectName
    const char* answer;  // null: the item asks nothing
    // What the unit holds afterwards (refused: nothing changed at all).
    std::vector<Cells> stored;
    const char* message;  // the message shown, or null for none
    // A change to the factory unit before the program starts.
    std::function<void(emu::DeviceEmulator&)> unit = {};
    // EEPROM bytes that a span calibration fits anew (first, count): they
    // must change; how is the span calibration's own tests' business.
    std::pair<int, int> refitted = {0, 0};
    // A central unit's cells that the calibration stores, by register-map
    // key, as words or bytes the map places.
    std::vector<std::pair<const char*, int>> keyed = {};
    // The unit served and the program started over Modbus.
    bool modbus = false;
};

void PrintTo(const CalibrateCase& c, std::ostream* os) {
    *os << c.name;
}

// Table points as the unit stores them, shifted. The factory temperature
// tables: platform 6 in signed hundredths, platform 61 in tenths, platform 7
// in signed hundredths.
Bytes table(std::vector<int> points, int shift) {
    Bytes all;
    for (int p : points) {
        p += shift;
        const Bytes w = word(p < 0 ? p + 65536 : p);
        all.insert(all.end(), w.begin(), w.end());
    }
    return all;
}
const std::vector<int> kTemperature6{11000, 10410, 9832, 9266, 8712, 8170, 7640, 7122, 6616,
                                     6122,  5640,  5170, 4712, 4266, 3832, 3410, 3000};
const std::vector<int> kTemperature61{600, 565, 530, 495, 460, 425, 390, 355, 320,
                                      285, 250, 215, 180, 145, 110, 75,  40};
const std::vector<int> kTemperature7{6000, 5500, 5000, 4500, 4000, 3500,  3000,  2500, 2000,
                                     1500, 1000, 500,  0,    -500, -1000, -1500, -2000};

const char* const kNoFit = "The calibration gas doesn't fit the sensor, can't calibrate";

// The emulated platform-8 unit's TEMP 1 table (hundredths of C, from -20 C
// by 10 C a point), every point moved by `shift`.
std::vector<std::pair<const char*, int>> platform8Table0(int shift) {
    static const char* const keys[] = {
        "eaTable0_0",  "eaTable0_1",  "eaTable0_2",  "eaTable0_3",  "eaTable0_4",  "eaTable0_5",
        "eaTable0_6",  "eaTable0_7",  "eaTable0_8",  "eaTable0_9",  "eaTable0_10", "eaTable0_11",
        "eaTable0_12", "eaTable0_13", "eaTable0_14", "eaTable0_15", "eaTable0_16"};
    std::vector<std::pair<const char*, int>> points;
    for (int i = 0; i < 17; ++i) points.emplace_back(keys[i], -2000 + 1000 * i + shift);
    return points;
}

class CalibrateItemsTest : public ProgramWindowsTest,
                           public ::testing::WithParamInterface<CalibrateCase> {
protected:
    void TearDown() override {
        ProgramWindowsTest::TearDown();
        unit.reset();
    }

    // The family's factory unit on a pseudo-terminal, the program started
    // live on it.
    SensorWindow* startOn(const CalibrateCase& c) {
        const emu::DeviceFamily* family = emu::findDeviceFamily(c.family);
        if (!family) return nullptr;
        emu::DeviceProfile profile = emu::profileOf(*family);
        if (c.modbus) profile.protocol = emu::Protocol::Modbus;
        unit = std::make_unique<emu::DeviceEmulator>(profile);
        emu::KeyedCells::load(*unit, *family);
        if (c.unit) c.unit(*unit);
        keyedExpected.reset();
        if (!c.keyed.empty()) {
            // What the unit holds with the keyed cells stored, the factory
            // unit itself left as it was.
            const int size = unit->profile().eepromSize;
            const Bytes ram = unit->ram(0, 384);
            const Bytes eeprom = unit->eeprom(0, size);
            {
                emu::KeyedCells cells(*unit);
                for (const auto& [key, value] : c.keyed) cells.store(QLatin1String(key), value);
            }
            keyedExpected = std::make_pair(unit->ram(0, 384), unit->eeprom(0, size));
            unit->setRam(0, ram);
            unit->setEeprom(0, eeprom);
        }
        qputenv("VENTORA_COM1", QByteArray::fromStdString(unit->devicePath()));
        startLive(c.modbus);
        return shownWindow();
    }

    // Clicks the item, answers its prompt and the span note's "Next", and
    // lets the window's command loop run the action to its end.
    void calibrate(SensorWindow& window, const CalibrateCase& c) {
        SpanNoteNext note;
        auto* item = window.findChild<QAction*>(QLatin1String(c.item));
        ASSERT_NE(item, nullptr) << c.item;
        ASSERT_TRUE(item->isEnabled()) << c.item;
        dialogs.clear();
        if (c.answer) dialogs.type(QString::fromUtf8(c.answer));
        item->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return ActionCode == 0; }, 60000));
    }

    QStringList messages() const { return dialogs.messages(); }

    std::unique_ptr<emu::DeviceEmulator> unit;
    // RAM and EEPROM once the case's keyed cells are stored.
    std::optional<std::pair<Bytes, Bytes>> keyedExpected;
    emu::LineClock clock{emu::LineClock::Pauses::Skipped};
    ScopedClock scopedClock{clock};
};

TEST_P(CalibrateItemsTest, StoresWhatItComputesOrRefusesWithAMessage) {
    const CalibrateCase& c = GetParam();
    SensorWindow* window = startOn(c);
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    ASSERT_FALSE(window->isSimulated());
    const int eepromSize = unit->profile().eepromSize;
    const Bytes ramBefore = unit->ram(0, 384);
    const Bytes eepromBefore = unit->eeprom(0, eepromSize);

    calibrate(*window, c);

    const QStringList shown = messages();
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), c.message ? c.message : "");
    Bytes ramExpected = keyedExpected ? keyedExpected->first : ramBefore;
    Bytes eepromExpected = keyedExpected ? keyedExpected->second : eepromBefore;
    for (const Cells& cells : c.stored) {
        Bytes& memory = cells.eeprom ? eepromExpected : ramExpected;
        std::copy(cells.bytes.begin(), cells.bytes.end(), memory.begin() + cells.address);
    }
    // The live values and the detector's signals are the unit's own; the
    // calibration's cells and the settings must be exactly as expected.
    const Bytes ramAfter = unit->ram(0, 384);
    for (int a = 128; a < 384; ++a) EXPECT_EQ(ramAfter[a], ramExpected[a]) << "RAM " << a;
    const Bytes eepromAfter = unit->eeprom(0, eepromSize);
    const auto [first, count] = c.refitted;
    for (int a = 0; a < eepromSize; ++a) {
        if (a < first || a >= first + count) {
            EXPECT_EQ(eepromAfter[a], eepromExpected[a]) << "EEPROM " << a;
        }
    }
    if (count > 0) {
        EXPECT_NE(Bytes(eepromAfter.begin() + first, eepromAfter.begin() + first + count),
                  Bytes(eepromBefore.begin() + first, eepromBefore.begin() + first + count));
    }
    EXPECT_TRUE(unit->eepromLocked());
}

// clang-format off
const CalibrateCase kCases[] = {
    // frm5 (platform 5 variant 0): the temperature's zero word at RAM 256,
    // CO2 zero word at RAM 258, gain word at RAM 266; live 22.8 C (7280)
    // and a CO2 signal of 51304.
    {"frm5_temperature", "p5v0", "CalTemp", "23", {{false, 256, word(5000 + 7300 - 7280)}}, nullptr},
    {"frm5_temperature_text", "p5v0", "CalTemp", "abc", {}, "Temperature takes -50 to 605 C"},
    {"frm5_temperature_below", "p5v0", "CalTemp", "-500", {}, "Temperature takes -50 to 605 C"},
    {"frm5_temperature_above", "p5v0", "CalTemp", "99999", {}, "Temperature takes -50 to 605 C"},
    {"frm5_zero_gas", "p5v0", "mCalCO2Zero", nullptr, {{false, 258, word(125829120 / 51304)}}, nullptr},
    // Fresh air: the target word's 400 ppm is count 54802 on the table,
    // 55117 under the gain, the zero word 55117 * 2048 / 51304.
    {"frm5_fresh_air", "p5v0", "mCalCO2Background", nullptr, {{false, 258, word(2200)}}, nullptr},
    // 800 ppm: count 48985, 49576 under the gain.
    {"frm5_other", "p5v0", "mCalCO2Other", "800", {{false, 258, word(1979)}}, nullptr},
    // 650 ppm: count 51100; the gain 10340 * 2048 over the signal's 9334
    // below zero gas (the detector at 23 C barely moves it); the target word
    // keeps its 400 ppm under the new gain.
    {"frm5_span", "p5v0", "mCalCO2span", "650",
     {{false, 266, word(2268)}, {false, 344, word(55446)}}, nullptr},
    {"frm5_other_text", "p5v0", "mCalCO2Other", "abc", {}, "CO2 concentration takes 0 to 60535 ppm"},
    {"frm5_other_below", "p5v0", "mCalCO2Other", "-100", {}, "CO2 concentration takes 0 to 60535 ppm"},
    {"frm5_other_above", "p5v0", "mCalCO2Other", "99999", {}, "CO2 concentration takes 0 to 60535 ppm"},
    {"frm5_span_text", "p5v0", "mCalCO2span", "abc", {}, "Span gas concentration takes 0 to 60535 ppm"},
    // A span gas of 10 ppm while the detector reads 612: the gain of 52
    // would put the fresh-air target word below 0.
    {"frm5_span_target_past_cell", "p5v0", "mCalCO2span", "10", {}, kNoFit},
    // A detector whose signal is the zero-gas signal does not see the gas.
    {"frm5_span_unseen", "p5v0", "mCalCO2span", "2000", {}, kNoFit,
     [](emu::DeviceEmulator& d) { d.setRam(70, word(60490)); }},
    // No fresh-air value in the target word.
    {"frm5_fresh_air_empty", "p5v0", "mCalCO2Background", nullptr, {},
     "The sensor holds no fresh-air value, can't calibrate",
     [](emu::DeviceEmulator& d) { d.setRam(344, word(0xFFFF)); }},

    // frm5Chart (platform 5 variant 1): the same cells.
    {"frm5Chart_temperature", "p5v1", "CalTemp", "21", {{false, 256, word(5000 + 7100 - 7280)}}, nullptr},
    {"frm5Chart_temperature_below", "p5v1", "CalTemp", "-300", {}, "Temperature takes -50 to 605 C"},
    {"frm5Chart_zero_gas", "p5v1", "mCalCO2Zero", nullptr, {{false, 258, word(125829120 / 51304)}}, nullptr},
    {"frm5Chart_other_below", "p5v1", "mCalCO2Other", "-1", {}, "CO2 concentration takes 0 to 60535 ppm"},
    {"frm5Chart_span_unseen", "p5v1", "mCalCO2span", "5000", {}, kNoFit,
     [](emu::DeviceEmulator& d) { d.setRam(70, word(60490)); }},

    // frm6 (platform 6 variant 0): "Temp" table at EEPROM 308, CO2 zero
    // word at EEPROM 46, CO2 table at 444; a CO2 signal of 30705.
    {"frm6_temperature", "p6v0", "CalTemp", "23.5", {{true, 308, table(kTemperature6, 70)}}, nullptr},
    {"frm6_temperature_text", "p6v0", "CalTemp", "abc", {}, "Temperature takes -50 to 605.35 C"},
    {"frm6_temperature_above", "p6v0", "CalTemp", "605.4", {}, "Temperature takes -50 to 605.35 C"},
    // In range, but the corrected table would go below its cells.
    {"frm6_temperature_past_table", "p6v0", "CalTemp", "-50", {},
     "The temperature correction doesn't fit the sensor, can't calibrate"},
    {"frm6_zero_gas", "p6v0", "mCalCO2Zero", nullptr, {{true, 46, word(125829120 / 30705)}}, nullptr},
    // 800 ppm: count 25130 on the table, the zero word 25130 * 2048 / 30705.
    {"frm6_other", "p6v0", "mCalCO2Other", "800", {{true, 46, word(1676)}}, nullptr},
    // The target word's 400 ppm: count 39381, the zero word 39381 * 2048 / 30705.
    {"frm6_fresh_air", "p6v0", "mCalCO2Background", nullptr, {{true, 46, word(2626)}}, nullptr},
    {"frm6_span", "p6v0", "mCalCO2Span", "650", {}, nullptr, {}, {444, 34}},
    {"frm6_other_below", "p6v0", "mCalCO2Other", "-100", {}, "CO2 concentration takes 0 to 60535 ppm"},
    {"frm6_other_flat_table", "p6v0", "mCalCO2Other", "800", {},
     "The sensor's CO2 table holds no curve, can't calibrate",
     [](emu::DeviceEmulator& d) { d.setEeprom(444, Bytes(34, 0x13)); }},
    {"frm6_other_past_table", "p6v0", "mCalCO2Other", "2500", {}, kNoFit},

    // frm61 on platform 61 (variant 0): "Temp" table at 308 in tenths, the
    // CO2 zero word at 46; no O2 calibration cells.
    {"frm61_p61_temperature", "p61v0", "mCalTemp", "23.5", {{true, 308, table(kTemperature61, 7)}}, nullptr},
    {"frm61_p61_temperature_below", "p61v0", "mCalTemp", "-1", {}, "Temperature takes 0 to 6553.5 C"},
    {"frm61_p61_zero_gas", "p61v0", "mCalCO2zero", nullptr, {{true, 46, word(125829120 / 58767)}}, nullptr},
    // Span, gain factor 1: the signal (zero-corrected 59686, 59666 at 23 C)
    // stands for about 0.24 % on the model of the variant's sensor type, so the
    // exponent is 0.971; both passes fit the CO2 table at 444 to it. The
    // upper points lie past the model's reach and end where the search
    // stops.
    {"frm61_p61_span", "p61v0", "mCalCO2span", "0.25",
     {{true, 444, table({15506, 15406, 15306, 15206, 15106, 15006, 9706, 7856, 6834,
                         6200, 5785, 5501, 5299, 5158, 5064, 5000, 4936}, 0)}}, nullptr},
    // A detector whose signal is the zero-gas signal does not see the gas.
    {"frm61_p61_span_unseen", "p61v0", "mCalCO2span", "0.25", {}, kNoFit,
     [](emu::DeviceEmulator& d) { d.setRam(40, word(60495)); }},
    // A unit of configuration byte &HD6 has no gain factor.
    {"frm61_p61_span_without_gain", "p61v0", "mCalCO2span", "0.25", {},
     "The sensor's gain is 0, can't calibrate",
     [](emu::DeviceEmulator& d) { d.setRam(65, {0xD6}); d.setEeprom(164, {0xD6}); }},
    {"frm61_p61_o2_zero", "p61v0", "mCalO2zero", nullptr, {},
     "This sensor keeps no O2 calibration, can't calibrate"},
    {"frm61_p61_o2_span", "p61v0", "mCalO2span", "20.9", {},
     "This sensor keeps no O2 calibration, can't calibrate"},
    {"frm61_p61_o2_span_above", "p61v0", "mCalO2span", "100.5", {}, "O2 reading takes 0 to 100 %"},

    // frm61 on platform 61 variant 1, CO2 in ppm, gain factor 2: the table
    // searched on the upper half of the signal, (1 + count / 61440) / 2.
    // The same signal stands for 106 ppm on the variant's model; 100 ppm
    // gives the exponent 1.057.
    {"frm61_p61v1_span", "p61v1", "mCalCO2span", "100",
     {{true, 444, table({12832, 11425, 10300, 9369, 8585, 7910, 7335, 6844, 6435,
                         6097, 5822, 5596, 5408, 5250, 5116, 5000, 4884}, 0)}}, nullptr},
    {"frm61_p61v1_span_unseen", "p61v1", "mCalCO2span", "100", {}, kNoFit,
     [](emu::DeviceEmulator& d) { d.setRam(40, word(60495)); }},

    // frm61 on platform 7 (variant 1): temperature table at 512, CO2 zero
    // word at 14, O2 zero at 760 and gain at 0; live O2 signal 16000.
    {"frm61_p7_temperature", "p7v1", "mCalTemp", "23.5", {{true, 512, table(kTemperature7, 70)}}, nullptr},
    {"frm61_p7_temperature_text", "p7v1", "mCalTemp", "x", {}, "Temperature takes -327.68 to 327.67 C"},
    {"frm61_p7_zero_gas", "p7v1", "mCalCO2zero", nullptr, {{true, 14, word(3044)}}, nullptr},
    {"frm61_p7_span", "p7v1", "mCalCO2span", "650", {}, nullptr, {}, {580, 34}},
    {"frm61_p7_o2_zero", "p7v1", "mCalO2zero", nullptr, {{true, 760, word(16000)}}, nullptr},
    // 20.9 %: count 10081 on the O2 table, gain 10081 * 2048 / 16000.
    {"frm61_p7_o2_span", "p7v1", "mCalO2span", "20.9", {{true, 0, word(1290)}}, nullptr},
    {"frm61_p7_o2_span_below", "p7v1", "mCalO2span", "-0.1", {}, "O2 reading takes 0 to 100 %"},

    // frm8Chart and frm8_2Chart (platform 8 variants 1 and 2) through the
    // older calibration library: live 21.50 C, a CO2 signal of 55060 under
    // the zero word 2080 and the span word 2150 on a 0-3 % table, the
    // detector at 23 C with a slope of 1, fresh air 400 ppm.
    // 23 C typed: 150 hundredths onto every point of the TEMP 1 table.
    {"frm8Chart_temperature", "p8v1", "CalTemp", "23", {}, nullptr, {}, {}, platform8Table0(150)},
    // Zero gas: 61440 * 2048 / 55060.
    {"frm8Chart_zero_gas", "p8v1", "mCalCO2Zero", nullptr, {}, nullptr, {}, {}, {{"eawPar_7", 2285}}},
    // 400 ppm is count 61156, 61169 under the span: 61169 * 2048 / 55060.
    {"frm8Chart_fresh_air", "p8v1", "mCalCO2Background", nullptr, {}, nullptr, {}, {},
     {{"eawPar_7", 2275}}},
    // 0.9 % (0.8995 % at 1012 hPa) is count 55337; the zero that gives it
    // under the span at 23 C.
    {"frm8Chart_other", "p8v1", "mCalCO2Other", "0.9", {}, nullptr, {}, {}, {{"eawPar_7", 2069}}},
    // 1 % is count 54716; the span that gives it, and the fresh-air count
    // under the new span.
    {"frm8Chart_span", "p8v1", "mCalCO2span", "1", {}, nullptr, {}, {},
     {{"eawPar_9", 2494}, {"eaABC_Target_0", 61207}}},
    {"frm8_2Chart_temperature", "p8v2", "CalTemp", "21", {}, nullptr, {}, {}, platform8Table0(-50)},
    {"frm8_2Chart_zero_gas", "p8v2", "mCalCO2Zero", nullptr, {}, nullptr, {}, {}, {{"eawPar_7", 2285}}},
    {"frm8_2Chart_fresh_air", "p8v2", "mCalCO2Background", nullptr, {}, nullptr, {}, {},
     {{"eawPar_7", 2275}}},
    {"frm8_2Chart_other", "p8v2", "mCalCO2Other", "0.9", {}, nullptr, {}, {}, {{"eawPar_7", 2069}}},
    {"frm8_2Chart_span", "p8v2", "mCalCO2span", "1", {}, nullptr, {}, {},
     {{"eawPar_9", 2494}, {"eaABC_Target_0", 61207}}},
    // The tank weight: the window writes 1 (empty) or 2 (full) into the low
    // nibble of RAM 380 and finds it 0 again once the unit has weighed; the
    // high nibble, another status, stays as the unit had it.
    {"frm8_2Chart_weight_empty", "p8v2", "mCalWeightEmpty", nullptr, {{false, 380, {0x50}}}, nullptr,
     [](emu::DeviceEmulator& d) { d.setRam(380, {0x50}); }},
    {"frm8_2Chart_weight_full", "p8v2", "mCalWeightFull", nullptr, {{false, 380, {0x50}}}, nullptr,
     [](emu::DeviceEmulator& d) { d.setRam(380, {0x50}); }},
    {"frm8_2Chart_weight_empty_modbus", "p8v2", "mCalWeightEmpty", nullptr, {{false, 380, {0x50}}},
     nullptr, [](emu::DeviceEmulator& d) { d.setRam(380, {0x50}); }, {}, {}, true},
    {"frm8_2Chart_weight_full_modbus", "p8v2", "mCalWeightFull", nullptr, {{false, 380, {0x50}}},
     nullptr, [](emu::DeviceEmulator& d) { d.setRam(380, {0x50}); }, {}, {}, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, CalibrateItemsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
