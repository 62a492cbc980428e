// A platform-5 unit's state across a read and a settings file, as a
// technician meets it: the program started live on an emulated factory unit
// over a pseudo-terminal, the menus and pickers of the window used, and what
// the unit's memory holds afterwards.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "ProgramWindowsTest.h"
#include "SpanNoteNext.h"
#include "common/PdtFile.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Device RAM 256..383, where a platform-5 unit keeps its settings and its
// calibration words.
constexpr int kSettings = 256;
constexpr int kSettingsBytes = 128;

class Platform5UnitTest : public ProgramWindowsTest {
protected:
    void TearDown() override {
        ProgramWindowsTest::TearDown();
        unit.reset();
    }

    // The family's factory unit on a pseudo-terminal, the program started
    // live on it.
    SensorWindow* startOn(const char* name) {
        const emu::DeviceFamily* family = emu::findDeviceFamily(name);
        if (!family) return nullptr;
        unit = std::make_unique<emu::DeviceEmulator>(emu::profileOf(*family));
        emu::loadDeviceFamily(*unit, *family);
        qputenv("VENTORA_COM1", QByteArray::fromStdString(unit->devicePath()));
        startLive();
        return shownWindow();
    }

    // Triggers a menu item, answers what it asks (the span note with
    // "Next"), and lets the window's command loop run the action to its end.
    void run(SensorWindow& window, const char* item, const char* answer = nullptr) {
        SpanNoteNext note;
        auto* action = window.findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        if (answer) dialogs.type(QString::fromUtf8(answer));
        action->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return ActionCode == 0; }, 60000)) << item;
    }

    QStringList messages() const { return dialogs.messages(); }

    Bytes settings() const { return unit->ram(kSettings, kSettingsBytes); }

    std::unique_ptr<emu::DeviceEmulator> unit;
};

// ---- Calibrations after a read ----------------------------------------------

struct CalibrationCase {
    const char* name;
    const char* family;
    const char* item;
    const char* answer;  // null: the item asks nothing
};

void PrintTo(const CalibrationCase& c, std::ostream* os) {
    *os << c.name;
}

class Platform5CalibrationTest : public Platform5UnitTest,
                                 public ::testing::WithParamInterface<CalibrationCase> {};

// The read empties the images, where the CO2 table of a platform-5 unit
// lives: the calibration must compute from the same table as before it.
TEST_P(Platform5CalibrationTest, AfterAReadStoresWhatItStoresWithoutTheRead) {
    const CalibrationCase& c = GetParam();
    SensorWindow* window = startOn(c.family);
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    const Bytes factory = settings();

    dialogs.clear();
    run(*window, c.item, c.answer);
    ASSERT_EQ(messages().join(QLatin1Char('|')).toStdString(), "");
    const Bytes withoutRead = settings();
    ASSERT_NE(withoutRead, factory) << "the calibration stored nothing";

    unit->setRam(kSettings, factory);
    run(*window, "mReadfromsensor");
    ASSERT_FALSE(window->isSimulated());
    dialogs.clear();
    run(*window, c.item, c.answer);
    EXPECT_EQ(messages().join(QLatin1Char('|')).toStdString(), "");
    EXPECT_EQ(settings(), withoutRead);
}

