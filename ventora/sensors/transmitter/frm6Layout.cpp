#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "common/VbMath.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/LayoutHelpers.h"
#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

namespace {


// Wide enough for "Read from sensor" with the style's margins at the
// program's font.
constexpr int kButtonWidth = 1815;

// Where the window's frame stands in each variant (twips).
struct VariantLayout {
    int width, height;
    bool buttons;
    int readLeft, sendLeft, readTop, sendTop, buttonWidth;
    int generalHeight;
    int channelsLeft, channelsTop, channelsHeight;
};
// clang-format off
constexpr VariantLayout kVariantLayouts[] = {
    {9630, 7215, false,    0,    0,    0,    0,    0, 3165,   90, 3240, 3165},
    {6645, 5280, true,  3210, 3210, 3360, 3720, 2175, 2085,   90, 2160, 2325},
    {9615, 6105, true,  6600, 6600, 4470, 4830, kButtonWidth, 2655,   90, 2730, 2595},
    {8040, 5610, true,  1658, 4568, 4440, 4440, kButtonWidth, 2085,   90, 2160, 2085},
    {6645, 5745, true,  1410, 3420, 4500, 4500, kButtonWidth, 2085,   90, 2160, 2085},
    {4335, 3585, true,   255, 2265, 2340, 2340, kButtonWidth, 2085, 2160,    0, 2085},
};
// clang-format on

constexpr int kButtonHeight = 330;
// The shape and sign pictures stand right of their panel's caption.
constexpr int kShapeLeft = 270;
constexpr int kSignLeft = 450;
constexpr int kPanelWidth = 3600;
constexpr int kPanelHeight = 1000;

const char* const kJumperSuffixes[12] = {"A1", "A2", "B",  "C",  "D1", "D2",
                                         "E",  "F",  "G1", "G2", "I",  "K"};

QLabel* caption(const QString& text, QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    setColours(label, Qt::white, QColor());
    return label;
}

// A box holds its start text until the first refresh replaces it; a refresh
// that leaves a box alone (a panel's cells the firmware does not have)
// leaves the start text, never an empty box.
QLineEdit* box(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* edit = named(new QLineEdit(parent), name);
    edit->setGeometry(geometry);
    setColours(edit, QColor(255, 255, 0), frm6::panelColour());
    if (const TextBoxRules::Rule* rule = TextBoxRules::RuleOf(name))
        edit->setText(QLatin1String(rule->start));
    return edit;
}

QFrame* panel(const QString& name, QWidget* parent, int width, int height) {
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::Box);
    frame->resize(twips(0, 0, width, height).size());
    setColours(frame, Qt::white, frm6::panelColour());
    return frame;
}

QFrame* line(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* l = named(new QFrame(parent), name);
    l->setFrameShape(QFrame::HLine);
    l->setGeometry(geometry);
    l->hide();
    return l;
}

void moveTwips(QWidget* w, int left, int top) {
    w->move(twipsToPixels(left), twipsToPixels(top));
}

}  // namespace

QLineEdit* frm6::jumperBox(const char* suffix) const {
    for (size_t i = 0; i < txb6v3Jumper.size(); ++i)
        if (qstrcmp(kJumperSuffixes[i], suffix) == 0) return txb6v3Jumper[i];
    return nullptr;
}

