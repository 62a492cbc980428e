/*
 * Builds and runs the main window for an M7310 central unit: channel value panels, an alarm panel
 * with level boxes, status boxes and two columns of relay checkboxes, and the display-sequence
 * labels. FormUpdateInit creates the connection object, the model (m_settings) and the calibration
 * and file objects from the startup dialog. readStaticValues collects settings into a StaticValues
 * record, which showStaticValues then moves into the model and onto the screen. FormUpdate polls
 * live values and alarms, and FormRead(bool) writes the controls back cell by cell. Every transfer
 * holds a Transfer guard, so nested calls are counted and a level edit made during a transfer
 * waits for the outermost one to end. In simulated mode there is no connection object, and each
 * unit access is skipped.
 */
#include "ventora/central/m7310/frmM7310Chart.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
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
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "histora/iLogger.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/UnitOnLine.h"
#include "memlink/link/clsAdressLevel.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "setstore/ISetFile.h"
#include "trimkit/ISensCalibration.h"
#include "ventora/app/WindowLayout.h"
#include "ventora/app/frmComSet.h"
#include "ventora/central/m7310/Functions.h"
#include "ventora/central/m7310/M7310Exchange.h"
#include "ventora/central/m7310/RelayBoxes.h"
#include "ventora/central/m7310/VerifiedWrite.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/kit/EditingRule.h"
#include "ventora/kit/LabelPickers.h"

namespace ventora {

namespace {

using layout::indexed;
using layout::menuItem;
using layout::named;
using layout::setColours;
using layout::submenu;
using layout::twips;

using M7310Exchange::NumberText;

// Parses the text with Functions::TypedNumber and narrows it with vb::CInt. It is used for the
// UpdatePeriod setting, which is in seconds.
int16_t integerOf(const QString& text) {
    return vb::CInt(Functions::TypedNumber(text));
}

// Shown in both status boxes of a channel the unit does not have.
const QString kAbsent = QStringLiteral("N/A");
const QString kWriteFailed = QStringLiteral(
    "Writing one or more values to Sensor FAILED.\r\n\r\nPlease try to send the values one more "
    "time.");
const QString kUnitBusy = QStringLiteral("The unit is busy.");
const QString kTransferRunning =
    QStringLiteral("The unit is busy with another transfer; please try again.");
// A value cell that reads exactly this marks the temperature-2 or weight channel as absent in
// readStaticValues.
constexpr int32_t kAbsentValue = 9999;

// Alarm rows from top to bottom: caption, level box, status box, relay box.
struct AlarmRow {
    // Each index selects a slot in its own arrays. level indexes the captions, level boxes and
    // unit labels, status indexes the status boxes, and relay indexes the relay checkboxes. For
    // example, TEMP 2 ALARM LOW uses level box 8, status box 7 and relay box 9.
    const char* caption;
    int level;
    int status;
    int relay;
};
// clang-format off
constexpr AlarmRow kAlarmRows[] = {
    {"CO2 PRE ALARM:",     0, 0, 0},
    {"CO2 MAIN ALARM:",    1, 1, 1},
    {"CO2 TWA ALARM:",     2, 2, 2},
    {"TEMP 1 ALARM LOW:",  3, 3, 3},
    {"TEMP 1 ALARM HIGH:", 4, 4, 4},
    {"TEMP 2 ALARM LOW:",  8, 7, 9},
    {"TEMP 2 ALARM HIGH:", 7, 8, 8},
    {"WEIGHT PRE ALARM:",  5, 5, 6},
    {"WEIGHT MAIN ALARM:", 6, 6, 7},
};

// Channel rows: caption, name label, unit label at design time, the slot
// (top to bottom) where the row sits; rows 3 and 4 carry no channel.
struct ChannelRow {
    // nameLabel indexes m_lblCH_Name; no row uses slot 5, which buildChannels fills with a hidden
    // CH5 label. A row's frame sits slot times 600 twips lower, so WEIGHT at slot 3 starts at 120
    // + 1800 = 1920 twips.
    const char* caption;
    int nameLabel;
    const char* unit;
    int slot;
    bool visible;
};
// Entry i builds m_pctChannel[i], m_txbCHact[i] and m_lblCH_Type[i], so value box 5 is WEIGHT and
// value box 6 is TEMP 2. HideWeightChannel, HideTemp2Channel and showLiveValues rely on this
// order.
constexpr ChannelRow kChannelRows[] = {
    {"TEMP 1:",      0, "C",   0, true},
    {"Momentary:",   1, "%",   1, true},
    {"8 - hrs TWA:", 2, "ppm", 2, true},
    {"CH3:",         3, "",    5, false},
    {"CH4",          4, "",    6, false},
    {"WEIGHT",       6, "",    3, true},
    {"TEMP 2:",      7, "C",   4, true},
};
// clang-format on

// Level and value boxes' texts as designed (temperatures in degrees F).
const char* const kDesignedValues[7] = {"36", "0.06", "400", "", "", "85", "36"};
// kDesignedValues is indexed like kChannelRows, and kDesignedLevels by an alarm row's level index.
// Both only fill the boxes until the unit's values are shown.
const char* const kDesignedLevels[9] = {"1.5", "3", "5000", "33.8", "41", "30", "10", "41", "33.8"};

}  // namespace

// Counts the window's transfers on the line; the queued level edit runs once
// the outermost one has ended.
class frmM7310Chart::Transfer {
public:
    // Each guard raises m_transferDepth for its lifetime. Guards nest, so a transfer started
    // inside another only adds a level.
    explicit Transfer(frmM7310Chart& w) : m_w(w) { ++m_w.m_transferDepth; }
    ~Transfer() {
        // Only the outermost guard's end looks at the queue. The edit is posted on a zero timer
        // rather than run here, so it starts after the ending transfer's call stack has unwound.
        if (--m_w.m_transferDepth == 0 && m_w.m_levelEditQueued)
            QTimer::singleShot(0, &m_w, [w = &m_w] { w->runQueuedLevelEdit(); });
    }
    // A copy would decrement the depth a second time.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

private:
    frmM7310Chart& m_w;
};

// m_settings starts as a fresh model so the widgets can be built before FormUpdateInit replaces
// it.
frmM7310Chart::frmM7310Chart(QWidget* parent)
    : SensorWindow(parent),
      m_settings(std::make_unique<snsM7310>()),
      m_editing(new kit::EditingRule(this)),
      m_pickers(new kit::LabelPickers(this, m_editing)),
      m_actions(this) {
    setObjectName(QStringLiteral("frmM7310Chart"));
    setUnitLine(std::make_unique<LinkLine<memlink::ISensMem>>(m_sens));
    setWindowTitle(CaptionFor(false));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    central->setFixedSize(twips(0, 0, 10740, 7260).size());
    // The builders must run before followKit, which attaches handlers to the level boxes, unit
    // labels and display labels they create.
    buildMenus();
    buildChannels(central);
    buildAlarmPanel(central);
    buildGeneralPanels(central);
    connectMenus();
    followKit();
}

void frmM7310Chart::followKit() {
    // The typed level goes into the model and the image and is shown again
    // as the unit would hold it.
    for (QLineEdit* level : m_txbTolvanLevel) m_editing->follow(level, [this] { levelBoxLeft(); });
    // A level takes what its signed word holds in its channel's case.
    for (const AlarmRow& row : kAlarmRows) {
        // The weight rows (levels 5 and 6) get a rule of their own, because their cell also
        // carries the hysteresis.
        if (row.level == 5 || row.level == 6) {
            keepWeightLevelInRange(row.level, QLatin1String(row.caption));
            continue;
        }
        // The range is computed each time it is asked for, from the row's current unit label and
        // case, so a change of temperature unit moves the limits. In simulated mode no range
        // applies.
        m_editing->keepInRange(
            m_txbTolvanLevel[row.level], [this, row]() -> std::optional<kit::SettingRange> {
                if (m_simulatedMode) return std::nullopt;
                return Functions::CaseRange(
                           kit::SettingRange::captionOfLabel(QLatin1String(row.caption)),
                           m_lblFTolvanunit[row.level]->text(), levelCase(row.level))
                    .asLevel();
            });
    }
    for (int i = 0; i < 4; ++i) {
        kit::LabelPickers::Picker picker;
        picker.menu = m_mDisplayModes;
        // Each of the four display labels opens the same popup; opening records which slot was
        // clicked, and displayModeChosen writes to that slot.
        picker.beforeOpen = [this, i] {
            m_pickedDisplaySlot = static_cast<int16_t>(i);
            return true;
        };
        m_pickers->add(m_lblDisplayMode[i], std::move(picker));
    }
    for (QLabel* unit : m_lblCH_Type) {
        kit::LabelPickers::Picker picker;
        picker.menu = m_mTempUnit;
        // Yellow marks the temperature units; either changes both.
        picker.opens = [unit] {
            return unit->palette().color(QPalette::WindowText) == errorColour();
        };
        m_pickers->add(unit, std::move(picker));
    }
    fillActionTable();
}

frmM7310Chart::~frmM7310Chart() {
    // The controls outlive the model while QObject deletes them; a focus
    // change then must not reach the handlers.
    delete m_editing;
    delete m_pickers;
    // The calibration library keeps the sensor library-wide.
    if (m_cal) m_cal->setSensor(nullptr);
}

// Menu items are looked up by object name elsewhere, for example m_Temp2 and m_Weight in
// HideTemp2Channel, HideWeightChannel and SimMode, so these names must not change.
void frmM7310Chart::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("m_File"));
    menuItem(file, "m_LoadSettings", QStringLiteral("Load Settings"));
    menuItem(file, "m_SaveSettins", QStringLiteral("Save Settings"));
    QMenu* options = submenu(file, "m_VentoraOptions", QStringLiteral("Ventora Options"));
    QAction* comSet = menuItem(
        options, "mComSet", QStringLiteral("Show communication setup dialog when Ventora starts"));
    comSet->setCheckable(true);
    connect(menuItem(file, "m_Exit", QStringLiteral("Exit")), &QAction::triggered, this,
            [this] { postClose(); });

    QMenu* sensor = bar->addMenu(QStringLiteral("Sensor"));
    sensor->setObjectName(QStringLiteral("m_Sensor"));
    // post(1, true) and post(3, true) are the same requests that the Read and Send buttons make.
    connect(menuItem(sensor, "mReadfromsensor", QStringLiteral("Read from sensor")),
            &QAction::triggered, this, [this] { post(1, true); });
    connect(menuItem(sensor, "mSendtosensor", QStringLiteral("Send to sensor")),
            &QAction::triggered, this, [this] { post(3, true); });
    QMenu* calibrate = submenu(sensor, "mCalibrate", QStringLiteral("Calibrate"));
    menuItem(calibrate, "m_Temp1", QStringLiteral("Temp 1"));
    menuItem(calibrate, "m_Temp2", QStringLiteral("Temp 2"));
    QMenu* co2 = submenu(calibrate, "m_CO2", QStringLiteral("CO2"));
    menuItem(co2, "m_Zero", QStringLiteral("Zero"));
    QMenu* weight = submenu(calibrate, "m_Weight", QStringLiteral("Weight"));
    menuItem(weight, "m_EmptyTank", QStringLiteral("Empty tank"));
    menuItem(weight, "m_FullTank", QStringLiteral("Full tank"));
    QMenu* abc = submenu(sensor, "m_ABC", QStringLiteral("ABC"));
    menuItem(abc, "m_ConfigureABC", QStringLiteral("Configure..."));
    QMenu* logger = submenu(sensor, "m_Logger", QStringLiteral("Logger"));
    menuItem(logger, "m_ExportLogger1", QStringLiteral("Export logger1 to .txt file"));
    menuItem(logger, "m_ExportLogger2", QStringLiteral("Export logger2 to .txt file"));
    menuItem(logger, "m_ConfigureLogger", QStringLiteral("Configure..."));
    menuItem(sensor, "m_ConfigureSensor", QStringLiteral("Configure..."));

    QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("m_Tools"));
    menuItem(tools, "m_OptionsTools", QStringLiteral("Options..."));
    QMenu* about = bar->addMenu(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("m_About"));
    menuItem(about, "m_Help", QStringLiteral("Help"));
    menuItem(about, "m_AboutVentora", QStringLiteral("About Ventora"));

    // Popups only; the item's number is the unit's channel number.
    m_mDisplayModes = new QMenu(QStringLiteral("DisplayModes"), this);
    m_mDisplayModes->setObjectName(QStringLiteral("mDisplayModes"));
    // Only channels 4, 5, 8, 9 and 11 are offered. The action's name and the value passed on carry
    // the channel number, not the item's position in the menu.
    for (int channel : {4, 5, 8, 9, 11}) {
        QAction* a = m_mDisplayModes->addAction(snsM7310::DisplayModes().at(channel));
        a->setObjectName(indexed("mDisplayMode", channel));
        connect(a, &QAction::triggered, this, [this, channel] { displayModeChosen(channel); });
    }
    m_mTempUnit = new QMenu(QStringLiteral("TempUnit"), this);
    m_mTempUnit->setObjectName(QStringLiteral("mTempUnit"));
    connect(menuItem(m_mTempUnit, "mTempUnitCelsius", QStringLiteral("Celcius")),
            &QAction::triggered, this, [this] { temperatureUnitChosen(true); });
    connect(menuItem(m_mTempUnit, "mTempUnitFahrenheit", QStringLiteral("Fahrenheit")),
            &QAction::triggered, this, [this] { temperatureUnitChosen(false); });
}

