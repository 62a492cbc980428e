/*
 * Builds the editing window of the five-function sensor in fixed twip geometry: a general panel, a
 * channels panel, five function panels, two output panels and a trigger panel. FormUpdate copies
 * the RAM image into these controls through the P5Map codecs. FormRead writes them back and keeps
 * a held cell wherever its box still shows what that cell produced. FormUpdateM refreshes the live
 * boxes. In simulated mode the output boxes come from SimulateOutput, and a fired trigger is a
 * TriggerRun whose progress drives a red line across the visible trigger picture.
 */
#include "ventora/sensors/p5/frm5.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/WindowLayout.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/engine/snscom.h"
#include "ventora/sensors/frame/HeldCells.h"
#include "ventora/sensors/frame/WindowPolicies.h"
#include "ventora/sensors/p5/FunctionShape.h"
#include "ventora/sensors/p5/LineControl.h"
#include "ventora/sensors/p5/OutputSimulation.h"
#include "ventora/sensors/p5/P5Map.h"
#include "ventora/sensors/p5/ShapePicture.h"
#include "ventora/sensors/p5/TriggerPicture.h"

namespace ventora {

using namespace sensors::p5;
using sensors::HeldUnlessChanged;
using sensors::WithOwnedBits;

namespace {

using layout::indexed;
using layout::menuItem;
using layout::named;
using layout::setColours;
using layout::submenu;
using layout::twips;

constexpr int kTries = 100;

// Columns and rows of the panel grid, in twips. The middle and right
// columns are wider than the left one: a function point or an integration
// time can run to six and twelve characters.
constexpr int kColumnWidth[3] = {2760, 3060, 3060};
// Each column starts 120 twips after the last one ends: 120, then 120 + 2760 + 120 = 3000, then
// 3000 + 3060 + 120 = 6180. The window is therefore 6180 + 3060 + 120 = 9360 twips wide.
constexpr int kColumn[3] = {120, 120 + kColumnWidth[0] + 120,
                            120 + kColumnWidth[0] + 120 + kColumnWidth[1] + 120};
constexpr int kWindowWidth = kColumn[2] + kColumnWidth[2] + 120;
// Rows step by 1800 twips, a 1680-twip panel plus a 120 gap. The last row holds the 1980-tall
// channel and output panels, and the buttons sit below them at 5520 + 1980 + 120 = 7620.
constexpr int kRow[4] = {120, 1920, 3720, 5520};
constexpr int kPanelHeight = 1680;
constexpr int kBottomHeight = 1980;
constexpr int kButtonTop = 7620;

// The shape pictures of every function lie on top of each other here.
constexpr int kShapeTop = 60;
// At construction each shape picture is placed 60 twips further right per code. FormUpdateInit and
// FunkTypeUpdate move them all back onto this one rectangle.
constexpr int kShapeLeft = 240;
constexpr int kShapeWidth = 1200;
constexpr int kShapeHeight = 1110;
// And the two trigger pictures here.
constexpr int kTriggerTop = 30;
// The negative picture is built 60 twips right of and below this point until FormUpdateInit moves
// both pictures here.
constexpr int kTriggerLeft = 390;

// Label1 elements of each output: "Base line", "Int time", "%", "s".
constexpr int kOutCaptionLabels[2][4] = {{42, 49, 38, 50}, {12, 15, 11, 16}};

const char* const kDisplayModes[5] = {"Off", "TEMP", "CO2", "TEMP + CO2", "AN1 + AN2 + ID"};
const char* const kChannelDesign[5] = {"TEMP:", "CO2:", "CO2 TWA:", "CH3:", "CH4"};

// Cells hold floats, so a cell reads back rounded, with only its low 16 bits kept: -1 reads as
// 65535.
int ram(int address) {
    return vb::CLng(RAMImage[static_cast<size_t>(RAMCell(address))]) & 0xFFFF;
}

// There is no masking here, so callers split sixteen-bit values into two cells themselves, high
// byte at the lower address.
void setRam(int address, int value) {
    RAMImage[static_cast<size_t>(RAMCell(address))] = static_cast<float>(value);
}

// High byte first: cells of 3 and 64 read as 3 * 256 + 64 = 832.
int ramWord(int address) {
    return ram(address) * 256 + ram(address + 1);
}

}  // namespace

frm5::frm5(QWidget* parent) : SensorFrame(sensors::frm5Policy(), parent) {
    setObjectName(QStringLiteral("frm5"));
    setWindowTitle(CaptionFor(false));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    central->setFixedSize(twips(0, 0, kWindowWidth, 8100).size());
    setColours(central, QColor(), panelColour());
    // Menus are built first because the channel and display-mode items hold the captions that the
    // pickers, FormUpdate and the caption lookups compare against. connectEditing comes last
    // because its rules and pickers refer to controls that every build step creates.
    buildMenus();
    buildGeneral(central);
    buildChannels(central);
    for (int i = 0; i < kFunctions; ++i) buildFunction(central, i);
    for (int j = 0; j < kOutputs; ++j) buildOutput(central, j);
    buildTrigger(central);

    auto* read = named(new QPushButton(QStringLiteral("Read from sensor"), central),
                       QStringLiteral("btnReadFromSensor"));
    read->setGeometry(twips(kColumn[1], kButtonTop, kColumnWidth[1], 375));
    auto* send = named(new QPushButton(QStringLiteral("Send to sensor"), central),
                       QStringLiteral("btnSendToSensor"));
    send->setGeometry(twips(kColumn[2], kButtonTop, kColumnWidth[2], 375));

    setChannelBoxCount(kChannels);
    ConnectFrameControls();
    connectEditing();
}

void frm5::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    menuItem(file, QStringLiteral("mLoadsettings"), QStringLiteral("Load settings"));
    menuItem(file, QStringLiteral("mSavesettings"), QStringLiteral("Save settings"));
    file->addSeparator();
    QMenu* options = submenu(file, "mOptions", QStringLiteral("Tuvo options"));
    menuItem(options, QStringLiteral("mComSet"),
             QStringLiteral("Show communication setup dialog when Tuvo starts."))
        ->setCheckable(true);
    file->addSeparator();
    menuItem(file, QStringLiteral("mExit"), QStringLiteral("Exit"));

    QMenu* sensor = bar->addMenu(QStringLiteral("Sensor"));
    sensor->setObjectName(QStringLiteral("M0"));
    menuItem(sensor, QStringLiteral("mReadfromsensor"), QStringLiteral("Read from sensor"));
    menuItem(sensor, QStringLiteral("mSendtosensor"), QStringLiteral("Send to sensor"));
    QMenu* calibrate = submenu(sensor, "mCalibrate", QStringLiteral("Calibrate"));
    menuItem(calibrate, QStringLiteral("CalTemp"), QStringLiteral("Temp"));
    QMenu* co2 = submenu(calibrate, "mCalCO2", QStringLiteral("CO2 single point"));
    menuItem(co2, QStringLiteral("mCalCO2Zero"), QStringLiteral("Zero"));
    menuItem(co2, QStringLiteral("mCalCO2Background"), QStringLiteral("Fresh air"));
    menuItem(co2, QStringLiteral("mCalCO2Other"), QStringLiteral("Other"));
    menuItem(calibrate, QStringLiteral("mCalCO2span"), QStringLiteral("CO2 span"));
    m_mTWAreset = menuItem(sensor, QStringLiteral("mTWAreset"), QStringLiteral("TWA reset"));

