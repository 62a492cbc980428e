#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ClickAfterEdit.h"
#include "DeviceOnCom.h"
#include "WindowFixture.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

// The window and a transmitter behind COM 1 on a pseudo-terminal.
class DeviceWindowTest : public WindowFixture {
protected:
    void TearDown() override {
        WindowFixture::TearDown();
        line.reset();
    }
    void plug(const Transmitter& t) {
        line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
            frmCom::ports(), profileOf(t), 1, emu::LineClock::Pauses::Skipped);
        memory = memoryOf(t);
        loadDevice(line->device(), memory);
    }
    void read() {
        window->RunAction(1);
        ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
        window->show();
    }

    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> line;
    TransmitterMemory memory;
};

// ---- Read ----

struct Shown {
    Transmitter device;
    std::map<std::string, std::string> boxes;
};

// clang-format off
const Shown kShown[] = {
    {kTransmitters[0], {{"txbCHact(0)", "23.4"}, {"txbCHact(2)", "612"}, {"txbCHact(3)", "3"},
                        {"txbFa(3)", "400"}, {"txbOutOut(0)", "55"}, {"txbOutOut(1)", "66"},
                        {"txbOutOut(3)", "12"}, {"txbDigTlevel", "-20"}}},
    {kTransmitters[1], {{"txbOutOut(0)", "55"}, {"txbOutBaseLine(1)", "10"}}},
    {kTransmitters[2], {{"txbUseMax", "100"}, {"txbUseMin", "10"}, {"txbSetPV1CO2", "800"},
                        {"txbSetPV1Temp", "21.5"}, {"txbOutV1IntTimeVAV", "4"},
                        {"txbOutV1OutVAV", "55"}, {"txbOutV1Out", "66"}}},
    {kTransmitters[3], {{"txbOutV1OutVAV", "66"}, {"txbOutV1Out", "55"}, {"txbOutV1IntTimeVAV", "8"}}},
    {kTransmitters[4], {{"txbCHact(0)", "45"}, {"txbCHact(1)", "12"}, {"txbOutOut(2)", "45"},
                        {"txbOutOut(3)", "12"}}},
    {kTransmitters[5], {{"txb6v3AN(0)", "55"}, {"txb6v3AN(2)", "45"}}},
    {kTransmitters[6], {{"txbV4SetPCO2", "800"}, {"txbV4MinVent", "10"}, {"txbV4Out1Out", "66"},
                        {"txbV4Out2Out", "55"}}},
    {kTransmitters[7], {{"txbCHact(0)", "23.4"}, {"txbID", "7"}}},
};
// clang-format on

class ReadTest : public DeviceWindowTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(ReadTest, ReadFillsEveryShownBox) {
    plug(GetParam().device);
    read();
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        // The jumper boxes are derived by the jumper panel's own computation.
        const QString name = box->objectName();
        const bool jumper =
            name.startsWith(QLatin1String("txb6v3")) && !name.startsWith(QLatin1String("txb6v3AN"));
        if (!box->isVisible() || jumper) continue;
        EXPECT_FALSE(box->text().trimmed().isEmpty()) << box->objectName().toStdString();
    }
    EXPECT_EQ(this->box(QStringLiteral("txbID"))->text(), QStringLiteral("7"));
    EXPECT_EQ(label(QStringLiteral("lblDisp(0)"))->text(), QStringLiteral("CO2"));
    for (const auto& [name, text] : GetParam().boxes)
        EXPECT_EQ(this->box(QString::fromStdString(name))->text().trimmed().toStdString(), text)
            << name;
    EXPECT_FALSE(window->isSimulated());
}

INSTANTIATE_TEST_SUITE_P(Variants, ReadTest, ::testing::ValuesIn(kShown),
                         [](const auto& info) { return caseName(info.param.device); });

// ---- Edit, then send ----

struct Edit {
    const char* name;
    Transmitter device;
    std::function<void(DeviceWindowTest&, ventora::transmitter::frm6&)> change;
    std::map<int, int> cells;  // every EEPROM cell that changes, with its new byte
};

// The window's control of that objectName.
template <typename W>
W* in(ventora::transmitter::frm6& w, const char* name) {
    W* control = w.findChild<W*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}