void frmM7310Chart::buildChannels(QWidget* central) {
    // Slot 5 of m_lblCH_Name gets a label that stays hidden, because no channel row fills it.
    m_lblCH_Name[5] = named(new QLabel(QStringLiteral("CH5:"), central), indexed("lblCH_Name", 5));
    m_lblCH_Name[5]->hide();
    for (int i = 0; i < 7; ++i) {
        const ChannelRow& row = kChannelRows[i];
        auto* frame = named(new QFrame(central), indexed("pctChannel", i));
        // The hidden rows CH3 and CH4 sit at slots 5 and 6, below the visible ones.
        frame->setGeometry(twips(120, 120 + row.slot * 600, 3600, 540));
        setColours(frame, QColor(), panelColour());
        auto* name = named(new QLabel(QLatin1String(row.caption), frame),
                           indexed("lblCH_Name", row.nameLabel));
        name->setGeometry(twips(60, 120, 1440, 300));
        setColours(name, Qt::white, QColor());
        auto* value =
            named(new QLineEdit(QLatin1String(kDesignedValues[i]), frame), indexed("txbCHact", i));
        value->setGeometry(twips(1560, 60, 1200, 420));
        value->setReadOnly(true);
        setColours(value, okColour(), panelColour());
        auto* unit = named(new QLabel(QLatin1String(row.unit), frame), indexed("lblCH_Type", i));
        unit->setGeometry(twips(2820, 120, 700, 300));
        // Yellow marks the unit labels that open the temperature-unit popup.
        setColours(unit, (i == 0 || i == 6) ? errorColour() : QColor(Qt::white), QColor());
        // Rows 3 and 4 are built but never shown, so their widgets still exist for any code that
        // indexes them.
        frame->setVisible(row.visible);
        m_pctChannel[i] = frame;
        m_txbCHact[i] = value;
        m_lblCH_Name[row.nameLabel] = name;
        m_lblCH_Type[i] = unit;
    }
}