    bar->addAction(QStringLiteral("Help"))->setObjectName(QStringLiteral("mHelp"));

    // Popups only, opened by the picker labels.
    m_mTempUnit = new QMenu(this);
    m_mTempUnit->setObjectName(QStringLiteral("mTempUnit"));
    menuItem(m_mTempUnit, QStringLiteral("mTempUnitCelsius"), QStringLiteral("Celsius"));
    menuItem(m_mTempUnit, QStringLiteral("mTempUnitFarenheit"), QStringLiteral("Farenheit"));

    m_mChannels = new QMenu(this);
    m_mChannels->setObjectName(QStringLiteral("mChannels"));
    // Five channel items are made, and FormUpdateInit renames each to its channel name and hides
    // those not present. channelIndexOfCaption only ever matches the first four.
    for (int k = 0; k < 5; ++k)
        m_mCHannel[k] =
            menuItem(m_mChannels, indexed("mCHannel", k), QStringLiteral("CH%1").arg(k));

    m_mDisplayModes = new QMenu(this);
    m_mDisplayModes->setObjectName(QStringLiteral("mDisplayModes"));
    for (int k = 0; k < 5; ++k)
        m_mDisplayMode[k] =
            menuItem(m_mDisplayModes, indexed("mDisplayMode", k), QLatin1String(kDisplayModes[k]));
    // The Off item cannot be picked, but its text still captions a display-mode code of 0 in
    // FormUpdate. displayModeOfCaption then finds it, so FormRead writes 0 back.
    m_mDisplayMode[0]->setVisible(false);

    m_mTimeUnits = new QMenu(this);
    m_mTimeUnits->setObjectName(QStringLiteral("mTimeUnits"));
    m_mTimeUnitMin = menuItem(m_mTimeUnits, QStringLiteral("mTimeUnitMin"), QStringLiteral("Min"));
    m_mTimeUnitSec = menuItem(m_mTimeUnits, QStringLiteral("mTimeUnitSec"), QStringLiteral("Sec"));
}

void frm5::buildGeneral(QWidget* central) {
    auto* panel = named(new QFrame(central), QStringLiteral("pctGeneral"));
    panel->setGeometry(twips(kColumn[0], kRow[0], kColumnWidth[0], kRow[3] - kRow[0] - 120));
    setColours(panel, Qt::white, panelColour());
    auto label = [](QWidget* parent, const QString& text, QRect geometry) {
        auto* l = new QLabel(text, parent);
        l->setGeometry(geometry);
        setColours(l, Qt::white, QColor());
        return l;
    };
    auto box = [](QWidget* parent, const char* name, QRect geometry, const QColor& text) {
        auto* b = named(new QLineEdit(parent), QLatin1String(name));
        b->setGeometry(geometry);
        setColours(b, text, panelColour());
        return b;
    };
    // A picker is a plain box frame with a yellow label set one pixel inside it. The frame takes
    // the shape name, and the label is what MakePicker later makes clickable.
    auto picker = [](QWidget* parent, const char* name, const QString& caption,
                     const QString& shape, QRect geometry) {
        auto* frame = named(new QFrame(parent), shape);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setGeometry(geometry);
        setColours(frame, Qt::white, QColor());
        auto* l = named(new QLabel(caption, parent), QLatin1String(name));
        l->setGeometry(geometry.adjusted(1, 1, -1, -1));
        setColours(l, yellow(), panelColour());
        return l;
    };
    label(panel, QStringLiteral("SN:"), twips(120, 120, 480, 285));
    m_txbSN = box(panel, "txbSN", twips(600, 90, 1800, 315), Qt::white);
    // The serial number is display only; FormUpdate fills it and FormRead never reads it.
    m_txbSN->setReadOnly(true);
    label(panel, QStringLiteral("ID:"), twips(120, 540, 480, 285));
    m_txbID = box(panel, "txbID", twips(600, 510, 600, 315), yellow());

    auto* display = named(new QFrame(panel), QStringLiteral("pctDisplay5"));
    display->setGeometry(twips(60, 1020, 2640, 1800));
    setColours(display, Qt::white, panelColour());
    label(display, QStringLiteral("Display mode:"), twips(60, 60, 1500, 255));
    m_lblDisplayMode = picker(display, "lblDisplayMode", QStringLiteral("AN1, AN2, ID"),
                              indexed("Shape1", 0), twips(60, 330, 2520, 345));
    label(display, QStringLiteral("Shift btn."), twips(60, 780, 900, 255));
    m_lblShiftb = picker(display, "lblShiftb", QStringLiteral("Temp"), indexed("Shape1", 25),
                         twips(960, 750, 1620, 345));
    label(display, QStringLiteral("Amount"), twips(60, 1230, 900, 255));
    m_txbShiftBamount = box(display, "txbShiftBamount", twips(960, 1200, 900, 315), yellow());
    m_lblShiftb_Type = named(new QLabel(display), QStringLiteral("lblShiftb_Type"));
    m_lblShiftb_Type->setGeometry(twips(1920, 1230, 660, 255));
    setColours(m_lblShiftb_Type, Qt::white, QColor());
}

void frm5::buildChannels(QWidget* central) {
    m_pctChannels =
        named(new QGroupBox(QStringLiteral("Channels"), central), QStringLiteral("pctChannels"));
    m_pctChannels->setGeometry(twips(kColumn[0], kRow[3], kColumnWidth[0], kBottomHeight));
    setColours(m_pctChannels, Qt::white, panelColour());
    for (int k = 0; k < 5; ++k) {
        // Four rows fit above the check box; the fifth never shows on this
        // sensor and stays below the visible area.
        const int top = k < 4 ? 240 + 330 * k : kBottomHeight + 120;
        auto* row = named(new QFrame(m_pctChannels), indexed("pctChannel", k));
        row->setGeometry(twips(60, top, 2640, 315));
        setColours(row, Qt::white, panelColour());
        // The design captions stand until FormUpdateInit puts each present channel's name on its
        // row.
        m_lblCH_Name[k] =
            named(new QLabel(QLatin1String(kChannelDesign[k]), row), indexed("lblCH_Name", k));
        m_lblCH_Name[k]->setGeometry(twips(0, 30, 1020, 255));
        setColours(m_lblCH_Name[k], Qt::white, QColor());
        m_txbCHact[k] = named(new QLineEdit(row), indexed("txbCHact", k));
        m_txbCHact[k]->setGeometry(twips(1080, 0, 900, 315));
        setColours(m_txbCHact[k], green(), panelColour());
        m_lblCH_Type[k] = named(new QLabel(row), indexed("lblCH_Type", k));
        m_lblCH_Type[k]->setGeometry(twips(2040, 30, 600, 255));
        // Only the temperature row's unit is a picker.
        setColours(m_lblCH_Type[k], k == 0 ? yellow() : QColor(Qt::white), QColor());
        m_pctChannel[k] = row;
        // Rows 3 and 4 start hidden; FormUpdateInit then shows or hides every row by whether its
        // channel is present.
        if (k >= 3) row->hide();
    }
    m_cbxSimulated = named(new QCheckBox(QStringLiteral("Simulated"), m_pctChannels),
                           QStringLiteral("cbxSimulated"));
    m_cbxSimulated->setGeometry(twips(90, kBottomHeight - 255, 1500, 240));
    setColours(m_cbxSimulated, Qt::white, QColor());
}