void frm6::buildMenus() {
    // The frame connects the items by name.
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    menuItem(file, "mLoadsettings", QStringLiteral("Load settings"));
    menuItem(file, "mSavesettings", QStringLiteral("Save settings"));
    file->addSeparator();
    QMenu* options = submenu(file, "mOptions", QStringLiteral("Tuvo Options"));
    menuItem(options, "mComSet", QStringLiteral("Show communication setup dialog when Tuvo starts."))
        ->setCheckable(true);
    file->addSeparator();
    menuItem(file, "mExit", QStringLiteral("Exit"));

    QMenu* sensor = bar->addMenu(QStringLiteral("Sensor"));
    sensor->setObjectName(QStringLiteral("M0"));
    sensor->menuAction()->setObjectName(QStringLiteral("M0"));
    menuItem(sensor, "mReadfromsensor", QStringLiteral("Read from sensor"));
    menuItem(sensor, "mSendtosensor", QStringLiteral("Send to sensor"));
    QMenu* calibrate = submenu(sensor, "mCalibrate", QStringLiteral("Calibrate"));
    menuItem(calibrate, "CalTemp", QStringLiteral("Temp"));
    QMenu* co2 = submenu(calibrate, "mCalCO2", QStringLiteral("CO2 single point"));
    menuItem(co2, "mCalCO2Zero", QStringLiteral("Zero "));
    menuItem(co2, "mCalCO2Background", QStringLiteral("Fresh air"));
    menuItem(co2, "mCalCO2Other", QStringLiteral("Other"));
    menuItem(calibrate, "mCalCO2Span", QStringLiteral("CO2 span"));
    mTWAreset = menuItem(sensor, "mTWAreset", QStringLiteral("TWA reset"));
    mTWAreset->setVisible(false);
    QAction* help = bar->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mHelp"));

    // Popups opened by the pickers; never in the menu bar.
    mChannels = named(new QMenu(QStringLiteral("Channels"), this), QStringLiteral("mChannels"));
    for (int n = 0; n < 14; ++n) {
        mCHannel[static_cast<size_t>(n)] = mChannels->addAction(QStringLiteral("CH%1").arg(n));
        mCHannel[static_cast<size_t>(n)]->setObjectName(indexed("mCHannel", n));
    }
    mFChannels = named(new QMenu(QStringLiteral("FChannels"), this), QStringLiteral("mFChannels"));
    for (int j = 0; j < 12; ++j) {
        mFchannel[static_cast<size_t>(j)] =
            mFChannels->addAction(QStringLiteral("CH%1").arg(j + 2));
        mFchannel[static_cast<size_t>(j)]->setObjectName(indexed("mFchannel", j));
    }
    mTimeUnits = named(new QMenu(QStringLiteral("TimeUnits"), this), QStringLiteral("mTimeUnits"));
    mTimeUnitMin = menuItem(mTimeUnits, "mTimeUnitMin", QStringLiteral("Min"));
    mTimeUnitSec = menuItem(mTimeUnits, "mTimeUnitSec", QStringLiteral("Sec"));
    mTempUnit = named(new QMenu(QStringLiteral("TempUnit"), this), QStringLiteral("mTempUnit"));
    menuItem(mTempUnit, "mTempUnitCelsius", QStringLiteral("Celsius"));
    menuItem(mTempUnit, "mTempUnitFarenheit", QStringLiteral("Farenheit"));
    mDisplayModes =
        named(new QMenu(QStringLiteral("DisplayModes"), this), QStringLiteral("mDisplayModes"));
    for (int k = 0; k < 5; ++k)
        mDisplayModes->addAction(QStringLiteral("Mode %1").arg(k))
            ->setObjectName(indexed("mDisplayMode", k));
}

void frm6::buildGeneral(QWidget* central) {
    pctGeneral = panel(QStringLiteral("pctGeneral"), central, 1995, 3165);
    caption(QStringLiteral("SN:"), pctGeneral, twips(60, 90, 400, 255));
    txbSN = box(QStringLiteral("txbSN"), pctGeneral, twips(480, 60, 1395, 285));
    txbSN->setReadOnly(true);
    caption(QStringLiteral("ID:"), pctGeneral, twips(60, 450, 400, 255));
    txbID = box(QStringLiteral("txbID"), pctGeneral, twips(480, 420, 600, 285));
    pctDisplay6 = panel(QStringLiteral("pctDisplay6"), pctGeneral, 1875, 1200);
    moveTwips(pctDisplay6, 60, 780);
    caption(QStringLiteral("Display  seq."), pctDisplay6, twips(60, 30, 1700, 255));
    for (int s = 0; s < 4; ++s) {
        // Pickers: yellow text on the panel colour.
        auto* label =
            named(new QLabel(QStringLiteral("CH%1").arg(s), pctDisplay6), indexed("lblDisp", s));
        label->setGeometry(twips(120 + (s % 2) * 900, 330 + (s / 2) * 390, 800, 285));
        setColours(label, QColor(255, 255, 0), QColor());
        lblDisp[static_cast<size_t>(s)] = label;
    }
}