void frmM7310Chart::buildAlarmPanel(QWidget* central) {
    m_pctTolvan =
        named(new QGroupBox(QStringLiteral("Central Unit"), central), QStringLiteral("pctTolvan"));
    m_pctTolvan->setGeometry(twips(3900, 120, 6720, 6000));
    m_pctTolvan->setAutoFillBackground(true);
    setColours(m_pctTolvan, Qt::white, panelColour());
    auto header = [this](const char* caption, int left, int width) {
        auto* l = new QLabel(QLatin1String(caption), m_pctTolvan);
        l->setGeometry(twips(left, 300, width, 240));
        setColours(l, Qt::white, QColor());
    };
    header("RELAY 1", 3960, 840);
    header("RELAY 2", 4800, 840);
    header("STATUS", 5700, 900);

    // Row r sits at 600 + r*480 twips. Its widgets are stored at the row's level and status
    // indexes, not at r.
    for (int r = 0; r < 9; ++r) {
        const AlarmRow& row = kAlarmRows[r];
        const int top = 600 + r * 480;
        auto* caption = named(new QLabel(QLatin1String(row.caption), m_pctTolvan),
                              indexed("lblTolvanName", row.level));
        caption->setGeometry(twips(120, top + 60, 2400, 300));
        setColours(caption, Qt::white, QColor());
        auto* level = named(new QLineEdit(QLatin1String(kDesignedLevels[row.level]), m_pctTolvan),
                            indexed("txbTolvanLevel", row.level));
        level->setGeometry(twips(2580, top, 900, 390));
        setColours(level, errorColour(), panelColour());
        // Only the CO2 and TWA rows get a unit at build time. The temperature and weight rows get
        // theirs when ApplyTemperatureUnit and showStaticValues run.
        const char* unitText = row.level <= 1 ? "%" : row.level == 2 ? "ppm" : "";
        auto* unit = named(new QLabel(QLatin1String(unitText), m_pctTolvan),
                           indexed("lblFTolvanunit", row.level));
        unit->setGeometry(twips(3540, top + 60, 480, 300));
        setColours(unit, Qt::white, QColor());
        auto* status = named(new QLineEdit(m_pctTolvan), indexed("txbStatus", row.status));
        status->setGeometry(twips(5700, top, 900, 390));
        status->setReadOnly(true);
        status->setAlignment(Qt::AlignCenter);
        setColours(status, Qt::black, idleStatusColour());
        m_lblTolvanRow[row.level] = caption;
        m_txbTolvanLevel[row.level] = level;
        m_lblFTolvanunit[row.level] = unit;
        m_txbStatus[row.status] = status;
    }
    for (int relay = 1; relay <= 2; ++relay) {
        auto& boxes = relay == 1 ? m_cbxTolvanrelay : m_cbxTolvanrelay2;
        for (int j = 0; j < RelayBoxes::BoxCount; ++j) {
            auto* box = named(new QCheckBox(m_pctTolvan),
                              indexed(relay == 1 ? "cbxTolvanrelay" : "cbxTolvanrelay2", j));
            // A box is placed at the height of the alarm row whose relay index equals j. A box
            // index that no row names stays at row 0's height.
            int rowIndex = 0;
            for (int r = 0; r < 9; ++r)
                if (kAlarmRows[r].relay == j) rowIndex = r;
            box->setGeometry(twips(relay == 1 ? 4260 : 5100, 600 + rowIndex * 480 + 60, 300, 300));
            // The hidden box gets no click handler, so only showRelays can tick it.
            box->setVisible(j != RelayBoxes::HiddenBox);
            if (j != RelayBoxes::HiddenBox)
                connect(box, &QCheckBox::clicked, this,
                        [this, relay, j] { relayBoxClicked(relay, j); });
            boxes[j] = box;
        }
    }
    // 600 + 9*480 + 120 = 4920 twips, just under the last alarm row.
    const int below = 600 + 9 * 480 + 120;
    auto* tempLabel = new QLabel(QStringLiteral("Temp alarm on central unit:"), m_pctTolvan);
    tempLabel->setGeometry(twips(120, below + 60, 2580, 300));
    setColours(tempLabel, Qt::white, QColor());
    m_txbTOLVANActTempAenable =
        named(new QLineEdit(m_pctTolvan), QStringLiteral("txbTOLVANActTempAenable"));
    m_txbTOLVANActTempAenable->setGeometry(twips(2700, below, 1320, 390));
    m_txbTOLVANActTempAenable->setReadOnly(true);
    setColours(m_txbTOLVANActTempAenable, okColour(), panelColour());
    m_cbxTWAonP0 = named(new QCheckBox(QStringLiteral("TWA on P0"), m_pctTolvan),
                         QStringLiteral("cbxTWAonP0"));
    m_cbxTWAonP0->setGeometry(twips(4260, below, 2340, 390));
    setColours(m_cbxTWAonP0, Qt::white, QColor());
}

void frmM7310Chart::buildGeneralPanels(QWidget* central) {
    auto* general = named(new QFrame(central), QStringLiteral("pctGeneral"));
    general->setGeometry(twips(120, 3240, 3600, 960));
    setColours(general, Qt::white, panelColour());
    auto* idLabel = new QLabel(QStringLiteral("ID:"), general);
    idLabel->setGeometry(twips(120, 120, 600, 300));
    m_txbID = named(new QLineEdit(general), QStringLiteral("txbID"));
    m_txbID->setGeometry(twips(960, 60, 1200, 390));
    m_txbID->setReadOnly(true);
    auto* snLabel = new QLabel(QStringLiteral("SN:"), general);
    snLabel->setGeometry(twips(120, 540, 600, 300));
    m_txbSN = named(new QLineEdit(general), QStringLiteral("txbSN"));
    m_txbSN->setGeometry(twips(960, 480, 2400, 390));
    m_txbSN->setReadOnly(true);

    auto* display = named(new QFrame(central), QStringLiteral("pctDisplay"));
    display->setGeometry(twips(120, 4320, 3600, 1800));
    setColours(display, Qt::white, panelColour());
    auto* title = new QLabel(QStringLiteral("Display sequence:"), display);
    title->setGeometry(twips(120, 60, 3000, 300));
    // Four display-sequence labels, filled by ApplyTemperatureUnit and displayModeChosen.
    for (int i = 0; i < 4; ++i) {
        auto* l = named(new QLabel(display), indexed("lblDisplayMode", i));
        l->setGeometry(twips(360, 420 + i * 330, 2400, 300));
        setColours(l, errorColour(), QColor());
        m_lblDisplayMode[i] = l;
    }

    m_cbxSimulated =
        named(new QCheckBox(QStringLiteral("Simulated"), central), QStringLiteral("cbxSimulated"));
    m_cbxSimulated->setGeometry(twips(120, 6360, 1440, 390));
    // Either way the mode changes the line: going simulated closes the port,
    // going live reads the unit; neither may cut into a poll.
    connect(m_cbxSimulated, &QCheckBox::toggled, this,
            [this](bool on) { RunOutsideLoop(m_cbxSimulated, [this, on] { SimMode(on); }); });
    m_picFlash = named(new QFrame(central), QStringLiteral("picFlash"));
    m_picFlash->setGeometry(twips(1800, 6420, 240, 240));
    m_picFlash->setFrameShape(QFrame::Box);
    resetFlash();
    m_btnReadFromSensor = named(new QPushButton(QStringLiteral("Read from sensor"), central),
                                QStringLiteral("btnReadFromSensor"));
    m_btnReadFromSensor->setGeometry(twips(3900, 6300, 1800, 480));
    connect(m_btnReadFromSensor, &QPushButton::clicked, this, [this] { post(1, true); });
    m_btnSendToSensor = named(new QPushButton(QStringLiteral("Send to sensor"), central),
                              QStringLiteral("btnSendToSensor"));
    m_btnSendToSensor->setGeometry(twips(5880, 6300, 1800, 480));
    connect(m_btnSendToSensor, &QPushButton::clicked, this, [this] { post(3, true); });
    m_btnClose =
        named(new QPushButton(QStringLiteral("Close"), central), QStringLiteral("btnClose"));
    m_btnClose->setGeometry(twips(8820, 6300, 1800, 480));
    connect(m_btnClose, &QPushButton::clicked, this, [this] { postClose(); });
}

