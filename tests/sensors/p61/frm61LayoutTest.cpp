/*
 * Checks the layout the window picks for each device platform and variant. It covers the window
 * size, panel and button geometry, which alarm panel and channel rows show, the channel popup's
 * visible items, and whether the settings-file actions are enabled. Expected geometry is written
 * in twips and converted by px. Each case is checked on a fresh window, again after every other
 * layout on a reused window, and for overlapping controls inside the channel panel. Further tests
 * cover alarm panel captions, a variant without a layout, and the colours and enabled actions of
 * simulated mode.
 */
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <ostream>

#include "P61Devices.h"
#include "ventora/engine/MemoryImages.h"

using namespace ventora;

namespace {

// Twips as the designs give them, in pixels.
QRect px(int left, int top, int width, int height) {
    // Integer division by 15 truncates, so 2055 twips gives 137 pixels. Expected values match only
    // a window that converts the same way.
    return {left / 15, top / 15, width / 15, height / 15};
}

struct LayoutCase {
    const char* name;
    // Device factory; it is called with the case's variant.
    P61Device (*device)(int);
    int variant;
    QSize window;
    QRect general;
    QRect channels;
    QRect read;
    QRect send;
    const char* alarmPanel;                                 // the one shown, or none
    std::vector<std::pair<const char*, const char*>> rows;  // name, unit of rows 0..
    // Whether row 5, the status row, is shown.
    bool statusRow;
    std::vector<const char*> popup;  // the channel popup's items as offered
    bool settingsFiles;              // "Load settings" and "Save settings" enabled
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// The platform-7 layout makes room for a line per status condition: six
// lines (1530 twips) more than the design's one lengthen its channel panel
// and window and move its buttons down.
// clang-format off
const LayoutCase kLayouts[] = {
    {"Platform61Variant0", Monitor61, 0, {448, 343}, px(90, 0, 2055, 1995), px(90, 2070, 2055, 1635),
     px(1351, 3930, 1860, 375), px(3391, 3930, 1860, 375), "pctAlarm061",
     {{"TEMP", "C"}, {"CO2", "%"}, {"O2", "%"}}, false, {"TEMP", "CO2", "O2"}, true},
    {"Platform61Variant1", Monitor61, 1, {300, 231}, px(90, 0, 2055, 1995), px(2220, 0, 2055, 1995),
     px(241, 2220, 1860, 375), px(2281, 2220, 1860, 375), nullptr,
     {{"TEMP", "C"}, {"CO2", "ppm"}}, false, {"TEMP", "CO2"}, true},
    {"Platform7Variant1", Sensor7, 1, {469, 468}, px(90, 0, 2055, 1995), px(90, 2070, 2055, 3465),
     px(1351, 5790, 1860, 375), px(3391, 5790, 1860, 375), "pctAlarm07",
     {{"Temp", "C"}, {"CO2", "ppm"}, {"O2", "%"}}, true, {"Temp", "CO2", "O2"}, false},
    {"Platform7Variant2", Sensor7, 2, {469, 468}, px(90, 0, 2055, 1995), px(90, 2070, 2055, 3465),
     px(1351, 5790, 1860, 375), px(3391, 5790, 1860, 375), "pctAlarm07",
     {{"Temp", "C"}, {"CO2", "ppm"}, {"O2", "%"}}, true, {"Temp", "CO2", "O2"}, false},
};
// clang-format on

class frm61LayoutTest : public P61Test, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Every geometry check is exact: a layout one pixel off fails.
    void expectLayout(const frm61& w, const LayoutCase& c) {
        EXPECT_EQ(w.size(), c.window);
        EXPECT_EQ(Find(w, QStringLiteral("pctGeneral"))->geometry(), c.general);
        EXPECT_EQ(Find(w, QStringLiteral("pctChannels"))->geometry(), c.channels);
        EXPECT_EQ(Find(w, QStringLiteral("btnReadFromSensor"))->geometry(), c.read);
        EXPECT_EQ(Find(w, QStringLiteral("btnSendToSensor"))->geometry(), c.send);
        for (const char* panel : {"pctAlarm061", "pctAlarm07"}) {
            // At most one alarm panel is visible. The visible one sits 2220 twips (148 px) from
            // the left at top 0.
            const bool shown = c.alarmPanel && QLatin1String(panel) == QLatin1String(c.alarmPanel);
            EXPECT_EQ(Find(w, QLatin1String(panel))->isVisible(), shown) << panel;
            if (shown) {
                EXPECT_EQ(Find(w, QLatin1String(panel))->pos(), QPoint(2220 / 15, 0));
            }
        }
        // Row tops in twips for rows 0–2: 18, 37 and 56 pixels. Rows beyond the case's row count
        // must be hidden.
        const int rowTops[] = {270, 555, 840};
        for (int k = 0; k < 3; ++k) {
            QWidget* row = Find(w, indexed("pctChannel", k));
            const bool shown = k < static_cast<int>(c.rows.size());
            EXPECT_EQ(row->isVisible(), shown) << k;
            if (!shown) continue;
            EXPECT_EQ(row->y(), rowTops[k] / 15);
            EXPECT_EQ(Find<QLabel>(w, indexed("lblCH_Name", k))->text(),
                      QLatin1String(c.rows[k].first));
            EXPECT_EQ(Find<QLabel>(w, indexed("lblCH_Type", k))->text(),
                      QLatin1String(c.rows[k].second));
        }
        // Rows 3 and 4 are hidden in every case. Row 5 shows only as the status row, 1110 twips
        // (74 px) down.
        EXPECT_FALSE(Find(w, indexed("pctChannel", 3))->isVisible());
        EXPECT_FALSE(Find(w, indexed("pctChannel", 4))->isVisible());
        EXPECT_EQ(Find(w, indexed("pctChannel", 5))->isVisible(), c.statusRow);
        if (c.statusRow) {
            EXPECT_EQ(Find(w, indexed("pctChannel", 5))->y(), 1110 / 15);
            EXPECT_EQ(Find<QLabel>(w, indexed("lblCH_Name", 5))->text(), QStringLiteral("Status"));
        }
        QStringList offered;
        // Hidden actions are left out, so the list is what the user is offered, in menu order.
        for (QAction* item : Find<QMenu>(w, QStringLiteral("mChannels"))->actions())
            if (item->isVisible()) offered << item->text();
        QStringList expected;
        for (const char* caption : c.popup) expected << QLatin1String(caption);
        EXPECT_EQ(offered, expected);
        // The platform-61 cases expect load and save settings enabled, and the platform-7 cases
        // expect them disabled.
        EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("mLoadsettings"))->isEnabled(),
                  c.settingsFiles);
        EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("mSavesettings"))->isEnabled(),
                  c.settingsFiles);
        auto* simulated = Find<QCheckBox>(w, QStringLiteral("cbxSimulated"));
        EXPECT_EQ(simulated->parentWidget(), Find(w, QStringLiteral("pctChannels")));
        EXPECT_EQ(simulated->text(), QStringLiteral("Off line"));
        // The Off line box sits 90 twips from the left, its top 255 twips above the panel's
        // bottom. Variant 0's panel of 1635 twips gives (1635 − 255) / 15 = 92.
        EXPECT_EQ(simulated->pos(), QPoint(90 / 15, (c.channels.height() * 15 - 255) / 15));
    }
};

