/*
 * The configuration window for platform-61 and platform-7 sensors. The constructor builds the
 * controls of all three arrangements once, and FormUpdateInit then shows the rows, channel
 * captions and layout for the connected device. FormUpdate copies EEPROM image cells into the
 * controls and FormRead writes the controls back, leaving a cell as it was where its control was
 * left unchanged or names no channel. FormUpdateM and FormReadM do the same for live values in the
 * RAM image, and the alarm states are worked out here from the shown values and levels. Channel
 * labels map to codes through the popup items' captions, so those captions must be set before any
 * read or write.
 */
#include "ventora/sensors/p61/frm61.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>

#include "common/VbMath.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/WindowLayout.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ImageCells.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/frame/WindowPolicies.h"
#include "ventora/sensors/p61/AlarmRules.h"
#include "ventora/sensors/p61/P61Cells.h"
#include "ventora/sensors/p61/P7AlarmRecord.h"
#include "ventora/sensors/p61/P7Status.h"

namespace ventora {

using namespace p61;
using ImageCells::bitsOf;
using ImageCells::ee;
using ImageCells::eeWord;
using ImageCells::ramWord;

namespace {

using layout::indexed;
using layout::menuItem;
using layout::named;
using layout::setColours;
using layout::submenu;
using layout::twips;

// Creates a label owned by parent, which Qt then deletes with it; callers keep the pointer only
// where they change the label later.
QLabel* label(const QString& caption, QWidget* parent, const QRect& r,
              const QColor& text = Qt::white) {
    auto* l = new QLabel(caption, parent);
    l->setGeometry(r);
    setColours(l, text, QColor());
    return l;
}

// The platform-61 alarm rows as designed: caption, sign, level text.
struct Alarm061Row {
    const char* caption;
    const char* sign;
    const char* level;
};
// clang-format off
constexpr std::array<Alarm061Row, 4> kAlarm061Rows{{
    {"CO2 PRE ALARM:",  ">", "1.5"},
    {"CO2 MAIN ALARM:", ">", "3"},
    {"O2 PRE ALARM:",   "<", "19"},
    {"O2 MAIN ALARM:",  "<", "18"},
}};
// The platform-7 alarm rows: label and the open-collector output it drives.
struct Alarm7Row {
    const char* caption;
    const char* toolTip;
};
// Rows 0 and 2, and rows 1 and 3, share caption and output, matching the even and odd split that
// drives the two status boxes.
constexpr std::array<Alarm7Row, 4> kAlarm7Rows{{
    {"Pre alarm",  "Open collector output 3"},
    {"Main alarm", "Open collector output 4"},
    {"Pre alarm",  "Open collector output 3"},
    {"Main alarm", "Open collector output 4"},
}};
// Fixed scales of the platform-7 live values typed in simulated mode:
// hundredths of a degree, thousandths of a CO2 unit, hundredths of O2.
constexpr std::array<float, 3> kSimulatedScale7{100.0f, 1000.0f, 100.0f};
// clang-format on

}  // namespace

frm61::frm61(QWidget* parent) : SensorFrame(sensors::frm61Policy(), parent) {
    setObjectName(QStringLiteral("frm61"));
    setWindowTitle(CaptionFor(false));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setColours(central, Qt::white, panelColour());
    setCentralWidget(central);
    // The menus come first: the channel popup and its items must exist before the pickers below
    // are attached to them.
    buildMenus();
    buildGeneral(central);
    buildChannels(central);
    buildAlarm061(central);
    buildAlarm7(central);
    buildButtons(central);
    // The window starts in the platform-61 variant 0 arrangement until FormUpdateInit knows the
    // device.
    applyGeometry(GeometryOf(Layout::Platform61Variant0));
    for (QAction* item : m_mCHannel) MakePickerItem(item);
    for (QLabel* slot : m_lblDisp) MakePicker(slot, m_mChannels);
    for (int i = 0; i < 4; ++i)
        // Every control goes into the images first, the row's level with its
        // old channel; then the picker opens.
        MakePicker(
            m_lblAlarm7Channel[i], m_mChannels, [this, i] { alarmChannelChosen(i); },
            [this] { FormRead(); });
    for (int k = 0; k < 4; ++k) {
        FollowEditingConvention(m_txbAlarm061Level[k]);
        // The range is worked out each time it is needed, so it follows whichever device is
        // connected then; any other device gets no range at all.
        KeepInRange(m_txbAlarm061Level[k], [this, k]() -> std::optional<kit::SettingRange> {
            if (GetPlatform() != 61 || GetVariant() != 0) return std::nullopt;
            return levelRange(
                kit::SettingRange::captionOfLabel(QLatin1String(kAlarm061Rows[k].caption)),
                static_cast<float>(Alarm061Levels[k].channel), 0xFFFF);
        });
    }
    for (int i = 0; i < 4; ++i) {
        // An alarm-row level commits on Enter like the other boxes, and then
        // receives the key like any other.
        FollowEditingConvention(m_lblAlarm7Level[i], {}, {}, true);
        KeepInRange(m_lblAlarm7Level[i], [this, i]() -> std::optional<kit::SettingRange> {
            // Only platform 7 has alarm rows; any other device gets no range check on them.
            if (GetPlatform() != 7) return std::nullopt;
            const QString channel = m_lblAlarm7Channel[i]->text();
            const QString caption = QLatin1String(kAlarm7Rows[i].caption) + QStringLiteral(" (") +
                                    channel + QLatin1Char(')');
            // A channel no item names (or one without a conversion) gives
            // the row no unit to read a typed level in.
            const std::optional<int> k = codeOfCaption(channel);
            const std::optional<kit::SettingRange> range =
                k ? levelRange(caption, static_cast<float>(*k), LevelHighest) : std::nullopt;
            return range ? range : kit::SettingRange::withoutUnit(caption);
        });
    }
    // Four channel boxes, one more than the three value rows any layout shows.
    setChannelBoxCount(4);
    ConnectFrameControls();
}

// --- Building ----------------------------------------------------------------

void frm61::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    menuItem(file, "mLoadsettings", "Load settings");
    menuItem(file, "mSavesettings", "Save settings");
    file->addSeparator();
    QMenu* options = file->addMenu(QStringLiteral("Tuvo options"));
    options->setObjectName(QStringLiteral("mOptions"));
    options->menuAction()->setObjectName(QStringLiteral("mOptions"));
    menuItem(options, "mComSet", "Show communication setup dialog when Tuvo starts.")
        ->setCheckable(true);
    file->addSeparator();
    menuItem(file, "mExit", "Exit");

