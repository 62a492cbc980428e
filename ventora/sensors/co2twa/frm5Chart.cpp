/*
 * Builds the CO2 TWA monitor window in twip geometry and moves its settings between the controls
 * and the RAM image. FormUpdate fills the controls from the image through the Co2TwaMap functions.
 * FormRead writes back only what differs from what the image would show now. FormUpdateM refreshes
 * the live values, the central-unit state and the alarm states; Simulate instead derives the
 * states from the typed boxes through Co2TwaSimulation. All four return early while canConvert is
 * false. The temperature unit caption recorded by FormUpdate is what FormRead uses to tell a
 * chosen unit from an unchanged one.
 */
#include "ventora/sensors/co2twa/frm5Chart.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>

#include "common/VbMath.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/WindowLayout.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ImageCells.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/co2twa/Co2TwaMap.h"
#include "ventora/sensors/co2twa/Co2TwaSimulation.h"
#include "ventora/sensors/frame/WindowPolicies.h"

namespace ventora {

using namespace co2twa;

namespace {

using layout::indexed;
using layout::menuItem;
using layout::named;
using layout::setColours;
using layout::submenu;
using layout::twips;

// Makes a caption label at a fixed geometry with the given text colour, passing an empty QColor
// for the background.
QLabel* label(const char* caption, QWidget* parent, const QRect& geometry,
              const QColor& colour = Qt::white) {
    auto* l = new QLabel(QLatin1String(caption), parent);
    l->setGeometry(geometry);
    setColours(l, colour, QColor());
    return l;
}

// A named frame in the window's panel colour with white text; the general, display, sequence,
// alarm and TWA-strip panels are all built with it.
QFrame* panel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* f = named(new QFrame(parent), QLatin1String(name));
    f->setGeometry(geometry);
    setColours(f, Qt::white, frm5Chart::panelColour());
    return f;
}

// Channel rows of the channels panel: caption, top, shown.
struct ChannelRow {
    const char* caption;
    int top;
    bool visible;
};
// clang-format off
constexpr ChannelRow kChannelRows[] = {
    {"TEMP:",        360,  true},
    {"Momentary:",   1260, true},
    {"8 - hrs TWA:", 1680, true},
    {"CH3:",         2100, false},
    {"CH4",          2100, false},
};
// Alarm rows top to bottom: row index and its top in the alarm panel; row 2
// lies in its own hidden strip.
constexpr int kRowTops[] = {480, 1020, 0, 1560, 2100};
// clang-format on
constexpr int kTwaRowStripTop = 2640;

// The raw value of a box's text in a channel.
float rawOf(const QLineEdit* box, int channel) {
    return TextToValue(box->text(), static_cast<float>(channel));
}

}  // namespace

// Menus are built before panels and handlers are wired last, because connectHandlers uses the
// boxes, labels and popups that the builders store in members.
frm5Chart::frm5Chart(QWidget* parent) : SensorFrame(sensors::frm5ChartPolicy(), parent) {
    setObjectName(QStringLiteral("frm5Chart"));
    setWindowTitle(CaptionFor(false));
    auto* central = named(new QWidget(this), QStringLiteral("centralWidget"));
    setCentralWidget(central);
    // The central area is fixed at 9840 by 6000 twips, so the window keeps its laid-out size.
    central->setFixedSize(twips(0, 0, 9840, 6000).size());
    setColours(central, QColor(), panelColour());
    buildMenus();
    buildGeneralPanel(central);
    buildChannelsPanel(central);
    buildAlarmPanel(central);
    buildButtons(central);
    connectHandlers();
}