// clang-format off
const Edit kEdits[] = {
    {"BaselineBox", kTransmitters[0],
     [](auto&, auto& w) { WindowFixture::typeInto(in<QLineEdit>(w, "txbOutBaseLine(0)"), QStringLiteral("80")); },
     {{139, 180}}},
    {"RoutingCheckBox", kTransmitters[0],
     [](auto&, auto& w) { click(in<QCheckBox>(w, "cbxFout3(0)")); }, {{144, 0x05}}},
    {"ModeOptionButton", kTransmitters[0],
     [](auto&, auto& w) { click(in<QRadioButton>(w, "optOut6TMO(0)")); }, {{140, 0x80 | 0x40 | 1}}},
    {"ShapePicture", kTransmitters[0],
     [](auto&, auto& w) { w.FunkTypeUpdate(0, true, false, false); }, {{109, 1400 >> 8}}},
    {"DisplayPicker", kTransmitters[0],
     [](auto&, auto& w) { in<QLabel>(w, "lblDisp(0)")->setText(QStringLiteral("RH")); }, {{50, 6 | (2 << 4)}}},
    {"TimeUnitPicker", kTransmitters[1],
     [](auto&, auto& w) { in<QLabel>(w, "lblDigTunit")->setText(QStringLiteral("Sec")); }, {{137, 10}}},
    {"InputPicker", kTransmitters[4],
     [](auto&, auto& w) { in<QLabel>(w, "lblFchannel(3)")->setText(QStringLiteral("RH")); },
     // P4 now reads its points on RH (no offset, whole percent): unchanged raw values.
     {{121, 4}}},
    {"VavMaximum", kTransmitters[2],
     // The map alone: the defaults table the commit starts from has tests of its own.
     [](auto&, auto& w) {
         w.WriteVavDefaults = {};
         WindowFixture::typeInto(in<QLineEdit>(w, "txbUseMax"), QStringLiteral("80"));
     },
     {{139, 116}, {148, 148}, {124, 148}, {125, 166}}},
    {"SequentialMinimum", kTransmitters[6],
     [](auto&, auto& w) { WindowFixture::typeInto(in<QLineEdit>(w, "txbV4MinVent"), QStringLiteral("20")); },
     // P2's and P3's A points mirror their B points (1400) around 5000.
     {{142, 141}, {112, 0x21}, {113, 0x98}, {117, 0x21}, {118, 0x98}}},
    {"NetworkId", kTransmitters[7],
     [](auto&, auto& w) { WindowFixture::typeInto(in<QLineEdit>(w, "txbID"), QStringLiteral("12")); }, {{32, 12}}},
};
// clang-format on

class SendTest : public DeviceWindowTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(SendTest, SendChangesExactlyTheMappedCells) {
    const Edit& e = GetParam();
    plug(e.device);
    read();
    e.change(*this, *window);
    window->RunAction(3);
    ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
    const auto stored = line->device().eeprom(0, 512);
    for (int a = 0; a < 512; ++a) {
        const auto it = e.cells.find(a);
        const int expected =
            it != e.cells.end() ? it->second : memory.eeprom[static_cast<size_t>(a)];
        EXPECT_EQ(stored[static_cast<size_t>(a)], expected) << "cell " << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, SendTest, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// The device goes away once it has taken the unlock and the first frame of a
// send: the message says the device is left unlocked, and the window's next
// look for it, once it answers again, locks it before its poll.
TEST_F(DeviceWindowTest, ASendCutOffAfterItsUnlockSaysSoAndTheNextStepLocksTheDevice) {
    const Edit& e = kEdits[0];
    plug(e.device);
    read();
    e.change(*this, *window);
    // Every exchange answers its select first: the counter reset (RAM 230)
    // and the unlock take four answers, the sixth acknowledges the frame.
    line->device().unplugDuringAnswer(6);
    window->RunAction(3);
    EXPECT_TRUE(StatusText.endsWith(QStringLiteral("\r\n\r\n") + LeftUnlockedText()))
        << StatusText.toStdString();
    EXPECT_FALSE(line->device().eepromLocked());
    EXPECT_EQ(line->device().eeprom(139), 180) << "the first frame was taken";

    line->device().plugBack();
    // Opened live on the unit, as the start-up does.
    window->RememberUnit();
    line->device().frameLog().clear();
    StatusText.clear();
    window->LockUnitLeftUnlocked();
    EXPECT_TRUE(window->Poll());
    std::vector<std::string> requests;
    for (const emu::FrameLogEntry& f : line->device().frameLog().entries())
        if (f.direction == emu::Direction::Received && f.note.rfind("select", 0) != 0)
            requests.push_back(f.note);
    const auto lock = std::find(requests.begin(), requests.end(), "command LockEEPROM");
    ASSERT_NE(lock, requests.end());
    for (auto r = requests.begin(); r != lock; ++r)
        EXPECT_EQ(r->rfind("read ", 0), 0u) << "only who answers is read first: " << *r;
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "command LockEEPROM"), 1);
    EXPECT_TRUE(line->device().eepromLocked());
    EXPECT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
}

