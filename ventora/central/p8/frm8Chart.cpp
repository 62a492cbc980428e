// Works on the older builds of the device link, settings-file and
// calibration libraries.
#define VENTORA_LEGACY_BUILD

#include "ventora/central/p8/frm8Chart.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "common/VbVariant.h"
#include "common/clsErrors.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/CellsSnapshot.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/UnitOnLine.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "setstore/ISetFile.h"
#include "trimkit/ISensCalibration.h"
#include "trimkit/voCalProcInputs.h"
#include "trimkit/voCalProcedure.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/LoadedNetworkId.h"
#include "ventora/app/UnitsLeftUnlocked.h"
#include "ventora/app/WindowLayout.h"
#include "ventora/app/frmComSet.h"
#include "ventora/central/p8/P8Exchange.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"
#include "ventora/engine/widgets/frmMsg.h"
#include "ventora/engine/widgets/frmSpanCalNote.h"
#include "ventora/kit/EditingRule.h"
#include "ventora/kit/LabelPickers.h"

namespace ventora {

namespace {

using namespace P8Exchange;

using layout::indexed;
using layout::menuItem;
using layout::named;
using layout::setColours;
using layout::submenu;
using layout::twips;

// The window tells a label that opens the temperature-unit popup by this colour.
QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// The one status text PassesOver lets a poll clear and go on after.
const QString kCancelSelected = QStringLiteral("Cancel was selected");
// The platform whose settings files this window loads.
constexpr uint8_t kPlatform8 = 8;

// The channel boxes: caption, the designed unit caption, the row they sit
// in; boxes 3 and 4 are in the design but never filled.
struct ChannelBox {
    const char* caption;
    const char* unit;
    // The row the box sits in: its top is 120 + slot × 600 twips, so Weight (slot 3) sits at 1920.
    int slot;
};
// clang-format off
constexpr ChannelBox kChannelBoxes[6] = {
    {"TEMP:",        "",    0},
    {"Momentary:",   "%",   1},
    {"8 - hrs TWA:", "ppm", 2},
    {"CH3:",         "",    4},
    {"CH4",          "",    5},
    {"Weight",       "",    3},
};
// clang-format on

// RAM byte 383 carries one bit per alarm row (1 = in alarm) and, in bit 7,
// whether the central unit's own temperature alarm is enabled.
constexpr int32_t kAlarmStateByte = 383;
// Bits 0 to 4 of the same byte are the alarm rows in kAlarmRows order.
constexpr int32_t kTempAlarmEnabledBit = 0x80;

// The row of an alarm level whose unit label shows TEMP's unit.
constexpr size_t kTemperatureUnitRow = 3;

// Prefix 0 or 1 picks one of the two level cells of a row. For example, prefix 1 with row 2 (cell
// 6) gives "eaRegPar1_6".
QString levelKey(int prefix, int row) {
    return QStringLiteral("eaRegPar%1_%2")
        .arg(prefix)
        .arg(kAlarmRows[static_cast<size_t>(row)].cell);
}

// Positions 0 to 3 map to the menu items numbered 1 to 4.
QString displayKey(int position) {
    return QStringLiteral("eaMenuItemMPar%1_0").arg(position + 1);
}

}  // namespace

// Built once on first use; this variant has no weight channel, so its Weight display choice,
// weight box, weight calibration and logger are all left out.
const P8Variant& P8Variant::One() {
    static const P8Variant variant{1, "frm8Chart", false, "CO2 sinle point"};
    return variant;
}

// The variant with the weight channel, which adds the weight box, the weight and logger menus and
// the Weight display choice.
const P8Variant& P8Variant::Two() {
    static const P8Variant variant{2, "frm8_2Chart", true, "CO2"};
    return variant;
}

// m_pickers takes m_editing, so the member order matters. The menus are built before the controls
// and followKit runs last, because it hands the popups and the boxes to the kit.
frm8Chart::frm8Chart(const P8Variant& variant, QWidget* parent)
    : SensorWindow(parent),
      m_variant(variant),
      m_editing(new kit::EditingRule(this)),
      m_pickers(new kit::LabelPickers(this, m_editing)),
      m_actions(this) {
    setObjectName(QLatin1String(variant.windowName));
    // The unit line works through m_sens, which stays null until FormUpdateInit connects.
    setUnitLine(std::make_unique<LinkLine<memlink2::ISensMem>>(m_sens));
    setWindowTitle(CaptionFor(false));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    central->setFixedSize(twips(0, 0, 10740, 6960).size());
    setColours(central, QColor(), panelColour());
    buildMenus();
    buildChannels(central);
    buildAlarmPanel(central);
    buildGeneralPanels(central);
    followKit();
}

// Hands every editable control to the editing rule and the label pickers, and maps each action
// code to its method.
void frm8Chart::followKit() {
    namespace A = ActionCodes;
    // Simulated, the channel boxes take typed values that drive the alarm
    // rows; live they show the unit's.
    for (QLineEdit* box : m_txbCHact) {
        // The channel boxes stay read-only and become editable only when the technician enters one
        // while Simulated is ticked.
        kit::EditingRule::Box rule;
        rule.commit = [this] { editDone(); };
        rule.takesEdits = [this] { return isSimulated(); };
        rule.entered = [box] { box->setReadOnly(false); };
        rule.left = [box] { box->setReadOnly(true); };
        m_editing->follow(box, std::move(rule));
    }
    // A level box is committed through editDone and held to the range its row's cell can store.
    for (size_t r = 0; r < m_txbTolvanLevel.size(); ++r) {
        QLineEdit* box = m_txbTolvanLevel[r];
        m_editing->follow(box, [this] { editDone(); });
        // The range is rebuilt at each check, so it follows the unit labels and the Fahrenheit
        // choice as they are at that moment.
        m_editing->keepInRange(box, [this, r]() -> std::optional<kit::SettingRange> {
            const AlarmRow& row = kAlarmRows[r];
            // A CO2 level is in thousandths of %, whatever its label shows.
            const QString unit =
                row.kind == LevelKind::CO2 ? QStringLiteral("%") : m_lblFTolvanunit[r]->text();
            return levelRange(row.kind,
                              kit::SettingRange::captionOfLabel(QLatin1String(row.caption)), unit)
                .asLevel();
        });
    }
    // Leaving the ID box normalises or restores its text through idBoxLeft; the range only covers
    // what is typed.
    m_editing->follow(m_txbID, [this] { idBoxLeft(); });
    m_editing->keepInRange(m_txbID, [] {
        return std::optional(kit::NetworkIdRange(NetworkIds::LowestOfBothProtocols));
    });

    // All six unit labels get the temperature-unit popup, but it opens only on a yellow label and
    // only once a unit is connected; buildChannels colours label 0 alone yellow.
    for (int i = 0; i < 6; ++i) {
        kit::LabelPickers::Picker picker;
        picker.menu = m_mTempUnit;
        QLabel* label = m_lblCH_Type[static_cast<size_t>(i)];
        // Yellow marks the labels that open it.
        picker.opens = [this, label] { return textColour(label) == yellowColour() && m_sens; };
        // The values are stored before the unit changes, so the refresh
        // converts them rather than reinterprets them.
        picker.beforeOpen = [this] { return readControls(); };
        m_pickers->add(label, std::move(picker));
    }
    // The display-sequence labels pick from the display choices, and the hidden second panel picks
    // from the channel list.
    for (QLabel* label : m_lblDisplayMode) m_pickers->add(label, m_mDisplayModes);
    for (QLabel* label : m_lblDisp) m_pickers->add(label, m_mChannels);
    for (QMenu* menu : {m_mDisplayModes, m_mChannels})
        for (QAction* item : menu->actions()) m_pickers->captionItem(item);

    // These codes run in either variant.
    m_actions.add(A::ReadFromSensor, [this] { ActionSensorRead(); });
    m_actions.add(A::RefreshUnits, [this] { ActionFormUpdate(); });
    m_actions.add(A::SendToSensor, [this] { ActionSensorWrite(); });
    m_actions.add(A::LoadSettings, [this] { ActionSettingsLoad(); });
    m_actions.add(A::SaveSettings, [this] { ActionSettingsSave(); });
    m_actions.add(A::CalTemperature, [this] { ActionCalTempZero(); });
    m_actions.add(A::CalCO2Zero, [this] { ActionCalCO2Zero(0); });
    m_actions.add(A::CalCO2FreshAir, [this] { ActionCalCO2Zero(1); });
    m_actions.add(A::CalCO2OtherGas, [this] { ActionCalCO2Zero(2); });
    m_actions.add(A::CalCO2Span, [this] { ActionCalCO2span(); });
    m_actions.add(A::TWAReset, [this] { ActionTWAReset(); });
    // The weight channel's codes run in variant 2 only.
    const std::pair<int, kit::ActionTable::Method> weightCodes[] = {
        {A::CalWeightEmpty, [this] { ActionCalWeightE(); }},
        {A::CalWeightFull, [this] { ActionCalWeightF(); }},
        {A::LoggerExport, [this] { ActionLoggerGetData(); }},
        {A::LoggerClockCheck, [this] { ActionLoggerCheckTime(); }},
        {A::LoggerClockSet, [this] { ActionLoggerSetTime(); }},
        {A::LoggerReset, [this] { ActionLoggerReset(); }},
    };
    // Each weight or logger code runs only when its predicate finds the variant has a weight
    // channel.
    for (const auto& [code, method] : weightCodes)
        m_actions.add(code, method, [this] { return m_variant.weight; });
}

// The kit objects are deleted first, while the controls they follow still exist.
frm8Chart::~frm8Chart() {
    delete m_editing;
    delete m_pickers;
    // Focus changes while QObject deletes the controls must not reach the
    // handlers.
    for (QObject* child : findChildren<QWidget*>()) child->removeEventFilter(this);
    // The calibration library keeps its sensor library-wide.
    if (m_cal) m_cal->setSensor(nullptr);
}

// Menus and buttons post their action code; the codes marked so show the
// wait window first.
void frm8Chart::post(int code, bool pleaseWait) {
    // The action table queues the code; pleaseWait shows the wait window before the action runs.
    m_actions.post(code, pleaseWait);
}

// Actions with ActionCodes::None get no connection here, and their callers connect their own
// handlers.
QAction* frm8Chart::poster(QMenu* menu, const char* name, const QString& caption, int code,
                           bool pleaseWait) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (code != ActionCodes::None)
        connect(a, &QAction::triggered, this, [this, code, pleaseWait] { post(code, pleaseWait); });
    return a;
}

