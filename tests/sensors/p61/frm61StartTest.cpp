/*
 * Checks three things about the frm61 window. First, starting the program in simulated mode with
 * each shipped image opens it visible and simulated, with the title, alarm panel, editable colour,
 * CO2 unit and zero live value that image calls for. Second, the program's window table sends
 * platform 61 and 7 rows to it. Third, its Help action opens a page that ships with the program.
 * The start fixture replaces the simulation dialog's user with a callback that picks the image by
 * its combo text and confirms it, so the start runs to the end unattended.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <ostream>

#include "P61Devices.h"
#include "ProgramStart.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfoChannels.h"

using namespace ventora;

namespace {

// One shipped image; name names the test case, image is the exact text the simulation dialog
// lists, alarmPanel tells whether pctAlarm061 must be visible.
struct ShippedCase {
    const char* name;
    const char* image;
    bool alarmPanel;
    // The unit of CO2 as the image's case byte names it.
    const char* co2Unit;
};

// Lets gtest print a case by its name instead of by its raw bytes.
void PrintTo(const ShippedCase& c, std::ostream* os) {
    *os << c.name;
}

// The program's own start in simulated mode, with the program's window
// table and the images shipped beside the program.
class frm61StartTest : public P61Test, public ::testing::WithParamInterface<ShippedCase> {
protected:
    void SetUp() override {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        // COM1 points at a path that does not exist, so the start goes to simulated mode without a
        // device.
        qputenv("VENTORA_COM1", "/nonexistent/ventora-p61-test");
        RegisterProgramWindows(m_windows);
        // Runs when the start shows frmSim; if the image is not listed, the ASSERT returns from
        // the callback before Command1 is clicked, so the dialog is never confirmed and the test
        // fails.
        m_start.onSimDialog = [](frmSim& sim) {
            sim.show();
            const int index = sim.cmbTypeOfS()->findText(QLatin1String(GetParam().image));
            ASSERT_GE(index, 0);
            sim.cmbTypeOfS()->setCurrentIndex(index);
            QTest::mouseClick(sim.Command1(), Qt::LeftButton);
        };
    }
    void TearDown() override {
        // The start is reset before the base fixture tears down its shared program state.
        m_start.reset();
        P61Test::TearDown();
    }

    // Declared before m_start, so the table exists when m_start takes it and outlives it.
    WindowTable m_windows;
    ProgramStart m_start{m_windows};
};

TEST_P(frm61StartTest, TheShippedImageOpensTheWindowSimulated) {
    m_start.startSimulated();
    // Null when the current window is not an frm61; the failure message then lists every prompt
    // the start raised, joined by '|'.
    auto* w = qobject_cast<frm61*>(m_start.program().currentWindow());
    ASSERT_NE(w, nullptr) << m_dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isSimulated());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ventora Simulated mode"));
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("pctAlarm061"))->isVisible(),
              GetParam().alarmPanel);
    EXPECT_EQ(
        w->findChild<QLineEdit*>(QStringLiteral("txbCHact(0)"))->palette().color(QPalette::Text),
        frm61::editableColour());
    EXPECT_FALSE(w->findChild<QLabel*>(indexed("lblDisp", 0))->text().isEmpty());
    // The CO2 unit is checked twice, in the program's unit text and in the channel 1 type label,
    // against the case byte of the image.
    EXPECT_EQ(UnitText(5), QLatin1String(GetParam().co2Unit));
    EXPECT_EQ(w->findChild<QLabel*>(indexed("lblCH_Type", 1))->text(),
              QLatin1String(GetParam().co2Unit));
    // The image holds no live values: once the simulated monitor shows its
    // values, each channel starts at 0 in its unit, also the CO2 channel with
    // its offset.
    ASSERT_TRUE(w->FormUpdateM());
    EXPECT_EQ(w->findChild<QLineEdit*>(indexed("txbCHact", 1))->text(), QStringLiteral("0"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shipped, frm61StartTest, ::testing::Values(
    ShippedCase{"Platform61Variant0", "CO2-O2 monitor, platform 61 variant 0", true,  "%"},
    ShippedCase{"Platform61Variant1", "CO2 monitor, platform 61 variant 1",    false, "ppm"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

namespace {

// WindowTable::find is static, so the rows are looked up after RegisterProgramWindows has filled
// them in through the local table.
TEST(frm61Registration, ThePlatform61And7RowsOpenTheWindow) {
    WindowTable table;
    RegisterProgramWindows(table);
    for (const auto& [platform, variant] :
         std::vector<std::pair<int, int>>{{61, 0}, {61, 1}, {7, 1}, {7, 2}}) {
        const WindowTable::Row* row = WindowTable::find(platform, variant, false);
        ASSERT_NE(row, nullptr) << platform << " " << variant;
        EXPECT_EQ(row->window, QStringLiteral("frm61"));
    }
    // The table must also hand out a live frm61 object under that name, not just the row.
    EXPECT_NE(qobject_cast<frm61*>(table.window(QStringLiteral("frm61"))), nullptr);
}

// device builds the device image for the given variant; page is the file name the opened path must
// end with.
struct HelpCase {
    const char* name;
    P61Device (*device)(int);
    int variant;
    const char* page;
};

void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.name;
}

class frm61HelpTest : public P61Test, public ::testing::WithParamInterface<HelpCase> {};

// Help opens the page of the device shown, and the program ships that page.
TEST_P(frm61HelpTest, HelpOpensTheShippedPageOfTheDevice) {
    const HelpCase& c = GetParam();
    // AppPath is the shipped help folder with a trailing slash, so QFile::exists below checks the
    // file the program really ships.
    AppPath = QStringLiteral(VENTORA_HELP_FOLDER "/");
    LoadImages(c.device(c.variant));
    auto w = OpenWindow(false);
    QStringList opened;
    // The hook stands in for the help viewer and records each file asked for; returning true
    // reports the open as done.
    w->openHelp = [&opened](const QString& file) {
        opened << file;
        return true;
    };
    w->findChild<QAction*>(QStringLiteral("mHelp"))->trigger();
    // One trigger must ask for exactly one page.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().endsWith(QLatin1String(c.page))) << opened.front().toStdString();
    EXPECT_TRUE(QFile::exists(opened.front())) << opened.front().toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pages, frm61HelpTest, ::testing::Values(
    HelpCase{"Platform61Variant0", Monitor61, 0, "help61v0.html"},
    HelpCase{"Platform61Variant1", Monitor61, 1, "help61v1.html"},
    HelpCase{"Platform7",          Sensor7,   1, "help7v2.html"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