void frm6::buildChannels(QWidget* central) {
    pctChannels = panel(QStringLiteral("pctChannels"), central, 1995, 3165);
    caption(QStringLiteral("Channels"), pctChannels, twips(60, 30, 1800, 255));
    for (int k = 0; k < RowCount; ++k) {
        ChannelRow& r = m_rows[static_cast<size_t>(k)];
        r.pctChannel = named(new QFrame(pctChannels), indexed("pctChannel", k));
        r.pctChannel->setGeometry(twips(30, 300 + 330 * k, 1935, 315));
        r.lblCH_Name =
            named(caption(QStringLiteral("CH%1").arg(k), r.pctChannel, twips(30, 30, 700, 255)),
                  indexed("lblCH_Name", k));
        r.txbCHact = box(indexed("txbCHact", k), r.pctChannel, twips(735, 0, 690, 285));
        setColours(r.txbCHact, liveChannelText(), panelColour());
        r.lblCH_Type = named(caption(QString(), r.pctChannel, twips(1440, 30, 480, 255)),
                             indexed("lblCH_Type", k));
    }
    cbxSimulatedBox = named(new QCheckBox(QStringLiteral("Off line"), pctChannels),
                            QStringLiteral("cbxSimulated"));
    cbxSimulatedBox->resize(twips(0, 0, 1500, 255).size());
    setColours(cbxSimulatedBox, Qt::white, QColor());
}

void frm6::buildFunctions(QWidget* central) {
    for (int i = 0; i < FunctionCount; ++i) {
        FunctionPanel& f = m_functionPanels[static_cast<size_t>(i)];
        f.pctFunction = panel(indexed("pctFunction", i), central, kPanelWidth, kPanelHeight);
        f.lblFunctionName =
            named(caption(QStringLiteral("P%1").arg(i + 1), f.pctFunction, twips(30, 30, 240, 255)),
                  indexed("lblFunctionName", i));
        for (int s = 0; s < ShapeCount; ++s) {
            auto* picture = named(new FunctionShapeWidget(s, f.pctFunction),
                                  indexed(FunctionShapes[static_cast<size_t>(s)].picture, i));
            picture->setGeometry(twips(kShapeLeft, 60, 870, 870));
            picture->setVisible(s == 8);
            f.shapes[static_cast<size_t>(s)] = picture;
        }
        f.lblFchannel =
            named(new QLabel(QStringLiteral("CH2"), f.pctFunction), indexed("lblFchannel", i));
        f.lblFchannel->setGeometry(twips(1200, 60, 1300, 255));
        setColours(f.lblFchannel, QColor(255, 255, 0), QColor());
        caption(QStringLiteral("A ="), f.pctFunction, twips(1200, 390, 345, 255));
        f.txbFa = box(indexed("txbFa", i), f.pctFunction, twips(1545, 360, 645, 285));
        f.lblFaUnit = named(caption(QString(), f.pctFunction, twips(2205, 390, 435, 255)),
                            indexed("lblFaUnit", i));
        caption(QStringLiteral("B ="), f.pctFunction, twips(1200, 690, 345, 255));
        f.txbFb = box(indexed("txbFb", i), f.pctFunction, twips(1545, 660, 645, 285));
        f.lblFbUnit = named(caption(QString(), f.pctFunction, twips(2205, 690, 435, 255)),
                            indexed("lblFbUnit", i));
        for (int k = 0; k < OutputCount; ++k) {
            auto* c = named(new QCheckBox(QStringLiteral("Out %1").arg(k + 1), f.pctFunction),
                            indexed(qPrintable(QStringLiteral("cbxFout%1").arg(k + 1)), i));
            c->setGeometry(twips(2640, 60 + 210 * k, 900, 210));
            setColours(c, Qt::white, QColor());
            f.cbxFout[static_cast<size_t>(k)] = c;
        }
    }
}