void frm5::buildFunction(QWidget* central, int i) {
    // Functions 0 to 2 fill the middle column from the top, and 3 and 4 take the top two rows of
    // the right column, so i = 4 lands in column 2, row 1. The right column's third row is the
    // trigger panel.
    const int column = i < 3 ? 1 : 2;
    const int row = i < 3 ? i : i - 3;
    auto* panel = named(new QFrame(central), indexed("pctFunction", i));
    panel->setGeometry(twips(kColumn[column], kRow[row], kColumnWidth[column], kPanelHeight));
    setColours(panel, Qt::white, panelColour());
    auto label = [panel](const QString& text, const QString& name, QRect geometry) {
        auto* l = named(new QLabel(text, panel), name);
        l->setGeometry(geometry);
        setColours(l, Qt::white, QColor());
        return l;
    };
    auto box = [panel, i](const char* name, QRect geometry) {
        auto* b = named(new QLineEdit(panel), indexed(name, i));
        b->setGeometry(geometry);
        setColours(b, yellow(), panelColour());
        return b;
    };
    label(QStringLiteral("P%1").arg(i + 1), indexed("lblFunctionName", i), twips(30, 30, 240, 255));
    auto* frame = named(new QFrame(panel), indexed("shpFchannel", i));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(twips(1560, 60, 1140, 345));
    setColours(frame, Qt::white, QColor());
    m_lblFchannel[i] = named(new QLabel(QStringLiteral("CH0"), panel), indexed("lblFchannel", i));
    // The label covers the frame less its one-pixel border, so the border stays visible around the
    // caption.
    m_lblFchannel[i]->setGeometry(frame->geometry().adjusted(1, 1, -1, -1));
    setColours(m_lblFchannel[i], yellow(), panelColour());
    label(QStringLiteral("A ="), QString(), twips(1530, 480, 330, 255));
    // Wide enough for a point of any channel the picker offers, such as
    // "27.767" % or "-5000" ppm.
    m_txbFa[i] = box("txbFa", twips(1860, 450, 750, 315));
    m_lblFaUnit[i] = label(QString(), indexed("lblFaUnit", i), twips(2625, 480, 420, 255));
    label(QStringLiteral("B ="), QString(), twips(1530, 870, 330, 255));
    m_txbFb[i] = box("txbFb", twips(1860, 840, 750, 315));
    m_lblFbUnit[i] = label(QString(), indexed("lblFbUnit", i), twips(2625, 870, 420, 255));

    auto check = [panel](const char* name, int index, const QString& caption, QRect geometry) {
        auto* c = named(new QCheckBox(caption, panel), indexed(name, index));
        c->setGeometry(geometry);
        setColours(c, Qt::white, QColor());
        return c;
    };
    m_cbxFout1[i] = check("cbxFout1", i, QStringLiteral("Out 1"), twips(240, 1260, 900, 255));
    m_cbxFout2[i] = check("cbxFout2", i, QStringLiteral("Out 2"), twips(1200, 1260, 900, 255));
    // Outputs 3 and 4 belong to other sensors of the family.
    check("cbxFout3", i, QStringLiteral("Out 3"), twips(240, kPanelHeight + 120, 900, 255))->hide();
    check("cbxFout4", i, QStringLiteral("Out 4"), twips(1200, kPanelHeight + 120, 900, 255))
        ->hide();
    // A click on Out 1 commits at once through CommitOnClick.
    connect(m_cbxFout1[i], &QCheckBox::clicked, this,
            [this, box = m_cbxFout1[i]] { CommitOnClick(box); });

    // There is one picture per shape row, stored in m_shapes by its code. Only code 0 starts
    // shown, and whichever picture is shown is the function's shape as VisibleShape reads it.
    for (const ShapeRow& shape : kShapes) {
        auto* picture = named(new ShapePicture(shape.code, panel), indexed(shape.picture, i));
        picture->setGeometry(
            twips(kShapeLeft + 60 * shape.code, kShapeTop, kShapeWidth, kShapeHeight));
        picture->setVisible(shape.code == 0);
        // A click steps the function to its next shape inside RunOutsideLoop, and shapeClicked
        // then commits.
        connect(picture, &ShapePicture::clicked, this,
                [this, i, picture] { RunOutsideLoop(picture, [this, i] { shapeClicked(i); }); });
        m_shapes[i][static_cast<size_t>(shape.code)] = picture;
    }
}

void frm5::buildOutput(QWidget* central, int j) {
    auto* panel = named(new QFrame(central), indexed("pctOut", j));
    panel->setGeometry(twips(kColumn[1 + j], kRow[3], kColumnWidth[1 + j], kBottomHeight));
    setColours(panel, Qt::white, panelColour());
    auto label = [panel](const QString& text, const QString& name, QRect geometry) {
        auto* l = named(new QLabel(text, panel), name);
        l->setGeometry(geometry);
        setColours(l, Qt::white, QColor());
        return l;
    };
    auto box = [panel, j](const char* name, QRect geometry, const QColor& text) {
        auto* b = named(new QLineEdit(panel), indexed(name, j));
        b->setGeometry(geometry);
        setColours(b, text, panelColour());
        return b;
    };
    label(QStringLiteral("Out %1").arg(j + 1), indexed("lblOutName", j), twips(60, 60, 900, 255));
    auto* modes = named(new QFrame(panel), indexed("pctOut5", j));
    modes->setGeometry(twips(1080, 30, 1620, 870));
    setColours(modes, Qt::white, panelColour());
    // The three radio buttons share the modes frame as parent, so Qt keeps them mutually exclusive
    // for each output. Each click commits.
    auto option = [this, modes, j](const char* name, const QString& caption, int top) {
        auto* o = named(new QRadioButton(caption, modes), indexed(name, j));
        o->setGeometry(twips(60, top, 1500, 255));
        setColours(o, Qt::white, QColor());
        connect(o, &QRadioButton::clicked, this, [this, o] { CommitOnClick(o); });
        return o;
    };
    m_optOut5V[j] = option("optOut5V", QStringLiteral("0-100%"), 30);
    m_optOut5mA[j] = option("optOut5mA", QStringLiteral("20-100%"), 315);
    m_optOut5Digital[j] = option("optOut5Digital", QStringLiteral("Digital"), 600);
    m_optOut5V[j]->setChecked(true);

    // The captions are stored at index 0 for base line, 1 for int time, 2 for % and 3 for s,
    // matching the columns of kOutCaptionLabels. FormUpdate hides all four for a digital output.
    const int* labels = kOutCaptionLabels[j];
    m_outCaptions[j][0] =
        label(QStringLiteral("Base line"), indexed("Label1", labels[0]), twips(60, 990, 1020, 255));
    m_txbOutBaseLine[j] = box("txbOutBaseLine", twips(1140, 960, 720, 315), yellow());
    m_outCaptions[j][2] =
        label(QStringLiteral("%"), indexed("Label1", labels[2]), twips(1890, 990, 300, 255));
    m_outCaptions[j][1] =
        label(QStringLiteral("Int time"), indexed("Label1", labels[1]), twips(60, 1320, 1020, 255));
    // A code byte above 22 gives a time in exponent form ("1.701412e+38").
    m_txbOutIntTime[j] = box("txbOutIntTime", twips(1140, 1290, 1455, 315), yellow());
    m_outCaptions[j][3] =
        label(QStringLiteral("s"), indexed("Label1", labels[3]), twips(2625, 1320, 300, 255));
    label(QStringLiteral("Output"), QString(), twips(60, 1650, 1020, 255));
    // The box is filled either from the live output word by FormUpdateM or by SimulateOutputs in
    // simulated mode, so it is not typed into.
    m_txbOutOut[j] = box("txbOutOut", twips(1140, 1620, 720, 315), green());
    m_txbOutOut[j]->setReadOnly(true);
    label(QStringLiteral("%"), QString(), twips(1890, 1650, 300, 255));
}