    QMenu* sensor = bar->addMenu(QStringLiteral("Sensor"));
    sensor->setObjectName(QStringLiteral("M0"));
    menuItem(sensor, "mReadfromsensor", "Read from sensor");
    menuItem(sensor, "mSendtosensor", "Send to sensor");
    QMenu* calibrate = sensor->addMenu(QStringLiteral("Calibrate"));
    calibrate->setObjectName(QStringLiteral("mCalibrateMenu"));
    calibrate->menuAction()->setObjectName(QStringLiteral("mCalibrate"));
    menuItem(calibrate, "mCalTemp", "TEMP");
    menuItem(calibrate, "mCalCO2zero", "CO2 zero");
    menuItem(calibrate, "mCalCO2span", "CO2 span");
    menuItem(calibrate, "mCalO2zero", "O2 zero");
    menuItem(calibrate, "mCalO2span", "O2 span");

    // Help is a bare action on the bar, not a menu.
    bar->addAction(QStringLiteral("Help"))->setObjectName(QStringLiteral("mHelp"));

    // Popup only: the index of an item is the channel code stored for it.
    m_mChannels = new QMenu(QStringLiteral("Channels"), this);
    m_mChannels->setObjectName(QStringLiteral("mChannels"));
    // Thirteen items give codes 0 to 12; captionOfCode and codeOfCaption are limited to the same
    // range.
    for (int k = 0; k < 13; ++k) {
        QAction* a = m_mChannels->addAction(QStringLiteral("CH%1").arg(k));
        a->setObjectName(indexed("mCHannel", k));
        m_mCHannel[k] = a;
    }
}

void frm61::buildGeneral(QWidget* central) {
    m_pctGeneral = named(new QGroupBox(central), QStringLiteral("pctGeneral"));
    setColours(m_pctGeneral, Qt::white, panelColour());
    label(QStringLiteral("SN:"), m_pctGeneral, twips(120, 270, 420, 285));
    m_txbSN = named(new QLineEdit(m_pctGeneral), QStringLiteral("txbSN"));
    // Wide enough for a platform-7 serial of three bytes as its label shows
    // it (part byte and up to eight digits), out to the display frame's edge.
    m_txbSN->setGeometry(twips(600, 240, 1395, 315));
    m_txbSN->setReadOnly(true);
    setColours(m_txbSN, Qt::white, panelColour());
    label(QStringLiteral("ID:"), m_pctGeneral, twips(120, 660, 420, 285));
    m_txbID = named(new QLineEdit(m_pctGeneral), QStringLiteral("txbID"));
    m_txbID->setGeometry(twips(600, 630, 600, 315));
    setColours(m_txbID, editableColour(), panelColour());

    m_pctDisplay6 = named(new QFrame(m_pctGeneral), QStringLiteral("pctDisplay6"));
    m_pctDisplay6->setGeometry(twips(60, 1020, 1935, 915));
    setColours(m_pctDisplay6, Qt::white, panelColour());
    label(QStringLiteral("Display  seq."), m_pctDisplay6, twips(60, 30, 1815, 255));
    for (int p = 0; p < 4; ++p) {
        // Two columns of two: p % 2 picks the column and p / 2 the row, so slot 3 sits at left
        // 990, top 600.
        const QRect slot = twips(60 + (p % 2) * 930, 300 + (p / 2) * 300, 885, 270);
        // The white rectangle that frames a slot.
        auto* frame = named(new QFrame(m_pctDisplay6), indexed("shpDisp", p));
        frame->setGeometry(slot);
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Plain);
        setColours(frame, Qt::white, QColor());
        auto* slotLabel =
            named(new QLabel(QStringLiteral("CH0"), m_pctDisplay6), indexed("lblDisp", p));
        // Inset 2 pixels on each side so the label does not cover the frame's line.
        slotLabel->setGeometry(slot.adjusted(2, 2, -2, -2));
        slotLabel->setAlignment(Qt::AlignCenter);
        setColours(slotLabel, editableColour(), QColor());
        m_lblDisp[p] = slotLabel;
    }
}