void frm5Chart::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    menuItem(file, "mLoadsettings", "Load settings");
    menuItem(file, "mSavesettings", "Save settings");
    file->addSeparator();
    QMenu* options = submenu(file, "mTuvoOptions", "Tuvo options");
    menuItem(options, "mComSet", "Show communication setup dialog when Tuvo starts.")
        ->setCheckable(true);
    file->addSeparator();
    menuItem(file, "mExit", "Exit");

    QMenu* sensor = bar->addMenu(QStringLiteral("Sensor"));
    sensor->setObjectName(QStringLiteral("mSensor"));
    menuItem(sensor, "mReadfromsensor", "Read from sensor");
    menuItem(sensor, "mSendtosensor", "Send to sensor");
    QMenu* calibrate = submenu(sensor, "mCalibrate", "Calibrate");
    menuItem(calibrate, "CalTemp", "Temp");
    QMenu* single = submenu(calibrate, "mCalCO2single", "CO2 sinle point");
    menuItem(single, "mCalCO2Zero", "Zero");
    menuItem(single, "mCalCO2Background", "Fresh air");
    menuItem(single, "mCalCO2Other", "Other");
    menuItem(calibrate, "mCalCO2span", "CO2 span");
    // TWA reset is the one bar item kept in a member.
    m_mTWAreset = menuItem(sensor, "mTWAreset", "TWA reset");
    QAction* help = bar->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mHelp"));

    // Popups, not in the bar.
    m_mTempUnit = new QMenu(QStringLiteral("TempUnit"), this);
    m_mTempUnit->setObjectName(QStringLiteral("mTempUnit"));
    // The picker texts C and F are the strings that FormRead and temperatureUnitChosen test on the
    // temperature unit label.
    MakePickerItem(menuItem(m_mTempUnit, "mTempUnitCelsius", "Celsius"), QStringLiteral("C"));
    MakePickerItem(menuItem(m_mTempUnit, "mTempUnitFarenheit", "Farenheit"), QStringLiteral("F"));
    m_mChannels = new QMenu(QStringLiteral("Channels"), this);
    m_mChannels->setObjectName(QStringLiteral("mChannels"));
    // k runs to 5 inclusive, giving six items, CH0 to CH5, for the four display-sequence labels.
    for (int k = 0; k <= 5; ++k) {
        QAction* a = m_mChannels->addAction(QStringLiteral("CH%1").arg(k));
        a->setObjectName(indexed("mCHannel", k));
        MakePickerItem(a);
    }
    m_mDisplayModes = new QMenu(QStringLiteral("DisplayModes"), this);
    m_mDisplayModes->setObjectName(QStringLiteral("mDisplayModes"));
    for (int k = 0; k < DisplayModeCount; ++k) {
        // Items start with the non-TWA captions; FormUpdate retitles items 1 and 3 whenever the
        // TWA choice is stored.
        QAction* a = m_mDisplayModes->addAction(DisplayModeCaption(k, false));
        a->setObjectName(indexed("mDisplayMode", k));
        // "Off" keeps its caption for FormRead but is never offered.
        a->setVisible(k != 0);
        MakePickerItem(a);
        // Kept so that FormUpdate can retitle the items and FormRead can match the label's text
        // against them.
        m_mDisplayMode[static_cast<size_t>(k)] = a;
    }
    m_mTimeUnits = new QMenu(QStringLiteral("TimeUnits"), this);
    m_mTimeUnits->setObjectName(QStringLiteral("mTimeUnits"));
    menuItem(m_mTimeUnits, "mTimeUnitMin", "Min");
    menuItem(m_mTimeUnits, "mTimeUnitSec", "Sec");
}