// Reads a register-map cell through the array level, passing force on to the node's Value. With no
// connection object, as in simulated mode, every read throws objectNotSet.
int32_t frmM7310Chart::read(const QString& key, bool force) {
    if (!m_sens) throw VbError::objectNotSet();
    return m_sens->ArrayLevel()->GetNode(key)->Value(force);
}

// Same precondition as read; the write and its read-back are done by VerifiedWrite::WriteToSensor.
bool frmM7310Chart::WriteToSensor(const QString& key, float value, bool Force) {
    if (!m_sens) throw VbError::objectNotSet();
    return VerifiedWrite::WriteToSensor(*m_sens, key, value, Force);
}

// Replaces the connection, model, calibration and settings-file objects according to the startup
// dialog's choices. Any VbError leaves its text in StatusText and makes the method return false.
bool frmM7310Chart::FormUpdateInit() {
    try {
        frmComSet* dialog = startDialog();
        if (!dialog) throw VbError::objectNotSet();
        m_simulatedMode = dialog->simulatedMode();
        const int16_t port = dialog->comPortNumber();
        const QString period =
            UserSettings::GetSetting(UserSettings::applicationName(), QStringLiteral("M7310"),
                                     QStringLiteral("UpdatePeriod"), QString());
        // An empty UpdatePeriod setting means 2 seconds; PollPeriodMs turns the value into
        // milliseconds.
        UpdatePeriod = period.isEmpty() ? int16_t{2} : integerOf(period);

        auto sens = std::make_unique<memlink::ISensMem>();
        m_settings = std::make_unique<snsM7310>();
        m_settings->setProtocolInUse(snsM7310::OwnProtocol);
        // The new model has no cases or values yet. showStaticValues and FormUpdate set these
        // flags again.
        m_casesKnown = false;
        m_valuesPolled = false;
        m_deviceVariant = 0;
        // Protocol 1 from the dialog selects Modbus on both the connection object and the model.
        if (dialog->protocol() == 1) {
            sens->setProtokoll(memlink::voMB);
            m_settings->setProtocolInUse(snsM7310::ModbusProtocol);
        }
        // The old connection object goes below; nothing may keep pointing at it.
        if (m_cal) m_cal->setSensor(nullptr);
        if (m_file) m_file->setSensor(nullptr);
        // Simulated mode drops the new connection object, so m_sens becomes null, and it gives the
        // model the Modbus layout.
        if (m_simulatedMode) {
            m_settings->setProtocolInUse(snsM7310::ModbusProtocol);
            sens.reset();
        } else {
            sens->Connect(port, dialog->libraryDeviceId(), 0, 0);
        }
        // This assignment destroys the previous connection object, which is why the calibration
        // and file objects were detached first.
        m_sens = std::move(sens);
        if (m_simulatedMode) InitSimulatedValues();
        m_cal = std::make_unique<trimkit::ISensCalibration>();
        m_cal->setSensor(m_sens.get());
        m_file = std::make_unique<setstore::ISetFile>();
        m_file->setSensor(m_sens.get());
        // Progress is connected only when a connection object exists; the file's Action signal is
        // always connected.
        if (m_sens)
            connect(m_sens.get(), &memlink::ISensMem::Progress, this, &frmM7310Chart::sensProgress);
        connect(m_file.get(), &setstore::ISetFile::Action, this, &frmM7310Chart::fileAction);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

// Fills the model with fixed relay codes, display steps and temperature cases, so the simulated
// window shows a full setup without a unit. The temperature unit text starts as F.
void frmM7310Chart::InitSimulatedValues() {
    m_settings->InitRelay1(2153);
    m_settings->InitRelay2(89);
    m_settings->SetDisplayMode(0, 5);
    m_settings->SetDisplayMode(1, 4);
    m_settings->SetDisplayMode(2, 8);
    m_settings->SetDisplayMode(3, 11);
    m_settings->setTemp1Case(2560);
    m_settings->setTemp2Case(2560);
    m_tempUnitText = QStringLiteral("F");
    ApplyTemperatureUnit(0);
    showRelays();
}

// The settings GetAllStaticValues shows, as read, in the order read.
struct frmM7310Chart::StaticValues {
    int16_t variant = 0;
    bool temp2Absent = false;
    bool weightAbsent = false;
    QString serial;
    int16_t sensorId = 0;
    int32_t p0 = 0;
    int32_t temp1Case = 0;
    int32_t temp2Case = 0;
    int32_t weightCase = 0;
    int32_t twaCase = 0;
    int32_t co2Case = 0;
    int32_t temp1A = 0;
    int32_t temp1B = 0;
    int32_t temp2A = 0;
    int32_t temp2B = 0;
    int32_t weightA = 0;
    int32_t weightB = 0;
    int32_t weightHysteresis = 0;
    int32_t twaA = 0;
    int32_t twaB = 0;
    int32_t co2A = 0;
    int32_t co2B = 0;
    std::array<int32_t, 4> display{};
    int32_t relay1 = 0;
    int32_t relay2 = 0;
};

bool frmM7310Chart::GetAllStaticValues(bool Force) {
    // Simulated mode reports success without reading. A running transfer returns false, which
    // SimMode turns into the kTransferRunning message. Unlike ReadAllStaticValues, this does not
    // check which unit answered, and it passes serialToo as false.
    if (m_simulatedMode) return true;
    if (TransferRunning()) return false;
    Transfer transfer(*this);
    showStaticValues(readStaticValues(Force, false));
    return true;
}

bool frmM7310Chart::ReadAllStaticValues(ReadFor action) {
    if (m_simulatedMode) return true;
    if (TransferRunning()) throw VbError(0, kUnitBusy);
    Transfer transfer(*this);
    // The serial number too, so that what the reads took of the unit's
    // identity is theirs.
    StaticValues values;
    try {
        values = readStaticValues(true, true);
    } catch (const VbError&) {
        // Only a failure after the reads met another unit is swallowed, so that
        // ReadCameFromOwnUnit can judge the read. Every other failure propagates.
        if (!ReadsMetAnotherUnit()) throw;
    }
    // A read from another unit returns false and leaves the window and model as they were.
    if (!ReadCameFromOwnUnit(action)) return false;
    showStaticValues(values);
    return true;
}

// Reads in a fixed order and only collects the values. A failing read throws before anything is
// shown.
frmM7310Chart::StaticValues frmM7310Chart::readStaticValues(bool Force, bool serialToo) {
    const snsM7310& m = *m_settings;
    StaticValues v;
    v.variant = vb::ToInteger(read(QStringLiteral("eaUserInfo_29"), Force));
    v.temp2Absent = read(m.Temp2IRValue(), Force) == kAbsentValue;
    v.weightAbsent = read(m.WeightIRValue(), Force) == kAbsentValue;
    v.serial = m_sens->SerialLabel(serialToo);
    v.sensorId = static_cast<int16_t>(read(QStringLiteral("eaSensorID_0"), Force));
    v.p0 = read(snsM7310::P0Algorithm(), Force);

    v.temp1Case = read(m.Temp1IRCase(), Force);
    v.temp2Case = read(m.Temp2IRCase(), Force);
    v.weightCase = read(m.WeightIRCase(), Force);
    v.twaCase = read(m.TWAIRCase(), Force);
    v.co2Case = read(m.CO2IRCase(), Force);

    v.temp1A = read(m.Temp1HRCOMP_A(), Force);
    v.temp1B = read(m.Temp1HRCOMP_B(), Force);
    v.temp2A = read(m.Temp2HRCOMP_A(), Force);
    v.temp2B = read(m.Temp2HRCOMP_B(), Force);
    v.weightA = read(m.WeightHRCOMP_A(), Force);
    v.weightB = read(m.WeightHRCOMP_B(), Force);
    v.weightHysteresis = read(m.WeightHRHysteresis(), Force);
    v.twaA = read(m.TWAHRCOMP_A(), Force);
    v.twaB = read(m.TWAHRCOMP_B(), Force);
    v.co2A = read(m.CO2HRCOMP_A(), Force);
    v.co2B = read(m.CO2HRCOMP_B(), Force);

    // Variant 7 keeps its display steps in cell set 1 and every other variant in set 0. FormRead
    // writes to the same set.
    const int set = v.variant == 7 ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        v.display[static_cast<size_t>(i)] =
            read(QStringLiteral("eaMenuItemMPar%1_%2").arg(i + 1).arg(set), Force);
    // Relay 1's codes come from eaCountPar_10 and relay 2's from eaCountPar_11.
    v.relay1 = read(QStringLiteral("eaCountPar_10"), Force);
    v.relay2 = read(QStringLiteral("eaCountPar_11"), Force);
    return v;
}

void frmM7310Chart::showStaticValues(const StaticValues& v) {
    snsM7310& m = *m_settings;
    m_deviceVariant = v.variant;
    // An absent channel is disabled here and marked absent in the model. This method never enables
    // it again.
    if (v.temp2Absent) {
        HideTemp2Channel();
        m.setTemp2Present(false);
    }
    if (v.weightAbsent) {
        HideWeightChannel();
        m.setWeightPresent(false);
    }
    m_txbSN->setText(v.serial);
    m.setSensorID(v.sensorId);
    // m_p0Held keeps the raw P0 cell, so that FormRead can send back a code the checkbox cannot
    // express.
    m_p0Held = v.p0;
    m.setTWACentralUnit(M7310Exchange::TwaOnP0(m_p0Held));

    m.setTemp1Case(v.temp1Case);
    m.setTemp2Case(v.temp2Case);
    m.setWeightCase(v.weightCase);
    m.setTWACase(v.twaCase);
    m.setCO2Case(v.co2Case);
    // The shown temperature unit text follows temp 1's case only.
    m_tempUnitText = Functions::UnitName(m.Temp1Case());

    m.setTemp1COMP_A(v.temp1A);
    m.setTemp1COMP_B(v.temp1B);
    m.setTemp2COMP_A(v.temp2A);
    m.setTemp2COMP_B(v.temp2B);
    m.setWeightCOMP_A(v.weightA);
    m.setWeightCOMP_B(v.weightB);
    m.setWeightHysteresis(v.weightHysteresis);
    m.setTWACOMP_A(v.twaA);
    m.setTWACOMP_B(v.twaB);
    m.setCO2COMP_A(v.co2A);
    m.setCO2COMP_B(v.co2B);

    for (int16_t i = 0; i < 4; ++i) m.SetDisplayMode(i, v.display[static_cast<size_t>(i)]);
    // Codes this program does not know tick no box (RelayBoxes), so a unit
    // holding one still reads.
    m.InitRelay1(v.relay1);
    m.InitRelay2(v.relay2);

    // Mode 0 only relabels. No box is converted, because the levels below are freshly shown in the
    // current cases.
    ApplyTemperatureUnit(0);
    const QString unitW = Functions::UnitName(m.WeightCase());
    for (QLabel* l : {m_lblCH_Type[5], m_lblFTolvanunit[5], m_lblFTolvanunit[6]}) l->setText(unitW);

    auto show = [this](int box, int32_t level, int32_t caseValue) {
        m_txbTolvanLevel[box]->setText(M7310Exchange::LevelText(level, caseValue));
    };
    // For temp 1, low box 3 shows the B cell and high box 4 the A cell; for temp 2, box 7 shows A
    // and box 8 shows B. FormRead writes the boxes back with the same pairing.
    show(3, m.Temp1COMP_B(), m.Temp1Case());
    show(4, m.Temp1COMP_A(), m.Temp1Case());
    show(7, m.Temp2COMP_A(), m.Temp2Case());
    show(8, m.Temp2COMP_B(), m.Temp2Case());
    for (auto [box, level] : {std::pair{5, m.WeightCOMP_A()}, std::pair{6, m.WeightCOMP_B()}})
        m_txbTolvanLevel[box]->setText(
            M7310Exchange::WeightLevelText(level, m.WeightHysteresis(), m.WeightCase()));
    // Box 2 shows only the TWA A cell, although FormRead writes box 2 to both TWA cells.
    show(2, m.TWACOMP_A(), m.TWACase());
    show(0, m.CO2COMP_B(), m.CO2Case());
    show(1, m.CO2COMP_A(), m.CO2Case());

    showRelays();
    m_cbxTWAonP0->setChecked(m.TWACentralUnit());
    m_txbID->setText(QString::number(m.SensorID()));
    // From here on, live values can be shown in their cases. If a poll has already filled the
    // model, they are shown now.
    m_casesKnown = true;
    if (m_valuesPolled) showLiveValues();
}

void frmM7310Chart::showRelays() {
    const snsM7310& m = *m_settings;
    for (int relay = 1; relay <= 2; ++relay) {
        auto& boxes = relay == 1 ? m_cbxTolvanrelay : m_cbxTolvanrelay2;
        // Every box is cleared first, so a box that none of the relay's four codes names ends up
        // unticked.
        for (QCheckBox* b : boxes) b->setChecked(false);
        // A code stands for every box of its row pair (the temperature rows
        // share one), so both boxes of a pair are ticked together.
        for (int16_t s = 0; s < 4; ++s)
            for (int box : RelayBoxes::BoxesOfCode(relay == 1 ? m.Relay1(s) : m.Relay2(s)))
                boxes[box]->setChecked(true);
    }
}

bool frmM7310Chart::FormRead() {
    // Does not write; it only commits a level still being typed. Simulated mode always passes.
    return m_simulatedMode || m_editing->acceptTyped();
}

// Turns the controls into a list of cell writes and sends them in order. A failed write marked
// ends stops at once, with kWriteFailed in StatusText, and returns false. Other failures are
// gathered into one message after every write has been tried, and the method still returns true. A
// VbError returns false with its text.
bool frmM7310Chart::FormRead(bool Force) {
    if (m_simulatedMode) return true;
    // A level still being typed (a save or the closing writes the boxes
    // while one may still be edited) is held to its range first.
    if (!m_editing->acceptTyped()) return false;
    if (TransferRunning()) {
        StatusText = kTransferRunning;
        return false;
    }
    Transfer transfer(*this);
    m_everySettingWritten = false;
    // The writes so far when the last setting's write began.
    std::optional<WriteCount> lastSettingFrom;
    try {
        snsM7310& m = *m_settings;
        // Every value is taken from the controls before the first write: a
        // write lets events run, and what the technician types or ticks
        // meanwhile belongs after this one.
        struct CellWrite {
            QString key;
            // None: a level that no 16-bit cell can hold, reported as not
            // written rather than sent (the cell would keep its low bytes).
            std::optional<int32_t> word;
            // A failure ends the writes with kWriteFailed.
            bool ends = false;
        };
        std::vector<CellWrite> writes;
        auto level = [&](int box, const QString& key, int32_t caseValue) {
            writes.push_back(
                {key, M7310Exchange::LevelWord(m_txbTolvanLevel[box]->text(), caseValue)});
        };
        level(3, m.Temp1HRCOMP_B(), m.Temp1Case());
        level(4, m.Temp1HRCOMP_A(), m.Temp1Case());
        level(0, m.CO2HRCOMP_B(), m.CO2Case());
        level(1, m.CO2HRCOMP_A(), m.CO2Case());
        level(2, m.TWAHRCOMP_B(), m.TWACase());
        // The single TWA level box feeds both TWA cells.
        level(2, m.TWAHRCOMP_A(), m.TWACase());
        if (m.Temp2Present()) {
            level(7, m.Temp2HRCOMP_A(), m.Temp2Case());
            level(8, m.Temp2HRCOMP_B(), m.Temp2Case());
        }
        if (m.WeightPresent()) {
            for (auto [box, key] :
                 {std::pair{5, m.WeightHRCOMP_A()}, std::pair{6, m.WeightHRCOMP_B()}}) {
                const M7310Exchange::WeightLevel weight = M7310Exchange::WeightLevelWord(
                    m_txbTolvanLevel[box]->text(), m.WeightHysteresis(), m.WeightCase());
                // A weight level typed below zero is shown as 0. The word sent is whatever
                // WeightLevelWord produced for the typed text.
                if (weight.belowZero) m_txbTolvanLevel[box]->setText(QStringLiteral("0"));
                writes.push_back({key, weight.word});
            }
        }
        // A cell that names neither choice stays as it is unless the
        // technician ticks or clears the box.
        writes.push_back(
            {snsM7310::P0Algorithm(), M7310Exchange::P0Cell(m_cbxTWAonP0->isChecked(), m_p0Held)});
        // Relay 1's codes go to cells 9 and 10, relay 2's to cell 11.
        writes.push_back({QStringLiteral("eaCountPar_9"), m.GetRelay1()});
        writes.push_back({QStringLiteral("eaCountPar_10"), m.GetRelay1()});
        writes.push_back({QStringLiteral("eaCountPar_11"), m.GetRelay2()});
        // Uses the same cell set as readStaticValues, chosen by the variant read last.
        const int set = m_deviceVariant == 7 ? 1 : 0;
        for (int i = 0; i < 4; ++i)
            writes.push_back({QStringLiteral("eaMenuItemMPar%1_%2").arg(i + 1).arg(set),
                              M7310Exchange::DisplayChannel(m_lblDisplayMode[i]->text()), true});
        // Both temperature format cells get the format derived from temp 1's case.
        const int32_t unit = M7310Exchange::TemperatureUnit(m.Temp1Case());
        writes.push_back({snsM7310::Temp1CaseValueFormat(), unit, true});
        writes.push_back({snsM7310::Temp2CaseValueFormat(), unit, true});

        bool allWritten = true;
        m_settingsLeftUnsent = true;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const CellWrite& write = writes[i];
            // A write that stops at its lock has reached the unit; only when
            // it is the last has every setting.
            m_settingsLeftUnsent = i + 1 < writes.size();
            // Records the write count just before the last write begins, so the catch can tell
            // whether that write's frames were accepted.
            if (!m_settingsLeftUnsent) lastSettingFrom = WritesSent();
            // A level with no word counts as a failed write without reaching the unit.
            if (write.word && WriteToSensor(write.key, static_cast<float>(*write.word), Force))
                continue;
            if (write.ends) {
                StatusText = kWriteFailed;
                return false;
            }
            allWritten = false;
        }

        if (!allWritten)
            Dialogs::current().messageBox(kWriteFailed, Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                          QStringLiteral("Write to Meter Failed"));
        return true;
    } catch (const VbError& e) {
        // Every setting counts as written only when the accepted-frame count rose after the last
        // write began. A failure before the last write leaves lastSettingFrom empty and the flag
        // false.
        m_everySettingWritten =
            lastSettingFrom && WritesSent().accepted > lastSettingFrom->accepted;
        StatusText = e.text();
        return false;
    }
}

// Relabels the display steps and the temperature unit labels from the model's cases. Mode 1 or 2
// also converts six temperature boxes from the cases they were shown in (shownCase1 and
// shownCase2) to the model's current cases.
void frmM7310Chart::ApplyTemperatureUnit(int16_t Mode, int32_t shownCase1, int32_t shownCase2) {
    const snsM7310& m = *m_settings;
    // A step holding a number without a name shows the number, so the window
    // still opens on a unit that was never set up.
    for (int16_t i = 0; i < 4; ++i)
        m_lblDisplayMode[i]->setText(M7310Exchange::DisplayText(m.DisplayChannel(i)));
    const QString unit1 = Functions::UnitName(m.Temp1Case());
    const QString unit2 = Functions::UnitName(m.Temp2Case());
    m_lblCH_Type[0]->setText(unit1);
    m_lblCH_Type[6]->setText(unit2);
    m_lblFTolvanunit[3]->setText(unit1);
    m_lblFTolvanunit[4]->setText(unit1);
    m_lblFTolvanunit[7]->setText(unit2);
    m_lblFTolvanunit[8]->setText(unit2);
    if (Mode != 1 && Mode != 2) return;
    const std::pair<QLineEdit*, bool> boxes[] = {
        {m_txbCHact[0], true},       {m_txbCHact[6], false},       {m_txbTolvanLevel[3], true},
        {m_txbTolvanLevel[4], true}, {m_txbTolvanLevel[7], false}, {m_txbTolvanLevel[8], false}};
    for (auto [box, temp1] : boxes)
        box->setText(M7310Exchange::ConvertedTemperature(
            box->text(), temp1 ? shownCase1 : shownCase2, temp1 ? m.Temp1Case() : m.Temp2Case()));
}

void frmM7310Chart::HideTemp2Channel() {
    // The temp-2 controls are disabled rather than hidden, including relay boxes 8 and 9 in both
    // columns. The Temp 2 calibration item, found by name, is disabled as well.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_lblCH_Name[7], m_txbCHact[6], m_lblCH_Type[6], m_lblTolvanRow[7], m_lblTolvanRow[8],
             m_txbTolvanLevel[7], m_txbTolvanLevel[8], m_lblFTolvanunit[7], m_lblFTolvanunit[8],
             m_cbxTolvanrelay[8], m_cbxTolvanrelay[9], m_cbxTolvanrelay2[8], m_cbxTolvanrelay2[9],
             m_txbStatus[7], m_txbStatus[8]})
        w->setEnabled(false);
    m_txbStatus[7]->setText(kAbsent);
    m_txbStatus[8]->setText(kAbsent);
    if (auto* item = findChild<QAction*>(QStringLiteral("m_Temp2"))) item->setEnabled(false);
}