void frm61::buildChannels(QWidget* central) {
    m_pctChannels =
        named(new QGroupBox(QStringLiteral("Channels"), central), QStringLiteral("pctChannels"));
    setColours(m_pctChannels, Qt::white, panelColour());
    const int rowWidth = ChannelPanelWidth - 120;
    // Six rows: 0 to 2 hold values, 3 and 4 are never shown by any layout, and 5 is the platform-7
    // status row.
    for (int k = 0; k < 6; ++k) {
        const bool status = k == 5;
        auto* row = named(new QFrame(m_pctChannels), indexed("pctChannel", k));
        row->setGeometry(
            twips(60, ChannelRowTops[k], rowWidth, status ? StatusRowHeight : ChannelRowHeight));
        setColours(row, Qt::white, panelColour());
        m_lblCH_Name[k] = named(label(QStringLiteral("CH%1").arg(k), row, twips(0, 0, 720, 255)),
                                indexed("lblCH_Name", k));
        // The status row gets a label instead of a line edit, so m_txbCHact gets no entry for it.
        if (status) {
            // The status texts are too long for the value column, and
            // several conditions at once too long for any line: the box
            // takes the whole row wide below its name, a line per condition.
            m_txbStatus7 = named(
                label(QStringLiteral("XX"), row,
                      twips(0, ChannelRowHeight, rowWidth, StatusRowHeight - ChannelRowHeight),
                      okColour()),
                indexed("txbCHact", k));
            m_txbStatus7->setTextFormat(Qt::PlainText);
            m_txbStatus7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else {
            auto* value = named(new QLineEdit(QStringLiteral("XX"), row), indexed("txbCHact", k));
            // Wide enough for a signed value with two decimals ("-327.68").
            value->setGeometry(twips(750, 0, 765, 255));
            value->setFrame(false);
            value->setReadOnly(true);
            setColours(value, okColour(), panelColour());
            m_txbCHact[k] = value;
        }
        m_lblCH_Type[k] =
            named(label(QString(), row, twips(1530, 0, 405, 255)), indexed("lblCH_Type", k));
        // Before a layout is chosen only the three value rows are visible.
        row->setVisible(k < 3);
        m_pctChannel[k] = row;
    }
    m_cbxSimulated = named(new QCheckBox(QStringLiteral("Off line"), m_pctChannels),
                           QStringLiteral("cbxSimulated"));
    setColours(m_cbxSimulated, Qt::white, QColor());
}

void frm61::buildAlarm061(QWidget* central) {
    m_pctAlarm061 = named(new QFrame(central), QStringLiteral("pctAlarm061"));
    // The panel is placed through PixelRect from fixed twips; its children are placed through
    // twips().
    m_pctAlarm061->setGeometry(PixelRect(Alarm061Panel));
    setColours(m_pctAlarm061, Qt::white, panelColour());
    label(QStringLiteral("LEVEL"), m_pctAlarm061, twips(2040, 240, 735, 255));
    label(QStringLiteral("STATUS"), m_pctAlarm061, twips(3240, 240, 900, 255));
    for (int k = 0; k < 4; ++k) {
        const Alarm061Row& row = kAlarm061Rows[k];
        // Rows lie 720 twips apart: row 2 starts at 2160.
        const int top = 720 + k * 720;
        named(label(QLatin1String(row.caption), m_pctAlarm061, twips(90, top + 30, 1680, 285)),
              indexed("lblAlarm061Name", k));
        named(label(QLatin1String(row.sign), m_pctAlarm061, twips(1800, top + 30, 210, 285)),
              indexed("lblAlarm061Sign", k));
        auto* level = named(new QLineEdit(QLatin1String(row.level), m_pctAlarm061),
                            indexed("txbAlarm061Level", k));
        // The level box starts with the text designed for its row until FormUpdate shows the
        // device's value.
        level->setGeometry(twips(2040, top, 735, 330));
        setColours(level, editableColour(), panelColour());
        m_txbAlarm061Level[k] = level;
        named(label(QStringLiteral("%"), m_pctAlarm061, twips(2820, top + 30, 300, 285)),
              indexed("lblAlarm061Unit", k));
        auto* status = named(new QLineEdit(m_pctAlarm061), indexed("txbAlarm061Status", k));
        status->setGeometry(twips(3240, top, 900, 330));
        status->setReadOnly(true);
        status->setFocusPolicy(Qt::NoFocus);
        status->setAlignment(Qt::AlignCenter);
        setColours(status, Qt::black, idleStatusColour());
        m_txbAlarm061Status[k] = status;
    }
}

void frm61::buildAlarm7(QWidget* central) {
    m_pctAlarm07 = named(new QFrame(central), QStringLiteral("pctAlarm07"));
    m_pctAlarm07->setGeometry(PixelRect(Alarm7Panel));
    setColours(m_pctAlarm07, Qt::white, panelColour());
    auto* table = named(new QFrame(m_pctAlarm07), QStringLiteral("pctAlarm7Table"));
    table->setGeometry(twips(120, 120, 4395, 2295));
    setColours(table, Qt::white, panelColour());
    label(QStringLiteral("Channel"), table, twips(1320, 120, 840, 255));
    label(QStringLiteral("Slope"), table, twips(2220, 120, 600, 255));
    label(QStringLiteral("Level"), table, twips(2880, 120, 855, 255));
    for (int k = 0; k < 4; ++k) {
        // Rows lie 420 twips apart; the level box sits 15 twips higher than its row so its taller
        // frame stays centred on the row's text.
        const int top = 480 + k * 420;
        QLabel* rowLabel =
            named(label(QLatin1String(kAlarm7Rows[k].caption), table, twips(120, top, 1155, 285)),
                  indexed("lblAlarm7Row", k));
        rowLabel->setToolTip(QLatin1String(kAlarm7Rows[k].toolTip));
        m_lblAlarm7Channel[k] =
            named(label(QStringLiteral("CH0"), table, twips(1320, top, 840, 285), editableColour()),
                  indexed("lblAlarm7Channel", k));
        m_lblAlarm7Slope[k] =
            named(label(QStringLiteral(">"), table, twips(2220, top, 480, 285), editableColour()),
                  indexed("lblAlarm7Slope", k));
        auto* level = named(new QLineEdit(table), indexed("lblAlarm7Level", k));
        level->setGeometry(twips(2880, top - 15, 855, 315));
        setColours(level, editableColour(), panelColour());
        m_lblAlarm7Level[k] = level;
        m_lblAlarm7Unit[k] =
            named(label(QString(), table, twips(3780, top, 555, 285)), indexed("lblAlarm7Unit", k));
        // Both labels are watched, but eventFilter acts only on a release over a slope label; the
        // channel label's events go on to SensorFrame::eventFilter.
        for (QObject* o : {static_cast<QObject*>(m_lblAlarm7Channel[k]),
                           static_cast<QObject*>(m_lblAlarm7Slope[k])})
            o->installEventFilter(this);
    }
    label(QStringLiteral("Status"), m_pctAlarm07, twips(120, 2520, 1155, 285));
    auto statusBox = [this](const char* caption, const char* name, int top, const char* tip) {
        QLabel* l = label(QLatin1String(caption), m_pctAlarm07, twips(240, top + 30, 1155, 285));
        l->setToolTip(QLatin1String(tip));
        auto* box = named(new QLineEdit(m_pctAlarm07), QLatin1String(name));
        box->setGeometry(twips(1440, top, 1035, 330));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignCenter);
        box->setToolTip(QLatin1String(tip));
        setColours(box, Qt::black, idleStatusColour());
        return box;
    };
    m_txbAlarm7StatusPre =
        statusBox("Pre alarm", "txbAlarm7StatusPre", 2880, "Open collector output 3");
    m_txbAlarm7StatusMain =
        statusBox("Main alarm", "txbAlarm7StatusMain", 3330, "Open collector output 4");
    // Hidden until a layout with the platform-7 alarm table is applied.
    m_pctAlarm07->hide();
}