void frm5Chart::connectHandlers() {
    ConnectFrameControls();
    for (int r = 0; r < AlarmRowCount; ++r) {
        QLineEdit* level = m_txbTolvanLevel[static_cast<size_t>(r)];
        FollowEditingConvention(level);
        // The range is built anew at each check, so it follows the channel and unit the row shows
        // at that moment, including row 0's current TWA choice.
        KeepInRange(level, [this, r]() -> std::optional<kit::SettingRange> {
            // Without the unit's settings nothing typed reaches an image.
            if (!canConvert()) return std::nullopt;
            const auto channel = static_cast<float>(LevelChannel(r));
            const LevelWords ends = LevelEnds(r);
            const QString caption = kit::SettingRange::captionOfLabel(
                QLatin1String(AlarmRows[static_cast<size_t>(r)].caption));
            // A channel in a format the program does not know has no unit to
            // read a typed level in.
            if (ValueToText(static_cast<float>(ends.lowest), channel).isEmpty())
                return kit::SettingRange::withoutUnit(caption);
            // The limits are LevelEnds' raw level words, so any accepted level stores thresholds
            // that fit 15 bits; row 3, for example, accepts raw levels 0 to 32667 in the
            // temperature channel.
            return ChannelWordRange(caption, m_lblFTolvanunit[static_cast<size_t>(r)]->text(),
                                    channel, ends.lowest, ends.highest)
                .asLevel();
        });
    }
    MakePicker(m_lblDisplayMode, m_mDisplayModes);
    // The four display-sequence labels open the channel popup even though their panel is never
    // shown.
    for (QLabel* l : m_lblDisp) MakePicker(l, m_mChannels);
    // Only the yellow unit labels open the unit menu, and only on platform 5;
    // the typed values go into the images first.
    for (QLabel* unit : m_lblCH_Type)
        MakePicker(
            unit, m_mTempUnit, [this] { temperatureUnitChosen(); }, [this] { FormRead(); },
            [this, unit] {
                // The caption is yellow only for the temperature unit label (buildChannelsPanel),
                // so the other unit labels never open the popup.
                return platformFive() && unit->palette().color(QPalette::WindowText) == yellow();
            });
    // Only the technician's click commits: FormUpdate sets the box as well.
    connect(m_cbxTWAonP0, &QCheckBox::clicked, this, [this] { CommitOnClick(m_cbxTWAonP0); });
    // The central-unit box is watched so that eventFilter can flip it on focus while simulated.
    m_txbTOLVANActTempAenable->installEventFilter(this);
}

void frm5Chart::buildGeneralPanel(QWidget* central) {
    QFrame* general = panel(central, "pctGeneral", twips(120, 120, 3600, 2640));
    label("SN:", general, twips(120, 150, 600, 285));
    m_txbSN = named(new QLineEdit(general), QStringLiteral("txbSN"));
    m_txbSN->setGeometry(twips(840, 120, 2520, 345));
    // The serial number is shown only; FormRead never reads it back.
    m_txbSN->setReadOnly(true);
    setColours(m_txbSN, Qt::white, panelColour());
    label("ID:", general, twips(120, 570, 600, 285));
    m_txbID = named(new QLineEdit(general), QStringLiteral("txbID"));
    m_txbID->setGeometry(twips(840, 540, 900, 345));
    // Yellow marks the ID as a setting the technician may edit; FormRead takes it back through
    // IdCellToSend.
    setColours(m_txbID, yellow(), panelColour());
    m_txbVersion = named(new QLineEdit(general), QStringLiteral("txbVersion"));
    m_txbVersion->setGeometry(twips(2520, 540, 840, 345));
    // The variant box is hidden but still filled by FormUpdate.
    m_txbVersion->hide();

    QFrame* display = panel(general, "pctDisplay", twips(120, 1020, 3360, 1500));
    label("Display mode:", display, twips(120, 120, 1500, 285));
    m_lblDisplayMode = named(new QLabel(display), QStringLiteral("lblDisplayMode"));
    m_lblDisplayMode->setGeometry(twips(1680, 90, 1560, 345));
    m_lblDisplayMode->setFrameShape(QFrame::Box);
    setColours(m_lblDisplayMode, yellow(), QColor());
    label("Shift btn.", display, twips(120, 600, 1500, 285));
    auto* shift = named(new QLabel(QStringLiteral("Temp"), display), QStringLiteral("lblShiftb"));
    shift->setGeometry(twips(1680, 570, 1560, 345));
    shift->setFrameShape(QFrame::Box);
    setColours(shift, yellow(), QColor());
    label("Amount", display, twips(120, 1080, 1500, 285));
    auto* amount =
        named(new QLineEdit(QStringLiteral("100"), display), QStringLiteral("txbShiftBamount"));
    amount->setGeometry(twips(1680, 1050, 900, 345));
    setColours(amount, yellow(), panelColour());

    // The sequence panel has the same geometry as pctDisplay and stays hidden.
    QFrame* sequence = panel(general, "pctDispSeq", twips(120, 1020, 3360, 1500));
    for (int i = 0; i < 4; ++i) {
        auto* l = named(new QLabel(sequence), indexed("lblDisp", i));
        l->setGeometry(twips(120, 60 + i * 345, 1560, 285));
        setColours(l, yellow(), QColor());
        m_lblDisp[static_cast<size_t>(i)] = l;
    }
    sequence->hide();

    m_cbxSimulated =
        named(new QCheckBox(QStringLiteral("Simulated"), central), QStringLiteral("cbxSimulated"));
    m_cbxSimulated->setGeometry(twips(120, 2880, 1680, 345));
    setColours(m_cbxSimulated, Qt::white, QColor());
}

