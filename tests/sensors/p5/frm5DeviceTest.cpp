#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceOnCom.h"
#include "DeviceProfile.h"
#include "P5Window.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"

using namespace ventora;

namespace {

// Device RAM as the settings were left by the factory: every function on CO2
// from 0 to 1000 ppm rising, "Out 1" 0-100 % with a base line of 10 % fed by
// P1 and the trigger, "Out 2" digital fed by P2, the trigger 70 % for 2 s.
std::map<int, int> factorySettings() {
    std::map<int, int> ram{
        {31, 2},     {32, 15},    {57, 0},     {315, 8},    {316, 89},   {317, 0x21}, {318, 0x86},
        {319, 0x66}, {320, 5},    {321, 0x42}, {322, 0x80}, {323, 0},    {324, 0},    {333, 16},
        {334, 15},   {335, 0x41}, {336, 5},    {354, 0},    {66, 0},     {67, 1},     {20, 0x13},
        {21, 0x88},  {22, 0x15},  {23, 0x7C},  {325, 0x20}, {326, 0x00},
    };
    for (int i = 0; i < 5; ++i) {
        const int c = 290 + 5 * i;
        ram[c] = 1;
        ram[c + 1] = 0x13;  // A = 5000: 0 ppm
        ram[c + 2] = 0x88;
        ram[c + 3] = 0x80 | 0x17;  // B = 6000: 1000 ppm, rising
        ram[c + 4] = 0x70;
    }
    return ram;
}

class frm5DeviceTest : public P5WindowTest {
protected:
    void SetUp() override {
        P5WindowTest::SetUp();
        emu::DeviceProfile profile = emu::DeviceProfile::ofPart(kPart);
        profile.eepromSize = 512;
        line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
            frmCom::ports(), profile, 1, emu::LineClock::Pauses::Skipped);
        for (const auto& [address, value] : factorySettings())
            line->device().setRam(address, {static_cast<std::uint8_t>(value)});
        ClearImages(30);
        writeDefinition(2);
    }
    void TearDown() override {
        P5WindowTest::TearDown();
        line.reset();
    }

    // Reads the device and lays the window out for it, as a start does.
    void readDevice() {
        window->RunAction(ActionCodes::ReadFromSensor);
        // Leaving the simulated mode the read passes through says "Avbryt".
        ASSERT_TRUE(StatusText.isEmpty() || StatusText == CancelText()) << StatusText.toStdString();
        StatusText.clear();
        ASSERT_TRUE(window->FormUpdateInit());
        ASSERT_TRUE(window->FormUpdate());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::vector<std::uint8_t> deviceRam() const {
        std::vector<std::uint8_t> all = line->device().ram(0, 128);
        const std::vector<std::uint8_t> high = line->device().ram(256, 128);
        all.insert(all.end(), high.begin(), high.end());
        return all;
    }
    static int addressOf(size_t cell) {
        return cell < 128 ? static_cast<int>(cell) : static_cast<int>(cell) + 128;
    }
    QString text(const QString& name) { return control<QLineEdit>(*window, name)->text(); }
    QString caption(const QString& name) { return control<QLabel>(*window, name)->text(); }

    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> line;
};

TEST_F(frm5DeviceTest, ReadFillsEveryControl) {
    readDevice();
    EXPECT_EQ(text(QStringLiteral("txbSN")), QStringLiteral("23200001"));
    EXPECT_EQ(text(QStringLiteral("txbID")), QStringLiteral("5"));
    EXPECT_EQ(caption(QStringLiteral("lblDisplayMode")), QStringLiteral("CO2"));
    EXPECT_EQ(caption(QStringLiteral("lblShiftb")), QStringLiteral("CO2"));
    EXPECT_EQ(text(QStringLiteral("txbShiftBamount")), QStringLiteral("0"));
    EXPECT_EQ(caption(QStringLiteral("lblShiftb_Type")), QStringLiteral("ppm"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(caption(idx("lblFchannel", i)), QStringLiteral("CO2")) << i;
        EXPECT_EQ(text(idx("txbFa", i)), QStringLiteral("0")) << i;
        EXPECT_EQ(text(idx("txbFb", i)), QStringLiteral("1000")) << i;
        EXPECT_EQ(caption(idx("lblFbUnit", i)), QStringLiteral("ppm")) << i;
    }
    EXPECT_TRUE(control<QCheckBox>(*window, idx("cbxFout1", 0))->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*window, idx("cbxFout1", 1))->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*window, idx("cbxFout2", 1))->isChecked());
    // P1 feeds an analogue output only; P2 feeds the digital "Out 2".
    EXPECT_EQ(window->VisibleShape(0), 7);
    EXPECT_EQ(window->VisibleShape(1), 0);
    EXPECT_TRUE(control<QRadioButton>(*window, idx("optOut5V", 0))->isChecked());
    EXPECT_TRUE(control<QRadioButton>(*window, idx("optOut5Digital", 1))->isChecked());
    EXPECT_EQ(text(idx("txbOutBaseLine", 0)), QStringLiteral("10"));
    EXPECT_EQ(text(idx("txbOutIntTime", 0)), QStringLiteral("64"));
    EXPECT_FALSE(control<QLineEdit>(*window, idx("txbOutBaseLine", 1))->isVisible());
    EXPECT_FALSE(control<QLabel>(*window, idx("Label1", 12))->isVisible());
    EXPECT_TRUE(control<QLabel>(*window, idx("Label1", 42))->isVisible());
    EXPECT_TRUE(control<QCheckBox>(*window, QStringLiteral("cbxDigTout1"))->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*window, QStringLiteral("cbxDigTout2"))->isChecked());
    EXPECT_EQ(text(QStringLiteral("txbDigTtime")), QStringLiteral("2"));
    EXPECT_EQ(caption(QStringLiteral("lblDigTunit")), QStringLiteral("Sec"));
    EXPECT_EQ(text(QStringLiteral("txbDigTlevel")), QStringLiteral("70"));
    EXPECT_FALSE(control<QWidget>(*window, QStringLiteral("pctDigTPsign"))->isHidden());
}

