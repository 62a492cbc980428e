/*
 * Opens each shipped simulation image in the program and checks what its window shows. The image
 * tests run over kSimImages: one opens the image in simulated mode, matches platform, variant,
 * window name and title against the image's device family, then exits, with no prompt allowed
 * anywhere; the other passes every visible value box through impossibleValues, which checks it
 * against its rows in the table of value boxes. ShippedSettingsTest compares single controls with
 * fixed factory texts, and the central unit test opens the "Zelvan" image. The image and settings
 * tests call Simulate before reading any control; the Zelvan test reads the window as it opens.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceFamily.h"
#include "ProgramWindowsTest.h"
#include "SimImages.h"
#include "ValueBoxes.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/WindowTable.h"
#include "ventora/engine/SnsInfo.h"

using namespace ventora;

// Lets gtest print a SimImage parameter by its name in failure output.
void PrintTo(const SimImage& image, std::ostream* os) {
    *os << image.name;
}

namespace {

const QString kShipped = QStringLiteral(VENTORA_SIM_FOLDER);

// Keeps only letters and digits so the result is a valid gtest case name, e.g. "CO2 sensor,
// platform 5 variant 0" becomes "CO2sensorplatform5variant0"; the cast to unsigned char keeps
// std::isalnum defined for bytes above 127.
std::string caseName(const char* name) {
    std::string result;
    for (const char c : std::string(name))
        if (std::isalnum(static_cast<unsigned char>(c))) result += c;
    return result;
}

// What a box or label of the window shows.
QString shown(const QWidget& window, const QString& name) {
    // Line edits are searched before labels, so a name matching both reports the box; a name
    // matching neither records a non-fatal failure and returns an empty string.
    if (auto* box = window.findChild<QLineEdit*>(name)) return box->text();
    if (auto* label = window.findChild<QLabel*>(name)) return label->text();
    ADD_FAILURE() << "no control " << name.toStdString();
    return {};
}

// The value boxes of the window that show what no device could hold, each
// named with what it shows; a box that the table of value boxes lacks counts.
QStringList impossibleValues(const QWidget& window) {
    QStringList faults;
    for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
        // Boxes hidden within the window are not checked.
        if (!box->isVisibleTo(&window)) continue;
        const QString name = box->objectName();
        const std::vector<const valueboxes::ValueBox*> rows =
            valueboxes::rowsOf(window.objectName(), name);
        // A visible box without a row is itself a fault, so every new box needs an entry in the
        // table before this passes.
        if (rows.empty()) {
            faults << name + QStringLiteral(" has no row in the table of value boxes");
            continue;
        }
        const QString text = box->text();
        // Blank text and a row's placeholder text are allowed and not read as numbers.
        if (text.trimmed().isEmpty()) continue;
        if (std::any_of(rows.begin(), rows.end(), [&](const valueboxes::ValueBox* row) {
                return row->placeholder && text == QLatin1String(row->placeholder);
            }))
            continue;
        // Returns an empty string when the text is a number within low..high, and otherwise the
        // fault to report; text that is not a number is a fault for any numeric row.
        const auto outside = [&](double low, double high) {
            double value = 0;
            if (!valueboxes::numberIn(text, value))
                return QStringLiteral("%1 shows \"%2\" where a number belongs").arg(name, text);
            if (value >= low && value <= high) return QString();
            return QStringLiteral("%1 shows %2, outside %3..%4").arg(name, text).arg(low).arg(high);
        };
        // The first numeric row that rejects the text adds one fault and ends the row check, so
        // the rows report a box at most once.
        for (const valueboxes::ValueBox* row : rows)
            if (row->range.numeric)
                if (const QString f = outside(row->range.low, row->range.high); !f.isEmpty()) {
                    faults << f;
                    break;
                }
        const QString unitName = valueboxes::unitLabelOf(rows, name);
        if (unitName.isEmpty()) continue;
        const auto* unit = window.findChild<QLabel*>(unitName);
        if (!unit) {
            faults << name + QStringLiteral(": no unit label ") + unitName;
            continue;
        }
        // A box whose unit label reads "%" must also lie in the Percent range, whatever its rows
        // allow; such a fault ends in " %" and can follow a row fault for the same box.
        if (unit->text().trimmed() == QLatin1String("%"))
            if (const QString f = outside(valueboxes::Percent.low, valueboxes::Percent.high);
                !f.isEmpty())
                faults << f + QStringLiteral(" %");
    }
    return faults;
}

class ShippedImageTest : public ProgramWindowsTest,
                         public ::testing::WithParamInterface<SimImage> {};

// Each shipped image opens the window of its family and variant in simulated
// mode and closes again on Exit, without a single message on the way.
TEST_P(ShippedImageTest, OpensItsWindowAndExitsWithoutAMessage) {
    const SimImage& image = GetParam();
    // The "Last" image is not opened; only the presence of Last.sim in the shipped folder is
    // checked.
    if (QString::fromLatin1(image.name) == QLatin1String("Last")) {
        EXPECT_TRUE(QFile::exists(QDir(kShipped).filePath(QStringLiteral("Last.sim"))));
        return;
    }
    const emu::DeviceFamily* family = emu::findDeviceFamily(image.family);
    ASSERT_NE(family, nullptr);
    startSimulated(QString::fromLatin1(image.name));
    SensorWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    EXPECT_EQ(GetPlatform(), family->platform);
    EXPECT_EQ(GetVariant(), static_cast<float>(family->variant));
    EXPECT_EQ(window->objectName(), QLatin1String(family->window));
    EXPECT_TRUE(window->isSimulated());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ventora Simulated mode"));
    // Prompts are checked after Simulate, so a message raised while simulating fails the test as
    // well as one raised on opening.
    window->Simulate();
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();

    // Exit must succeed and must also raise no prompt.
    EXPECT_TRUE(exitWindow());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();
}

// What a technician reads off a fresh simulated device is what a factory
// device holds: percentages within 0..100, levels within their channel's
// range, no negative limit that the device cannot store.
TEST_P(ShippedImageTest, EveryValueBoxShowsWhatTheDeviceCanHold) {
    const SimImage& image = GetParam();
    // "Last" is skipped here, as it is never opened.
    if (QString::fromLatin1(image.name) == QLatin1String("Last")) return;
    startSimulated(QString::fromLatin1(image.name));
    SensorWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    window->Simulate();
    const QStringList faults = impossibleValues(*window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedImageTest, ::testing::ValuesIn(kSimImages),
                         [](const auto& info) { return caseName(info.param.name); });

struct ShownCase {
    const char* image;
    const char* control;
    const char* text;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.image << ", " << c.control;
}

class ShippedSettingsTest : public ProgramWindowsTest,
                            public ::testing::WithParamInterface<ShownCase> {};

// A fresh window shows the factory's settings in their units: CO2 in ppm, the
// monitor's alarm levels, the transmitter's range jumpers.
TEST_P(ShippedSettingsTest, TheFreshWindowShowsTheFactorySetting) {
    startSimulated(QString::fromLatin1(GetParam().image));
    SensorWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    window->Simulate();
    EXPECT_EQ(shown(*window, QString::fromLatin1(GetParam().control)),
              QString::fromLatin1(GetParam().text));
}

constexpr const char* kSensor = "CO2 sensor, platform 5 variant 0";
constexpr const char* kMonitor = "CO2 TWA monitor, platform 5 variant 1";
constexpr const char* kJumpers = "Transmitter, platform 6 variant 3";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedSettingsTest, ::testing::Values(
    ShownCase{kSensor,  "lblCH_Name(1)",       "CO2"},
    ShownCase{kSensor,  "lblCH_Type(1)",       "ppm"},
    ShownCase{kSensor,  "lblCH_Type(0)",       "C"},
    ShownCase{kSensor,  "txbFa(0)",            "400"},
    ShownCase{kSensor,  "txbFb(0)",            "1400"},
    ShownCase{kSensor,  "txbOutBaseLine(0)",   "0"},
    ShownCase{kMonitor, "lblCH_Type(1)",       "ppm"},
    ShownCase{kMonitor, "txbTolvanLevel(0)",   "5000"},
    ShownCase{kMonitor, "txbTolvanLevel(1)",   "10000"},
    ShownCase{kMonitor, "txbTolvanLevel(3)",   "-5"},
    ShownCase{kMonitor, "txbTolvanLevel(4)",   "40"},
    ShownCase{kMonitor, "txbStatus(0)",        "OK"},
    ShownCase{kMonitor, "txbStatus(1)",        "OK"},
    ShownCase{kMonitor, "txbStatus(3)",        "OK"},
    ShownCase{kMonitor, "txbStatus(4)",        "OK"},
    ShownCase{kJumpers, "txb6v3C",             "2000"},
    ShownCase{kJumpers, "txb6v3B",             "1500"},
    ShownCase{kJumpers, "txb6v3D1",            "800"},
    ShownCase{kJumpers, "txb6v3E",             "900"},
    ShownCase{kJumpers, "txb6v3I",             "1200"},
    ShownCase{kJumpers, "txb6v3K",             "1600"}),
    [](const auto& info) {
        // Combines both names, e.g. kSensor with "lblCH_Name(1)" gives
        // "CO2sensorplatform5variant0_lblCHName1".
        return caseName(info.param.image) + "_" + caseName(info.param.control);
    });
// clang-format on

class ShippedCentralUnitTest : public ProgramWindowsTest {};

TEST_F(ShippedCentralUnitTest, ZelvanOpensTheCentralUnitWindow) {
    startSimulated(QStringLiteral("Zelvan"));
    ASSERT_NE(shownWindow(), nullptr) << prompts().toStdString();
    // The value boxes are checked as the window opens, without a Simulate call.
    EXPECT_EQ(shownWindow()->objectName(), QStringLiteral("frmM7310Chart"));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();
    const QStringList faults = impossibleValues(*shownWindow());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