void frmM7310Chart::HideWeightChannel() {
    // Disables the weight controls, including relay boxes 6 and 7 in both columns.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_lblCH_Name[6], m_txbCHact[5], m_lblCH_Type[5], m_lblTolvanRow[5], m_lblTolvanRow[6],
             m_txbTolvanLevel[5], m_txbTolvanLevel[6], m_lblFTolvanunit[5], m_lblFTolvanunit[6],
             m_cbxTolvanrelay[6], m_cbxTolvanrelay[7], m_cbxTolvanrelay2[6], m_cbxTolvanrelay2[7],
             m_txbStatus[5], m_txbStatus[6]})
        w->setEnabled(false);
    for (int i : {5, 6}) {
        // The colour is reset because a poll may already have painted these boxes.
        setColours(m_txbStatus[i], Qt::black, idleStatusColour());
        m_txbStatus[i]->setText(kAbsent);
    }
    if (auto* item = findChild<QAction*>(QStringLiteral("m_Weight"))) item->setEnabled(false);
}

bool frmM7310Chart::FormUpdate(bool /*Force*/) {
    if (m_simulatedMode) return true;
    // A poll inside a running transfer is skipped, not failed: the next one
    // comes at its period.
    if (TransferRunning()) return true;
    Transfer transfer(*this);
    // A poll judges its reads itself (PollFoundOwnUnit), also at the end of
    // an action.
    const WriteGate::PassReads polled;
    try {
        snsM7310& m = *m_settings;
        // Every value is read before any goes into the model or on screen:
        // a poll whose unit turns out not to be the window's leaves both as
        // they were. Status and alarm words with their register, in order.
        std::vector<std::pair<int32_t, int16_t>> statuses;
        std::vector<std::pair<int32_t, int16_t>> alarms;
        // Modbus reads the status registers the model lists. The unit's own protocol packs
        // per-channel status cells into two words, tagged 10 and 15.
        if (m.ProtocolInUse() == snsM7310::ModbusProtocol) {
            for (int16_t r : snsM7310::StatusArray())
                statuses.emplace_back(read(QStringLiteral("miIR_%1").arg(r), true), r);
        } else if (m.ProtocolInUse() == snsM7310::OwnProtocol) {
            const int32_t t2 = read(QStringLiteral("raChanStat_9"), true);
            const int32_t t1 = read(QStringLiteral("raChanStat_4"), true);
            const int32_t co2 = read(QStringLiteral("raChanStat_5"), true);
            // Example: t2 = 1, t1 = 2 and co2 = 3 give ((256 | 2) * 16) | 3 = 4128 | 3 = 4131.
            statuses.emplace_back(((t2 * 256) | t1) * 16 | co2, 10);
            const int32_t twa = read(QStringLiteral("raChanStat_8"), true);
            const int32_t weight = read(QStringLiteral("raChanStat_11"), true);
            statuses.emplace_back((twa * 256) | weight, 15);
        }
        const int32_t temp1 = read(m.Temp1IRValue(), true);
        const int32_t twa = read(m.TWAIRValue(), true);
        const int32_t co2 = read(m.CO2IRValue(), true);
        // An absent channel is not read, and its 0 is never stored.
        const int32_t temp2 = m.Temp2Present() ? read(m.Temp2IRValue(), true) : 0;
        const int32_t weight = m.WeightPresent() ? read(m.WeightIRValue(), true) : 0;
        if (m.ProtocolInUse() == snsM7310::ModbusProtocol) {
            for (int16_t r : snsM7310::AlarmArray())
                alarms.emplace_back(read(QStringLiteral("miIR_%1").arg(r), true), r);
        } else if (m.ProtocolInUse() == snsM7310::OwnProtocol) {
            auto bit = [](int32_t v, int n) { return (v >> n) & 1; };
            const int32_t w = read(QStringLiteral("raRegStat_13"), true);
            // Bit 1 of the word goes to bit 0 and bit 3 to bit 1. For example, w = 10 (bits 1 and
            // 3 set) gives 3.
            alarms.emplace_back(bit(w, 1) | bit(w, 3) << 1, 1);
            const int32_t t2 = read(QStringLiteral("raRegStat_7"), true);
            const int32_t t1 = read(QStringLiteral("raRegStat_4"), true);
            const int32_t twaState = read(QStringLiteral("raRegStat_6"), true);
            const int32_t co2State = read(QStringLiteral("raRegStat_5"), true);
            // co2 bits 2 and 0 go to bits 0 and 1, TWA bit 0 to bit 2, temp 1 bits 0 and 3 to bits
            // 5 and 6, and temp 2 bits 0 and 3 to bits 7 and 8. Bits 3 and 4 stay zero.
            alarms.emplace_back(bit(co2State, 2) | bit(co2State, 0) << 1 | bit(twaState, 0) << 2 |
                                    bit(t1, 0) << 5 | bit(t1, 3) << 6 | bit(t2, 0) << 7 |
                                    bit(t2, 3) << 8,
                                2);
        }
        // The central unit's temperature-alarm enable is one byte of RAM at address 383; any
        // non-zero value counts as enabled.
        const bool enabled = m_sens->AdressLevel()->Value(383, 1, memlink::voRAM, true, 128,
                                                          memlink::voLSByteAtHighAdress) != 0;
        // Returning true here keeps a poll that met another unit from counting as a communication
        // error, while the model and the screen stay untouched.
        if (!PollFoundOwnUnit()) return true;

        for (const auto& [value, r] : statuses) m.AddStatus(value, r);
        m.setTemp1Value(temp1);
        m.setTWAValue(twa);
        m.setCO2Value(co2);
        if (m.Temp2Present()) m.setTemp2Value(temp2);
        if (m.WeightPresent()) m.setWeightValue(weight);
        for (const auto& [value, r] : alarms) m.AddAlarm(value, r);
        m_valuesPolled = true;
        // Values are shown only once the cases are known; showStaticValues shows them later
        // otherwise.
        if (m_casesKnown) showLiveValues();

        showStatus(3, m.Temp1Status(), m.Temp1LowAlarm());
        showStatus(4, m.Temp1Status(), m.Temp1HighAlarm());
        showStatus(2, m.TWAStatus(), m.TWAAlarm());
        showStatus(0, m.CO2Status(), m.CO2PreAlarm());
        showStatus(1, m.CO2Status(), m.CO2MainAlarm());
        if (m.Temp2Present()) {
            showStatus(7, m.Temp2Status(), m.Temp2LowAlarm());
            showStatus(8, m.Temp2Status(), m.Temp2HighAlarm());
        }
        if (m.WeightPresent()) {
            showStatus(5, m.WeightStatus(), m.WeightPreAlarm());
            showStatus(6, m.WeightStatus(), m.WeightMainAlarm());
        }
        m_txbTOLVANActTempAenable->setText(enabled ? QStringLiteral("Enabled")
                                                   : QStringLiteral("Disabled"));
        setColours(m_txbTOLVANActTempAenable,
                   layout::tempAlarmStateColour(m_txbTOLVANActTempAenable->text(), false),
                   panelColour());
        return true;
    } catch (const VbError&) {
        // Any failed read returns false, which Poll reports as a communication error.
        return false;
    }
}