void frm61::buildButtons(QWidget* central) {
    m_btnReadFromSensor = named(new QPushButton(QStringLiteral("Read from sensor"), central),
                                QStringLiteral("btnReadFromSensor"));
    m_btnSendToSensor = named(new QPushButton(QStringLiteral("Send to sensor"), central),
                              QStringLiteral("btnSendToSensor"));
}

// --- Layout ------------------------------------------------------------------

void frm61::applyGeometry(const LayoutGeometry& g) {
    // Fixed size, so the window cannot be resized away from its layout.
    setFixedSize(Pixels(g.windowWidth), Pixels(g.windowHeight));
    m_pctGeneral->setGeometry(PixelRect(g.general));
    m_pctChannels->setGeometry(PixelRect(g.channels));
    // The check box is placed from the channel panel's bottom edge, so it follows the panel's
    // height: for platform 7 the panel is 1935 + 1530 = 3465 twips and the box top is 3210.
    m_cbxSimulated->setGeometry(
        twips(SimulatedLeft, g.channels.height - SimulatedAboveBottom, 1335, 255));
    m_pctAlarm061->setVisible(g.alarm061);
    m_pctAlarm07->setVisible(g.alarm7);
    // The display frame is shown in every arrangement.
    m_pctDisplay6->show();
    m_btnReadFromSensor->setGeometry(PixelRect(g.readButton));
    m_btnSendToSensor->setGeometry(PixelRect(g.sendButton));
    // The buttons stay clickable where the alarm panel reaches down to them.
    m_btnReadFromSensor->raise();
    m_btnSendToSensor->raise();
}