void frm5Chart::buildChannelsPanel(QWidget* central) {
    auto* channels =
        named(new QGroupBox(QStringLiteral("Channels"), central), QStringLiteral("pctChannels"));
    channels->setGeometry(twips(120, 3360, 3600, 2520));
    setColours(channels, Qt::white, panelColour());
    label("CO2:", channels, twips(120, 840, 1320, 285));
    // Rows 3 and 4 are created hidden so that each five-entry array is fully filled.
    for (int i = 0; i < 5; ++i) {
        const ChannelRow& row = kChannelRows[i];
        QLabel* caption = label(row.caption, channels, twips(120, row.top + 30, 1320, 285));
        auto* value = named(new QLineEdit(channels), indexed("txbCHact", i));
        value->setGeometry(twips(1560, row.top, 1200, 345));
        setColours(value, green(), panelColour());
        // Only the temperature unit starts with a text; FormUpdate sets the first three from
        // UnitText.
        auto* unit = named(new QLabel(i == 0 ? QStringLiteral("C") : QString(), channels),
                           indexed("lblCH_Type", i));
        unit->setGeometry(twips(2880, row.top + 30, 600, 285));
        // Yellow marks the one unit label that opens the temperature-unit popup.
        setColours(unit, i == 0 ? yellow() : QColor(Qt::white), QColor());
        for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(value),
                           static_cast<QWidget*>(unit)})
            w->setVisible(row.visible);
        m_txbCHact[static_cast<size_t>(i)] = value;
        m_lblCH_Type[static_cast<size_t>(i)] = unit;
    }
}

void frm5Chart::buildAlarmPanel(QWidget* central) {
    QFrame* alarms = panel(central, "pctTolvan", twips(3840, 120, 5880, 3240));
    label("TWA", alarms, twips(3480, 120, 600, 285));
    label("RELAY", alarms, twips(4020, 120, 720, 285));
    label("STATUS", alarms, twips(4860, 120, 960, 285));
    // The TWA strip holds row 2 at its own top of 60 and is hidden, so row 2's controls exist and
    // are filled but not seen; kRowTops[2] is never read.
    m_pctTOLVANtwa = panel(alarms, "pctTOLVANtwa", twips(0, kTwaRowStripTop, 5880, 540));
    for (int r = 0; r < AlarmRowCount; ++r) {
        QWidget* parent = r == 2 ? m_pctTOLVANtwa : alarms;
        const int top = r == 2 ? 60 : kRowTops[r];
        label(AlarmRows[static_cast<size_t>(r)].caption, parent, twips(120, top + 30, 1920, 285));
        auto* level = named(new QLineEdit(parent), indexed("txbTolvanLevel", r));
        level->setGeometry(twips(2040, top, 840, 345));
        setColours(level, yellow(), panelColour());
        auto* unit = named(new QLabel(parent), indexed("lblFTolvanunit", r));
        unit->setGeometry(twips(2940, top + 30, 540, 285));
        setColours(unit, Qt::white, QColor());
        auto* relay = named(new QCheckBox(parent), indexed("cbxTolvanrelay", r));
        relay->setGeometry(twips(4200, top + 30, 300, 285));
        auto* status = named(new QLineEdit(parent), indexed("txbStatus", r));
        status->setGeometry(twips(4860, top, 900, 345));
        status->setReadOnly(true);
        status->setAlignment(Qt::AlignCenter);
        setColours(status, Qt::black, idleStatusColour());
        m_txbTolvanLevel[static_cast<size_t>(r)] = level;
        m_lblFTolvanunit[static_cast<size_t>(r)] = unit;
        m_cbxTolvanrelay[static_cast<size_t>(r)] = relay;
        m_txbStatus[static_cast<size_t>(r)] = status;
    }
    m_pctTOLVANtwa->hide();
    m_cbxTWAonP0 = named(new QCheckBox(alarms), QStringLiteral("cbxTWAonP0"));
    // The TWA checkbox sits on row 0's line, under the TWA column heading.
    m_cbxTWAonP0->setGeometry(twips(3600, kRowTops[0] + 30, 300, 285));

    // The central-unit line is placed at the strip's height, in the same panel, where the hidden
    // strip would lie.
    label("Temp alarm on central unit:", alarms, twips(120, kTwaRowStripTop + 90, 2880, 285));
    m_txbTOLVANActTempAenable = named(new QLineEdit(QStringLiteral("Enabled"), alarms),
                                      QStringLiteral("txbTOLVANActTempAenable"));
    m_txbTOLVANActTempAenable->setGeometry(twips(3060, kTwaRowStripTop + 60, 1320, 345));
    m_txbTOLVANActTempAenable->setReadOnly(true);
    setColours(m_txbTOLVANActTempAenable, green(), panelColour());
}