TEST_F(frm5DeviceTest, PollShowsTheLiveValues) {
    readDevice();
    ASSERT_TRUE(window->Poll());
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("0"));
    EXPECT_EQ(text(idx("txbCHact", 1)), QStringLiteral("500"));
    EXPECT_EQ(text(idx("txbOutOut", 0)), QStringLiteral("50"));
}

// One edit of every kind of control, then a send: the device ends up with
// exactly the cells those edits map to changed.
TEST_F(frm5DeviceTest, SendChangesExactlyTheMappedCells) {
    readDevice();
    const std::vector<std::uint8_t> before = deviceRam();

    type(QStringLiteral("txbID"), QStringLiteral("29"));
    type(idx("txbFa", 2), QStringLiteral("200"));
    click(idx("pctFPsignPslope", 3));  // code 7 -> 4: negative sign, falling
    click(idx("optOut5mA", 0));
    type(idx("txbOutBaseLine", 0), QStringLiteral("-50"));
    type(idx("txbOutIntTime", 0), QStringLiteral("3"));
    dialogs.choose(QStringLiteral("Min"));
    click(QStringLiteral("lblDigTunit"));
    type(QStringLiteral("txbDigTlevel"), QStringLiteral("-70"));
    dialogs.choose(QStringLiteral("AN1 + AN2 + ID"));
    click(QStringLiteral("lblDisplayMode"));
    control<QCheckBox>(*window, idx("cbxFout2", 4))->setChecked(true);
    type(QStringLiteral("txbShiftBamount"), QStringLiteral("4000"));

    window->RunAction(ActionCodes::SendToSensor);
    ASSERT_EQ(StatusText, QString());

    const std::map<int, int> expected{
        {31, 4},        // display mode "AN1 + AN2 + ID"
        {32, 32 + 31},  // shift: CO2 channel, +4000, the top code
        {57, 2},        // "Out 1" 20-100 %
        {301, 0x14},    // P3 A = 200 ppm: 5200
        {302, 0x50},
        {306, 0x80 | 0x13},  // P4 negative sign
        {308, 0x17},         // P4 falling
        {315, 128 + 8},      // 2 minutes
        {316, 128 + 89},     // -70 %
        {318, 0x60},         // base line -50 %
        {319, 0x00},
        {320, 0},            // 3 s becomes 2 s
        {321, 0x42 | 0x10},  // P5 feeds "Out 2"
        {336, 29},           // ID
    };
    const std::vector<std::uint8_t> after = deviceRam();
    for (size_t cell = 0; cell < after.size(); ++cell) {
        const int address = addressOf(cell);
        const auto it = expected.find(address);
        const int want = it == expected.end() ? before[cell] : it->second;
        EXPECT_EQ(after[cell], want) << "RAM " << address;
    }
}