void frm61::showChannelRows(const std::array<QString, 3>& names,
                            const std::array<QString, 3>& units, int rows, bool statusRow) {
    for (int k = 0; k < 3; ++k) {
        // Rows beyond the count are hidden and keep whatever texts they had.
        m_pctChannel[k]->setVisible(k < rows);
        if (k >= rows) continue;
        m_lblCH_Name[k]->setText(names[k]);
        m_lblCH_Type[k]->setText(units[k]);
    }
    // Rows 3 and 4 are hidden whatever the device, and row 5 only shows with the status row.
    m_pctChannel[3]->hide();
    m_pctChannel[4]->hide();
    m_pctChannel[5]->setVisible(statusRow);
    if (statusRow) m_lblCH_Name[5]->setText(QStringLiteral("Status"));
}

void frm61::offerChannels(const std::array<QString, 13>& captions, int first, int last) {
    // Items outside first..last are hidden and renamed "CHk", so captions left by another device
    // no longer match; a hidden code still round-trips through its "CHk" caption.
    for (int k = 0; k < 13; ++k) {
        const bool shown = k >= first && k <= last;
        m_mCHannel[k]->setVisible(shown);
        m_mCHannel[k]->setText(shown ? captions[k] : QStringLiteral("CH%1").arg(k));
    }
}

bool frm61::FormUpdateInit() {
    // These four items are enabled on every call; the platform-7 case below disables saving and
    // loading again.
    for (const char* name : {"mSavesettings", "mLoadsettings", "mCalCO2span", "mCalTemp"})
        if (QAction* a = findChild<QAction*>(QLatin1String(name))) a->setEnabled(true);
    const int platform = GetPlatform();
    // Other platforms read no variant; LayoutOf gives them no layout in any case.
    const float variant = platform == 7 || platform == 61 ? GetVariant() : 0.0f;
    const std::optional<Layout> layout = LayoutOf(platform, variant);
    // No layout: the controls and the arrangement stay as they were, and the call still succeeds.
    if (!layout) return true;
    // Entries outside each case's first..last stay empty, but offerChannels names those items
    // "CHk" instead.
    std::array<QString, 13> captions;
    switch (*layout) {
        case Layout::Platform61Variant0:
            showChannelRows({QStringLiteral("TEMP"), QStringLiteral("CO2"), QStringLiteral("O2")},
                            {QStringLiteral("C"), QStringLiteral("%"), QStringLiteral("%")}, 3,
                            false);
            captions[4] = QStringLiteral("TEMP");
            captions[5] = QStringLiteral("CO2");
            captions[6] = QStringLiteral("O2");
            offerChannels(captions, 4, 6);
            break;
        case Layout::Platform61Variant1:
            // The CO2 value is converted by the unit's own case byte, so its
            // unit is the one that byte names.
            showChannelRows(
                {QStringLiteral("TEMP"), QStringLiteral("CO2"), QString()},
                {QStringLiteral("C"), UnitText(static_cast<float>(ValueChannels[1])), QString()}, 2,
                false);
            captions[4] = QStringLiteral("TEMP");
            captions[5] = QStringLiteral("CO2");
            offerChannels(captions, 4, 5);
            break;
        case Layout::Platform7: {
            std::array<QString, 3> names;
            std::array<QString, 3> units;
            for (int i = 0; i < 3; ++i) {
                // Codes 4, 5 and 6 feed rows 0, 1 and 2 and also name the popup items with those
                // codes.
                names[i] = ChannelName(static_cast<float>(i + 4), false);
                units[i] = UnitText(static_cast<float>(i + 4));
                captions[i + 4] = names[i];
            }
            showChannelRows(names, units, 3, true);
            offerChannels(captions, 4, 6);
            for (const char* name : {"mSavesettings", "mLoadsettings"})
                if (QAction* a = findChild<QAction*>(QLatin1String(name))) a->setEnabled(false);
            break;
        }
    }
    applyGeometry(GeometryOf(*layout));
    return true;
}

// --- Memory map ---------------------------------------------------------------

QString frm61::captionOfCode(double code) const {
    // Rounding picks the item: 4.5 rounds to 4, while the caption for a code outside 0..12 keeps
    // the unrounded number, so 13 reads "CH13".
    const double k = vb::RoundHalfEven(code);
    // A code without a popup item is shown as the item would be named, so
    // that no item's caption matches it and the read-back keeps the cell.
    if (k >= 0 && k <= 12) return m_mCHannel[static_cast<int>(k)]->text();
    return QStringLiteral("CH") + NumberText(code);
}