void frm8Chart::buildMenus() {
    namespace A = ActionCodes;
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    poster(file, "mLoadsettings", QStringLiteral("Load settings"), A::LoadSettings, true);
    poster(file, "mSavesettings", QStringLiteral("Save settings"), A::SaveSettings, true);
    file->addSeparator();
    poster(file, "options", QStringLiteral("Tuvo options"), A::None, false);
    QAction* comSet =
        poster(file, "mComSet", QStringLiteral("Show communication setup dialog when Tuvo starts."),
               A::None, false);
    // It is checkable, so comSetClicked reads the state the click has already flipped to.
    comSet->setCheckable(true);
    connect(comSet, &QAction::triggered, this, [this] { comSetClicked(); });
    file->addSeparator();
    connect(poster(file, "mExit", QStringLiteral("Exit"), A::None, false), &QAction::triggered,
            this, [this] {
                // A running action goes on to its end with its own wait text,
                // and the window closes after it, as with the close box.
                if (ActionRunning()) return RequestCloseSensorForm();
                // The cancel text is set before Close is posted, for the Close action.
                StatusText = CancelText();
                // Otherwise Exit posts Close with the wait window, as the Close button does.
                post(A::Close, true);
            });

    QMenu* sensor = bar->addMenu(QStringLiteral("Sensor"));
    sensor->setObjectName(QStringLiteral("M0"));
    poster(sensor, "mReadfromsensor", QStringLiteral("Read from sensor"), A::ReadFromSensor, true);
    poster(sensor, "mSendtosensor", QStringLiteral("Send to sensor"), A::SendToSensor, true);
    QMenu* calibrate = submenu(sensor, "mCalibrate", QStringLiteral("Calibrate"));
    poster(calibrate, "CalTemp", QStringLiteral("Temp"), A::CalTemperature, false);
    QMenu* co2 = submenu(calibrate, "mCalCO2", QLatin1String(m_variant.co2MenuCaption));
    poster(co2, "mCalCO2Zero", QStringLiteral("Zero"), A::CalCO2Zero, true);
    poster(co2, "mCalCO2Background", QStringLiteral("Fresh air"), A::CalCO2FreshAir, true);
    poster(co2, "mCalCO2Other", QStringLiteral("Other"), A::CalCO2OtherGas, true);
    poster(calibrate, "mCalCO2span", QStringLiteral("CO2 span"), A::CalCO2Span, false);
    // Weight calibration, like the logger below, exists only in the weight variant; the matching
    // codes are refused anyway by their predicates.
    if (m_variant.weight) {
        QMenu* weight = submenu(calibrate, "mCalWeight", QStringLiteral("Weight"));
        poster(weight, "mCalWeightEmpty", QStringLiteral("Weight empty"), A::CalWeightEmpty, true);
        poster(weight, "mCalWeightFull", QStringLiteral("Weight full"), A::CalWeightFull, true);
    }
    poster(sensor, "mTWAreset", QStringLiteral("TWA reset"), A::TWAReset, true);
    if (m_variant.weight) {
        QMenu* logger = submenu(sensor, "mLogger", QStringLiteral("Logger"));
        poster(logger, "mLoggerExp", QStringLiteral("Export to txt file"), A::LoggerExport, false);
        poster(logger, "mLoggerCheckT", QStringLiteral("Check time"), A::LoggerClockCheck, false);
        poster(logger, "mLoggerSetT", QStringLiteral("Set time"), A::LoggerClockSet, false);
        poster(logger, "mLoggerReset", QStringLiteral("Reset"), A::LoggerReset, false);
    }
    QAction* help = bar->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mHelp"));
    connect(help, &QAction::triggered, this, [this] { helpClicked(); });

    // Popups only.
    m_mTempUnit = new QMenu(QStringLiteral("TempUnit"), this);
    // These popups belong to no menu bar and are opened only by the label pickers.
    m_mTempUnit->setObjectName(QStringLiteral("mTempUnit"));
    connect(poster(m_mTempUnit, "mTempUnitCelsius", QStringLiteral("Celsius"), A::None, false),
            &QAction::triggered, this, [this] { temperatureUnitChosen(false); });
    connect(poster(m_mTempUnit, "mTempUnitFarenheit", QStringLiteral("Farenheit"), A::None, false),
            &QAction::triggered, this, [this] { temperatureUnitChosen(true); });
    m_mChannels = new QMenu(QStringLiteral("Channels"), this);
    m_mChannels->setObjectName(QStringLiteral("mChannels"));
    // The channel items post nothing; picking one only relabels the hidden panel.
    for (int i = 0; i < 6; ++i) {
        QAction* a = m_mChannels->addAction(QStringLiteral("CH%1").arg(i));
        a->setObjectName(indexed("mCHannel", i));
    }
    m_mDisplayModes = new QMenu(QStringLiteral("DisplayModes"), this);
    m_mDisplayModes->setObjectName(QStringLiteral("mDisplayModes"));
    // The items follow DisplayCodes, so Weight appears only in the weight variant.
    for (int code : DisplayCodes(m_variant.weight)) {
        QAction* a = m_mDisplayModes->addAction(DisplayCaption(code, m_variant.weight));
        a->setObjectName(indexed("mDisplayMode", code));
    }
}