void frmM7310Chart::showLiveValues() {
    const snsM7310& m = *m_settings;
    // Live values use the same text conversion as the levels, each in its channel's case. Value
    // box 1 is CO2 and box 2 is TWA.
    auto value = [](int32_t raw, int32_t caseValue) {
        return M7310Exchange::LevelText(raw, caseValue);
    };
    m_txbCHact[0]->setText(value(m.Temp1Value(), m.Temp1Case()));
    m_txbCHact[2]->setText(value(m.TWAValue(), m.TWACase()));
    m_txbCHact[1]->setText(value(m.CO2Value(), m.CO2Case()));
    if (m.Temp2Present()) m_txbCHact[6]->setText(value(m.Temp2Value(), m.Temp2Case()));
    if (m.WeightPresent()) m_txbCHact[5]->setText(value(m.WeightValue(), m.WeightCase()));
}

void frmM7310Chart::showStatus(int box, int32_t nibble, bool alarm) {
    QLineEdit* status = m_txbStatus[box];
    // A non-zero status nibble wins over an alarm, so the order is ERR, then ALARM, then OK.
    if (nibble != 0) {
        status->setText(QStringLiteral("ERR"));
        setColours(status, Qt::black, errorColour());
    } else if (alarm) {
        status->setText(QStringLiteral("ALARM"));
        setColours(status, Qt::black, alarmColour());
    } else {
        status->setText(QStringLiteral("OK"));
        setColours(status, Qt::black, okColour());
    }
}