void frm5::buildTrigger(QWidget* central) {
    auto* panel = named(new QFrame(central), QStringLiteral("pctDT"));
    panel->setGeometry(twips(kColumn[2], kRow[2], kColumnWidth[2], kPanelHeight));
    setColours(panel, Qt::white, panelColour());
    auto label = [panel](const QString& text, const QString& name, QRect geometry) {
        auto* l = named(new QLabel(text, panel), name);
        l->setGeometry(geometry);
        setColours(l, Qt::white, QColor());
        return l;
    };
    label(QStringLiteral("DT"), QStringLiteral("lblDigTName"), twips(30, 30, 330, 255));

    // Each trigger picture gets two child lines. The yellow reference line runs from RefRight back
    // to RefLeft at the sign's height, and the hidden red progress line is driven by fireTrigger
    // and animateTrigger. The tuple fills the three members for that sign.
    auto picture = [this, panel](bool positive, const char* name, const char* line,
                                 const QString& reference) {
        auto* p = named(new TriggerPicture(positive, panel), QLatin1String(name));
        p->setGeometry(twips(kTriggerLeft + (positive ? 0 : 60), kTriggerTop + (positive ? 0 : 60),
                             TriggerPicture::Width, TriggerPicture::Height));
        auto* ref = named(new LineControl(yellow(), p), reference);
        const int y = TriggerPicture::RefY(positive);
        ref->setPoints(TriggerPicture::RefRight, y, TriggerPicture::RefLeft, y);
        auto* progress = named(new LineControl(QColor(255, 0, 0), p), QLatin1String(line));
        progress->hide();
        connect(p, &TriggerPicture::clicked, this,
                [this, positive] { signPictureClicked(positive); });
        return std::tuple{p, ref, progress};
    };
    std::tie(m_pctDigTPsign, m_refPsign, m_linDigTPsign) =
        picture(true, "pctDigTPsign", "linDigTPsign", indexed("Line4", 14));
    std::tie(m_pctDigTNsign, m_refNsign, m_linDigTNsign) =
        picture(false, "pctDigTNsign", "linDigTNsign", indexed("Line4", 125));
    // Only one sign's picture shows at a time. The trigger code tells the sign from which picture
    // is visible, not from the level text.
    m_pctDigTNsign->hide();
    // The reference line of the positive picture appears with simulated mode.
    m_refPsign->hide();

    m_btnDigTrig =
        named(new QPushButton(QStringLiteral("trig"), panel), QStringLiteral("btnDigTrig"));
    m_btnDigTrig->setGeometry(twips(1710, 90, 900, 375));
    connect(m_btnDigTrig, &QPushButton::clicked, this, &frm5::fireTrigger);

    auto box = [panel](const char* name, const QString& text, QRect geometry) {
        auto* b = named(new QLineEdit(text, panel), QLatin1String(name));
        b->setGeometry(geometry);
        setColours(b, yellow(), panelColour());
        return b;
    };
    label(QStringLiteral("A ="), QString(), twips(120, 750, 360, 255));
    // These starting texts are replaced by FormUpdate from the image.
    m_txbDigTlevel = box("txbDigTlevel", QStringLiteral("70"), twips(480, 720, 600, 315));
    label(QStringLiteral("%"), QString(), twips(1110, 750, 300, 255));
    label(QStringLiteral("B ="), QString(), twips(1440, 750, 360, 255));
    // Room for the longest time in quarters, "31.75".
    m_txbDigTtime = box("txbDigTtime", QStringLiteral("127"), twips(1800, 720, 615, 315));
    m_lblDigTunit = named(new QLabel(QStringLiteral("sec"), panel), QStringLiteral("lblDigTunit"));
    m_lblDigTunit->setGeometry(twips(2445, 750, 420, 255));
    setColours(m_lblDigTunit, yellow(), panelColour());

    auto check = [panel](const char* name, const QString& caption, QRect geometry) {
        auto* c = named(new QCheckBox(caption, panel), QLatin1String(name));
        c->setGeometry(geometry);
        setColours(c, Qt::white, QColor());
        return c;
    };
    m_cbxDigTout1 = check("cbxDigTout1", QStringLiteral("Out 1"), twips(240, 1260, 900, 255));
    m_cbxDigTout2 = check("cbxDigTout2", QStringLiteral("Out 2"), twips(1200, 1260, 900, 255));
    check("cbxDigTout3", QStringLiteral("Out 3"), twips(240, kPanelHeight + 120, 900, 255))->hide();
    check("cbxDigTout4", QStringLiteral("Out 4"), twips(1200, kPanelHeight + 120, 900, 255))
        ->hide();
}

bool frm5::FormUpdateInit() {
    try {
        // Presence and names of all five channels come from the engine. A VbError from those calls
        // ends the init with false, and sets the status to "Sensor is corrupt" only when no other
        // status is already set.
        for (int k = 0; k < 5; ++k) {
            const bool present = ChannelPresent(static_cast<float>(k), false, false);
            const QString name = ChannelName(static_cast<float>(k), false);
            m_mCHannel[k]->setText(name);
            m_mCHannel[k]->setVisible(present);
            m_pctChannel[k]->setVisible(present);
            if (present) {
                m_lblCH_Name[k]->setText(name);
                m_lblCH_Type[k]->setText(UnitText(static_cast<float>(k)));
            }
        }
    } catch (const VbError&) {
        if (StatusText.isEmpty()) StatusText = QStringLiteral("Sensor is corrupt");
        return false;
    }
    // The staggered shape and trigger pictures are stacked onto one rectangle each, so whichever
    // picture is visible sits in the same place.
    for (int i = 0; i < kFunctions; ++i)
        for (ShapePicture* picture : m_shapes[i])
            picture->setGeometry(twips(kShapeLeft, kShapeTop, kShapeWidth, kShapeHeight));
    for (TriggerPicture* picture : {m_pctDigTPsign, m_pctDigTNsign})
        picture->setGeometry(
            twips(kTriggerLeft, kTriggerTop, TriggerPicture::Width, TriggerPicture::Height));
    // The bottom-left corner of the channel panel.
    m_cbxSimulated->show();
    // Twips are turned into pixels by dividing by 15, and the y is taken from the panel's height.
    m_cbxSimulated->move(90 / 15, m_pctChannels->height() - 255 / 15);
    m_cbxSimulated->setText(QStringLiteral("Simulated"));
    return true;
}