void frm8Chart::buildChannels(QWidget* central) {
    for (int i = 0; i < 6; ++i) {
        const ChannelBox& box = kChannelBoxes[i];
        // The rows are 600 twips apart, starting at 120.
        const int top = 120 + box.slot * 600;
        auto* name =
            named(new QLabel(QLatin1String(box.caption), central), indexed("lblCH_Name", i));
        name->setGeometry(twips(120, top + 60, 1440, 300));
        setColours(name, Qt::white, QColor());
        auto* value = named(new QLineEdit(central), indexed("txbCHact", i));
        value->setGeometry(twips(1620, top, 1200, 420));
        value->setReadOnly(true);
        setColours(value, okColour(), panelColour());
        auto* unit = named(new QLabel(QLatin1String(box.unit), central), indexed("lblCH_Type", i));
        unit->setGeometry(twips(2880, top + 60, 720, 300));
        // Yellow marks the label that opens the temperature-unit popup.
        setColours(unit, i == 0 ? yellowColour() : QColor(Qt::white), QColor());
        // Boxes 0 to 2 always show, box 5 (Weight) only with a weight channel, and boxes 3 and 4
        // never.
        const bool shown = i < 3 || (i == 5 && m_variant.weight);
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(value),
                           static_cast<QWidget*>(unit)})
            w->setVisible(shown);
        // The arrays are indexed by box number, not by row, so index 5 holds Weight although it
        // sits in row 3.
        m_txbCHact[static_cast<size_t>(i)] = value;
        m_lblCH_Type[static_cast<size_t>(i)] = unit;
    }
}

void frm8Chart::buildAlarmPanel(QWidget* central) {
    auto header = [central](const char* caption, int left, int width) {
        auto* l = new QLabel(QLatin1String(caption), central);
        l->setGeometry(twips(left, 120, width, 300));
        setColours(l, Qt::white, QColor());
    };
    header("RELAY 1", 7320, 900);
    header("RELAY 2", 8220, 900);
    header("STATUS", 9240, 1020);
    for (int r = 0; r < 5; ++r) {
        const size_t row = static_cast<size_t>(r);
        // The alarm rows are 480 twips apart, starting at 480.
        const int top = 480 + r * 480;
        auto* caption = named(new QLabel(QLatin1String(kAlarmRows[row].caption), central),
                              indexed("lblTolvanName", r));
        caption->setGeometry(twips(3900, top + 60, 1980, 300));
        setColours(caption, Qt::white, QColor());
        auto* level = named(new QLineEdit(central), indexed("txbTolvanLevel", r));
        level->setGeometry(twips(5940, top, 900, 390));
        setColours(level, yellowColour(), panelColour());
        auto* unit = named(new QLabel(central), indexed("lblFTolvanunit", r));
        unit->setGeometry(twips(6900, top + 60, 420, 300));
        setColours(unit, Qt::white, QColor());
        auto* status = named(new QLineEdit(central), indexed("txbStatus", r));
        status->setGeometry(twips(9240, top, 1020, 390));
        status->setReadOnly(true);
        status->setAlignment(Qt::AlignCenter);
        setColours(status, Qt::black, idleStatusColour());
        m_txbTolvanLevel[row] = level;
        m_lblFTolvanunit[row] = unit;
        m_txbStatus[row] = status;
    }
    // Relay box j lines up with alarm row j. Box 5, at 2880, is the hidden box that stands for the
    // lowest slot's fixed code.
    for (int relay = 1; relay <= 2; ++relay) {
        auto& boxes = relay == 1 ? m_cbxTolvanrelay : m_cbxTolvanrelay2;
        for (int j = 0; j < kRelayBoxes; ++j) {
            auto* box = named(new QCheckBox(central),
                              indexed(relay == 1 ? "cbxTolvanrelay" : "cbxTolvanrelay2", j));
            box->setGeometry(twips(relay == 1 ? 7560 : 8460, 480 + j * 480 + 45, 300, 300));
            box->setVisible(j != kHiddenRelayBox);
            // Qt emits clicked only for a click, not for setChecked, so FormUpdate can tick boxes
            // without running the three-row check.
            connect(box, &QCheckBox::clicked, this,
                    [this, relay, j] { relayBoxClicked(relay, j); });
            boxes[static_cast<size_t>(j)] = box;
        }
    }
    auto* tempLabel = new QLabel(QStringLiteral("Temp alarm on central unit:"), central);
    tempLabel->setGeometry(twips(3900, 3000, 2700, 300));
    setColours(tempLabel, Qt::white, QColor());
    m_txbTOLVANActTempAenable =
        named(new QLineEdit(central), QStringLiteral("txbTOLVANActTempAenable"));
    m_txbTOLVANActTempAenable->setGeometry(twips(6660, 2940, 1320, 390));
    m_txbTOLVANActTempAenable->setReadOnly(true);
    setColours(m_txbTOLVANActTempAenable, okColour(), panelColour());
    // The filter flips this read-only box's text on focus while Simulated is ticked (see
    // eventFilter).
    m_txbTOLVANActTempAenable->installEventFilter(this);
    m_cbxTWAonP0 =
        named(new QCheckBox(QStringLiteral("TWA on P0"), central), QStringLiteral("cbxTWAonP0"));
    m_cbxTWAonP0->setGeometry(twips(8220, 2940, 2040, 390));
    setColours(m_cbxTWAonP0, Qt::white, QColor());
    // The filter commits the box's state once a mouse release is over.
    m_cbxTWAonP0->installEventFilter(this);
}