void frm6::buildOutputs(QWidget* central) {
    for (int k = 0; k < OutputCount; ++k) {
        OutputPanel& o = m_outputs[static_cast<size_t>(k)];
        o.pctOut = panel(indexed("pctOut", k), central, kPanelWidth, kPanelHeight);
        o.lblOutName =
            named(caption(QStringLiteral("Out %1").arg(k + 1), o.pctOut, twips(60, 30, 900, 255)),
                  indexed("lblOutName", k));
        o.pctOut6 = named(new QFrame(o.pctOut), indexed("pctOut6", k));
        o.pctOut6->setGeometry(twips(60, 300, 1905, 660));
        auto option = [&o](const char* name, const QString& text, int top, int k) {
            auto* b = named(new QRadioButton(text, o.pctOut6), indexed(name, k));
            b->setGeometry(twips(0, top, 1000, 210));
            setColours(b, Qt::white, QColor());
            return b;
        };
        o.optOut6Analog = option("optOut6Analog",
                                 k < 2 ? QStringLiteral("Analog") : QStringLiteral("Normal"), 0, k);
        o.optOut6Digital = option("optOut6Digital", QStringLiteral("Digital"), 220, k);
        o.optOut6TMO = option("optOut6TMO", QStringLiteral("TMO"), 440, k);
        o.optOut6Analog->setChecked(true);
        o.cbxOut6Invert =
            named(new QCheckBox(QStringLiteral("Invert"), o.pctOut6), indexed("cbxOut6Invert", k));
        o.cbxOut6Invert->setGeometry(twips(1020, 0, 885, 210));
        setColours(o.cbxOut6Invert, Qt::white, QColor());
        caption(QStringLiteral("Int time"), o.pctOut, twips(1980, 60, 870, 255));
        o.txbOutIntTime = box(indexed("txbOutIntTime", k), o.pctOut, twips(2850, 30, 690, 285));
        caption(QStringLiteral("Base line"), o.pctOut, twips(1980, 360, 870, 255));
        o.txbOutBaseLine = box(indexed("txbOutBaseLine", k), o.pctOut, twips(2850, 330, 690, 285));
        caption(QStringLiteral("Output"), o.pctOut, twips(1980, 660, 870, 255));
        o.txbOutOut = box(indexed("txbOutOut", k), o.pctOut, twips(2850, 630, 690, 285));
        o.txbOutOut->setReadOnly(true);
    }
}

void frm6::buildDigital(QWidget* central) {
    auto routing = [](QWidget* parent, const char* name,
                      std::array<QCheckBox*, OutputCount>& boxes) {
        for (int k = 0; k < OutputCount; ++k) {
            auto* c = named(new QCheckBox(QStringLiteral("Out %1").arg(k + 1), parent),
                            QStringLiteral("%1%2").arg(QLatin1String(name)).arg(k + 1));
            c->setGeometry(twips(2640, 60 + 210 * k, 900, 210));
            setColours(c, Qt::white, QColor());
            boxes[static_cast<size_t>(k)] = c;
        }
    };
    pctD = panel(QStringLiteral("pctD"), central, kPanelWidth, 1005);
    lblDigName = named(caption(QStringLiteral("SW2"), pctD, twips(30, 30, 420, 255)),
                       QStringLiteral("lblDigName"));
    pctDigPSign = named(new FunctionShapeWidget(FunctionShapeWidget::PositiveSign, pctD),
                        QStringLiteral("pctDigPSign"));
    pctDigNSign = named(new FunctionShapeWidget(FunctionShapeWidget::NegativeSign, pctD),
                        QStringLiteral("pctDigNSign"));
    cbxDigActive =
        named(new QCheckBox(QStringLiteral("Active"), pctD), QStringLiteral("cbxDigActive"));
    cbxDigActive->setGeometry(twips(1320, 690, 1000, 255));
    setColours(cbxDigActive, Qt::white, QColor());
    caption(QStringLiteral("A ="), pctD, twips(1320, 90, 360, 255));
    txbDigLevel = box(QStringLiteral("txbDigLevel"), pctD, twips(1680, 60, 700, 285));
    routing(pctD, "cbxDigout", cbxDigout);

    pctDT = panel(QStringLiteral("pctDT"), central, kPanelWidth, 1005);
    lblDigTName = named(caption(QStringLiteral("SW1"), pctDT, twips(30, 30, 420, 255)),
                        QStringLiteral("lblDigTName"));
    pctDigTPsign = named(new FunctionShapeWidget(FunctionShapeWidget::PositiveSign, pctDT),
                         QStringLiteral("pctDigTPsign"));
    pctDigTNsign = named(new FunctionShapeWidget(FunctionShapeWidget::NegativeSign, pctDT),
                         QStringLiteral("pctDigTNsign"));
    linDigTPsign = line(QStringLiteral("linDigTPsign"), pctDigTPsign, twips(0, 300, 600, 15));
    linDigTNsign = line(QStringLiteral("linDigTNsign"), pctDigTNsign, twips(0, 300, 600, 15));
    btnDigTrig =
        named(new QPushButton(QStringLiteral("trig"), pctDT), QStringLiteral("btnDigTrig"));
    btnDigTrig->setGeometry(twips(1320, 660, 600, 285));
    caption(QStringLiteral("A ="), pctDT, twips(1320, 90, 360, 255));
    txbDigTlevel = box(QStringLiteral("txbDigTlevel"), pctDT, twips(1680, 60, 700, 285));
    txbDigTtime = box(QStringLiteral("txbDigTtime"), pctDT, twips(1680, 360, 500, 285));
    lblDigTunit = named(new QLabel(QStringLiteral("Sec"), pctDT), QStringLiteral("lblDigTunit"));
    lblDigTunit->setGeometry(twips(2200, 390, 420, 255));
    setColours(lblDigTunit, QColor(255, 255, 0), QColor());
    routing(pctDT, "cbxDigTout", cbxDigTout);
    for (FunctionShapeWidget* sign : {pctDigPSign, pctDigNSign, pctDigTPsign, pctDigTNsign})
        sign->resize(twips(0, 0, 840, 600).size());
}