bool frm5::FormUpdate() {
    m_txbSN->setText(SerialNumberText());
    m_txbID->setText(NumberText(ram(AddressOf(Field::NetworkId))));
    // Units are reread on every update, so a temperature override written by tempUnitPicked shows
    // in row 0's unit.
    for (int k = 0; k < 3; ++k) m_lblCH_Type[k]->setText(UnitText(static_cast<float>(k)));

    const int mode = ram(AddressOf(Field::DisplayMode));
    // A code without an item shows as its number and stays until another is chosen.
    m_lblDisplayMode->setText(mode <= 4 ? m_mDisplayMode[mode]->text() : NumberText(mode));

    // The shift channel is the low four bits of RAM 335; codes 0 to 4 show their channel item,
    // higher codes their number. ShiftAmountRaw masks off the channel bits 5-6, so byte 83
    // (channel 2, code 19) shows as 1000 raw units in that channel's format.
    const int shift = ShiftChannelOf(ram(AddressOf(Field::ShiftChannel)));
    m_lblShiftb->setText(shift <= 4 ? m_mCHannel[shift]->text() : NumberText(shift));
    m_txbShiftBamount->setText(
        ValueToText(static_cast<float>(ShiftAmountRaw(ram(AddressOf(Field::ShiftAmount)))),
                    static_cast<float>(shift), true, false));
    m_lblShiftb_Type->setText(UnitText(static_cast<float>(shift)));

    // The digital bit wins over the live-zero bit: a digital output shows neither the 0-100% nor
    // the 20-100% option, whatever bit 1 + j holds. Its base line, int time and captions are
    // hidden.
    const int liveZero = ram(AddressOf(Field::OutputLiveZero));
    for (int j = 0; j < kOutputs; ++j) {
        const int routing = ram(AddressOf(Field::OutputRouting, j));
        const bool digital = Bit(routing, kDigitalBit);
        const bool mA = Bit(liveZero, 1 + j);
        m_optOut5Digital[j]->setChecked(digital);
        m_optOut5mA[j]->setChecked(!digital && mA);
        m_optOut5V[j]->setChecked(!digital && !mA);
        for (QLabel* caption : m_outCaptions[j]) caption->setVisible(!digital);
        m_txbOutIntTime[j]->setVisible(!digital);
        m_txbOutBaseLine[j]->setVisible(!digital);
        // A base line word of 40960 shows as 50, and 32768 shows as 0. An int time code of 3 shows
        // as 16.
        m_txbOutBaseLine[j]->setText(
            QString::number(BaseLinePercent(ramWord(AddressOf(Field::OutputBaseLine, j)))));
        m_txbOutIntTime[j]->setText(
            NumberText(IntTimeSeconds(ram(AddressOf(Field::OutputIntTime, j)))));
    }

    const int routing1 = ram(AddressOf(Field::OutputRouting, 0));
    const int routing2 = ram(AddressOf(Field::OutputRouting, 1));
    for (int i = 0; i < kFunctions; ++i) {
        const int channel = ram(AddressOf(Field::FunctionChannel, i));
        const int aHigh = ram(AddressOf(Field::FunctionA, i));
        const int bHigh = ram(AddressOf(Field::FunctionB, i));
        const float code = static_cast<float>(channel);
        m_lblFchannel[i]->setText(channel <= 4 ? m_mCHannel[channel]->text() : NumberText(channel));
        // A and B are 15-bit raw values shown in the function channel's format; bit 7 of each high
        // byte is a shape flag, not part of the value.
        m_txbFa[i]->setText(ValueToText(
            static_cast<float>(ParameterRaw(aHigh, ram(AddressOf(Field::FunctionA, i) + 1))), code,
            false, false));
        m_txbFb[i]->setText(ValueToText(
            static_cast<float>(ParameterRaw(bHigh, ram(AddressOf(Field::FunctionB, i) + 1))), code,
            false, false));
        m_lblFaUnit[i]->setText(UnitText(code));
        m_lblFbUnit[i]->setText(m_lblFaUnit[i]->text());
        // The routing boxes are set before FunkTypeUpdate because functionIsDigital reads them,
        // together with the digital options set in the loop above, to choose between the digital
        // and analogue shapes.
        m_cbxFout1[i]->setChecked(Bit(routing1, i));
        m_cbxFout2[i]->setChecked(Bit(routing2, i));
        // A's flag marks a negative sign, so the positive-sign argument is its inverse; B's flag
        // is the positive slope as it stands.
        FunkTypeUpdate(i, false, !ParameterFlag(aHigh), ParameterFlag(bHigh));
    }

    m_cbxDigTout1->setChecked(Bit(routing1, kTriggerBit));
    m_cbxDigTout2->setChecked(Bit(routing2, kTriggerBit));
    const int time = ram(AddressOf(Field::TriggerTime));
    m_txbDigTtime->setText(NumberText(TriggerTime(time)));
    m_lblDigTunit->setText(TriggerInMinutes(time) ? m_mTimeUnitMin->text()
                                                  : m_mTimeUnitSec->text());
    const int level = ram(AddressOf(Field::TriggerLevel));
    // The sign sits in bit 7 and the text is built from the magnitude. A byte of 128 therefore
    // reads as "-0" and keeps the negative picture.
    const bool negative = Bit(level, 7);
    const QString magnitude = QString::number(std::abs(TriggerLevelPercent(level)));
    m_txbDigTlevel->setText(negative ? QStringLiteral("-") + magnitude : magnitude);
    m_pctDigTPsign->setVisible(!negative);
    m_pctDigTNsign->setVisible(negative);

    // In simulated mode the output boxes are recomputed from the refreshed controls.
    if (m_cbxSimulated->isChecked()) SimulateOutputs();
    return true;
}

