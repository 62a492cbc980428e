/*
 * Checks a frm5Chart window against its design. One parameterised suite creates and shows a single
 * window for all rows of the control table. For each row it finds the control by object name and
 * compares its geometry, caption and visibility. Design positions are in twips and are divided by
 * 15 to get pixels. A second fixture builds a fresh window for each test, which is never shown,
 * and checks the client size, the captions of visible labels, palette colours and menu captions.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <string>

#include "ventora/sensors/co2twa/frm5Chart.h"

using ventora::frm5Chart;

namespace {

// Builds the object name of one element of a control array, e.g. idx("txbCHact", 1) gives
// "txbCHact(1)", which is what findChild is asked for.
QString idx(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// A control of the design: name, place in its parent in twips, caption, and
// whether the technician sees it.
struct Control {
    // Suffix of the generated test name, returned as-is by the name generator, so it must be
    // unique in the table and a valid identifier.
    const char* test;
    QString name;
    // In twips, converted at 15 per pixel: a width of 3600 must come out as 240 pixels.
    int left, top, width, height;
    // nullptr skips the caption check; an empty string demands that the control's text is empty.
    const char* caption;
    // Compared with isVisible, which is true only when the control and every ancestor are shown,
    // so a control inside a hidden strip or panel counts as not shown.
    bool shown;
};

// All rows share one window built once for the suite, so a row must not change it.
class frm5ChartLayoutTest : public ::testing::TestWithParam<Control> {
protected:
    // The window has to be shown, or isVisible would be false for every control and the rows
    // expecting true would fail.
    static void SetUpTestSuite() {
        window = new frm5Chart;
        window->show();
    }
    // Nulls the pointer after deleting, so nothing later in the run can use the freed window.
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    static frm5Chart* window;
};
frm5Chart* frm5ChartLayoutTest::window = nullptr;

// Reads the text by the widget's type; any other widget, such as a picture panel, gives an empty
// string.
QString captionOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return {};
}

TEST_P(frm5ChartLayoutTest, SitsWhereTheDesignPutsIt) {
    const Control& c = GetParam();
    // findChild searches all descendants, so a control nested in a panel is found by its name
    // alone.
    auto* w = window->findChild<QWidget*>(c.name);
    // Stops the row before the null pointer is used, and names the missing control in the message.
    ASSERT_NE(w, nullptr) << c.name.toStdString();
    // Geometry is relative to the parent, as the design places it. Example: txbSN at 840, 120,
    // 2520, 345 must be QRect(56, 8, 168, 23).
    EXPECT_EQ(w->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15));
    if (c.caption) {
        EXPECT_EQ(captionOf(w), QString::fromUtf8(c.caption));
    }
    // Checked for every row, including those whose design hides them.
    EXPECT_EQ(w->isVisible(), c.shown);
}

// clang-format off
const Control kControls[] = {
    {"General",          "pctGeneral",                  120,  120, 3600, 2640, nullptr,            true},
    {"SN",               "txbSN",                       840,  120, 2520,  345, nullptr,            true},
    {"ID",               "txbID",                       840,  540,  900,  345, nullptr,            true},
    {"Version",          "txbVersion",                 2520,  540,  840,  345, nullptr,            false},
    {"DisplayMode",      "lblDisplayMode",             1680,   90, 1560,  345, nullptr,            true},
    {"ShiftButton",      "lblShiftb",                  1680,  570, 1560,  345, "Temp",             true},
    {"ShiftAmount",      "txbShiftBamount",            1680, 1050,  900,  345, "100",              true},
    {"DisplaySequence",  "pctDispSeq",                  120, 1020, 3360, 1500, nullptr,            false},
    {"Simulated",        "cbxSimulated",                120, 2880, 1680,  345, "Simulated",        true},
    {"Channels",         "pctChannels",                 120, 3360, 3600, 2520, nullptr,            true},
    {"Temp",             idx("txbCHact", 0),           1560,  360, 1200,  345, nullptr,            true},
    {"TempUnit",         idx("lblCH_Type", 0),         2880,  390,  600,  285, nullptr,            true},
    {"Momentary",        idx("txbCHact", 1),           1560, 1260, 1200,  345, nullptr,            true},
    {"Twa",              idx("txbCHact", 2),           1560, 1680, 1200,  345, nullptr,            true},
    {"Ch3Hidden",        idx("txbCHact", 3),           1560, 2100, 1200,  345, nullptr,            false},
    {"Ch4Hidden",        idx("txbCHact", 4),           1560, 2100, 1200,  345, nullptr,            false},
    {"AlarmPanel",       "pctTolvan",                  3840,  120, 5880, 3240, nullptr,            true},
    {"PreLevel",         idx("txbTolvanLevel", 0),     2040,  480,  840,  345, nullptr,            true},
    {"MainLevel",        idx("txbTolvanLevel", 1),     2040, 1020,  840,  345, nullptr,            true},
    {"TwaRowStrip",      "pctTOLVANtwa",                  0, 2640, 5880,  540, nullptr,            false},
    {"TwaLevelHidden",   idx("txbTolvanLevel", 2),     2040,   60,  840,  345, nullptr,            false},
    {"LowLevel",         idx("txbTolvanLevel", 3),     2040, 1560,  840,  345, nullptr,            true},
    {"HighLevel",        idx("txbTolvanLevel", 4),     2040, 2100,  840,  345, nullptr,            true},
    {"PreRelay",         idx("cbxTolvanrelay", 0),     4200,  510,  300,  285, nullptr,            true},
    {"HighRelay",        idx("cbxTolvanrelay", 4),     4200, 2130,  300,  285, nullptr,            true},
    {"PreStatus",        idx("txbStatus", 0),          4860,  480,  900,  345, "",                 true},
    {"TwaStatusHidden",  idx("txbStatus", 2),          4860,   60,  900,  345, "",                 false},
    {"HighStatus",       idx("txbStatus", 4),          4860, 2100,  900,  345, "",                 true},
    {"TwaChoice",        "cbxTWAonP0",                 3600,  510,  300,  285, nullptr,            true},
    {"CentralUnit",      "txbTOLVANActTempAenable",    3060, 2700, 1320,  345, "Enabled",          true},
    {"Read",             "btnReadFromSensor",          3840, 5280, 2400,  480, "Read from sensor", true},
    {"Send",             "btnSendToSensor",            6480, 5280, 2400,  480, "Send to sensor",   true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Design, frm5ChartLayoutTest, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.test); });

// Each test gets its own window, which is never shown.
class frm5ChartDesignTest : public ::testing::Test {
protected:
    frm5Chart window;
    // Uses isVisibleTo(&window) rather than isVisible, because it tells whether a label would be
    // visible once the window is shown. A label that is hidden itself, or sits in a hidden panel,
    // is left out.
    QStringList labelTexts() const {
        QStringList texts;
        for (const QLabel* l : window.findChildren<QLabel*>())
            if (l->isVisibleTo(&window)) texts << l->text();
        return texts;
    }
};

// 9840 by 6000 twips is 656 by 400 pixels.
TEST_F(frm5ChartDesignTest, TheClientAreaIsTheDesignedSize) {
    EXPECT_EQ(window.centralWidget()->size(), QSize(9840 / 15, 6000 / 15));
}

// Only presence is checked, so extra visible labels or repeated captions do not fail the test.
TEST_F(frm5ChartDesignTest, TheVisibleCaptionsAreTheDesigns) {
    const QStringList texts = labelTexts();
    for (const char* caption :
         {"SN:", "ID:", "Display mode:", "Shift btn.", "Amount",
          "TEMP:", "CO2:", "Momentary:", "8 - hrs TWA:", "TWA", "RELAY", "STATUS", "CO2 PRE ALARM:",
          "CO2 MAIN ALARM:", "TEMP ALARM LOW:", "TEMP ALARM HIGH:", "Temp alarm on central unit:"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(caption))) << caption;
    // These captions belong to rows hidden by the design and must not be visible to the window.
    for (const char* hidden : {"CO2 TWA ALARM:", "CH3:", "CH4"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(hidden))) << hidden;
}

// Text colours are read from the Text role and fills from the Base role of each control's palette.
TEST_F(frm5ChartDesignTest, TheDesignColoursCarryTheirMeaning) {
    const auto text = [this](const QString& name) {
        return window.findChild<QWidget*>(name)->palette().color(QPalette::Text);
    };
    const auto base = [this](const QString& name) {
        return window.findChild<QWidget*>(name)->palette().color(QPalette::Base);
    };
    // All five rows are checked, including the hidden row 2, and a failure reports the row index.
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(base(idx("txbStatus", r)), frm5Chart::idleStatusColour()) << r;
        EXPECT_EQ(text(idx("txbTolvanLevel", r)), frm5Chart::yellow()) << r;
    }
    // Only the temperature's unit is a picker.
    EXPECT_EQ(text(idx("lblCH_Type", 0)), frm5Chart::yellow());
    // Channels 1 and 2 have plain white unit labels, unlike the yellow picker of channel 0.
    EXPECT_EQ(text(idx("lblCH_Type", 1)), QColor(Qt::white));
    EXPECT_EQ(text(idx("lblCH_Type", 2)), QColor(Qt::white));
    EXPECT_EQ(text(QStringLiteral("lblDisplayMode")), frm5Chart::yellow());
    EXPECT_EQ(text(QStringLiteral("txbID")), frm5Chart::yellow());
    EXPECT_EQ(text(QStringLiteral("txbSN")), QColor(Qt::white));
    EXPECT_EQ(text(QStringLiteral("txbTOLVANActTempAenable")), frm5Chart::green());
    EXPECT_EQ(base(QStringLiteral("pctTolvan")), frm5Chart::panelColour());
}

// A missing action gives "<missing>" instead of a null dereference, so the failure shows which
// name is absent.
TEST_F(frm5ChartDesignTest, TheMenusCarryTheirCaptions) {
    const auto caption = [this](const char* name) {
        QAction* a = window.findChild<QAction*>(QLatin1String(name));
        return a ? a->text() : QStringLiteral("<missing>");
    };
    // clang-format off
    const std::pair<const char*, const char*> items[] = {
        {"mLoadsettings",      "Load settings"},
        {"mSavesettings",      "Save settings"},
        {"mComSet",            "Show communication setup dialog when Tuvo starts."},
        {"mExit",              "Exit"},
        {"mReadfromsensor",    "Read from sensor"},
        {"mSendtosensor",      "Send to sensor"},
        {"mCalibrate",         "Calibrate"},
        {"CalTemp",            "Temp"},
        {"mCalCO2single",      "CO2 sinle point"},
        {"mCalCO2Zero",        "Zero"},
        {"mCalCO2Background",  "Fresh air"},
        {"mCalCO2Other",       "Other"},
        {"mCalCO2span",        "CO2 span"},
        {"mTWAreset",          "TWA reset"},
        {"mHelp",              "Help"},
        {"mTempUnitCelsius",   "Celsius"},
        {"mTempUnitFarenheit", "Farenheit"},
        {"mCHannel(5)",        "CH5"},
        {"mDisplayMode(0)",    "Off"},
        {"mDisplayMode(4)",    "AN1 + AN2 + ID"},
        {"mTimeUnitMin",       "Min"},
        {"mTimeUnitSec",       "Sec"},
    };
    // clang-format on
    for (const auto& [name, text] : items) EXPECT_EQ(caption(name), QLatin1String(text)) << name;
    // The first display mode item must exist but be hidden from its menu.
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("mDisplayMode(0)"))->isVisible());
    // Collects the top-level menu titles in order; the comparison needs exactly these three, in
    // this order.
    QStringList bar;
    for (QAction* a : window.menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{QStringLiteral("File"), QStringLiteral("Sensor"),
                                QStringLiteral("Help")}));
}

}  // namespace