void frm6::buildVariantPanels(QWidget* central) {
    pctSetpV1 = panel(QStringLiteral("pctSetpV1"), central, 4290, 1000);
    caption(QStringLiteral("Set points"), pctSetpV1, twips(60, 30, 1500, 255));
    caption(QStringLiteral("CO2"), pctSetpV1, twips(60, 360, 900, 255));
    txbSetPV1CO2 = box(QStringLiteral("txbSetPV1CO2"), pctSetpV1, twips(1000, 330, 900, 285));
    caption(QStringLiteral("ppm"), pctSetpV1, twips(1950, 360, 500, 255));
    caption(QStringLiteral("Temp"), pctSetpV1, twips(60, 660, 900, 255));
    txbSetPV1Temp = box(QStringLiteral("txbSetPV1Temp"), pctSetpV1, twips(1000, 630, 900, 285));

    pctOutV1VAV = panel(QStringLiteral("pctOutV1VAV"), central, 4290, 1000);
    lblOutV1NameVAV =
        named(caption(QStringLiteral("Out 1 VAV CO2"), pctOutV1VAV, twips(60, 30, 1800, 255)),
              QStringLiteral("lblOutV1NameVAV"));
    caption(QStringLiteral("Int time"), pctOutV1VAV, twips(60, 360, 900, 255));
    txbOutV1IntTimeVAV =
        box(QStringLiteral("txbOutV1IntTimeVAV"), pctOutV1VAV, twips(1000, 330, 700, 285));
    caption(QStringLiteral("Output"), pctOutV1VAV, twips(60, 660, 900, 255));
    txbOutV1OutVAV = box(QStringLiteral("txbOutV1OutVAV"), pctOutV1VAV, twips(1000, 630, 700, 285));
    txbOutV1OutVAV->setReadOnly(true);
    caption(QStringLiteral("Output Min"), pctOutV1VAV, twips(1740, 360, 1095, 255));
    txbUseMin = box(QStringLiteral("txbUseMin"), pctOutV1VAV, twips(2850, 330, 570, 285));
    caption(QStringLiteral("Output Max"), pctOutV1VAV, twips(1740, 660, 1095, 255));
    txbUseMax = box(QStringLiteral("txbUseMax"), pctOutV1VAV, twips(2850, 630, 570, 285));
    auto step = [this](const char* name, const QString& text, int left, int top) {
        auto* b = named(new QPushButton(text, pctOutV1VAV), QLatin1String(name));
        b->setGeometry(twips(left, top, 360, 285));
        return b;
    };
    Command2 = step("Command2", QStringLiteral("-"), 3435, 330);
    Command1 = step("Command1", QStringLiteral("+"), 3810, 330);
    Command6 = step("Command6", QStringLiteral("-"), 3435, 630);
    Command5 = step("Command5", QStringLiteral("+"), 3810, 630);
    linAndra = line(QStringLiteral("lin\u00C4ndra"), pctOutV1VAV, twips(2850, 940, 1320, 15));

    pctOutV1 = panel(QStringLiteral("pctOutV1"), central, 4290, 1000);
    lblOutV1Name = named(caption(QStringLiteral("Out 2 Temp"), pctOutV1, twips(60, 30, 1800, 255)),
                         QStringLiteral("lblOutV1Name"));
    caption(QStringLiteral("Int time"), pctOutV1, twips(60, 360, 900, 255));
    txbOutV1IntTime = box(QStringLiteral("txbOutV1IntTime"), pctOutV1, twips(1000, 330, 700, 285));
    caption(QStringLiteral("Output"), pctOutV1, twips(60, 660, 900, 255));
    txbOutV1Out = box(QStringLiteral("txbOutV1Out"), pctOutV1, twips(1000, 630, 700, 285));
    txbOutV1Out->setReadOnly(true);
    optV1SlopeNeg = named(new QRadioButton(QStringLiteral("Negative slope"), pctOutV1),
                          QStringLiteral("optV1SlopeNeg"));
    optV1SlopeNeg->setGeometry(twips(1900, 360, 1800, 255));
    optV1SlopePos = named(new QRadioButton(QStringLiteral("Positive slope"), pctOutV1),
                          QStringLiteral("optV1SlopePos"));
    optV1SlopePos->setGeometry(twips(1900, 660, 1800, 255));
    for (QRadioButton* b : {optV1SlopeNeg, optV1SlopePos}) setColours(b, Qt::white, QColor());

    pct6v3Settings = panel(QStringLiteral("pct6v3Settings"), central, 5670, 4245);
    caption(QStringLiteral("CO2 Range Jumper Settings"), pct6v3Settings, twips(60, 30, 3000, 255));
    for (int n = 0; n < 3; ++n) {
        txb6v3AN[static_cast<size_t>(n)] =
            box(indexed("txb6v3AN", n), pct6v3Settings, twips(4800, 420 + 1200 * n, 700, 285));
        txb6v3AN[static_cast<size_t>(n)]->setText(QStringLiteral("100"));
    }
    for (int j = 0; j < 12; ++j) {
        const QString name = QStringLiteral("txb6v3%1").arg(QLatin1String(kJumperSuffixes[j]));
        caption(QLatin1String(kJumperSuffixes[j]).left(1), pct6v3Settings,
                twips(180 + (j % 3) * 1500, 450 + (j / 3) * 900, 300, 255));
        txb6v3Jumper[static_cast<size_t>(j)] =
            box(name, pct6v3Settings, twips(480 + (j % 3) * 1500, 420 + (j / 3) * 900, 800, 285));
    }

    pctSecCont = panel(QStringLiteral("pctSecCont"), central, 4290, 4245);
    caption(QStringLiteral("Sequential control settings"), pctSecCont, twips(60, 30, 3000, 255));
    struct Row {
        QLineEdit** box;
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {&txbV4SetPtemp, "txbV4SetPtemp", "Set point temp"},
        {&txbV4SetPCO2, "txbV4SetPCO2", "Set point CO2"},
        {&txbV4PrangeVentTemp, "txbV4PrangeVentTemp", "P-range vent temp"},
        {&txbV4PrangeCoolTemp, "txbV4PrangeCoolTemp", "P-range cool temp"},
        {&txbV4PrangeVentCO2, "txbV4PrangeVentCO2", "P-range vent CO2"},
        {&txbV4MinVent, "txbV4MinVent", "Min vent"},
        {&txbV4Out1Out, "txbV4Out1Out", "Out 1"},
        {&txbV4Out2Out, "txbV4Out2Out", "Out 2"},
    };
    int top = 420;
    for (const Row& r : rows) {
        caption(QLatin1String(r.text), pctSecCont, twips(60, top + 30, 2200, 255));
        *r.box = box(QLatin1String(r.name), pctSecCont, twips(2400, top, 900, 285));
        top += 420;
    }
    txbV4Out1Out->setReadOnly(true);
    txbV4Out2Out->setReadOnly(true);
    for (QFrame* p : {pctSetpV1, pctOutV1VAV, pctOutV1, pct6v3Settings, pctSecCont}) p->hide();

    btnRead = named(new QPushButton(QStringLiteral("Read from sensor"), central),
                    QStringLiteral("btnReadFromSensor"));
    btnSend = named(new QPushButton(QStringLiteral("Send to sensor"), central),
                    QStringLiteral("btnSendToSensor"));
    for (QPushButton* b : {btnRead, btnSend})
        b->resize(twips(0, 0, kButtonWidth, kButtonHeight).size());
}