bool frm5::FormRead() {
    // When the typed edits are not accepted, nothing is written to the image.
    if (!AcceptTypedEdits()) return false;
    const int idAddress = AddressOf(Field::NetworkId);
    setRam(idAddress, static_cast<int>(IdCellToSend(
                          m_txbID->text(), static_cast<float>(ram(idAddress)),
                          static_cast<float>(NetworkId(Common::ParseNumber(m_txbID->text()))))));

    // A caption that is a bare number matches no item and leaves the held mode in RAM.
    const int mode = displayModeOfCaption(m_lblDisplayMode->text());
    if (mode >= 0) setRam(AddressOf(Field::DisplayMode), mode);

    // A picked shift channel is stored with its own format code in bits 4-7, so channel 2 in
    // format 3 gives 3 * 16 + 2 = 50.
    const int shiftPick = channelIndexOfCaption(m_lblShiftb->text());
    if (shiftPick >= 0)
        setRam(
            AddressOf(Field::ShiftChannel),
            ShiftChannelByte(vb::CLng(ChannelFormat[static_cast<size_t>(shiftPick)]), shiftPick));
    // The channel is read back after the write, so an unmatched caption keeps the held channel,
    // and the amount is read in the channel the image now holds.
    const int shift = ShiftChannelOf(ram(AddressOf(Field::ShiftChannel)));
    const int heldAmount = ram(AddressOf(Field::ShiftAmount));
    const float amount = TextToValue(m_txbShiftBamount->text(), static_cast<float>(shift), true);
    // The held code is passed along with the text it shows, for comparison with the box. The typed
    // amount becomes the nearest code, and the rebuilt byte, with the shift channel in bits 5-6,
    // goes in under mask 127, which covers bits 0-6.
    const int amountCode =
        HeldUnlessChanged(m_txbShiftBamount->text(),
                          ValueToText(static_cast<float>(ShiftAmountRaw(heldAmount)),
                                      static_cast<float>(shift), true, false),
                          heldAmount & 31, ShiftAmountCode(amount));
    setRam(AddressOf(Field::ShiftAmount),
           WithOwnedBits(heldAmount, ShiftAmountByte(shift, amountCode), 127));

    int routing1 = ram(AddressOf(Field::OutputRouting, 0));
    int routing2 = ram(AddressOf(Field::OutputRouting, 1));
    for (int i = 0; i < kFunctions; ++i) {
        const int pick = channelIndexOfCaption(m_lblFchannel[i]->text());
        if (pick >= 0) setRam(AddressOf(Field::FunctionChannel, i), pick);
        // The channel code is taken from the image, not the caption, so a function whose caption
        // is a bare number converts its points in its held channel.
        const float code = static_cast<float>(ram(AddressOf(Field::FunctionChannel, i)));
        const int shape = VisibleShape(i);
        // A point left as it was shown keeps its 15 bits, also one whose
        // channel's format no conversion knows (it shows no number).
        const auto typedPoint = [code](QLineEdit* box, int address) {
            const int held = ParameterRaw(ram(address), ram(address + 1));
            return HeldUnlessChanged(box->text(),
                                     ValueToText(static_cast<float>(held), code, false, false),
                                     static_cast<double>(held),
                                     static_cast<double>(TextToValue(box->text(), code, false)));
        };
        // The shape decides each high byte's bit 7: NegativeSign for A and PositiveSlope for B.
        // The value is clamped to 0..32767 and split high then low, so 1000 with the flag gives
        // 131 and 232.
        const auto a = ParameterBytes(typedPoint(m_txbFa[i], AddressOf(Field::FunctionA, i)),
                                      NegativeSign(shape));
        const auto b = ParameterBytes(typedPoint(m_txbFb[i], AddressOf(Field::FunctionB, i)),
                                      PositiveSlope(shape));
        setRam(AddressOf(Field::FunctionA, i), a[0]);
        setRam(AddressOf(Field::FunctionA, i) + 1, a[1]);
        setRam(AddressOf(Field::FunctionB, i), b[0]);
        setRam(AddressOf(Field::FunctionB, i) + 1, b[1]);
        // routing1 and routing2 start from the held cells, so bits the loop does not set survive.
        // Bits 0-4 are the functions.
        routing1 = WithBit(routing1, i, m_cbxFout1[i]->isChecked());
        routing2 = WithBit(routing2, i, m_cbxFout2[i]->isChecked());
    }

    // The 20-100% bit is compared with what the held cells showed. A digital output showed the
    // option cleared, so an output left digital, or switched to 0-100%, keeps its held bit.
    const int heldLiveZero = ram(AddressOf(Field::OutputLiveZero));
    int liveZero = heldLiveZero;
    for (int j = 0; j < kOutputs; ++j) {
        const bool heldDigital = Bit(ram(AddressOf(Field::OutputRouting, j)), kDigitalBit);
        const bool heldMA = Bit(heldLiveZero, 1 + j);
        liveZero = WithBit(liveZero, 1 + j,
                           HeldUnlessChanged(m_optOut5mA[j]->isChecked(), !heldDigital && heldMA,
                                             heldMA, m_optOut5mA[j]->isChecked()));
    }
    setRam(AddressOf(Field::OutputLiveZero), liveZero);

    routing1 = WithBit(routing1, kTriggerBit, m_cbxDigTout1->isChecked());
    routing2 = WithBit(routing2, kTriggerBit, m_cbxDigTout2->isChecked());
    std::array<int, 2> routing{routing1, routing2};
    for (int j = 0; j < kOutputs; ++j) {
        // The held digital bit decides whether the base line box may keep its held word.
        const bool digital = m_optOut5Digital[j]->isChecked();
        const bool heldDigital = Bit(ram(AddressOf(Field::OutputRouting, j)), kDigitalBit);
        routing[j] = WithBit(routing[j], kDigitalBit, digital);
        const int heldWord = ramWord(AddressOf(Field::OutputBaseLine, j));
        const QString& baseLine = m_txbOutBaseLine[j]->text();
        // When the digital choice changed, the empty text never equals a shown number, so the new
        // word is used: 32768 (0 %) for digital, or the typed per cent, where 50 gives 40960. With
        // the choice unchanged and the text as shown, the held word stays.
        const int word =
            HeldUnlessChanged(digital == heldDigital ? baseLine : QString(),
                              QString::number(BaseLinePercent(heldWord)), heldWord,
                              digital ? 32768 : BaseLineWord(Common::ParseNumber(baseLine)));
        setRam(AddressOf(Field::OutputBaseLine, j), word >> 8);
        setRam(AddressOf(Field::OutputBaseLine, j) + 1, word & 255);
        const int heldTime = ram(AddressOf(Field::OutputIntTime, j));
        // A changed int time becomes the code at or below it, so 10 s is stored as code 2, which
        // is 8 s.
        setRam(AddressOf(Field::OutputIntTime, j),
               HeldUnlessChanged(m_txbOutIntTime[j]->text(), NumberText(IntTimeSeconds(heldTime)),
                                 heldTime,
                                 IntTimeCode(Common::ParseNumber(m_txbOutIntTime[j]->text()))));
        // The routing cell is overwritten only after both held reads of its digital bit, in the
        // live-zero loop and above, have been made.
        setRam(AddressOf(Field::OutputRouting, j), routing[j]);
    }

    // Trigger time and level have no held fallback and are re-encoded from the boxes on every
    // read. 5.3 min gives 21 + 128 = 149, and -50 % gives 64 + 128 = 192.
    setRam(AddressOf(Field::TriggerTime),
           TriggerTimeByte(Common::ParseNumber(m_txbDigTtime->text()),
                           m_lblDigTunit->text() == m_mTimeUnitMin->text()));
    setRam(AddressOf(Field::TriggerLevel),
           TriggerLevelByte(Common::ParseNumber(m_txbDigTlevel->text())));
    return true;
}

bool frm5::FormUpdateM() {
    // Channel k's live word is shown in channel k's format. An output word of 8192 shows 50.
    for (int k = 0; k < kChannels; ++k)
        m_txbCHact[k]->setText(
            ValueToText(static_cast<float>(ramWord(AddressOf(Field::LiveChannel, k))),
                        static_cast<float>(k), false, false));
    for (int j = 0; j < kOutputs; ++j)
        m_txbOutOut[j]->setText(
            QString::number(LiveOutputPercent(ramWord(AddressOf(Field::LiveOutput, j)))));
    return true;
}