std::optional<int> frm61::codeOfCaption(const QString& caption, int last) const {
    // The first match wins, so with two items of the same caption the lower code is returned; last
    // narrows the search, as for the platform-7 display codes.
    for (int k = 0; k <= last && k < 13; ++k)
        if (m_mCHannel[k]->text() == caption) return k;
    return std::nullopt;
}

float frm61::idNumber() const {
    // As the box turns any text into an ID when it is left; the device takes
    // a whole number from 0 to 29.
    return static_cast<float>(NetworkId(Common::ParseNumber(m_txbID->text())));
}

bool frm61::FormUpdate() {
    const int platform = GetPlatform();
    if (platform == 61) {
        const float variant = GetVariant();
        // A platform-61 variant other than 0 or 1 leaves every control as it was.
        if (variant != 0 && variant != 1) return true;
        m_txbID->setText(NumberText(ee(IdCell61)));
        m_txbSN->setText(SerialNumberText());
        for (int pair = 0; pair < 2; ++pair) {
            const float cell = ee(DisplayCells61[pair]);
            // The low nibble goes to the even slot and the high one to the odd slot: a cell of
            // 0x54 shows CH4 then CH5.
            m_lblDisp[2 * pair]->setText(captionOfCode(LowNibble(cell)));
            m_lblDisp[2 * pair + 1]->setText(captionOfCode(HighNibble(cell)));
        }
        if (variant == 0)
            for (int k = 0; k < 4; ++k) {
                const LevelCells& c = Alarm061Levels[k];
                m_txbAlarm061Level[k]->setText(
                    ValueToText(eeWord(c.high), static_cast<float>(c.channel)));
            }
        return true;
    }
    if (platform != 7) return true;
    m_txbID->setText(NumberText(ee(IdCell7)));
    m_txbSN->setText(SerialNumberText());
    // One code per byte, at DisplayCell7 + position.
    for (int p = 0; p < 4; ++p) m_lblDisp[p]->setText(captionOfCode(ee(DisplayCell7 + p)));
    for (int i = 0; i < 4; ++i) {
        const int record = AlarmRecord7 + AlarmRecordSize7 * i;
        m_lblAlarm7Slope[i]->setText(IsFalling(ee(record + RecordSlope)) ? QStringLiteral("<")
                                                                         : QStringLiteral(">"));
        // Only the low nibble is the channel code; the high nibble is left to FormRead to keep.
        const auto ch = static_cast<float>(ChannelCodeOf(ee(AlarmChannel7 + 2 * i)));
        m_lblAlarm7Channel[i]->setText(captionOfCode(ch));
        // A channel no item names gives the row no unit to read a level in
        // (its box takes none), and the row shows none either.
        const bool named = codeOfCaption(m_lblAlarm7Channel[i]->text()).has_value();
        m_lblAlarm7Unit[i]->setText(named ? UnitText(ch) : QString());
        // The level is shown in the scale of the stored code even when no item names it.
        m_lblAlarm7Level[i]->setText(ValueToText(eeWord(record + RecordLevelHigh), ch));
    }
    // Set on each update as well as each read, so the image holds the variant to send whether or
    // not FormRead runs afterwards.
    EEImage[VariantCell7] = SentVariant7;
    return true;
}