void frm8Chart::buildGeneralPanels(QWidget* central) {
    auto label = [central](const char* caption, int left, int top, int width) {
        auto* l = new QLabel(QLatin1String(caption), central);
        l->setGeometry(twips(left, top, width, 300));
        setColours(l, Qt::white, QColor());
        return l;
    };
    label("ID:", 120, 3780, 600);
    m_txbID = named(new QLineEdit(central), QStringLiteral("txbID"));
    m_txbID->setGeometry(twips(720, 3720, 900, 390));
    setColours(m_txbID, yellowColour(), panelColour());
    label("SN:", 1800, 3780, 480);
    m_txbSN = named(new QLineEdit(central), QStringLiteral("txbSN"));
    m_txbSN->setGeometry(twips(2280, 3720, 1440, 390));
    m_txbSN->setReadOnly(true);
    setColours(m_txbSN, okColour(), panelColour());

    label("Display sequence:", 3900, 3660, 2400);
    for (int i = 0; i < 4; ++i) {
        auto* l = named(new QLabel(central), indexed("lblDisplayMode", i));
        l->setGeometry(twips(4140, 3990 + i * 330, 1800, 300));
        setColours(l, yellowColour(), QColor());
        m_lblDisplayMode[static_cast<size_t>(i)] = l;
    }
    // The second display panel of the design: relabelled through its popup,
    // never read or written, so it is not shown.
    const char* dispCaptions[4] = {"Temp", "CO2", "O2", "O2"};
    // The second display panel's title and labels are created hidden, so nothing the technician
    // sees depends on them.
    auto* dispTitle = label("Display  seq.", 6600, 3660, 1800);
    dispTitle->hide();
    for (int i = 0; i < 4; ++i) {
        auto* l = named(new QLabel(QLatin1String(dispCaptions[i]), central), indexed("lblDisp", i));
        l->setGeometry(twips(6840, 3990 + i * 330, 1800, 300));
        setColours(l, yellowColour(), QColor());
        l->hide();
        m_lblDisp[static_cast<size_t>(i)] = l;
    }

    m_cbxSimulated =
        named(new QCheckBox(QStringLiteral("Simulated"), central), QStringLiteral("cbxSimulated"));
    m_cbxSimulated->setGeometry(twips(120, 6360, 1440, 390));
    setColours(m_cbxSimulated, Qt::white, QColor());
    // Every change of Simulated, whether from the technician or from code, runs SimMode.
    connect(m_cbxSimulated, &QCheckBox::toggled, this, [this](bool on) { SimMode(on); });
    m_btnReadFromSensor = named(new QPushButton(QStringLiteral("Read from sensor"), central),
                                QStringLiteral("btnReadFromSensor"));
    m_btnReadFromSensor->setGeometry(twips(3900, 6300, 1800, 480));
    // The buttons post the same codes as the Sensor menu.
    connect(m_btnReadFromSensor, &QPushButton::clicked, this,
            [this] { post(ActionCodes::ReadFromSensor, true); });
    m_btnSendToSensor = named(new QPushButton(QStringLiteral("Send to sensor"), central),
                              QStringLiteral("btnSendToSensor"));
    m_btnSendToSensor->setGeometry(twips(5880, 6300, 1800, 480));
    connect(m_btnSendToSensor, &QPushButton::clicked, this,
            [this] { post(ActionCodes::SendToSensor, true); });
    m_Command1 =
        named(new QPushButton(QStringLiteral("Close"), central), QStringLiteral("Command1"));
    m_Command1->setGeometry(twips(8820, 6300, 1800, 480));
    // Close posts the Close action with the wait window.
    connect(m_Command1, &QPushButton::clicked, this, [this] { post(ActionCodes::Close, true); });
}

// Raises objectNotSet before the first connection. force is passed to the node's Value, and
// FormUpdate passes true for a forced refresh that takes cells from the unit.
int32_t frm8Chart::cell(const QString& key, bool force) {
    if (!m_sens) throw VbError::objectNotSet();
    QString parent;
    return m_sens->ArrayLevel()->GetNode(key, parent)->Value(force);
}

// Writes the value into the image with setValue's second argument false; the sensor gets it only
// when ActionSensorWrite sends the image.
void frm8Chart::setCell(const QString& key, int32_t value) {
    if (!m_sens) throw VbError::objectNotSet();
    QString parent;
    m_sens->ArrayLevel()->GetNode(key, parent)->setValue(value, false);
}

// An error from closing is swallowed, so this can run from error paths and AfterAction without
// raising.
void frm8Chart::closePort() {
    if (!m_sens) return;
    try {
        m_sens->ClosePort(m_sens->ComPort());
    } catch (const VbError&) {
        // A port that cannot be closed is reported by the next transfer.
    }
}

// TEMP's unit label (box 0) decides the unit used for every temperature conversion and level
// range.
bool frm8Chart::fahrenheit() const {
    return IsFahrenheit(m_lblCH_Type[0]->text());
}