void frm5::SimMode(bool SimOn) {
    SimModeCommon(SimOn);
    m_btnDigTrig->setVisible(SimOn);
    // The reference line stays once shown.
    if (SimOn) m_refPsign->show();
}

void frm5::Simulate() {
    // Nothing is done unless a trigger runs and its time box does not read 0.
    if (Common::ParseNumber(m_txbDigTtime->text()) == 0.0f || !m_trigger.running()) return;
    // The animation comes first: when the run ends it hides the progress lines, so SimulateOutputs
    // drops the trigger level on that same step.
    animateTrigger();
    SimulateOutputs();
}

void frm5::animateTrigger() {
    const double now = Clock::current().monotonicSeconds();
    // The sign follows which picture is visible, not the level text.
    const bool positive = !m_pctDigTPsign->isHidden();
    LineControl* ref = positive ? m_refPsign : m_refNsign;
    LineControl* line = positive ? m_linDigTPsign : m_linDigTNsign;
    // The reference runs from X1 = RefRight back to X2 = RefLeft, so the red line's end moves from
    // left to right. At progress 0.5 it is 240 + (1050 - 240) * 0.5 = 645 twips.
    line->setX1(ref->X2() + vb::CLng((ref->X1() - ref->X2()) * m_trigger.progress(now)));
    // Hiding both lines ends the trigger's effect, because SimulateOutputs treats a shown progress
    // line as an active trigger.
    if (m_trigger.finishIfDue(now)) {
        m_linDigTPsign->hide();
        m_linDigTNsign->hide();
    }
}

void frm5::fireTrigger() {
    const double time = Common::ParseNumber(m_txbDigTtime->text());
    // A time in minutes runs for 60 times its value, so 2.5 min lasts 150 s. A run already going,
    // or a duration not above 0, is refused and nothing changes.
    const bool seconds = m_lblDigTunit->text() == m_mTimeUnitSec->text();
    if (!m_trigger.fire(Clock::current().monotonicSeconds(), seconds ? time : 60.0 * time)) return;
    const bool positive = !m_pctDigTPsign->isHidden();
    LineControl* ref = positive ? m_refPsign : m_refNsign;
    LineControl* line = positive ? m_linDigTPsign : m_linDigTNsign;
    // The line starts with no length at the reference's left end. Showing it is what makes the
    // trigger active for SimulateOutputs.
    line->setPoints(ref->X2(), ref->Y1(), ref->X2(), ref->Y2());
    line->show();
}

void frm5::SimulateOutputs() {
    std::array<SimFunction, 5> functions;
    for (int i = 0; i < kFunctions; ++i) {
        SimFunction& f = functions[static_cast<size_t>(i)];
        // A function's input is the first channel row whose name equals its channel caption;
        // without a match hasInput stays false and the function adds nothing. The shift amount is
        // added when the shift button picker names that same channel.
        for (int k = 0; k < kChannels; ++k) {
            if (m_lblCH_Name[k]->text() != m_lblFchannel[i]->text()) continue;
            f.hasInput = true;
            f.input = Common::ParseNumber(m_txbCHact[k]->text());
            if (m_lblShiftb->text() == m_lblCH_Name[k]->text())
                f.input += Common::ParseNumber(m_txbShiftBamount->text());
            break;
        }
        f.a = Common::ParseNumber(m_txbFa[i]->text());
        f.b = Common::ParseNumber(m_txbFb[i]->text());
        f.shape = VisibleShape(i);
        f.feeds = {m_cbxFout1[i]->isChecked(), m_cbxFout2[i]->isChecked()};
    }
    SimTrigger trigger;
    // The trigger is active while a progress line shows, from fireTrigger until the step on which
    // animateTrigger ends the run.
    trigger.active = !m_linDigTPsign->isHidden() || !m_linDigTNsign->isHidden();
    trigger.level = Common::ParseNumber(m_txbDigTlevel->text());
    trigger.feeds = {m_cbxDigTout1->isChecked(), m_cbxDigTout2->isChecked()};
    for (int j = 0; j < kOutputs; ++j) {
        SimOutput output;
        output.digital = m_optOut5Digital[j]->isChecked();
        output.baseLine = Common::ParseNumber(m_txbOutBaseLine[j]->text());
        // The shown output also serves as the state a digital output keeps between off and on.
        output.previous = Common::ParseNumber(m_txbOutOut[j]->text());
        m_txbOutOut[j]->setText(QString::number(SimulateOutput(j, output, functions, trigger)));
    }
}

int frm5::VisibleShape(int i) const {
    // The last code in kShapes order whose picture is shown wins; the result is -1 when none is
    // shown.
    int code = -1;
    for (const ShapeRow& shape : kShapes)
        if (!m_shapes[i][static_cast<size_t>(shape.code)]->isHidden()) code = shape.code;
    return code;
}

bool frm5::functionIsDigital(int i) const {
    // A function counts as digital when any output it feeds is set to digital.
    return (m_cbxFout1[i]->isChecked() && m_optOut5Digital[0]->isChecked()) ||
           (m_cbxFout2[i]->isChecked() && m_optOut5Digital[1]->isChecked());
}

void frm5::FunkTypeUpdate(int i, bool next, bool posSign, bool posSlope) {
    // A code of -1, meaning no picture is shown, steps as if it were code 0.
    const int current = std::max(VisibleShape(i), 0);
    const bool digital = functionIsDigital(i);
    // All pictures are hidden and realigned, so that exactly the one shown below is visible.
    for (ShapePicture* picture : m_shapes[i]) {
        picture->setGeometry(twips(kShapeLeft, kShapeTop, kShapeWidth, kShapeHeight));
        picture->hide();
    }
    // A click steps on from the current shape with NextShape. A refresh rebuilds the shape from
    // the two stored flags. Both paths take the function's digital state.
    const int code =
        next ? NextShape(current, digital) : ShapeFromFlags(digital, posSign, posSlope);
    m_shapes[i][static_cast<size_t>(code)]->show();
}

void frm5::shapeClicked(int i) {
    // With next set, the two flag arguments are not used.
    FunkTypeUpdate(i, true, false, false);
    Commit();
}

void frm5::signPictureClicked(bool positive) {
    // A level still being typed is held to its range first: the sign turns
    // only a number.
    if (!AcceptTypedEdits()) return;
    // Only the text changes; the level's sign reaches the image at the next read-back.
    if (positive)
        m_txbDigTlevel->setText(QStringLiteral("-") + m_txbDigTlevel->text());
    else
        m_txbDigTlevel->setText(NumberText(std::fabs(Common::ParseNumber(m_txbDigTlevel->text()))));
    // A click swaps to the other sign's picture; on the positive picture a level of 70 becomes
    // -70.
    m_pctDigTPsign->setVisible(!positive);
    m_pctDigTNsign->setVisible(positive);
}

// Only the four channel rows count, so the fifth item never matches. Later matches win, so
// duplicate names resolve to the highest index.
int frm5::channelIndexOfCaption(const QString& caption) const {
    int found = -1;
    for (int k = 0; k < kChannels; ++k)
        if (m_mCHannel[k]->text() == caption) found = k;
    return found;
}

int frm5::displayModeOfCaption(const QString& caption) const {
    int found = -1;
    for (int k = 0; k < 5; ++k)
        if (m_mDisplayMode[k]->text() == caption) found = k;
    return found;
}