// clang-format off
const CalibrationCase kAfterRead[] = {
    // The unit reads 612 ppm: the span moves the gain word 2150 to 2149
    // and keeps the fresh-air target of 400 ppm (55117 becomes 55114).
    {"frm5Chart_span",      "p5v3", "mCalCO2span",       "612"},
    {"frm5Chart_other",     "p5v3", "mCalCO2Other",      "800"},
    {"frm5Chart_fresh_air", "p5v3", "mCalCO2Background", nullptr},
    {"frm5_span",           "p5v0", "mCalCO2span",       "650"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, Platform5CalibrationTest, ::testing::ValuesIn(kAfterRead),
                         [](const auto& info) { return std::string(info.param.name); });

// A product definition without a curve for the CO2 channel: the unit is
// fine, the program has no table to calibrate it against.
class Platform5FlatTableTest : public Platform5CalibrationTest {
protected:
    void useDefinitionWithoutCo2Curve() {
        const QString name = PdtFile::fileName(232);
        QFile shipped(QDir(QStringLiteral(VENTORA_SIM_FOLDER)).filePath(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray bytes = shipped.readAll();
        // Coefficients A, B and C of the record of the CO2 table (table 1).
        const int first = PdtFile::RecordSize + PdtFile::CoefficientsOffset;
        bytes.replace(first, 24, QByteArray(24, '\0'));
        const QString production = sandbox.path(QStringLiteral("production"));
        ASSERT_TRUE(QDir().mkpath(production));
        QFile file(QDir(production).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ProductionFolder::set(production);
    }
};

TEST_P(Platform5FlatTableTest, IsRefusedAsTheProgramsOwnTableAndStoresNothing) {
    const CalibrationCase& c = GetParam();
    useDefinitionWithoutCo2Curve();
    SensorWindow* window = startOn(c.family);
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    const Bytes factory = settings();

    dialogs.clear();
    run(*window, c.item, c.answer);
    EXPECT_EQ(messages().join(QLatin1Char('|')).toStdString(),
              "The product definition's CO2 table holds no curve, can't calibrate");
    EXPECT_EQ(settings(), factory);
}

INSTANTIATE_TEST_SUITE_P(Windows, Platform5FlatTableTest, ::testing::ValuesIn(kAfterRead),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A settings file after a unit change -------------------------------------

struct UnitChangeCase {
    const char* name;
    const char* family;
    // Boxes that show temperatures, with what they show in F (the unit
    // holds them in C).
    std::vector<std::pair<const char*, const char*>> inFahrenheit;
    // What a send of the window changes besides: device RAM address, byte.
    std::vector<std::pair<int, std::uint8_t>> sent;
};

void PrintTo(const UnitChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class Platform5UnitChangeTest : public Platform5UnitTest,
                                public ::testing::WithParamInterface<UnitChangeCase> {};

// F is chosen and not sent; the file saved then holds the values in the
// unit its unit cell says, so loading and sending it moves no setting.
TEST_P(Platform5UnitChangeTest, ASavedFileLoadedAndSentMovesNoSetting) {
    const UnitChangeCase& c = GetParam();
    SensorWindow* window = startOn(c.family);
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    const Bytes factory = settings();

    auto* unitLabel = window->findChild<QLabel*>(QStringLiteral("lblCH_Type(0)"));
    ASSERT_NE(unitLabel, nullptr);
    dialogs.choose(QStringLiteral("Farenheit"));
    QTest::mouseClick(unitLabel, Qt::LeftButton);
    ASSERT_EQ(unitLabel->text(), QStringLiteral("F"));
    auto shown = [&] {
        for (const auto& [box, text] : c.inFahrenheit) {
            auto* edit = window->findChild<QLineEdit*>(QLatin1String(box));
            ASSERT_NE(edit, nullptr) << box;
            EXPECT_EQ(edit->text(), QLatin1String(text)) << box;
        }
    };
    shown();
    ASSERT_EQ(settings(), factory) << "nothing is sent yet";

    const QString file = sandbox.path(QStringLiteral("unit.Set"));
    dialogs.clear();
    dialogs.choose(file);
    run(*window, "mSavesettings");
    dialogs.choose(file);
    run(*window, "mLoadsettings");
    EXPECT_EQ(unitLabel->text(), QStringLiteral("F"));
    shown();
    run(*window, "mSendtosensor");
    EXPECT_EQ(messages().join(QLatin1Char('|')).toStdString(), "");

    Bytes expected = factory;
    for (const auto& [address, byte] : c.sent) expected[address - kSettings] = byte;
    const Bytes sent = settings();
    for (int a = 0; a < kSettingsBytes; ++a)
        EXPECT_EQ(sent[a], expected[a]) << "RAM " << a + kSettings;
}

// The read before the save stops after it has taken the unit's unit cell:
// the window keeps showing, and later sends, its values in the unit chosen.
TEST_P(Platform5UnitChangeTest, ASaveWhoseReadStopsKeepsTheChosenUnit) {
    const UnitChangeCase& c = GetParam();
    SensorWindow* window = startOn(c.family);
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    const Bytes factory = settings();
    auto* unitLabel = window->findChild<QLabel*>(QStringLiteral("lblCH_Type(0)"));
    ASSERT_NE(unitLabel, nullptr);
    dialogs.choose(QStringLiteral("Farenheit"));
    QTest::mouseClick(unitLabel, Qt::LeftButton);

    // A clean save shows which of the read's requests takes RAM 333.
    const QString file = sandbox.path(QStringLiteral("unit.Set"));
    dialogs.clear();
    unit->frameLog().clear();
    dialogs.choose(file);
    run(*window, "mSavesettings");
    ASSERT_EQ(messages().join(QLatin1Char('|')).toStdString(), "");
    std::vector<std::pair<int, int>> reads;
    for (const emu::FrameLogEntry& e : unit->frameLog().entries()) {
        int start = 0;
        int count = 0;
        if (std::sscanf(e.note.c_str(), "read RAM %d x%d", &start, &count) == 2)
            reads.emplace_back(start, count);
    }
    std::size_t unitRead = reads.size();
    for (std::size_t i = 0; i < reads.size(); ++i)
        if (reads[i].first <= 333 && 333 < reads[i].first + reads[i].second) unitRead = i;
    ASSERT_LT(unitRead + 1, reads.size()) << "RAM 333 comes with the read's last request";

    // Every attempt of the request after it, and of the looks before its
    // retries, is refused: the read stops.
    unit->injectFault({emu::FaultKind::None}, static_cast<int>(unitRead) + 1);
    unit->injectFault({emu::FaultKind::WrongReady}, 100);
    dialogs.choose(file);
    run(*window, "mSavesettings");
    unit->clearFaults();
    EXPECT_EQ(messages().join(QLatin1Char('|')).toStdString(), "Can't read from sensor");
    EXPECT_EQ(unitLabel->text(), QStringLiteral("F"));
    for (const auto& [box, text] : c.inFahrenheit) {
        auto* edit = window->findChild<QLineEdit*>(QLatin1String(box));
        ASSERT_NE(edit, nullptr) << box;
        EXPECT_EQ(edit->text(), QLatin1String(text)) << box;
    }

    dialogs.clear();
    run(*window, "mSendtosensor");
    EXPECT_EQ(messages().join(QLatin1Char('|')).toStdString(), "");
    Bytes expected = factory;
    for (const auto& [address, byte] : c.sent) expected[address - kSettings] = byte;
    const Bytes sent = settings();
    for (int a = 0; a < kSettingsBytes; ++a)
        EXPECT_EQ(sent[a], expected[a]) << "RAM " << a + kSettings;
}

// clang-format off
const UnitChangeCase kUnitChanges[] = {
    // P2 follows the temperature from 20 to 30 C; the send also stores the
    // shift button's channel byte as this window places its format.
    {"frm5", "p5v0", {{"txbFa(1)", "68"}, {"txbFb(1)", "86"}}, {{333, 32}, {335, 0x41}}},
    // The temperature alarms at -5 C and 40 C; the send also stores the
    // unit's copy and the variant this window writes.
    {"frm5Chart", "p5v1", {{"txbTolvanLevel(3)", "23"}, {"txbTolvanLevel(4)", "104"}},
     {{333, 32}, {335, 32}, {354, 3}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, Platform5UnitChangeTest, ::testing::ValuesIn(kUnitChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