// One click on "Send to sensor" right after typing a setting, with or
// without Enter, sends the typed value.
TEST_F(frm5DeviceTest, OneClickOnSendRightAfterTypingSendsTheTypedValue) {
    using namespace click_after_edit;
    readDevice();
    // The wait window of the read goes, as after every action.
    Common::ShowMessage(QString());
    ASSERT_TRUE(showActive(*window));
    CommandLoop loop([] {});
    loop.attach(window.get());
    auto* level = control<QLineEdit>(*window, QStringLiteral("txbDigTlevel"));
    auto* send = control<QAbstractButton>(*window, QStringLiteral("btnSendToSensor"));
    // The trigger level's cell: the per cent with the sign in bit 7.
    for (const auto& [typed, enter, cell] :
         {std::tuple{"-70", false, 128 + 89}, std::tuple{"70", true, 89}}) {
        SCOPED_TRACE(typed);
        typeInto(level, QLatin1String(typed), enter);
        clickWithReleaseWaiting(send);
        EXPECT_TRUE(waitUntil([&, cell = cell] {
            return line->device().ram(316, 1)[0] == cell && !loop.actionRunning() &&
                   ActionCode == 0;
        })) << "the device holds "
            << int(line->device().ram(316, 1)[0]) << ", the box shows "
            << level->text().toStdString();
    }
    loop.detach();
}

// The wait window or a message box taking the focus from a box being
// edited is not the technician leaving it.
TEST_F(frm5DeviceTest, AnotherWindowTakingTheFocusFromASettingStartsNoCommit) {
    using namespace click_after_edit;
    readDevice();
    // The wait window of the read goes, as after every action.
    Common::ShowMessage(QString());
    ASSERT_TRUE(showActive(*window));
    auto* level = control<QLineEdit>(*window, QStringLiteral("txbDigTlevel"));
    typeInto(level, QStringLiteral("-70"), false);
    const auto image = RAMImage;
    ASSERT_TRUE(otherWindowTakesFocus(*window));
    QCoreApplication::processEvents();
    EXPECT_EQ(level->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(image == RAMImage);
}

TEST_F(frm5DeviceTest, SavedSettingsLoadBackIntoTheWindow) {
    readDevice();
    type(QStringLiteral("txbDigTtime"), QStringLiteral("1.5"));
    type(idx("txbFb", 0), QStringLiteral("1500"));
    const QString file = QDir(folder.path()).filePath(QStringLiteral("p5.Set"));
    dialogs.choose(file);
    window->RunAction(ActionCodes::SaveSettings);
    ASSERT_EQ(StatusText, QString());

    type(QStringLiteral("txbDigTtime"), QStringLiteral("3"));
    type(idx("txbFb", 0), QStringLiteral("800"));
    dialogs.choose(file);
    window->RunAction(ActionCodes::LoadSettings);
    ASSERT_EQ(StatusText, QString());
    EXPECT_EQ(text(QStringLiteral("txbDigTtime")), QStringLiteral("1.5"));
    EXPECT_EQ(text(idx("txbFb", 0)), QStringLiteral("1500"));
}

}  // namespace

namespace {

// A sensor that stopped answering, on virtual time: the poll's hundred
// attempts pass at once, and the window falls back to simulated mode with
// one message.
TEST_F(P5WindowTest, SilentSensorSendsTheWindowToSimulatedMode) {
    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(kPart);
    profile.eepromSize = 512;
    emu::DeviceOnCom<emu::VirtualTime> line(frmCom::ports(), profile);
    openWith(2);
    window->SimMode(false);
    StatusText.clear();
    line.device().injectFault({emu::FaultKind::NoReady}, 10000);
    CommandLoop loop([] {});
    loop.attach(window.get());
    loop.tick();
    EXPECT_TRUE(window->isSimulated());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" Simulated mode")));
    EXPECT_EQ(dialogs.prompts(), QStringList{QString::fromLatin1(CommandLoop::NoSensorText)});
    EXPECT_TRUE(control<QPushButton>(*window, QStringLiteral("btnDigTrig"))->isVisible());
    loop.detach();
}

}  // namespace