// The target label's caption is looked up as a channel index and written to the image. FormUpdate
// then rereads everything, so the held points and shift amount show in the new channel's format
// and units.
void frm5::channelPicked() {
    QLabel* target = pickerTarget();
    const int k = channelIndexOfCaption(target ? target->text() : QString());
    if (target == m_lblShiftb) {
        if (k >= 0)
            setRam(AddressOf(Field::ShiftChannel),
                   ShiftChannelByte(vb::CLng(ChannelFormat[static_cast<size_t>(k)]), k));
        FormUpdate();
        return;
    }
    for (int i = 0; i < kFunctions; ++i)
        if (target == m_lblFchannel[i]) {
            if (k >= 0) setRam(AddressOf(Field::FunctionChannel, i), k);
            FormUpdate();
        }
}

// Row 0's unit label shows the picked letter, C or F. RAM 333 gets the Fahrenheit override for F
// and the Celsius one otherwise, and FormUpdate then redraws the units.
void frm5::tempUnitPicked() {
    setRam(AddressOf(Field::FormatOverride),
           m_lblCH_Type[0]->text() == QLatin1String("F") ? kFahrenheitOverride : kCelsiusOverride);
    FormUpdate();
}

void frm5::connectEditing() {
    for (QLineEdit* box : {m_txbShiftBamount, m_txbDigTlevel, m_txbDigTtime})
        FollowEditingConvention(box);
    // Five bits of 250 raw units around 15, in the shift button's channel;
    // a channel in a format the program does not know has no unit to read
    // a typed amount in.
    KeepInRange(m_txbShiftBamount, [this]() -> std::optional<kit::SettingRange> {
        // The range runs from code 0 to code 31, -3750 to 4000 raw units, shown in the channel's
        // format. An empty text for 0 marks a format without a conversion.
        const auto shift = static_cast<float>(ShiftChannelOf(ram(AddressOf(Field::ShiftChannel))));
        const QString caption = QStringLiteral("Shift btn. amount");
        if (ValueToText(0.0f, shift, true).isEmpty())
            return kit::SettingRange::withoutUnit(caption);
        return kit::SettingRange::ofCell(
            caption, UnitText(shift), ShiftAmountRaw(0), ShiftAmountRaw(31),
            [shift](double raw) { return ValueToText(static_cast<float>(raw), shift, true); },
            [shift](const QString& text) { return TextToValue(text, shift, true); });
    });
    // Seven bits for 0..100 %, the sign in bit 7.
    KeepInRange(m_txbDigTlevel, [] {
        return std::optional(
            kit::SettingRange(QStringLiteral("Trigger A"), -100, 100, QStringLiteral("%")));
    });
    // Seven bits of quarters, in the unit its label shows.
    KeepInRange(m_txbDigTtime, [this] {
        // The range is 0 to 31.75, the values of bytes 0 and 127.
        return std::optional(kit::SettingRange(QStringLiteral("Trigger B"), TriggerTime(0),
                                               TriggerTime(127), m_lblDigTunit->text()));
    });
    for (int i = 0; i < kFunctions; ++i) {
        for (QLineEdit* point : {m_txbFa[i], m_txbFb[i]}) {
            FollowEditingConvention(point);
            const QString caption = QStringLiteral("P%1 %2").arg(i + 1).arg(
                point == m_txbFa[i] ? QLatin1Char('A') : QLatin1Char('B'));
            // A point holds 15 bits; the cell's top bit is the shape's. It is
            // a value of its input channel, so a level of what that measures,
            // and none at all where that channel's format is unknown.
            KeepInRange(point, [this, i, caption]() -> std::optional<kit::SettingRange> {
                const auto code = static_cast<float>(ram(AddressOf(Field::FunctionChannel, i)));
                if (ValueToText(0.0f, code).isEmpty())
                    return kit::SettingRange::withoutUnit(caption);
                // A point's range is raw 0 to 32767 in its channel's format, rechecked on each use
                // against the channel the image holds.
                return ChannelWordRange(caption, UnitText(code), code, 0, ParameterHighest)
                    .asLevel();
            });
        }
    }
    for (int j = 0; j < kOutputs; ++j) {
        FollowEditingConvention(m_txbOutBaseLine[j]);
        KeepInRange(m_txbOutBaseLine[j], [j] {
            // Base line edits are held to the words two bytes hold, 0 to 0xFFFF, shown as per
            // cent; word 0 shows -200.
            return std::optional(kit::SettingRange::ofCell(
                QStringLiteral("Out %1 Base line").arg(j + 1), QStringLiteral("%"), 0, 0xFFFF,
                [](double word) {
                    return QString::number(BaseLinePercent(static_cast<int>(word)));
                }));
        });
        QLineEdit* time = m_txbOutIntTime[j];
        // Finishing an edit below 2 s writes 2 into the box before committing, so the code stored
        // is 0.
        FollowEditingConvention(time, [this, time] {
            if (Common::ParseNumber(time->text()) < 2.0f) time->setText(QStringLiteral("2"));
            Commit();
        });
        // Every number has a code: one below 2 s is raised to 2 s, one past
        // the longest time a unit runs takes that time's code.
        KeepInRange(time, [j] {
            // The range is 2 s to 65536 s, codes 0 to 15, and values outside it are clamped rather
            // than refused.
            return std::optional(
                kit::SettingRange(QStringLiteral("Out %1 Int time").arg(j + 1), IntTimeSeconds(0),
                                  IntTimeSeconds(LongestIntTimeCode), QStringLiteral("s"))
                    .clamping());
        });
    }
    // The ID box shows at once the ID the device will hold.
    FollowEditingConvention(m_txbID, [this] {
        m_txbID->setText(NumberText(NetworkId(Common::ParseNumber(m_txbID->text()))));
    });
    KeepInRange(m_txbID,
                [] { return std::optional(kit::NetworkIdRange(NetworkIds::lowest(false))); });

    for (QAction* item : m_mCHannel) MakePickerItem(item);
    for (QAction* item : m_mDisplayMode) MakePickerItem(item);
    MakePickerItem(m_mTimeUnitMin);
    MakePickerItem(m_mTimeUnitSec);
    // The unit items put C or F on row 0's label, and tempUnitPicked tests for that letter.
    MakePickerItem(findChild<QAction*>(QStringLiteral("mTempUnitCelsius")), QStringLiteral("C"));
    MakePickerItem(findChild<QAction*>(QStringLiteral("mTempUnitFarenheit")), QStringLiteral("F"));
    MakePicker(m_lblDisplayMode, m_mDisplayModes);
    MakePicker(m_lblDigTunit, m_mTimeUnits);
    // The channel pickers and the temperature unit store pending edits
    // before the popup changes a caption the read-back depends on.
    const auto storeEdits = [this] { FormRead(); };
    MakePicker(
        m_lblShiftb, m_mChannels, [this] { channelPicked(); }, storeEdits);
    for (QLabel* label : m_lblFchannel)
        MakePicker(
            label, m_mChannels, [this] { channelPicked(); }, storeEdits);
    MakePicker(
        m_lblCH_Type[0], m_mTempUnit, [this] { tempUnitPicked(); }, storeEdits);
}

}  // namespace ventora