TEST_P(frm61LayoutTest, FormUpdateInitLaysTheWindowOutForTheDevice) {
    const LayoutCase& c = GetParam();
    // Memory images are loaded directly; no device is plugged for layout tests.
    LoadImages(c.device(c.variant));
    auto w = OpenWindow(false);
    expectLayout(*w, c);
}

// The window is kept between devices: every layout undoes the one before.
TEST_P(frm61LayoutTest, ALaterDeviceOfTheRunGetsItsOwnLayout) {
    const LayoutCase& c = GetParam();
    // Runs once per entry of kLayouts, this case included, so reapplying the same layout is
    // covered too.
    for (const LayoutCase& before : kLayouts) {
        LoadImages(before.device(before.variant));
        auto w = OpenWindow(false);
        // The old images are cleared before the new device is loaded. FormUpdateInit must then
        // reflow the existing window without reopening it.
        ClearImages(30);
        LoadImages(c.device(c.variant));
        ASSERT_TRUE(w->FormUpdateInit());
        SCOPED_TRACE(before.name);
        expectLayout(*w, c);
    }
}

// Connected, the "Off line" box shows too: no channel-row control covers
// another, and each lies inside the channel panel.
TEST_P(frm61LayoutTest, TheChannelRowsLeaveEachOtherAndTheOffLineBoxClear) {
    const LayoutCase& c = GetParam();
    LoadImages(c.device(c.variant));
    auto w = OpenWindow(false);
    QWidget* panel = Find(*w, QStringLiteral("pctChannels"));
    std::vector<std::pair<QString, QRect>> shown;
    // Maps a control into panel coordinates, since row controls are nested in row widgets with
    // origins of their own.
    const auto inPanel = [panel](const QWidget* control) {
        return QRect(control->mapTo(panel, QPoint(0, 0)), control->size());
    };
    // Rows 3 and 4 never show, so only rows 0–2 and the status row 5 are collected.
    for (int k : {0, 1, 2, 5}) {
        if (!Find(*w, indexed("pctChannel", k))->isVisible()) continue;
        for (const char* name : {"lblCH_Name", "txbCHact", "lblCH_Type"})
            shown.emplace_back(indexed(name, k), inPanel(Find(*w, indexed(name, k))));
    }
    auto* offLine = Find(*w, QStringLiteral("cbxSimulated"));
    ASSERT_TRUE(offLine->isVisible());
    // The checkbox is a direct child of the panel, so its geometry is already in panel
    // coordinates.
    shown.emplace_back(QStringLiteral("cbxSimulated"), offLine->geometry());
    // Each pair is compared once, and each rectangle must also lie within the panel.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(panel->rect().contains(shown[i].second)) << shown[i].first.toStdString();
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                << shown[i].first.toStdString() << " and " << shown[j].first.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, frm61LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(P61Test, TheAlarmPanelsCarryTheirCaptionsAndDesignValues) {
    // A platform-7 window still holds the platform-61 panel's controls, so both panels' captions
    // can be checked on it.
    LoadImages(Sensor7(1));
    auto w = OpenWindow(false);
    const char* const captions[] = {
        "CO2 PRE ALARM:", "CO2 MAIN ALARM:", "O2 PRE ALARM:", "O2 MAIN ALARM:"};
    const char* const signs[] = {">", ">", "<", "<"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Find<QLabel>(*w, indexed("lblAlarm061Name", k))->text(),
                  QLatin1String(captions[k]));
        EXPECT_EQ(Find<QLabel>(*w, indexed("lblAlarm061Sign", k))->text(), QLatin1String(signs[k]));
        EXPECT_EQ(Find<QLabel>(*w, indexed("lblAlarm061Unit", k))->text(), QStringLiteral("%"));
        auto* row = Find<QLabel>(*w, indexed("lblAlarm7Row", k));
        EXPECT_EQ(row->text(),
                  k % 2 == 0 ? QStringLiteral("Pre alarm") : QStringLiteral("Main alarm"));
        // Even rows are pre alarms on output 3, odd rows main alarms on output 4.
        EXPECT_EQ(row->toolTip(), k % 2 == 0 ? QStringLiteral("Open collector output 3")
                                             : QStringLiteral("Open collector output 4"));
    }
    for (const char* box : {"txbAlarm7StatusPre", "txbAlarm7StatusMain"}) {
        auto* status = Find<QLineEdit>(*w, QLatin1String(box));
        ASSERT_NE(status, nullptr) << box;
    }
    // Panel sizes from twips: 285 by 267 and 309 by 267 pixels.
    EXPECT_EQ(Find(*w, QStringLiteral("pctAlarm061"))->size(), QSize(4275 / 15, 4005 / 15));
    EXPECT_EQ(Find(*w, QStringLiteral("pctAlarm07"))->size(), QSize(4635 / 15, 4005 / 15));
    EXPECT_EQ(Find<QGroupBox>(*w, QStringLiteral("pctChannels"))->title(),
              QStringLiteral("Channels"));
}