bool frm61::FormRead() {
    // Typed edits the frame does not accept stop the read before any cell is written.
    if (!AcceptTypedEdits()) return false;
    const int platform = GetPlatform();
    if (platform == 61) {
        const float variant = GetVariant();
        if (variant != 0 && variant != 1) return true;
        EEImage[IdCell61] = IdCellToSend(m_txbID->text(), ee(IdCell61), idNumber());
        for (int pair = 0; pair < 2; ++pair) {
            const float cell = ee(DisplayCells61[pair]);
            // A slot whose caption no item carries keeps its code.
            const int first = codeOfCaption(m_lblDisp[2 * pair]->text()).value_or(LowNibble(cell));
            const int second =
                codeOfCaption(m_lblDisp[2 * pair + 1]->text()).value_or(HighNibble(cell));
            // Example: slots CH4 and CH6 give the cell 100, that is 0x64.
            EEImage[DisplayCells61[pair]] = DisplayPairOf(first, second);
        }
        if (variant == 0)
            for (int k = 0; k < 4; ++k) {
                const LevelCells& c = Alarm061Levels[k];
                const auto channel = static_cast<float>(c.channel);
                // A level left as the cell showed keeps the cell, also one
                // no text can give back (an erased device's 0xFFFF).
                const QString text = m_txbAlarm061Level[k]->text();
                // Comparing with the text the cell itself would give means an unchanged box never
                // rewrites the word.
                if (text != ValueToText(eeWord(c.high), channel))
                    ImageCells::setEEWord(c.high, TextToValue(text, channel));
            }
        return true;
    }
    if (platform != 7) return true;
    EEImage[IdCell7] = IdCellToSend(m_txbID->text(), ee(IdCell7), idNumber());
    // A slot whose caption names no item with a code up to 8 keeps its byte.
    for (int p = 0; p < 4; ++p)
        if (const auto k = codeOfCaption(m_lblDisp[p]->text(), LastDisplayCode7))
            EEImage[DisplayCell7 + p] = static_cast<float>(*k);
    for (int i = 0; i < 4; ++i) {
        const int record = AlarmRecord7 + AlarmRecordSize7 * i;
        // The slope's bytes change only with the slope shown: a record that
        // was never written keeps its bytes.
        const bool falling = m_lblAlarm7Slope[i]->text() == QLatin1String("<");
        if (falling != IsFalling(ee(record + RecordSlope))) {
            const SlopeBytes slope = SlopeBytesOf(ee(record + RecordSlope), falling);
            EEImage[record + RecordSlope] = slope.slope;
            EEImage[record + RecordSlopeWordHigh] = slope.wordHigh;
            EEImage[record + RecordSlopeWordLow] = slope.wordLow;
        }
        const std::optional<int> k = codeOfCaption(m_lblAlarm7Channel[i]->text());
        // A row whose channel caption names no item keeps its channel and level bytes, though its
        // slope may already have been written above.
        if (!k) continue;
        const int channelCell = AlarmChannel7 + 2 * i;
        EEImage[channelCell] = ChannelCellOf(ee(channelCell), *k);
        // The level is read in the scale of the channel now shown and is written even when its
        // text is unchanged.
        float v = TextToValue(m_lblAlarm7Level[i]->text(), static_cast<float>(*k));
        // Bit 7 of the high byte is cleared: a raw 0x9234 is stored as high 0x12 and low 0x34.
        EEImage[record + RecordLevelHigh] = LevelHighByte(Common::HiByte(v));
        EEImage[record + RecordLevelLow] = Common::LoByte(v);
    }
    EEImage[VariantCell7] = SentVariant7;
    return true;
}

std::optional<kit::SettingRange> frm61::levelRange(const QString& caption, float channel,
                                                   int highest) {
    const QString low = ValueToText(0.0f, channel);
    const QString high = ValueToText(static_cast<float>(highest), channel);
    // An empty text at either end means the channel has no conversion, so there is no range to
    // offer.
    if (low.isEmpty() || high.isEmpty()) return std::nullopt;
    return ChannelWordRange(caption, UnitText(channel), channel, 0, highest).asLevel();
}

// --- Live values and alarms ----------------------------------------------------

bool frm61::FormUpdateM() {
    const int platform = GetPlatform();
    const float variant = platform == 61 ? GetVariant() : 0.0f;
    // Only variant 1 asks the device for live values directly; the other cases show the words
    // already in the RAM image.
    if (platform == 61 && variant == 1) {
        for (int r = 0; r < 2; ++r) {
            const auto ch = static_cast<float>(ValueChannels[r]);
            // Simulated: the typed values are in the image and the device is
            // not asked.
            const float raw = isSimulated() ? ramWord(ValueCells[r]) : ChannelValue(ch, false);
            m_txbCHact[r]->setText(ValueToText(raw, ch));
        }
    } else if (platform == 61 || platform == 7) {
        for (int r = 0; r < 3; ++r)
            m_txbCHact[r]->setText(
                ValueToText(ramWord(ValueCells[r]), static_cast<float>(ValueChannels[r])));
    }
    if (platform == 7) {
        // The status byte is read from the RAM image, like the live values.
        const int status = static_cast<int>(bitsOf(ImageCells::ram(StatusCell7)));
        m_txbStatus7->setText(StatusByteText(status));
        setColours(m_txbStatus7, StatusByteIsOk(status) ? okColour() : alarmColour(), QColor());
        // Alarms are worked out after the value boxes are filled, since they compare the boxes'
        // texts.
        updateAlarms7();
    }
    // Runs for both platform-61 variants, so the alarm boxes change even while their panel is
    // hidden.
    if (platform == 61) updateAlarms61();
    return true;
}

bool frm61::FormReadM() {
    const int platform = GetPlatform();
    if (platform == 7) {
        for (int r = 0; r < 3; ++r) {
            // A typed value is multiplied by its fixed scale before the word is stored: a
            // temperature of "21.5" becomes 2150.
            float w = Common::ToUnsigned16(Common::ParseNumber(m_txbCHact[r]->text()) *
                                           kSimulatedScale7[r]);
            ImageCells::setRAMWord(ValueCells[r], w);
        }
        return true;
    }
    if (platform != 61) return true;
    const float variant = GetVariant();
    // Variant 1 keeps its typed values in the image too: in simulated mode
    // they are what the channel boxes show again.
    const int rows = variant == 0 ? 3 : variant == 1 ? 2 : 0;
    for (int r = 0; r < rows; ++r)
        ImageCells::setRAMWord(ValueCells[r], TextToValue(m_txbCHact[r]->text(),
                                                          static_cast<float>(ValueChannels[r])));
    return true;
}