void frm5Chart::buildButtons(QWidget* central) {
    m_btnReadFromSensor = named(new QPushButton(QStringLiteral("Read from sensor"), central),
                                QStringLiteral("btnReadFromSensor"));
    m_btnReadFromSensor->setGeometry(twips(3840, 5280, 2400, 480));
    m_btnSendToSensor = named(new QPushButton(QStringLiteral("Send to sensor"), central),
                              QStringLiteral("btnSendToSensor"));
    m_btnSendToSensor->setGeometry(twips(6480, 5280, 2400, 480));
}

bool frm5Chart::platformFive() {
    // The image's validity flag at index 65 must be set before the platform is asked for; without
    // it the answer is false.
    return RAMValid[65] && GetPlatform() == 5;
}

bool frm5Chart::FormUpdateInit() {
    // The window has nothing to prepare before FormUpdate.
    return true;
}

bool frm5Chart::canConvert() const {
    // Outside simulation this is always true; in simulation it needs the same flag as
    // platformFive.
    return !isSimulated() || RAMValid[65];
}

bool frm5Chart::FormUpdate() {
    if (!canConvert()) return true;
    // The TWA channel's format is set before any text is converted in it.
    ChannelFormat[TwaChannel] = TwaFormat;
    const bool twa = TwaStored();
    m_cbxTWAonP0->setChecked(twa);
    for (int k = 0; k < DisplayModeCount; ++k)
        m_mDisplayMode[static_cast<size_t>(k)]->setText(DisplayModeCaption(k, twa));
    // While row 0 watches momentary CO2, the unit copy cell follows the unit cell, so FormRead's
    // unitToSend sees the same code in both.
    if (!twa) RAMImage[UnitCopyCell] = RAMImage[UnitCell];

    m_txbSN->setText(SerialNumberText());
    m_txbID->setText(NumberText(RAMImage[IdCell]));
    m_txbVersion->setText(NumberText(GetVariant()));
    // A mode without a menu item has no caption: the number stands in, which
    // matches no item, so FormRead keeps the cell.
    const std::optional<int> mode = DisplayModeItem();
    // With the TWA choice stored, the caption comes from the TWA list, so it matches the retitled
    // menu item.
    m_lblDisplayMode->setText(mode ? DisplayModeCaption(*mode, twa)
                                   : NumberText(RAMImage[DisplayModeCell]));

    // Only the temperature, momentary and TWA labels get unit texts; the hidden rows keep theirs
    // empty.
    for (int i = 0; i < 3; ++i)
        m_lblCH_Type[static_cast<size_t>(i)]->setText(UnitText(static_cast<float>(i)));
    // Recorded for FormRead, which keeps an unnamed unit code while this caption is unchanged.
    m_shownTempUnit = m_lblCH_Type[0]->text();
    // The unit texts load the product definition when the device is new to
    // the program, and that brings back the definition's own TWA format.
    ChannelFormat[TwaChannel] = TwaFormat;
    for (int r = 0; r < AlarmRowCount; ++r) {
        const auto row = static_cast<size_t>(r);
        // Row 0's unit and level both follow LevelChannel, so they switch together when the TWA
        // choice changes.
        m_lblFTolvanunit[row]->setText(UnitText(static_cast<float>(UnitChannel(r))));
        m_txbTolvanLevel[row]->setText(
            ValueToText(ShownThreshold(r), static_cast<float>(LevelChannel(r))));
        m_cbxTolvanrelay[row]->setChecked(RelayChosen(r));
    }
    return true;
}