void frmM7310Chart::SimMode(bool SimOn) {
    // Ticking or clearing the box below calls back here; that nested call
    // would only repeat these steps.
    if (m_inSimMode) return;
    m_inSimMode = true;
    // Without a connection object there is no unit to go live with.
    bool simulated = SimOn || !m_sens;
    if (!simulated) {
        m_simulatedMode = false;
        m_cbxSimulated->setChecked(false);
        // The poll that falls due next only clears this: the window has just
        // read the unit.
        StatusText = CancelText();
        // The live look is applied before the unit is read. A failed read falls through to the
        // simulated branch, which restores the simulated look.
        applyModeLook(false);
        // The Temp 2 item is enabled again; if the read finds the channel absent, HideTemp2Channel
        // disables it again.
        if (auto* item = findChild<QAction*>(QStringLiteral("m_Temp2"))) item->setEnabled(true);
        // A unit that cannot be read leaves the window simulated, with the
        // reason shown once, rather than live on values it never read.
        try {
            // Going live reads the unit as a Read does: only the window's own.
            if (!SameUnitAnswers()) throw VbError(0, std::exchange(StatusText, CancelText()));
            if (!GetAllStaticValues(true)) throw VbError(0, kTransferRunning);
        } catch (const VbError& e) {
            Dialogs::current().messageBox(e.text(), Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                          UserSettings::applicationName());
            simulated = true;
        }
    } else if (m_sens) {
        // A unit that stopped answering must not hold the line open.
        try {
            m_sens->ClosePort(m_sens->ComPort());
        } catch (const VbError&) {
        }
    }
    if (simulated) {
        m_simulatedMode = true;
        // Ticking the box runs SimMode again through toggled; m_inSimMode stops that nested call.
        m_cbxSimulated->setChecked(true);
        applyModeLook(true);
        // The alarm states show at once, not only at the loop's first step.
        Simulate();
    }
    m_inSimMode = false;
}