void frm61::Simulate() {
    // Only the platform-61 alarm panel is recomputed here; the platform-7 boxes change only in
    // FormUpdateM.
    if (GetPlatform() == 61 && GetVariant() == 0) updateAlarms61();
}

void frm61::showState(QLineEdit* box, bool alarm) {
    box->setText(alarm ? QStringLiteral("ALARM") : QStringLiteral("OK"));
    setColours(box, Qt::black, alarm ? alarmColour() : okColour());
}

void frm61::updateAlarms61() {
    for (int k = 0; k < 4; ++k) {
        const Alarm061Rule& rule = Alarm061Rules[k];
        // Both sides are parsed from the shown texts, so the comparison is in displayed units: CO2
        // at 2.0 over a level of 1.5 reads ALARM, while 1.5 reads OK.
        const float value = Common::ParseNumber(m_txbCHact[rule.valueRow]->text());
        const float level = Common::ParseNumber(m_txbAlarm061Level[k]->text());
        showState(m_txbAlarm061Status[k], InAlarm(value, level, rule.above));
    }
}

void frm61::updateAlarms7() {
    bool pre = false;
    bool main = false;
    // Rows 0 and 2 share the pre box and rows 1 and 3 the main box; either row in alarm is enough
    // to set its box.
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> code = codeOfCaption(m_lblAlarm7Channel[i]->text());
        const std::optional<int> row = code ? ValueRowOfChannel7(*code) : std::nullopt;
        // A row whose channel is not temperature, CO2 or O2 has no value to compare and is
        // skipped.
        if (!row) continue;
        const float value = Common::ParseNumber(m_txbCHact[*row]->text());
        const float level = Common::ParseNumber(m_lblAlarm7Level[i]->text());
        // Any slope text other than "<" counts as rising.
        const bool above = m_lblAlarm7Slope[i]->text() != QLatin1String("<");
        if (!InAlarm(value, level, above)) continue;
        (IsPreAlarmRow7(i) ? pre : main) = true;
    }
    showState(m_txbAlarm7StatusPre, pre);
    showState(m_txbAlarm7StatusMain, main);
}

// --- Modes --------------------------------------------------------------------

void frm61::SimMode(bool SimOn) {
    // A simulation image holds no live values. The simulated monitor starts
    // each channel the image leaves without one at 0 in its unit: raw 0 on a
    // channel with an offset would read far below zero.
    if (SimOn && GetPlatform() == 61) {
        for (int r = 0; r < 3; ++r) {
            const int cell = ValueCells[r];
            // Only a value with a byte not yet valid is filled, so values the image already holds
            // are kept.
            if (ImageCells::ramValid(cell) && ImageCells::ramValid(cell + 1)) continue;
            ImageCells::setRAMWord(
                cell, TextToValue(QStringLiteral("0"), static_cast<float>(ValueChannels[r])));
            // Both bytes are marked valid, so a later call to SimMode keeps them.
            RAMValid[static_cast<size_t>(ImageCells::ramIndex(cell))] = true;
            RAMValid[static_cast<size_t>(ImageCells::ramIndex(cell + 1))] = true;
        }
    }
    SimModeCommon(SimOn);
    // Connected, the channel boxes show the device's values and take no typing.
    for (int k = 0; k < 4; ++k) m_txbCHact[k]->setReadOnly(!SimOn);
}

// --- Clicks -------------------------------------------------------------------

bool frm61::eventFilter(QObject* watched, QEvent* event) {
    // A release over a slope label toggles it and is consumed; every other event goes on to
    // SensorFrame.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 4; ++i) {
            if (watched == m_lblAlarm7Slope[i]) {
                slopeClicked(i);
                return true;
            }
        }
    }
    return SensorFrame::eventFilter(watched, event);
}

// --- Pickers ----------------------------------------------------------------------

void frm61::alarmChannelChosen(int row) {
    // The row's raw level stays; it is shown again in the new channel's scale.
    const int cell = AlarmChannel7 + 2 * row;
    // The channel cell changes only if the caption names an item; FormUpdate then shows every
    // control again from the image, so the level's raw word appears in the new channel's scale.
    if (const auto k = codeOfCaption(m_lblAlarm7Channel[row]->text()))
        EEImage[cell] = ChannelCellOf(ee(cell), *k);
    FormUpdate();
}

void frm61::slopeClicked(int row) {
    QLabel* slope = m_lblAlarm7Slope[row];
    // Only the label changes; the record's slope bytes are written on the next FormRead.
    slope->setText(slope->text() == QLatin1String(">") ? QStringLiteral("<") : QStringLiteral(">"));
}

// --- Device actions -----------------------------------------------------------------

bool frm61::Poll() {
    // In simulated mode no device is polled and the call still reports success.
    if (isSimulated()) return true;
    return SensorFrame::Poll();
}

}  // namespace ventora
