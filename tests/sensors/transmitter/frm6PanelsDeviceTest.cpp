#include <QDir>
#include <QFrame>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DeviceFamily.h"
#include "DeviceOnCom.h"
#include "WindowFixture.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/frmCom.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"

using namespace ventora;

namespace {

// The window and a transmitter behind COM 1 on a pseudo-terminal; the
// technician's keys go to the shown, active window.
class PanelsDeviceTest : public WindowFixture {
protected:
    void TearDown() override {
        WindowFixture::TearDown();
        line.reset();
    }
    void plug(const TransmitterMemory& m, const Transmitter& t) {
        line.reset();
        line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
            frmCom::ports(), profileOf(t), 1, emu::LineClock::Pauses::Skipped);
        memory = m;
        loadDevice(line->device(), memory);
    }
    void plug(const Transmitter& t) { plug(memoryOf(t), t); }
    void run(int code) {
        ActionCode = ActionCodes::None;
        StatusText.clear();
        window->RunAction(code);
        // The command loop closes the wait window after every action.
        Common::ShowMessage(QString());
        activate();
    }
    void read() {
        run(ActionCodes::ReadFromSensor);
        ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
    }
    void send() {
        run(ActionCodes::SendToSensor);
        ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
    }
    void activate() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Types into a box and leaves it with Enter, as the technician commits.
    void enter(const QString& name, const QString& text) {
        QLineEdit* b = box(name);
        b->clearFocus();
        typeInto(b, text);
        QTest::keyClick(b, Qt::Key_Return);
        b->clearFocus();
    }
    std::vector<std::uint8_t> stored() const { return line->device().eeprom(0, 512); }
    // Every cell that differs from what the device held at first.
    std::map<int, int> changedCells() const {
        std::map<int, int> changed;
        const auto now = stored();
        for (int a = 0; a < 512; ++a)
            if (now[static_cast<size_t>(a)] != memory.eeprom[static_cast<size_t>(a)])
                changed[a] = now[static_cast<size_t>(a)];
        return changed;
    }

    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> line;
    TransmitterMemory memory;
};

// ---- The direct VAV output change ----

struct VavChange {
    const char* name;
    Transmitter device;
    const char* box;
    const char* typed;
    const char* shown;
    std::map<int, int> cells;
};