// ---- FormUpdateInit ----

bool frm6::FormUpdateInit() {
    layChannelMenusAndRows();
    for (FunctionPanel& f : m_functionPanels)
        for (FunctionShapeWidget* picture : f.shapes) moveTwips(picture, kShapeLeft, 60);
    for (QWidget* sign : {static_cast<QWidget*>(pctDigTPsign), static_cast<QWidget*>(pctDigTNsign),
                          static_cast<QWidget*>(pctDigPSign), static_cast<QWidget*>(pctDigNSign)})
        moveTwips(sign, kSignLeft, 30);
    for (FunctionPanel& f : m_functionPanels) f.pctFunction->hide();
    for (OutputPanel& o : m_outputs) o.pctOut->hide();
    for (QFrame* p : {pctDT, pctD, pctSetpV1, pctOutV1VAV, pctOutV1, pct6v3Settings, pctSecCont})
        p->hide();
    const float variant = GetVariant();
    const int config = ConfigByte();
    if (variant >= 0 && variant <= 5 && variant == static_cast<float>(static_cast<int>(variant)))
        layVariant(static_cast<int>(variant), config);
    cbxSimulatedBox->setVisible(true);
    cbxSimulatedBox->move(twipsToPixels(90), pctChannels->height() - twipsToPixels(255));
    cbxSimulatedBox->setText(QStringLiteral("Off line"));
    return true;
}