// Any error sets StatusText and returns false. Because m_sens has already been reset, a failed
// Connect leaves the window with no unit.
bool frm8Chart::FormUpdateInit() {
    try {
        frmComSet* dialog = startDialog();
        if (!dialog) throw VbError::objectNotSet();
        const int16_t port = dialog->comPortNumber();
        const int16_t id = dialog->libraryDeviceId();
        // Nothing may keep pointing at the connection object that goes.
        if (m_cal) m_cal->setSensor(nullptr);
        if (m_file) m_file->setSensor(nullptr);
        m_cal.reset();
        m_file.reset();
        m_sens.reset();
        auto sens = std::make_unique<memlink2::ISensMem>();
        // Protocol 1 from the dialog means Modbus; any other value means the own protocol.
        sens->setProtokoll(dialog->protocol() == 1 ? memlink2::voMB : memlink2::voVO);
        sens->Connect(port, id, 0, 0);
        connect(sens.get(), &memlink2::ISensMem::Action, this, &frm8Chart::onSensAction);
        connect(sens.get(), &memlink2::ISensMem::Progress, this, &frm8Chart::onSensProgress);
        // m_sens is set only after Connect succeeds, and the calibration and file objects are
        // attached to the new connection afterwards.
        m_sens = std::move(sens);
        m_cal = std::make_unique<trimkit2::ISensCalibration>();
        m_cal->setSensor(m_sens.get());
        m_file = std::make_unique<setstore2::ISetFile>();
        m_file->setSensor(m_sens.get());
        connect(m_file.get(), &setstore2::ISetFile::Action, this, &frm8Chart::onFileAction);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frm8Chart::FormUpdate(bool Force) {
    // The first refresh is always forced, so the window starts from what the unit holds.
    if (!m_firstUpdateDone) Force = true;
    m_firstUpdateDone = true;
    try {
        // A code the display has no choice for shows as an empty position
        // rather than hiding every setting after it.
        for (int p = 0; p < 4; ++p)
            m_lblDisplayMode[static_cast<size_t>(p)]->setText(
                DisplayCaption(cell(displayKey(p), Force), m_variant.weight));
        // These lines, like every cell below, raise objectNotSet while m_sens is null, and the
        // catch turns that into the status text.
        m_txbSN->setText(m_sens->SerialLabel(Force));
        m_txbID->setText(QString::number(cell(QStringLiteral("eaSensorID_0"), Force)));
        // Kept so that idBoxLeft can restore this text when an invalid ID is typed.
        m_idBeforeEdit = m_txbID->text();

        const auto objects = m_sens->ObjectLevel();
        // Channels 4, 5 and 8 give the unit captions of TEMP, momentary CO2 and TWA, in box order
        // 0 to 2.
        const int16_t unitChannels[3] = {4, 5, 8};
        // The captions come from the image: a forced refresh takes the unit
        // cells from the unit first, as every other cell it shows, or
        // another unit behind the same port would be shown and sent in the
        // units of the one before.
        if (Force)
            for (const int16_t channel : unitChannels)
                cell(QStringLiteral("eaCaseChannelUnit_%1").arg(channel), true);
        // Box 0's caption set here is what fahrenheit() reads below.
        for (size_t i = 0; i < 3; ++i)
            m_lblCH_Type[i]->setText(objects->GetChanUnit(unitChannels[i]));
        for (size_t r = 0; r < kAlarmRows.size(); ++r)
            m_lblFTolvanunit[r]->setText(
                objects->GetChanUnit(static_cast<int16_t>(kAlarmRows[r].unitChannel)));

        // Read after the unit labels are set, so the levels are shown in the unit just shown.
        const bool f = fahrenheit();
        for (int r = 0; r < 5; ++r)
            m_txbTolvanLevel[static_cast<size_t>(r)]->setText(NumberText(LevelShown(
                kAlarmRows[static_cast<size_t>(r)].kind, cell(levelKey(0, r), Force), f)));

        // Any value other than momentary ticks the box, as P0CellToSend reads it back.
        m_cbxTWAonP0->setChecked(cell(QStringLiteral("eaState0Alg_25"), Force) != kP0Momentary);

        for (int relay = 1; relay <= 2; ++relay) {
            auto& boxes = relay == 1 ? m_cbxTolvanrelay : m_cbxTolvanrelay2;
            // All six boxes are cleared first, so a box left ticked by an earlier unit does not
            // survive.
            for (QCheckBox* b : boxes) b->setChecked(false);
            // The relay words sit in eaCountPar_10 and eaCountPar_11.
            const int32_t word =
                cell(QStringLiteral("eaCountPar_%1").arg(relay == 1 ? 10 : 11), Force);
            // Slot codes no row uses tick nothing: the word still reads.
            for (int box : BoxesOfRelayWord(word))
                boxes[static_cast<size_t>(box)]->setChecked(true);
        }
        // Only a forced refresh touches the port, so it is the only one that closes it; a failure
        // closes it either way.
        if (Force) closePort();
        return true;
    } catch (const VbError& e) {
        closePort();
        StatusText = e.text();
        return false;
    }
}

// The first read is outside the try, so its error reaches ActionSensorReadM.
bool frm8Chart::FormUpdateM(bool Force) {
    // A unit that does not answer this first read is the caller's to report.
    const int32_t temperature = cell(QStringLiteral("raChan_4"), Force);
    try {
        auto signedCell = [&](const char* key) {
            return Common::ToSigned16(static_cast<float>(cell(QLatin1String(key), Force)));
        };
        // Every value is read before any is shown: what the unit turned out
        // not to be the window's shows nothing.
        const auto co2 = signedCell("raChan_5");
        const auto twa = signedCell("raChan_8");
        // Without a weight channel the weight cell is not read at all.
        const auto weight = m_variant.weight ? signedCell("raChan_11") : decltype(twa){};
        const auto image = m_sens->AdressLevel();
        // The alarm byte is read from RAM, not from the EEPROM image that the settings use.
        const int32_t alarms = image->Value(kAlarmStateByte, 1, memlink2::voRAM, Force, 0,
                                            memlink2::voLSByteAtHighAdress);
        // When the poll did not find the window's own unit, it counts as done and nothing is
        // shown.
        if (!PollFoundOwnUnit()) return true;
        m_txbCHact[0]->setText(NumberText(TemperatureShown(temperature, fahrenheit())));
        // The CO2 channel is in thousandths and is shown divided by 1000; TWA and weight show as
        // read.
        m_txbCHact[1]->setText(NumberText(co2 / 1000.0));
        m_txbCHact[2]->setText(NumberText(twa));
        if (m_variant.weight) m_txbCHact[5]->setText(NumberText(weight));
        // Bit r of the alarm byte drives row r's status box.
        for (int r = 0; r < 5; ++r) showAlarm(r, (alarms & (1 << r)) != 0);
        m_txbTOLVANActTempAenable->setText((alarms & kTempAlarmEnabledBit) != 0
                                               ? QStringLiteral("Enabled")
                                               : QStringLiteral("Disabled"));
        // The colour follows the new text, with false for live mode.
        setColours(m_txbTOLVANActTempAenable,
                   layout::tempAlarmStateColour(m_txbTOLVANActTempAenable->text(), false),
                   panelColour());
        return true;
    } catch (const VbError& e) {
        // A poll stopped for the closing says nothing.
        if (e.number() == MemlinkError::Cancel) return false;
        {
            // The lock a failed write promised goes out while it is open.
            const LockWhileAsked lock(*this);
            // Any other failure shows the no-sensor message.
            Dialogs::current().messageBox(QString::fromLatin1(CommandLoop::NoSensorText),
                                          Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                          UserSettings::applicationName());
        }
        // The window is then put into simulation, and SimMode runs through the toggled signal.
        m_cbxSimulated->setChecked(true);
        return false;
    }
}

void frm8Chart::showAlarm(int row, bool alarm) {
    QLineEdit* status = m_txbStatus[static_cast<size_t>(row)];
    status->setText(alarm ? QStringLiteral("ALARM") : QStringLiteral("OK"));
    setColours(status, Qt::black, alarm ? alarmColour() : okColour());
}

// This writes every control into the image, not to the unit. If acceptTyped refuses, nothing is
// written and the result is false. A level that no cell can hold raises the overflow error out of
// this method, after the cells before it have already been written.
bool frm8Chart::FormRead() {
    // A level still being typed (a menu, a save or the closing reads the
    // boxes while one may still be edited) is held to its range first.
    if (!m_editing->acceptTyped()) return false;
    // A cell whose control still shows what the cell gave it goes back as
    // the unit holds it: an erased or half-written unit keeps what the
    // technician did not change.
    const bool f = fahrenheit();
    const QString unitKey = QStringLiteral("eaCaseChannelUnit_4");
    // The unit cell is written before the levels, and the levels are converted with the same f.
    setCell(unitKey, UnitCellToSend(f, cell(unitKey, false)));
    // A position whose caption matches no choice, such as one emptied by an unknown code, leaves
    // its cell as it is.
    for (int p = 0; p < 4; ++p)
        if (auto code =
                DisplayCode(m_lblDisplayMode[static_cast<size_t>(p)]->text(), m_variant.weight))
            setCell(displayKey(p), *code);
    const QString idKey = QStringLiteral("eaSensorID_0");
    // An ID text that NetworkId refuses leaves the ID cell as it is.
    if (auto id = IdCellToSend(m_txbID->text(), cell(idKey, false))) setCell(idKey, *id);
    // Each level goes into both eaRegPar0 and eaRegPar1 of its row.
    for (int r = 0; r < 5; ++r) {
        const int32_t raw =
            LevelRaw(kAlarmRows[static_cast<size_t>(r)].kind,
                     Common::ParseNumber(m_txbTolvanLevel[static_cast<size_t>(r)]->text()), f);
        setCell(levelKey(0, r), raw);
        setCell(levelKey(1, r), raw);
    }
    const QString p0Key = QStringLiteral("eaState0Alg_25");
    setCell(p0Key, P0CellToSend(m_cbxTWAonP0->isChecked(), cell(p0Key, false)));
    for (int relay = 1; relay <= 2; ++relay) {
        const auto& boxes = relay == 1 ? m_cbxTolvanrelay : m_cbxTolvanrelay2;
        std::array<bool, 5> ticked{};
        for (size_t r = 0; r < ticked.size(); ++r) ticked[r] = boxes[r]->isChecked();
        const QString key = QStringLiteral("eaCountPar_%1").arg(relay == 1 ? 10 : 11);
        // The relay word is rebuilt only when the boxes differ from what the held word ticks.
        setCell(key, RelayCellToSend(ticked, cell(key, false)));
    }
    return true;
}

// Compares the typed channel values with the typed levels and shows each result in its row's
// status box. Row 2 is not evaluated here.
void frm8Chart::Simulate() {
    auto number = [](const QLineEdit* box) { return Common::ParseNumber(box->text()); };
    auto level = [&](int row) { return number(m_txbTolvanLevel[static_cast<size_t>(row)]); };
    const float temperature = number(m_txbCHact[0]);
    // Row 0 is compared with the TWA box when TWA on P0 is ticked, and with the momentary box
    // otherwise.
    const float row0Value = number(m_txbCHact[m_cbxTWAonP0->isChecked() ? 2 : 1]);
    showAlarm(0, SimulatedAlarm(level(0), row0Value, false));
    showAlarm(1, SimulatedAlarm(level(1), number(m_txbCHact[1]), false));
    // The low temperature limit alarms at or below its level, the high one at or above.
    showAlarm(3, SimulatedAlarm(level(3), temperature, true));
    showAlarm(4, SimulatedAlarm(level(4), temperature, false));
}

void frm8Chart::SimMode(bool SimOn) {
    // Setting the check box below calls back here when its value changes.
    m_cbxSimulated->setChecked(SimOn);
    // Going live leaves the cancel text, and the next Poll takes its turn to clear it.
    if (!SimOn) StatusText = CancelText();
    // Only boxes 0 to 3 are recoloured; box 5 (Weight) keeps its colour.
    for (size_t i = 0; i < 4; ++i)
        setColours(m_txbCHact[i], SimOn ? yellowColour() : okColour(), panelColour());
    setColours(m_txbTOLVANActTempAenable,
               layout::tempAlarmStateColour(m_txbTOLVANActTempAenable->text(), SimOn),
               panelColour());
    ShowModeCommands(SimOn);
    // A TWA reset needs a live unit, so it is disabled while simulating.
    if (QAction* twaReset = findChild<QAction*>(QStringLiteral("mTWAreset")))
        twaReset->setEnabled(!SimOn);
}

void frm8Chart::RunActionMethod(int code) {
    m_actions.run(code);
}

WriteCount frm8Chart::WritesSent() {
    return written();
}

UnlockedUnits::State frm8Chart::UnitLockState() {
    // Without a connection, the unit counts as locked.
    return m_sens ? m_sens->EEPROMUnlockState() : UnlockedUnits::State::Locked;
}

void frm8Chart::StopPoll() {
    SensorWindow::StopPoll();
    // The base stop runs first, and then any transfer in progress is cancelled.
    if (m_sens) m_sens->Cancel();
}

// Returns true to keep polling. It returns false, with the port closed and StatusText kept, when a
// read failed with any text other than the cancel text or the one PassesOver accepts.
bool frm8Chart::Poll() {
    // A pending status text (the "Avbryt" of going live) takes this poll's
    // turn; the unit is asked again at the next period.
    if (!StatusText.isEmpty()) {
        StatusText.clear();
        return true;
    }
    // ActionSensorReadM returns true whenever FormUpdateM did not raise, including when
    // FormUpdateM returned false after the no-sensor message.
    if (ActionSensorReadM()) return true;
    if (StatusText.isEmpty() || StatusText == CancelText() || PassesOver(StatusText)) {
        StatusText.clear();
        return true;
    }
    closePort();
    return false;
}

bool frm8Chart::PassesOver(const QString& status) const {
    return status == kCancelSelected;
}

void frm8Chart::AfterAction() {
    // Runs after every action: the port is closed, the cancel flag is cleared and any pending
    // cancel request is dropped.
    closePort();
    CancelFlag = false;
    m_cancel.reset();
}

bool frm8Chart::ActionSensorRead() {
    Common::ShowMessage(QStringLiteral("Reading from sensor"), false, this, false, true, true);
    // What the window holds stays unless the whole read came from its unit.
    const ImagesSnapshot images;
    std::optional<memlink2::CellsSnapshot> cells;
    // The address image is snapshotted only when a unit is connected.
    if (m_sens) cells.emplace(*m_sens->AdressLevel());
    // Simulated is ticked while the images are cleared and unticked after, so the window comes
    // back through SimMode(false) in live mode.
    m_cbxSimulated->setChecked(true);
    ClearImages(static_cast<uint8_t>(SingleSensorID));
    m_cbxSimulated->setChecked(false);
    // A failed read that met no other unit ends here.
    if (!FormUpdate(true) && !ReadsMetAnotherUnit()) return false;
    if (ReadCameFromOwnUnit(ReadFor::Read)) return true;
    // The read did not come from the window's unit, so the images and cells taken before it are
    // put back.
    images.restore();
    if (cells) cells->restore(*m_sens->AdressLevel());
    // The boxes were filled as the cells were read: they show again what
    // the window holds, from its image.
    const QString notKept = std::exchange(StatusText, QString());
    FormUpdate(false);
    StatusText = notKept;
    return false;
}

bool frm8Chart::ActionFormUpdate() {
    return FormUpdate(false);
}

bool frm8Chart::ActionSensorWrite() {
    // A level still in its box (the menu leaves the focus there) is held to
    // its range as its commit would.
    if (!m_editing->acceptTyped()) return false;
    try {
        Common::ShowMessage(QStringLiteral("Sending to sensor"), false, this, false, true, true);
        // The controls go into the image first; WriteToSensor then sends it to the unit's EEPROM.
        FormRead();
        if (!m_sens) throw VbError::objectNotSet();
        m_sens->AdressLevel()->WriteToSensor(0, 0, memlink2::voEEPROM,
                                             memlink2::voAutoWriteToSensor);
        closePort();
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frm8Chart::ActionSettingsLoad() {
    try {
        Common::ShowMessage(QStringLiteral("Loading settings"), true, this, false, true, true);
        if (!m_file) throw VbError::objectNotSet();
        // The file is chosen first, and its platform is checked against 8 before anything is
        // loaded.
        m_file->SelectFile(QString(), setstore2::voFileBoxOpen, QString());
        // The older library knows no M7310 and would call its file an unknown
        // product: the file's device is named instead.
        if (const auto refusal = SettingsFileRefusal(m_file->FileName(), kPlatform8))
            throw VbError(0, *refusal);
        m_file->LoadFile(setstore2::voLoadMasked, setstore2::voUseFileLock,
                         setstore2::voUseFileWarning, false);
        if (m_sens) {
            const frmComSet* dialog = startDialog();
            // The unit's network ID is kept according to whether the start dialog is in network
            // mode.
            KeepUnitsNetworkId(*m_sens, dialog && dialog->networkMode());
        }
        // The refresh shows the loaded image without reading the unit.
        return FormUpdate(false);
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frm8Chart::ActionSettingsSave() {
    try {
        if (!m_sens || !m_file) throw VbError::objectNotSet();
        // The marks, the window's values and what the save reads stay only
        // when the read came from the window's unit.
        const memlink2::CellsSnapshot before(*m_sens->AdressLevel());
        // Byte cells get mask 255 and word cells get -1, so the file keeps the settings this
        // window edits.
        QString parent;
        auto mark = [&](const QString& key, int32_t mask) {
            m_sens->ArrayLevel()->GetNode(key, parent)->setMask(mask);
        };
        mark(QStringLiteral("eaCaseChannelUnit_4"), 255);
        for (int p = 0; p < 4; ++p) mark(displayKey(p), 255);
        mark(QStringLiteral("eaSensorID_0"), 255);
        for (int r = 0; r < 5; ++r) mark(levelKey(0, r), -1);
        mark(QStringLiteral("eaCountPar_10"), -1);
        mark(QStringLiteral("eaCountPar_11"), -1);
        Common::ShowMessage(QStringLiteral("Saving settings"), true, this, false, true, true);
        // The controls go into the image before the file dialog, so a refused level stops the save
        // before any file is chosen.
        if (!FormRead()) return false;
        m_file->SelectFile(QString(), setstore2::voFileBoxSave, QString());
        try {
            // The EEPROM is read before saving. A failed read that met another unit is still
            // judged by ReadCameFromOwnUnit, which then puts back the snapshot.
            m_sens->AdressLevel()->ReadFromSensor(0, 0, memlink2::voEEPROM,
                                                  memlink2::voAutoReadFromSensor);
        } catch (const VbError&) {
            if (!ReadsMetAnotherUnit()) throw;
        }
        if (!ReadCameFromOwnUnit(ReadFor::Save)) {
            before.restore(*m_sens->AdressLevel());
            return false;
        }
        // Named as the older windows name theirs, so that the start dialog
        // lists it.
        SaveAsSettingsFile(*m_file, setstore2::voSaveWithMask);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

// The range is given as the cell words at both ends, shown through LevelShown. For TEMP in Celsius
// that is 0x8000 → -327.68 up to 0x7FFF → 327.67; for CO2 it is 0 up to 65.535.
kit::SettingRange frm8Chart::levelRange(LevelKind kind, const QString& caption,
                                        const QString& unit) const {
    const bool f = fahrenheit();
    const LevelWords ends = LevelEnds(kind);
    return kit::SettingRange::ofCell(
        caption, unit, ends.lowest, ends.highest, [kind, f](double raw) {
            return NumberText(LevelShown(kind, static_cast<int32_t>(raw), f));
        });
}

kit::SettingRange frm8Chart::gasRange(const QString& caption) {
    if (!m_sens) throw VbError::objectNotSet();
    const QString unit = QStringLiteral("%");
    const kit::SettingRange cells = levelRange(LevelKind::CO2, caption, unit).asLevel();
    // A gas past the table stands for no count of the detector: the
    // calibration would compute its words from the table's end. A table
    // without a curve is the calibration's to refuse.
    const auto objects = m_sens->ObjectLevel();
    // The highest of the 17 CO2 table points is the most gas the table reaches.
    double reached = 0;
    for (int16_t point = 0; point < 17; ++point)
        reached = std::max(reached,
                           objects->CommonNode(memlink2::CO2Table, point)->Value(false).toDouble());
    // Zero is excluded: the lowest gas is one raw step, 0.001.
    const double lowest = LevelShown(LevelKind::CO2, 1, false);
    // For example, a table reaching 5 gives 0.001 to 5. A table whose points all stay at or below
    // 0.001 leaves the cell range alone.
    const double highest = reached > lowest ? std::min(cells.high(), reached) : cells.high();
    return {caption, lowest, highest, unit};
}

std::optional<double> frm8Chart::askGas(const QString& prompt, const QString& caption) {
    StatusText.clear();
    // A cancelled or empty answer returns nothing, with the status text cleared above.
    const std::optional<QString> answer =
        Dialogs::current().inputBox(prompt, UserSettings::applicationName());
    if (!answer || answer->isEmpty()) return std::nullopt;
    const kit::SettingRange range = gasRange(caption);
    // An answer outside the range returns nothing and leaves the range's message as the status
    // text.
    const std::optional<double> gas = range.answer(*answer);
    if (!gas) StatusText = range.message();
    return gas;
}

bool frm8Chart::runCalibration(const QString& key) {
    if (!m_cal) throw VbError::objectNotSet();
    runProcedure(*m_cal->GetProcedure(key), CalibrationReachedText);
    return true;
}

WriteCount frm8Chart::written() {
    return m_sens ? WritesOf(*m_sens->AdressLevel()) : WriteCount{};
}

void frm8Chart::runProcedure(trimkit2::voCalProcedure& procedure,
                             const std::function<QString(WriteReach)>& interrupted) {
    // The writes counted before the run tell afterwards whether the failed procedure changed the
    // unit.
    const WriteCount before = written();
    try {
        procedure.Run();
    } catch (const VbError& e) {
        const WriteReach reach = ReachBetween(before, written());
        // A procedure that wrote nothing raises its error unchanged. Otherwise the error is
        // rebuilt with the text of how far the writes got.
        if (reach == WriteReach::Nothing) throw;
        // What stopped it first, then what the unit holds now.
        throw VbError(e.number(),
                      FailedWriteText(e.text(), interrupted(reach), UnlockedUnits::State::Locked));
    }
}

bool frm8Chart::ActionCalTempZero() {
    try {
        const std::optional<QString> answer = Dialogs::current().inputBox(
            QStringLiteral("Please enter correct temperature"), UserSettings::applicationName());
        // A cancelled or empty answer ends the calibration quietly.
        if (!answer || answer->isEmpty()) {
            StatusText.clear();
            return false;
        }
        // The answer is held against what the unit's TEMP takes, as its
        // alarm levels are, and the procedure is given the number checked:
        // its own reading of a text follows the desktop's language.
        const kit::SettingRange range =
            levelRange(LevelKind::Temperature, QStringLiteral("Temperature"),
                       m_lblFTolvanunit[kTemperatureUnitRow]->text())
                .asLevel();
        // The answer is read against the same range as TEMP's levels, in the unit of the
        // temperature row.
        const std::optional<double> temperature = range.answer(*answer);
        if (!temperature) {
            StatusText = range.message();
            return false;
        }
        Common::ShowMessage(QStringLiteral("Calibrating temperature"), false, this, false, true,
                            true);
        if (!m_cal) throw VbError::objectNotSet();
        const auto procedure = m_cal->GetProcedure(QStringLiteral("cpSpaceTempOffsetAdjust"));
        procedure->InputVariables()
            ->Item(QStringLiteral("cvSpaceTempOffsetAdjustCorrectTemp"))
            ->setValue(VbVariant(*temperature));
        // The table is shifted word by word from what it holds: a second
        // run shifts the part already shifted once more.
        runProcedure(*procedure, [](WriteReach reach) {
            // Part means some writes went through; any other reach leaves open whether they did.
            return reach == WriteReach::Part
                       ? QStringLiteral(
                             "The calibration was interrupted: the unit's temperature "
                             "table now holds part of it, and calibrating again shifts "
                             "the whole table once more without mending it.")
                       : QStringLiteral(
                             "The calibration was interrupted: the unit's temperature "
                             "table may now hold part of it, and calibrating again "
                             "would shift that part once more without mending it.");
        });
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frm8Chart::ActionCalCO2Zero(int32_t Caltype) {
    try {
        // Caltype 0 is zero gas, 1 fresh air and 2 a gas of typed concentration; any other value
        // runs nothing and still returns true.
        switch (Caltype) {
            case 0:
                runCalibration(QStringLiteral("cpCO2ZeroCal"));
                break;
            case 1:
                runCalibration(QStringLiteral("cpCO2BackGround"));
                break;
            case 2: {
                const std::optional<double> gas =
                    askGas(QStringLiteral("Please enter CO2 concentration"),
                           QStringLiteral("CO2 concentration"));
                if (!gas) return false;
                if (!m_cal) throw VbError::objectNotSet();
                const auto procedure = m_cal->GetProcedure(QStringLiteral("cpCO2OffsetCal"));
                const auto inputs = procedure->InputVariables();
                inputs->Item(QStringLiteral("cvCO2OffsetCalGas"))->setValue(VbVariant(*gas));
                // The pressure input is given as the fixed value 1012, as it is for the span
                // calibration below.
                inputs->Item(QStringLiteral("cvCO2OffsetCalPressure"))->setValue(VbVariant(1012));
                runProcedure(*procedure, CalibrationReachedText);
                break;
            }
            default:
                break;
        }
        // The calibration message is shown after the procedure has run.
        Common::ShowMessage(QStringLiteral("Calibrating CO2 zero point"), false, this, false, true,
                            true);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frm8Chart::ActionCalCO2span() {
    try {
        // When the note is cancelled, nothing runs and no status is set.
        if (!frmSpanCalNote::ShowAndWait(this)) {
            StatusText.clear();
            return false;
        }
        const std::optional<double> gas =
            askGas(QStringLiteral("Please enter span gas concentration"),
                   QStringLiteral("Span gas concentration"));
        if (!gas) return false;
        Common::ShowMessage(QStringLiteral("Calibrating CO2 span"), false, this, false, true, true);
        if (!m_cal) throw VbError::objectNotSet();
        const auto procedure = m_cal->GetProcedure(QStringLiteral("cpCO2SpanCal"));
        const auto inputs = procedure->InputVariables();
        // The number checked, not the text: the procedure's own reading of
        // a text follows the desktop's language.
        inputs->Item(QStringLiteral("cvCO2SpanCalGas"))->setValue(VbVariant(*gas));
        inputs->Item(QStringLiteral("cvCO2SpanCalPressure"))->setValue(VbVariant(1012));
        runProcedure(*procedure, CalibrationReachedText);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frm8Chart::calibrateWeight(int32_t command) {
    // Errors are read differently depending on whether the command has already reached the unit.
    bool told = false;
    try {
        const QString key = QStringLiteral("raGenStat_8");
        if (!m_sens) throw VbError::objectNotSet();
        QString parent;
        // Passing true to setValue here hands the command to the unit at once, not only to the
        // image.
        m_sens->ArrayLevel()->GetNode(key, parent)->setValue(command, true);
        told = true;
        // The unit needs the time to weigh; the window stays responsive so
        // that the wait window's Cancel is seen.
        if (!Clock::current().waitSecondsUnless(kWeightCalibrationMs / 1000.0,
                                                [] { return CancelFlag; })) {
            // A cancelled wait leaves the unit weighing and reports only the cancel text.
            StatusText = CancelText();
            return false;
        }
        // After the wait the cell is read back from the unit, and any value other than 0 counts as
        // a failed calibration.
        if (cell(key, true) != 0) {
            StatusText = QString::fromLatin1(kCalibrationError);
            return false;
        }
        return true;
    } catch (const VbError& e) {
        // The unit weighs once told; a verdict that could not be read leaves
        // that open.
        StatusText = told ? FailedWriteText(e.text(), WeighingLeftText(command == 2),
                                            UnlockedUnits::State::Locked)
                          : e.text();
        return false;
    }
}

bool frm8Chart::ActionCalWeightE() {
    // Command 1 is the empty weighing; ActionCalWeightF sends command 2 for the full one.
    return calibrateWeight(1);
}

bool frm8Chart::ActionCalWeightF() {
    return calibrateWeight(2);
}

bool frm8Chart::ActionTWAReset() {
    Common::ShowMessage(QStringLiteral("TWA reset"), false, this, false, true, true);
    // The library and the program's own protocol would both hold the same
    // line: the library gives its port up here and opens it again at its
    // next transfer.
    closePort();
    // Without a start dialog, the port and the bus ID stay as they were.
    if (frmComSet* dialog = startDialog()) {
        frmCom::setCommPort(dialog->comPortNumber());
        const std::optional<int> id = dialog->networkMode() ? dialog->busId() : std::nullopt;
        // The bus ID is used only in network mode; otherwise the single-sensor ID is used.
        SensorBusID = id ? static_cast<float>(*id) : SingleSensorID;
    }
    return SensorCommand(5, false);
}

bool frm8Chart::ActionSensorReadM() {
    try {
        // Errors that FormUpdateM handles itself do not reach this catch; only those it raises,
        // such as the first read's, set the status text here.
        FormUpdateM(true);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

void frm8Chart::relayBoxClicked(int relay, int box) {
    const auto& boxes = relay == 1 ? m_cbxTolvanrelay : m_cbxTolvanrelay2;
    // Rows 0 to 4 are counted in order, so the hidden box is never counted.
    int ticked = 0;
    for (size_t r = 0; r < 5; ++r) {
        if (!boxes[r]->isChecked()) continue;
        // A fourth ticked row can only come from this click, so the clicked box is unticked again.
        // For example, with rows 1, 2 and 3 ticked, a click on row 0 is undone when row 3 is
        // counted.
        if (++ticked > kRowsPerRelay) {
            QCheckBox* clicked = boxes[static_cast<size_t>(box)];
            clicked->setChecked(false);
            --ticked;
            // Not inside a transfer that waits: the message waits for it.
            RunOutsideLoop(clicked, [] {
                Dialogs::current().messageBox(QString::fromLatin1(kRelayLimitText),
                                              Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                                              UserSettings::applicationName());
            });
        }
    }
}

void frm8Chart::temperatureUnitChosen(bool toFahrenheit) {
    QLabel* picked = m_pickers->target();
    if (!picked) return;
    // Any picked label takes the new caption, but only TEMP's label (box 0) writes the unit cell
    // and refreshes.
    picked->setText(toFahrenheit ? FahrenheitCaption() : CelsiusCaption());
    if (picked == m_lblCH_Type[0]) {
        try {
            // The values were stored before the unit changed, so the refresh
            // converts them rather than reinterprets them.
            setCell(QStringLiteral("eaCaseChannelUnit_4"), toFahrenheit ? 2 : 1);
        } catch (const VbError& e) {
            StatusText = e.text();
        }
        // The refresh runs FormUpdate(false), which shows the stored levels converted to the new
        // unit.
        PostAction(ActionCodes::RefreshUnits);
    }
}

// A box edited by the technician goes into the image and comes back as the
// unit's cells show it.
void frm8Chart::editDone() {
    // Before the first connection there is no image to edit.
    if (!m_sens) return;
    // The refresh after the write shows each box as its cell now holds it, rounded as LevelShown
    // rounds.
    readControls();
    FormUpdate(false);
}

// A typed value no cell can hold is refused with the library's message; the
// refresh that follows shows the cell's value again.
bool frm8Chart::readControls() {
    try {
        // FormRead raises when a cell cannot hold a value; the message shown is that error's text.
        return FormRead();
    } catch (const VbError& e) {
        Dialogs::current().messageBox(e.text(), Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                      UserSettings::applicationName());
        return false;
    }
}

void frm8Chart::idBoxLeft() {
    // A valid ID becomes the text to restore next time; an invalid one restores the last valid
    // text.
    const std::optional<int> id = NetworkId(m_txbID->text());
    if (id) m_idBeforeEdit = QString::number(*id);
    m_txbID->setText(m_idBeforeEdit);
}

void frm8Chart::comSetClicked() {
    // The item has already flipped; its new state is what the technician wants.
    SaveStartDialogSwitch(mComSet()->isChecked());
}

void frm8Chart::helpClicked() {
    AppPaths::openDocument(HelpPagePath(QStringLiteral("help8.html")));
}

void frm8Chart::onSensAction(const QString& text) {
    frmMsg::ShowLibraryText(text);
}

void frm8Chart::onFileAction(const QString& text) {
    frmMsg::load().show();
    frmMsg::ShowLibraryText(text);
}

void frm8Chart::onSensProgress(int value) {
    frmMsg::ShowLibraryProgress(value);
    // A pending cancel request is taken once and cancels the transfer at the next progress report.
    if (m_sens && m_cancel.take()) m_sens->Cancel();
}

bool frm8Chart::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_txbTOLVANActTempAenable) {
        // In simulation, each focus-in flips the alarm box between Enabled and Disabled, and this
        // text is what SimMode colours.
        if (type == QEvent::FocusIn && isSimulated())
            m_txbTOLVANActTempAenable->setText(m_txbTOLVANActTempAenable->text() ==
                                                       QLatin1String("Enabled")
                                                   ? QStringLiteral("Disabled")
                                                   : QStringLiteral("Enabled"));
        // Returning false lets the event reach the box as usual.
        return false;
    }
    // The box's new state goes in once the click is over.
    if (watched == m_cbxTWAonP0 && type == QEvent::MouseButtonRelease)
        QueueCommit(m_cbxTWAonP0, [this] { editDone(); });
    // All other controls and events go to the base window's filter.
    return SensorWindow::eventFilter(watched, event);
}

}  // namespace ventora