// ---- Polls ----

TEST_F(DeviceWindowTest, APollShowsTheLiveValuesAgain) {
    plug(kTransmitters[0]);
    read();
    line->device().setRam(12, {(5000 + 250) >> 8, (5000 + 250) & 0xFF});
    EXPECT_TRUE(window->Poll());
    EXPECT_EQ(box(at("txbCHact", 0))->text().trimmed(), QStringLiteral("25"));
}

TEST_F(DeviceWindowTest, AVavControllerOfAnotherBuildPollsOnlyItsChannels) {
    Transmitter other = kTransmitters[2];
    other.config = 0xDC;
    plug(other);
    read();
    box(QStringLiteral("txbOutV1OutVAV"))->clear();
    box(QStringLiteral("txbOutV1Out"))->clear();
    line->device().setRam(12, {(5000 + 250) >> 8, (5000 + 250) & 0xFF});
    EXPECT_TRUE(window->Poll());
    EXPECT_EQ(box(at("txbCHact", 0))->text().trimmed(), QStringLiteral("25"));
    EXPECT_TRUE(box(QStringLiteral("txbOutV1OutVAV"))->text().isEmpty());
    EXPECT_TRUE(box(QStringLiteral("txbOutV1Out"))->text().isEmpty());
}

TEST_F(DeviceWindowTest, AStoppedDeviceDuringAPollSwitchesToSimulatedMode) {
    plug(kTransmitters[0]);
    read();
    CommandLoop loop([] {});
    loop.attach(window.get());
    line->device().unplug();
    loop.tick();
    EXPECT_TRUE(window->isSimulated());
    EXPECT_TRUE(window->windowTitle().endsWith(QLatin1String(" Simulated mode")));
    EXPECT_TRUE(dialogs.prompts().contains(QLatin1String(CommandLoop::NoSensorText)))
        << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(window->mReadfromsensor()->isEnabled());
    loop.detach();
}

// ---- A click right after typing ----

// One click on "Send to sensor" right after typing a setting, with or
// without Enter, sends the typed value.
TEST_F(DeviceWindowTest, OneClickOnSendRightAfterTypingSendsTheTypedValue) {
    namespace kit = click_after_edit;
    plug(kTransmitters[0]);
    read();
    CommandLoop loop([] {});
    loop.attach(window.get());
    // The wait window of the read goes, as after every action.
    Common::ShowMessage(QString());
    ASSERT_TRUE(kit::showActive(*window));
    QLineEdit* baseLine = box(QStringLiteral("txbOutBaseLine(0)"));
    auto* send = control<QAbstractButton>(QStringLiteral("btnSendToSensor"));
    // The base line's cell: -200 to 200 per cent in 256 steps, rounded up.
    for (const auto& [typed, enter, cell] :
         {std::tuple{"80", false, 180}, std::tuple{"70", true, 173}}) {
        SCOPED_TRACE(typed);
        kit::typeInto(baseLine, QLatin1String(typed), enter);
        kit::clickWithReleaseWaiting(send);
        EXPECT_TRUE(kit::waitUntil([&, cell = cell] {
            return line->device().eeprom(139, 1)[0] == cell && !loop.actionRunning() &&
                   ActionCode == 0;
        }));
    }
    loop.detach();
}

// The wait window or a message box taking the focus from a box being
// edited is not the technician leaving it.
TEST_F(DeviceWindowTest, AnotherWindowTakingTheFocusFromASettingStartsNoCommit) {
    namespace kit = click_after_edit;
    plug(kTransmitters[0]);
    read();
    // The wait window of the read goes, as after every action.
    Common::ShowMessage(QString());
    ASSERT_TRUE(kit::showActive(*window));
    QLineEdit* baseLine = box(QStringLiteral("txbOutBaseLine(0)"));
    kit::typeInto(baseLine, QStringLiteral("80"), false);
    const auto image = EEImage;
    ASSERT_TRUE(kit::otherWindowTakesFocus(*window));
    QCoreApplication::processEvents();
    EXPECT_EQ(baseLine->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(image == EEImage);
}

}  // namespace