bool frm5Chart::FormRead() {
    // A typed edit that is refused stops the whole read before anything reaches the image.
    if (!AcceptTypedEdits()) return false;
    if (!canConvert()) return true;
    // The ID cell gets what IdCellToSend decides from the box text, the held cell and the parsed
    // ID.
    RAMImage[IdCell] = IdCellToSend(m_txbID->text(), RAMImage[IdCell], TypedId(m_txbID->text()));
    // Each item whose text equals the label sets the cell; a label showing a raw number matches no
    // item and leaves the cell as it was.
    for (int k = 0; k < DisplayModeCount; ++k)
        if (m_lblDisplayMode->text() == m_mDisplayMode[static_cast<size_t>(k)]->text())
            RAMImage[DisplayModeCell] = static_cast<float>(k);
    // Every level is read in the channel it was shown in: row 0's choice is
    // taken before the cell is rewritten below.
    for (int r = 0; r < AlarmRowCount; ++r) {
        QLineEdit* level = m_txbTolvanLevel[static_cast<size_t>(r)];
        // A level whose text still equals what the image shows is not rewritten, so a threshold
        // pair that its offsets would not reproduce stays as read.
        if (level->text() != ValueToText(ShownThreshold(r), static_cast<float>(LevelChannel(r))))
            StoreLevel(r, rawOf(level, LevelChannel(r)));
    }
    for (int r = 0; r < AlarmRowCount; ++r)
        SetRelayChosen(r, m_cbxTolvanrelay[static_cast<size_t>(r)]->isChecked());
    const bool fahrenheit = m_lblCH_Type[0]->text() == QLatin1String("F");
    const float unit = fahrenheit ? FahrenheitCode : CelsiusCode;
    // A unit code the window cannot name stays while the unit caption shows
    // what it showed for it.
    const bool unitShown = m_lblCH_Type[0]->text() == m_shownTempUnit;
    // With a held 243 and an unchanged caption, 243 stays; with a held 16 and the caption changed
    // to F, 32 is stored.
    const auto unitToSend = [unitShown, unit](float held) {
        return held != FahrenheitCode && held != CelsiusCode && unitShown ? held : unit;
    };
    const bool twaHeld = TwaStored();
    // A tick stores the TWA choice and unit code. Unticking a stored TWA choice restores the
    // momentary choice with the labelled unit. Otherwise only the unit passes through unitToSend.
    if (m_cbxTWAonP0->isChecked()) {
        RAMImage[AlarmRowsCell] = TwaChoice;
        RAMImage[UnitCell] = TwaUnitCode;
    } else {
        if (twaHeld) {
            RAMImage[AlarmRowsCell] = MomentaryChoice;
            RAMImage[UnitCell] = unit;
        } else {
            RAMImage[UnitCell] = unitToSend(RAMImage[UnitCell]);
        }
    }
    // The copy cell always passes through unitToSend, even while the TWA choice is being stored.
    RAMImage[UnitCopyCell] = unitToSend(RAMImage[UnitCopyCell]);
    // Every read marks the image with the variant that a send stores.
    RAMImage[VariantCell] = SentVariant;
    return true;
}