TEST_F(P61Test, APlatform61VariantWithoutLayoutKeepsTheOneBefore) {
    LoadImages(Monitor61(1));
    auto w = OpenWindow(false);
    const QSize before = w->size();
    ClearImages(30);
    // Variant 3 has no layout case. FormUpdateInit still succeeds, and keeps variant 1's size and
    // its hidden platform-61 panel.
    LoadImages(Monitor61(3));
    EXPECT_TRUE(w->FormUpdateInit());
    EXPECT_EQ(w->size(), before);
    EXPECT_FALSE(Find(*w, QStringLiteral("pctAlarm061"))->isVisible());
}

TEST_F(P61Test, SimModeTurnsTheValueBoxesYellowAndKeepsTheStatusColour) {
    LoadImages(Sensor7(1));
    // Set before the window opens, so FormUpdateM shows the status in alarm colour.
    RAMImage[67] = 0x80;
    auto w = OpenWindow(false);
    w->FormUpdateM();
    w->SimMode(true);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Find(*w, indexed("txbCHact", k))->palette().color(QPalette::Text),
                  frm61::editableColour());
    EXPECT_EQ(Find(*w, indexed("txbCHact", 5))->palette().color(QPalette::Text),
              frm61::alarmColour());
    // Read and send are disabled while simulated.
    EXPECT_FALSE(w->mReadfromsensor()->isEnabled());
    EXPECT_FALSE(w->btnSendToSensor()->isEnabled());
    // Leaving simulated mode restores the OK colour and re-enables send.
    w->SimMode(false);
    EXPECT_EQ(Find(*w, indexed("txbCHact", 0))->palette().color(QPalette::Text), frm61::okColour());
    EXPECT_TRUE(w->mSendtosensor()->isEnabled());
}

}  // namespace