void PrintTo(const VavChange& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const VavChange kVavChanges[] = {
    {"Out1Maximum33", kTransmitters[2], "txbUseMax", "33", "34", {{138, 0}, {139, 150}, {140, 0}}},
    {"Out2Minimum20", kTransmitters[3], "txbUseMin", "20", "20", {{141, 0}, {142, 141}, {143, 0}}},
};
// clang-format on

class VavChangeTest : public PanelsDeviceTest, public ::testing::WithParamInterface<VavChange> {};

TEST_P(VavChangeTest, DrivesTheVavOutputByItsBaselineAlone) {
    const VavChange& c = GetParam();
    plug(c.device);
    read();
    for (const auto& [a, v] : c.cells) ASSERT_NE(memory.eeprom[static_cast<size_t>(a)], v) << a;
    QFrame* marker = control<QFrame>(QStringLiteral("lin\u00C4ndra"));
    ASSERT_TRUE(marker->isHidden());
    enter(QString::fromLatin1(c.box), QString::fromLatin1(c.typed));
    const int code = ActionCode;
    ASSERT_EQ(code, QLatin1String(c.box) == QLatin1String("txbUseMax") ? 15 : 16);
    run(code);
    EXPECT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
    EXPECT_EQ(changedCells(), c.cells);
    EXPECT_EQ(box(QString::fromLatin1(c.box))->text(), QString::fromLatin1(c.shown));
    EXPECT_FALSE(marker->isHidden());
    // The marker stands by the limit that now drives the output, not by the
    // other one.
    const bool maximum = QLatin1String(c.box) == QLatin1String("txbUseMax");
    const int changedRow = box(QString::fromLatin1(c.box))->geometry().center().y();
    const int otherRow = box(maximum ? QStringLiteral("txbUseMin") : QStringLiteral("txbUseMax"))
                             ->geometry()
                             .center()
                             .y();
    const int markerRow = marker->geometry().center().y();
    EXPECT_LT(std::abs(markerRow - changedRow), std::abs(markerRow - otherRow))
        << "marker at " << markerRow << ", " << c.box << " at " << changedRow;
    // A send restores what the panel defines and hides the marker.
    send();
    EXPECT_TRUE(marker->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Vav, VavChangeTest, ::testing::ValuesIn(kVavChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelsDeviceTest, AVavChangeWithoutAVavOutputWritesNothingAndSaysSo) {
    Transmitter other = kTransmitters[2];
    other.config = 0xDC;  // platform 6, neither firmware build
    plug(other);
    read();
    box(QStringLiteral("txbUseMax"))->setText(QStringLiteral("50"));
    const std::size_t frames = line->device().frameLog().size();
    run(15);
    EXPECT_EQ(StatusText, QStringLiteral("This sensor has no VAV output to change"));
    EXPECT_TRUE(changedCells().empty());
    EXPECT_EQ(line->device().frameLog().size(), frames);
    EXPECT_TRUE(control<QFrame>(QStringLiteral("lin\u00C4ndra"))->isHidden());
}

// ---- The range-jumper commit ----

TEST_F(PanelsDeviceTest, AJumperCommitChangesOnlyThePointsAndTheTriggerLevel) {
    TransmitterMemory m = memoryOf(kTransmitters[5]);
    // The CO2 channel the functions read carries the +5000 zero, so that
    // P1's negative end fits its point word.
    m.eeprom[218 + 11] = 0x80 | (4 << 2);
    plug(m, kTransmitters[5]);
    read();
    // Every commit shows the whole panel back, so the technician types each
    // value after those it depends on: C first, E after D and F.
    const std::vector<std::pair<const char*, const char*>> typed{
        {"txb6v3C", "2000"},  {"txb6v3A1", "1000"}, {"txb6v3B", "1500"},
        {"txb6v3D1", "800"},  {"txb6v3F", "1000"},  {"txb6v3E", "900"},
        {"txb6v3G1", "1400"}, {"txb6v3I", "1200"},  {"txb6v3K", "1600"}};
    for (const auto& [name, text] : typed) enter(QLatin1String(name), QLatin1String(text));
    send();

    std::set<int> points{136};
    for (int i = 0; i < 6; ++i)
        for (int a = 107; a <= 110; ++a) points.insert(a + 5 * i);
    const auto now = stored();
    for (const auto& [a, v] : changedCells()) EXPECT_TRUE(points.count(a)) << "cell " << a;
    for (int i = 0; i < 6; ++i)
        for (const int high : {107 + 5 * i, 109 + 5 * i})
            EXPECT_EQ(now[static_cast<size_t>(high)] & 0x80,
                      memory.eeprom[static_cast<size_t>(high)] & 0x80)
                << "cell " << high;
    EXPECT_EQ(now[136] & 0x80, memory.eeprom[136] & 0x80);

    // Read back from the device, the panel shows what was typed.
    read();

    for (const auto& [name, text] : typed)
        EXPECT_EQ(box(QLatin1String(name))->text(), QLatin1String(text)) << name;
    EXPECT_EQ(box(QStringLiteral("txb6v3D2"))->text(), QStringLiteral("800"));
    EXPECT_EQ(box(QStringLiteral("txb6v3G2"))->text(), QStringLiteral("1400"));
    EXPECT_EQ(box(QStringLiteral("txb6v3A2"))->text(), QStringLiteral("1000"));
}

// The range-jumper transmitter as it leaves the factory (C 2000, A 1000, B
// 1500, D 800, E 900, F 1000, G 1400, I 1200, K 1600), and sets typed into
// it, C first as every commit shows the whole panel back.
struct JumperSet {
    const char* name;
    std::vector<std::pair<const char*, const char*>> typed;
    const char* refusal;  // the last message, or null when the unit takes the set
    // Whether the refused box shows again what it held; else the typed
    // letters stay for the technician to complete the set.
    bool putBack;
    // A and B points of P1..P6 in ppm and the trigger byte the unit then holds.
    std::vector<std::pair<int, int>> points;
    int trigger;
};

void PrintTo(const JumperSet& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<std::pair<int, int>> kFactoryPoints{{-2000, 2000}, {600, 1000}, {1300, 1400},
                                                      {50, 150},     {40, 50},    {55, 60}};

// clang-format off
const JumperSet kJumperSets[] = {
    // A letter beyond what its own points hold, or no number, is refused
    // naming it, with the values it may take.
    {"C10000", {{"txb6v3C", "10000"}},
     "Jumper value C takes -5000 to 5000 ppm", true, kFactoryPoints, 25},
    {"ABeyondP4", {{"txb6v3A1", "99999999"}},
     "Jumper value A takes -100000 to 555340 ppm", true, kFactoryPoints, 25},
    {"CNotANumber", {{"txb6v3C", "abc"}},
     "Jumper value C takes -5000 to 5000 ppm", true, kFactoryPoints, 25},
    {"GBelowP3", {{"txb6v3G1", "-4901"}},
     "Jumper value G takes -4900 to 27767 ppm", true, kFactoryPoints, 25},
    // One whose search cannot meet it with the others as they are, or that
    // leaves another letter's search unmet: the letter typed is named.
    {"BUnmet", {{"txb6v3B", "19000"}},
     "Jumper value B = 19000 cannot be met; nothing was written.", false, kFactoryPoints, 25},
    {"AUnmetsB", {{"txb6v3A1", "5000"}},
     "Jumper value A = 5000 cannot be met; nothing was written.", false, kFactoryPoints, 25},
    {"FactoryTimesOneAndAHalf",
     {{"txb6v3C", "3000"}, {"txb6v3A1", "1500"}, {"txb6v3B", "2250"}, {"txb6v3D1", "1200"},
      {"txb6v3F", "1500"}, {"txb6v3E", "1350"}, {"txb6v3G1", "2100"}, {"txb6v3I", "1800"},
      {"txb6v3K", "2400"}},
     nullptr, false, {{-3000, 3000}, {900, 1500}, {2000, 2100}, {50, 150}, {40, 50}, {57, 60}}, 25},
};
// clang-format on

// The range-jumper transmitter as it leaves the factory.
class JumperPanelTest : public PanelsDeviceTest {
protected:
    void plugFactory() {
        const emu::DeviceFamily* family = emu::findDeviceFamily("p6v3");
        ASSERT_NE(family, nullptr);
        line.reset();
        line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
            frmCom::ports(), emu::profileOf(*family), 1, emu::LineClock::Pauses::Skipped);
        emu::loadDeviceFamily(line->device(), *family);
        const auto eeprom = line->device().eeprom(0, 512);
        std::copy(eeprom.begin(), eeprom.end(), memory.eeprom.begin());
    }
    // The function points the unit holds, in ppm (CO2 with its +5000 zero).
    std::vector<std::pair<int, int>> storedPoints() const {
        const auto now = stored();
        const auto point = [&now](int high) {
            return ((now[static_cast<size_t>(high)] & 0x7F) << 8) +
                   now[static_cast<size_t>(high + 1)] - 5000;
        };
        std::vector<std::pair<int, int>> points;
        for (int i = 0; i < 6; ++i) points.emplace_back(point(107 + 5 * i), point(109 + 5 * i));
        return points;
    }
};

class JumperSetTest : public JumperPanelTest, public ::testing::WithParamInterface<JumperSet> {};

// A set whose points or trigger level the unit cannot hold, or whose letters
// a read would not find again, is refused naming the letter, and neither the
// commit nor the send writes anything; a letter refused on its own shows
// again what it held, so the send says nothing more. A set the unit holds
// goes in as the searches give it.
TEST_P(JumperSetTest, IsTakenOrRefusedNamingItsLetter) {
    const JumperSet& c = GetParam();
    plugFactory();
    read();
    ASSERT_EQ(box(QStringLiteral("txb6v3C"))->text(), QStringLiteral("2000"));
    const auto image = EEImage;
    std::map<QString, QString> held;
    for (const auto& [name, text] : c.typed)
        held[QLatin1String(name)] = box(QLatin1String(name))->text();
    // On the way to a set the letters typed so far may not make one; the
    // last letter completes it.
    for (const auto& [name, text] : c.typed) {
        dialogs.clear();
        enter(QLatin1String(name), QLatin1String(text));
    }
    if (c.refusal) {
        EXPECT_EQ(dialogs.prompts(), QStringList{QLatin1String(c.refusal)});
        EXPECT_EQ(EEImage, image);
        for (const auto& [name, text] : c.typed)
            EXPECT_EQ(box(QLatin1String(name))->text(),
                      c.putBack ? held[QLatin1String(name)] : QLatin1String(text))
                << name;
        dialogs.clear();
        run(ActionCodes::SendToSensor);
        if (c.putBack)
            EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join('|').toStdString();
        else
            EXPECT_EQ(dialogs.prompts(), QStringList{QLatin1String(c.refusal)});
        EXPECT_TRUE(changedCells().empty());
    } else {
        EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join('|').toStdString();
        send();
        read();
        for (const auto& [name, text] : c.typed)
            EXPECT_EQ(box(QLatin1String(name))->text(), QLatin1String(text)) << name;
    }
    EXPECT_EQ(storedPoints(), c.points);
    EXPECT_EQ(stored()[136], c.trigger);
}

INSTANTIATE_TEST_SUITE_P(Jumper, JumperSetTest, ::testing::ValuesIn(kJumperSets),
                         [](const auto& info) { return std::string(info.param.name); });

// A set refused at its commit is refused again when a Load copies the
// window into the images first; the Load goes on and says that it did, and
// the panel shows the file's letters.
TEST_F(JumperPanelTest, ALoadAfterARefusedSetSaysThatTheFileWasLoaded) {
    plugFactory();
    read();
    const QString file = QDir(folder.path()).filePath(QStringLiteral("jumpers.set"));
    dialogs.choose(file);
    run(ActionCodes::SaveSettings);
    ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
    const QString refusal =
        QStringLiteral("Jumper value B = 19000 cannot be met; nothing was written.");
    const auto messages = [this] { return dialogs.messages(); };
    dialogs.clear();
    enter(QStringLiteral("txb6v3B"), QStringLiteral("19000"));
    ASSERT_EQ(messages(), QStringList{refusal});

    dialogs.clear();
    dialogs.choose(file);
    run(ActionCodes::LoadSettings);
    EXPECT_EQ(messages(), QStringList{refusal});
    EXPECT_EQ(StatusText, QLatin1String(sensors::SensorFrame::LoadedOverRefusalText));
    EXPECT_EQ(box(QStringLiteral("txb6v3B"))->text(), QStringLiteral("1500"));
    EXPECT_TRUE(changedCells().empty());
}

// ---- The sequential-control commit ----

TEST_F(PanelsDeviceTest, ASequentialCommitChangesOnlyItsCells) {
    plug(kTransmitters[6]);
    read();
    const std::map<const char*, const char*> typed{
        {"txbV4SetPtemp", "19"},      {"txbV4SetPCO2", "900"},       {"txbV4PrangeVentTemp", "30"},
        {"txbV4PrangeCoolTemp", "2"}, {"txbV4PrangeVentCO2", "250"}, {"txbV4MinVent", "20"}};
    for (const auto& [name, text] : typed) enter(QLatin1String(name), QLatin1String(text));
    send();
    const std::set<int> own{0, 1, 18, 19, 112, 113, 114, 115, 117, 118, 119, 120, 122, 123, 142};
    const auto changed = changedCells();
    EXPECT_FALSE(changed.empty());
    for (const auto& [a, v] : changed) EXPECT_TRUE(own.count(a)) << "cell " << a;
    const auto now = stored();
    for (const int high : {112, 114, 117, 119, 122})
        EXPECT_EQ(now[static_cast<size_t>(high)] & 0x80,
                  memory.eeprom[static_cast<size_t>(high)] & 0x80)
            << "cell " << high;
    read();
    for (const auto& [name, text] : typed)
        EXPECT_EQ(box(QLatin1String(name))->text().trimmed(), QLatin1String(text)) << name;
}

// The cooling range goes into P2's B point and, mirrored around the points'
// offset of 5000 raw, into its A point, as the CO2 range does into P3's: a
// send, also of a range left as read, leaves P2 two points a unit can hold,
// each with its function's flag.
TEST_F(PanelsDeviceTest, ASendMirrorsTheCoolingRangeIntoP2sAPoint) {
    struct Row {
        const char* typed;  // nothing: the range as read
        int b;
    };
    const int heldB = ((memoryOf(kTransmitters[6]).eeprom[114] & 0x7F) << 8) |
                      memoryOf(kTransmitters[6]).eeprom[115];
    for (const Row& row : {Row{nullptr, heldB}, Row{"3", 5030}, Row{"-2", 4980}}) {
        SCOPED_TRACE(row.typed ? row.typed : "as read");
        plug(kTransmitters[6]);
        read();
        if (row.typed) enter(QStringLiteral("txbV4PrangeCoolTemp"), QLatin1String(row.typed));
        send();
        const auto now = stored();
        const auto word = [&now](int high) { return ((now[high] & 0x7F) << 8) | now[high + 1]; };
        EXPECT_EQ(word(114), row.b);
        EXPECT_EQ(word(112), 10000 - row.b);
        for (const int high : {112, 114})
            EXPECT_EQ(now[static_cast<size_t>(high)] & 0x80,
                      memory.eeprom[static_cast<size_t>(high)] & 0x80)
                << "cell " << high;
    }
}

// ---- The technician's round ----

TEST_F(PanelsDeviceTest, ARoundThroughEveryPanelLeavesTheSecondDeviceEqualToTheFirst) {
    const Transmitter device = kTransmitters[0];
    TransmitterMemory m = memoryOf(device);
    // The EEPROM's copy of the configuration byte, which a settings file
    // must match to be loaded.
    m.eeprom[164] = device.config;
    plug(m, device);
    read();
    // Functions.
    enter(QStringLiteral("txbFa(0)"), QStringLiteral("500"));
    QTest::mouseClick(shape(1, static_cast<size_t>(window->VisibleShape(1))), Qt::LeftButton);
    QTest::mouseClick(check(QStringLiteral("cbxFout3(1)")), Qt::LeftButton);
    dialogs.type(QStringLiteral("RH"));
    QTest::mouseClick(label(QStringLiteral("lblFchannel(2)")), Qt::LeftButton);
    // Outputs.
    enter(QStringLiteral("txbOutBaseLine(2)"), QStringLiteral("20"));
    enter(QStringLiteral("txbOutIntTime(1)"), QStringLiteral("16"));
    QTest::mouseClick(option(QStringLiteral("optOut6TMO(0)")), Qt::LeftButton);
    QTest::mouseClick(check(QStringLiteral("cbxOut6Invert(3)")), Qt::LeftButton);
    // Digital output and trigger.
    enter(QStringLiteral("txbDigLevel"), QStringLiteral("30"));
    QTest::mouseClick(control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigPSign")),
                      Qt::LeftButton);
    QTest::mouseClick(check(QStringLiteral("cbxDigout2")), Qt::LeftButton);
    enter(QStringLiteral("txbDigTtime"), QStringLiteral("20"));
    dialogs.type(QStringLiteral("Sec"));
    QTest::mouseClick(label(QStringLiteral("lblDigTunit")), Qt::LeftButton);
    QTest::mouseClick(check(QStringLiteral("cbxDigTout3")), Qt::LeftButton);
    enter(QStringLiteral("txbDigTlevel"), QStringLiteral("40"));
    // Display and network ID, carried by the next commit and the send.
    dialogs.type(QStringLiteral("Temp"));
    QTest::mouseClick(label(QStringLiteral("lblDisp(3)")), Qt::LeftButton);
    enter(QStringLiteral("txbID"), QStringLiteral("12"));
    send();
    const std::vector<std::uint8_t> first = stored();
    EXPECT_GE(changedCells().size(), 12u);
    EXPECT_EQ(first[32], 12);
    EXPECT_EQ(first[96], 0x80 | 38);  // -30 %
    EXPECT_EQ(first[137], 20);        // 20 s
    EXPECT_EQ(first[136], 51);        // 40 %

    const QString file = QDir(folder.path()).filePath(QStringLiteral("round.set"));
    dialogs.choose(file);
    run(ActionCodes::SaveSettings);
    ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();

    plug(m, device);
    read();
    dialogs.choose(file);
    run(ActionCodes::LoadSettings);
    ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
    send();
    const std::vector<std::uint8_t> second = stored();
    // The network ID is the device's own: a settings file does not carry it.
    constexpr int kNetworkId = 32;
    EXPECT_EQ(second[kNetworkId], memory.eeprom[kNetworkId]);
    for (int a = 0; a < 512; ++a) {
        if (a == kNetworkId) continue;
        EXPECT_EQ(second[static_cast<size_t>(a)], first[static_cast<size_t>(a)]) << "cell " << a;
    }

    // Closing keeps the window's image in "last.set", which reads back as
    // the device now holds it.
    ASSERT_TRUE(window->FormRead());
    uint8_t type = 0;
    QString last = LastSetPath();
    ASSERT_TRUE(SettingsSave(type, last, 1, false)) << StatusText.toStdString();
    ClearImages(30);
    type = 0;
    ASSERT_TRUE(ReadSetFile(LastSetPath(), type, true, true));
    for (int a = 0; a < 512; ++a)
        EXPECT_EQ(EEImage[static_cast<size_t>(a)], second[static_cast<size_t>(a)]) << "cell " << a;
}

}  // namespace