bool frmM7310Chart::Poll() {
    // A pending status text (the "Avbryt" of going live) takes this poll's
    // turn; the unit is asked again at the next period.
    if (!StatusText.isEmpty()) {
        StatusText.clear();
        return true;
    }
    const bool answered = FormUpdate(true);
    // The flash is reset whether or not the poll answered.
    resetFlash();
    if (answered) return true;
    StatusText = QStringLiteral("Communication error");
    return false;
}

int frmM7310Chart::PollPeriodMs() const {
    // UpdatePeriod is in seconds, so the default of 2 gives 2000 ms.
    return UpdatePeriod * 1000;
}

bool frmM7310Chart::PassesOver(const QString& status) const {
    return status == QLatin1String("Cancel was selected");
}

void frmM7310Chart::relayBoxClicked(int relay, int box) {
    QCheckBox* clicked = (relay == 1 ? m_cbxTolvanrelay : m_cbxTolvanrelay2)[box];
    // A box linked to another (rows sharing one code) is ticked and cleared together with its
    // partner. setChecked on the partner does not emit clicked, so the code is added or removed
    // only once.
    const int linked = RelayBoxes::LinkedBox(box);
    QCheckBox* partner =
        linked >= 0 ? (relay == 1 ? m_cbxTolvanrelay : m_cbxTolvanrelay2)[linked] : nullptr;
    const int16_t code = RelayBoxes::CodeOfBox(box);
    if (clicked->isChecked()) {
        const bool added = relay == 1 ? m_settings->AddRelay1(code) : m_settings->AddRelay2(code);
        // The model refused the code, so the box is unticked again and the three-channel message
        // is shown outside the poll loop.
        if (!added) {
            clicked->setChecked(false);
            // Not inside a transfer that waits: the message waits for it.
            RunOutsideLoop(clicked, [] {
                Dialogs::current().messageBox(
                    QStringLiteral("Only 3 channels can be chosen at the same time for each relay"),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Information);
            });
        } else if (partner) {
            partner->setChecked(true);
        }
    } else {
        if (relay == 1)
            m_settings->RemoveRelay1(code);
        else
            m_settings->RemoveRelay2(code);
        if (partner) partner->setChecked(false);
    }
}

void frmM7310Chart::displayModeChosen(int channel) {
    // Channel 0 and a slot below 0 (none picked yet) are ignored. The label then shows the model's
    // name for the mode it stored.
    if (channel == 0 || m_pickedDisplaySlot < 0) return;
    m_settings->SetDisplayMode(m_pickedDisplaySlot, channel);
    m_lblDisplayMode[m_pickedDisplaySlot]->setText(m_settings->GetDisplayMode(m_pickedDisplaySlot));
}

// Keeps the cases the boxes are shown in, then sets the unit bits of both temperature cases (4 for
// Celsius, 8 for Fahrenheit) and keeps the bits in 0xE3. Example: case 0x0A with Celsius gives
// (0x0A & 0xE3) | 4 = 0x06, which Modbus stores as 0x0600.
void frmM7310Chart::temperatureUnitChosen(bool celsius) {
    snsM7310& m = *m_settings;
    const int32_t shownCase1 = m.Temp1Case();
    const int32_t shownCase2 = m.Temp2Case();
    const int32_t u = celsius ? 4 : 8;
    const int32_t case1 = (m.Temp1Case() & 0xE3) | u;
    const int32_t case2 = (m.Temp2Case() & 0xE3) | u;
    const bool modbus = m.ProtocolInUse() == snsM7310::ModbusProtocol;
    m.setTemp1Case(modbus ? case1 * 256 : case1);
    m.setTemp2Case(modbus ? case2 * 256 : case2);
    // flag tells ApplyTemperatureUnit how to convert: 1 for F to C, 2 for C to F. It stays 0 when
    // the unit text already matched, and then no box is converted.
    int16_t flag = 0;
    if (celsius && m_tempUnitText == QLatin1String("F")) {
        flag = 1;
        m_tempUnitText = QStringLiteral("C");
    } else if (!celsius && m_tempUnitText == QLatin1String("C")) {
        flag = 2;
        m_tempUnitText = QStringLiteral("F");
    }
    if (!m_simulatedMode && m_sens && !TransferRunning()) {
        Transfer transfer(*this);
        try {
            for (auto [key, newCase] :
                 {std::pair{m.Temp1IRCase(), case1}, std::pair{m.Temp2IRCase(), case2}}) {
                const auto node = m_sens->ArrayLevel()->GetNode(key);
                // Written only to the memory image (force false). Under Modbus the case goes into
                // the high byte and the cell's low byte is kept.
                node->setValue(modbus ? (newCase * 256) | (node->Value(false) & 0xFF) : newCase,
                               false);
            }
        } catch (const VbError& e) {
            StatusText = e.text();
        }
    }
    try {
        ApplyTemperatureUnit(flag, shownCase1, shownCase2);
    } catch (const VbError& e) {
        StatusText = e.text();
    }
}

void frmM7310Chart::keepWeightLevelInRange(int level, const QString& caption) {
    QLineEdit* box = m_txbTolvanLevel[level];
    m_editing->keepInRange(box, [this, level, caption, box]() -> std::optional<kit::SettingRange> {
        if (m_simulatedMode) return std::nullopt;
        // Below zero the unit's own rule holds: the cell takes the
        // hysteresis itself and the box shows 0.
        const std::optional<double> typed =
            TypedNumber(box->text(), m_lblFTolvanunit[level]->text());
        if (typed && *typed < 0) return std::nullopt;
        // The cell holds the level plus the hysteresis, and a read shows
        // its signed word less the hysteresis.
        const int32_t highest = std::max(0, 32767 - m_settings->WeightHysteresis());
        return Functions::CaseRange(kit::SettingRange::captionOfLabel(caption),
                                    m_lblFTolvanunit[level]->text(), m_settings->WeightCase(), 0,
                                    highest);
    });
}

int32_t frmM7310Chart::levelCase(int level) const {
    const snsM7310& m = *m_settings;
    switch (level) {
        case 0:
        case 1:
            return m.CO2Case();
        case 2:
            return m.TWACase();
        case 3:
        case 4:
            return m.Temp1Case();
        case 7:
        case 8:
            return m.Temp2Case();
        // Levels 5 and 6, and any index not listed above, use the weight case.
        default:
            return m.WeightCase();
    }
}

void frmM7310Chart::levelBoxLeft() {
    // During a transfer the edit is only queued; the Transfer guard runs it once the outermost
    // transfer ends.
    if (TransferRunning()) {
        m_levelEditQueued = true;
        return;
    }
    m_levelEditQueued = false;
    // A refused typed level has had its message already.
    if (!FormRead(false) && !StatusText.isEmpty()) {
        Dialogs::current().messageBox(StatusText, Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                      UserSettings::applicationName());
        StatusText.clear();
    }
    try {
        GetAllStaticValues(false);
    } catch (const VbError&) {
        // The image lacked a cell and the unit did not answer; the next
        // poll reports the line.
    }
}

void frmM7310Chart::runQueuedLevelEdit() {
    // Checked again because another transfer may have started since the post. That transfer's
    // guard then posts the edit again when it ends.
    if (m_levelEditQueued && !TransferRunning()) levelBoxLeft();
}

}  // namespace ventora