bool frm5Chart::FormUpdateM() {
    if (!canConvert()) return true;
    // ramWord takes the two-cell word starting at each value cell and converts it in that value's
    // channel.
    m_txbCHact[0]->setText(ValueToText(ImageCells::ramWord(TempValueCell), TempChannel));
    m_txbCHact[1]->setText(ValueToText(ImageCells::ramWord(Co2ValueCell), Co2Channel));
    m_txbCHact[2]->setText(ValueToText(ImageCells::ramWord(TwaValueCell), TwaChannel));
    m_txbTOLVANActTempAenable->setText(CentralUnitTempAlarmEnabled() ? QStringLiteral("Enabled")
                                                                     : QStringLiteral("Disabled"));
    for (int r = 0; r < AlarmRowCount; ++r)
        showState(m_txbStatus[static_cast<size_t>(r)], RowInAlarm(r));
    return true;
}

void frm5Chart::showState(QLineEdit* box, bool alarm) {
    box->setText(alarm ? QStringLiteral("ALARM") : QStringLiteral("OK"));
    // The status box turns red for an alarm and green for OK; it starts grey from buildAlarmPanel.
    setColours(box, Qt::black, alarm ? red() : green());
}

void frm5Chart::SimMode(bool SimOn) {
    SimModeCommon(SimOn);
    // A measured value can be typed only while simulated.
    for (int i = 0; i < channelBoxCount(); ++i)
        m_txbCHact[static_cast<size_t>(i)]->setReadOnly(!SimOn);
    // White text while simulated marks the central-unit box as one that a click flips.
    setColours(m_txbTOLVANActTempAenable, SimOn ? QColor(Qt::white) : green(), panelColour());
}

void frm5Chart::Simulate() {
    // Without a known platform 5 nothing is simulated and the statuses stay as they were.
    if (!platformFive()) return;
    Co2TwaSimulation::Screen screen;
    for (int r = 0; r < AlarmRowCount; ++r)
        screen.levels[static_cast<size_t>(r)] = m_txbTolvanLevel[static_cast<size_t>(r)]->text();
    screen.temperature = m_txbCHact[0]->text();
    screen.momentary = m_txbCHact[1]->text();
    screen.twa = m_txbCHact[2]->text();
    screen.twaOnRow0 = m_cbxTWAonP0->isChecked();
    const auto states = Co2TwaSimulation::AlarmStates(screen);
    for (int r = 0; r < AlarmRowCount; ++r)
        if (const auto& state = states[static_cast<size_t>(r)])
            showState(m_txbStatus[static_cast<size_t>(r)], *state);
}

void frm5Chart::toggleCentralUnitBox() {
    QLineEdit* box = m_txbTOLVANActTempAenable;
    // Any text other than Enabled flips to Enabled.
    box->setText(box->text() == QLatin1String("Enabled") ? QStringLiteral("Disabled")
                                                         : QStringLiteral("Enabled"));
}

void frm5Chart::temperatureUnitChosen() {
    QLabel* unit = pickerTarget();
    // Only the temperature unit label writes a code; any other target only causes a redraw.
    if (unit == m_lblCH_Type[0]) {
        if (unit->text() == QLatin1String("F")) RAMImage[UnitCell] = FahrenheitCode;
        if (unit->text() == QLatin1String("C")) RAMImage[UnitCell] = CelsiusCode;
    }
    // The redraw converts the live values and levels into the unit just stored; the window's
    // values were read into the image before the picker opened.
    FormUpdate();
    FormUpdateM();
}

bool frm5Chart::eventFilter(QObject* watched, QEvent* event) {
    // Outside simulation, focus changes nothing; every event still goes on to SensorFrame's
    // filter.
    if (watched == m_txbTOLVANActTempAenable && event->type() == QEvent::FocusIn && isSimulated())
        toggleCentralUnitBox();
    return SensorFrame::eventFilter(watched, event);
}

}  // namespace ventora
