/*
 * Builds the window's menus and panels once. On FormUpdateInit it lays them out for the connected
 * device: it hides every variant-specific panel, then places only those for the device's variant,
 * using a table of twip positions. Variant 0 and variant 2 also set the order and captions of the
 * output boxes, following the config byte or a fixed swap.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ventora/engine/SnsInfo.h"
#include "ventora/sensors/transmitter/ChannelPanel.h"
#include "ventora/sensors/transmitter/DigitalOutputPanel.h"
#include "ventora/sensors/transmitter/FunctionPanel.h"
#include "ventora/sensors/transmitter/GeneralPanel.h"
#include "ventora/sensors/transmitter/JumperSettingsPanel.h"
#include "ventora/sensors/transmitter/OutputPanel.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/SequentialPanel.h"
#include "ventora/sensors/transmitter/SetPointPanel.h"
#include "ventora/sensors/transmitter/TemperatureOutputPanel.h"
#include "ventora/sensors/transmitter/TriggerPanel.h"
#include "ventora/sensors/transmitter/VavOutputPanel.h"
#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

namespace {

// Wide enough for "Read from sensor" with the style's margins at the
// program's font.
constexpr int kButtonWidth = 1815;

// Where the window's frame stands in each variant (twips).
struct VariantLayout {
    // One row per variant 0..5, indexed by the variant number. Example, variant 1: window 6645 x
    // 5280, Read at (3210, 3360), Send at (3210, 3720), both 2175 wide.
    int width, height;
    bool buttons;
    // Variants 1 and 2 stack Read over Send at one left edge. Variants 3 to 5 put them side by
    // side on one top edge.
    int readLeft, sendLeft, readTop, sendTop, buttonWidth;
    int generalHeight;
    // In variants 0 to 4 the channel panel starts 75 twips below the general panel (for example
    // 3165 + 75 = 3240). In variant 5 it sits beside it at left 2160, top 0.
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

}  // namespace

void frm6::buildMenus() {
    // The frame connects the items by name.
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    menuItem(file, "mLoadsettings", QStringLiteral("Load settings"));
    menuItem(file, "mSavesettings", QStringLiteral("Save settings"));
    file->addSeparator();
    QMenu* options = submenu(file, "mOptions", QStringLiteral("Tuvo Options"));
    menuItem(options, "mComSet",
             QStringLiteral("Show communication setup dialog when Tuvo starts."))
        ->setCheckable(true);
    file->addSeparator();
    menuItem(file, "mExit", QStringLiteral("Exit"));

    QMenu* sensor = bar->addMenu(QStringLiteral("Sensor"));
    sensor->setObjectName(QStringLiteral("M0"));
    // The Sensor menu and its menu-bar action both carry the name "M0".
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
    // TWA reset is created but stays hidden in this window.
    menuItem(sensor, "mTWAreset", QStringLiteral("TWA reset"))->setVisible(false);
    QAction* help = bar->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mHelp"));

    // Never opened in this window, but part of it.
    QMenu* tempUnit =
        named(new QMenu(QStringLiteral("TempUnit"), this), QStringLiteral("mTempUnit"));
    menuItem(tempUnit, "mTempUnitCelsius", QStringLiteral("Celsius"));
    menuItem(tempUnit, "mTempUnitFarenheit", QStringLiteral("Farenheit"));
    QMenu* displayModes =
        named(new QMenu(QStringLiteral("DisplayModes"), this), QStringLiteral("mDisplayModes"));
    // Five display-mode items, named through indexed with k = 0..4.
    for (int k = 0; k < 5; ++k)
        displayModes->addAction(QStringLiteral("Mode %1").arg(k))
            ->setObjectName(indexed("mDisplayMode", k));
}

void frm6::buildPanels(QWidget* central) {
    m_general = new GeneralPanel(m_menus, central);
    m_channels = new ChannelPanel(central);
    for (int i = 0; i < FunctionCount; ++i)
        m_functionPanels[static_cast<size_t>(i)] = new FunctionPanel(i, m_menus, central);
    for (int k = 0; k < OutputCount; ++k)
        m_outputs[static_cast<size_t>(k)] = new OutputPanel(k, central);
    m_digital = new DigitalOutputPanel(central);
    m_trigger = new TriggerPanel(m_menus, central);
    m_setPoints = new SetPointPanel(central);
    m_vavOutput = new VavOutputPanel(central);
    m_temperatureOutput = new TemperatureOutputPanel(central);
    // The jumper panel gets the window's own function points and trigger level, so its reads and
    // writes act on the state the simulation and other panels use.
    m_jumpers = new JumperSettingsPanel(m_functions, m_triggerLevelPercent, central);
    m_sequential = new SequentialPanel(central);
    // The variant-specific panels stay hidden until layVariant shows those the device's variant
    // uses.
    for (QFrame* p : std::initializer_list<QFrame*>{m_setPoints, m_vavOutput, m_temperatureOutput,
                                                    m_jumpers, m_sequential})
        p->hide();

    m_read = named(new QPushButton(QStringLiteral("Read from sensor"), central),
                   QStringLiteral("btnReadFromSensor"));
    m_send = named(new QPushButton(QStringLiteral("Send to sensor"), central),
                   QStringLiteral("btnSendToSensor"));
    for (QPushButton* b : {m_read, m_send})
        b->resize(twips(0, 0, kButtonWidth, kButtonHeight).size());
}

// ---- FormUpdateInit ----

bool frm6::FormUpdateInit() {
    // The channel menus, rows and stacked pictures are laid out for the device first, then every
    // variant panel is hidden, so panels from a unit seen earlier don't stay visible.
    m_menus.lay();
    m_channels->layRows();
    for (FunctionPanel* f : m_functionPanels) f->stackShapes();
    m_trigger->stackSigns();
    m_digital->stackSigns();
    for (FunctionPanel* f : m_functionPanels) f->hide();
    for (OutputPanel* o : m_outputs) o->hide();
    for (QFrame* p : std::initializer_list<QFrame*>{m_trigger, m_digital, m_setPoints, m_vavOutput,
                                                    m_temperatureOutput, m_jumpers, m_sequential})
        p->hide();
    const float variant = GetVariant();
    const int config = ConfigByte();
    // Only whole variants from 0 to 5 get a layout. For 2.5 or 6, every variant panel stays hidden
    // and the window keeps its earlier size and geometry, yet the call still returns true.
    if (variant >= 0 && variant <= 5 && variant == static_cast<float>(static_cast<int>(variant)))
        layVariant(static_cast<int>(variant), config);
    // This runs after layVariant, once the channel panel has its geometry for the variant.
    m_channels->placeSimulatedBox();
    return true;
}

void frm6::orderOutputBoxes(bool swapped, bool fourth) {
    for (FunctionPanel* f : m_functionPanels) f->orderOutputBoxes(swapped, fourth);
    m_digital->orderOutputBoxes(swapped, fourth);
    m_trigger->orderOutputBoxes(swapped, fourth);
}

void frm6::layVariant(int variant, int config) {
    // The caller has already checked that variant is 0..5, so this row exists.
    const VariantLayout& l = kVariantLayouts[variant];
    resize(twips(0, 0, l.width, l.height).size());
    m_read->setVisible(l.buttons);
    m_send->setVisible(l.buttons);
    if (l.buttons) {
        m_read->setGeometry(twips(l.readLeft, l.readTop, l.buttonWidth, kButtonHeight));
        m_send->setGeometry(twips(l.sendLeft, l.sendTop, l.buttonWidth, kButtonHeight));
    }
    m_general->setGeometry(twips(90, 0, 1995, l.generalHeight));
    m_channels->setGeometry(twips(l.channelsLeft, l.channelsTop, 1995, l.channelsHeight));

    auto show = [](QWidget* w, int left, int top) {
        moveTwips(w, left, top);
        w->show();
    };
    auto function = [this](int i) { return m_functionPanels[static_cast<size_t>(i)]; };
    auto output = [this](int k) { return m_outputs[static_cast<size_t>(k)]; };
    switch (variant) {
        case 0: {
            // When the config byte equals ConfigVavOnOut2, Out 1 and Out 2 trade places. output(0)
            // moves to top 3240 captioned "Out 2", and output(1) moves to 2160 captioned "Out 1".
            const bool swapped = config == ConfigVavOnOut2;
            // The six function panels stack 1080 twips apart, so P6 sits at top 5400. The outputs
            // start at 2160, below the trigger (0) and digital (1080) panels.
            for (int i = 0; i < FunctionCount; ++i) show(function(i), 2160, 1080 * i);
            for (int k = 0; k < OutputCount; ++k) show(output(k), 5820, 1080 * (k + 2));
            show(m_trigger, 5820, 0);
            show(m_digital, 5820, 1080);
            orderOutputBoxes(swapped, true);
            // These override the positions given to outputs 0 and 1 in the loop above.
            moveTwips(output(0), 5820, swapped ? 3240 : 2160);
            moveTwips(output(1), 5820, swapped ? 2160 : 3240);
            output(0)->setCaption(swapped ? QStringLiteral("Out 2") : QStringLiteral("Out 1"));
            output(1)->setCaption(swapped ? QStringLiteral("Out 1") : QStringLiteral("Out 2"));
            output(2)->setCaption(QStringLiteral("Out 3"));
            output(3)->setCaption(QStringLiteral("Out 4"));
            break;
        }
        case 1:
            show(m_setPoints, 2160, 0);
            show(m_vavOutput, 2160, 1080);
            show(m_temperatureOutput, 2160, 2160);
            break;
        case 2: {
            // P2 and P5 keep their values below the visible area.
            const int lefts[] = {2160, 60, 5820, 2160, 3720, 5820};
            const int tops[] = {0, 8700, 0, 1080, 8700, 1080};
            for (int i = 0; i < FunctionCount; ++i) show(function(i), lefts[i], tops[i]);
            show(m_digital, 2160, 2160);
            show(m_trigger, 5820, 2160);
            // Variant 2 always swaps the first two outputs and has no fourth output; output(3)
            // stays hidden.
            orderOutputBoxes(true, false);
            show(output(0), 5820, 3240);
            show(output(1), 2160, 3240);
            show(output(2), 2160, 4320);
            output(0)->setCaption(QStringLiteral("Out 2"));
            output(1)->setCaption(QStringLiteral("Out 1"));
            output(2)->setCaption(QStringLiteral("Out 3"));
            break;
        }
        case 3:
            show(m_jumpers, 2160, 0);
            // Ranges are computed after the panel is placed and shown.
            m_jumpers->computeRanges();
            break;
        case 4:
            show(m_sequential, 2160, 0);
            break;
        // Unreachable for checked variants; any other value lays out nothing.
        default:
            break;
    }
}

}  // namespace ventora::transmitter