void frm6::layChannelMenusAndRows() {
    size_t k = 0;
    for (int n = 0; n <= 13; ++n) {
        const auto code = static_cast<float>(n);
        const bool listed = ChannelPresent(code, true, false);
        QAction* item = mCHannel[static_cast<size_t>(n)];
        QAction* fitem = n >= 2 ? mFchannel[static_cast<size_t>(n - 2)] : nullptr;
        if (listed) {
            const QString name = ChannelName(code, false);
            item->setText(name);
            if (fitem) fitem->setText(name);
        }
        item->setVisible(listed);
        if (fitem) fitem->setVisible(listed);
        // A device may list more row channels than the window has rows: the
        // extra ones stay in the menus only.
        if (k < m_rows.size() && ChannelPresent(code, true, true)) {
            ChannelRow& r = m_rows[k];
            r.pctChannel->setVisible(true);
            r.pctChannel->setProperty("Tag", QString::number(n));
            r.lblCH_Name->setText(ChannelName(code, false));
            r.lblCH_Type->setText(UnitText(code));
            ++k;
        }
    }
    for (; k < m_rows.size(); ++k) m_rows[k].pctChannel->hide();
}

void frm6::placeOutputBoxes(bool swapped, bool fourth) {
    auto order = [swapped](std::array<QCheckBox*, OutputCount>& boxes) {
        boxes[0]->setText(swapped ? QStringLiteral("Out 2") : QStringLiteral("Out 1"));
        boxes[1]->setText(swapped ? QStringLiteral("Out 1") : QStringLiteral("Out 2"));
        boxes[0]->move(boxes[0]->x(), twipsToPixels(swapped ? 270 : 60));
        boxes[1]->move(boxes[1]->x(), twipsToPixels(swapped ? 60 : 270));
    };
    for (FunctionPanel& f : m_functionPanels) {
        order(f.cbxFout);
        f.cbxFout[3]->setVisible(fourth);
    }
    order(cbxDigout);
    order(cbxDigTout);
    cbxDigout[3]->setVisible(fourth);
    cbxDigTout[3]->setVisible(fourth);
}

void frm6::layVariant(int variant, int config) {
    const VariantLayout& l = kVariantLayouts[variant];
    resize(twips(0, 0, l.width, l.height).size());
    btnRead->setVisible(l.buttons);
    btnSend->setVisible(l.buttons);
    if (l.buttons) {
        btnRead->setGeometry(twips(l.readLeft, l.readTop, l.buttonWidth, kButtonHeight));
        btnSend->setGeometry(twips(l.sendLeft, l.sendTop, l.buttonWidth, kButtonHeight));
    }
    pctGeneral->setGeometry(twips(90, 0, 1995, l.generalHeight));
    pctChannels->setGeometry(twips(l.channelsLeft, l.channelsTop, 1995, l.channelsHeight));

    auto show = [](QWidget* w, int left, int top) {
        moveTwips(w, left, top);
        w->show();
    };
    auto outputCaption = [this](int k, const QString& text) {
        m_outputs[static_cast<size_t>(k)].lblOutName->setText(text);
    };
    switch (variant) {
        case 0: {
            const bool swapped = config == ConfigVavOnOut2;
            for (int i = 0; i < FunctionCount; ++i)
                show(m_functionPanels[static_cast<size_t>(i)].pctFunction, 2160, 1080 * i);
            for (int k = 0; k < OutputCount; ++k)
                show(m_outputs[static_cast<size_t>(k)].pctOut, 5820, 1080 * (k + 2));
            show(pctDT, 5820, 0);
            show(pctD, 5820, 1080);
            placeOutputBoxes(swapped, true);
            moveTwips(m_outputs[0].pctOut, 5820, swapped ? 3240 : 2160);
            moveTwips(m_outputs[1].pctOut, 5820, swapped ? 2160 : 3240);
            outputCaption(0, swapped ? QStringLiteral("Out 2") : QStringLiteral("Out 1"));
            outputCaption(1, swapped ? QStringLiteral("Out 1") : QStringLiteral("Out 2"));
            outputCaption(2, QStringLiteral("Out 3"));
            outputCaption(3, QStringLiteral("Out 4"));
            break;
        }
        case 1:
            show(pctSetpV1, 2160, 0);
            show(pctOutV1VAV, 2160, 1080);
            show(pctOutV1, 2160, 2160);
            break;
        case 2: {
            // P2 and P5 keep their values below the visible area.
            const int lefts[] = {2160, 60, 5820, 2160, 3720, 5820};
            const int tops[] = {0, 8700, 0, 1080, 8700, 1080};
            for (int i = 0; i < FunctionCount; ++i)
                show(m_functionPanels[static_cast<size_t>(i)].pctFunction, lefts[i], tops[i]);
            show(pctD, 2160, 2160);
            show(pctDT, 5820, 2160);
            placeOutputBoxes(true, false);
            show(m_outputs[0].pctOut, 5820, 3240);
            show(m_outputs[1].pctOut, 2160, 3240);
            show(m_outputs[2].pctOut, 2160, 4320);
            outputCaption(0, QStringLiteral("Out 2"));
            outputCaption(1, QStringLiteral("Out 1"));
            outputCaption(2, QStringLiteral("Out 3"));
            break;
        }
        case 3:
            show(pct6v3Settings, 2160, 0);
            computeJumperRanges();
            break;
        case 4:
            show(pctSecCont, 2160, 0);
            break;
        default:
            break;
    }
}

void frm6::computeJumperRanges() {
    for (int k = 0; k < FunctionCount; ++k) {
        const float channel = EEImage[static_cast<size_t>(106 + 5 * k)] + 2.0f;
        auto point = [channel](int high) {
            const float raw =
                static_cast<float>(
                    (static_cast<int>(vb::RoundHalfEven(EEImage[static_cast<size_t>(high)])) &
                     0x7F) *
                    256) +
                EEImage[static_cast<size_t>(high + 1)];
            return Common::ParseNumber(ValueToText(raw, channel, false, true));
        };
        m_functions.A[static_cast<size_t>(k + 1)] = point(107 + 5 * k);
        m_functions.B[static_cast<size_t>(k + 1)] = point(109 + 5 * k);
    }
    const int level = static_cast<int>(vb::RoundHalfEven(EEImage[136])) & 0x7F;
    TriggerLevelPercent =
        static_cast<float>(vb::RoundHalfEven(static_cast<float>(level / 127.0f * 100.0f)));
}

}  // namespace ventora::transmitter
