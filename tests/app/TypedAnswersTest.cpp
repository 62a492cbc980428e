// Every answer a calibration asks for and every value box of the M7310's
// dialogs, as a technician types them into the program started live on an
// emulated factory unit: a number as it stands is taken, "," or "." its
// point, blanks and its unit around it, and reaches the unit as the number
// does; any other text is refused with what it takes, and nothing is
// written.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "SpanNoteNext.h"
#include "TypedTexts.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// Where the program asks for a number: the input box of a calibration
// item, or a value box of the dialog an item opens, taken by its button.
struct AskedNumber {
    const char* name;
    const char* family;
    const char* item;
    const char* box;     // null: the item's input box
    const char* button;  // the dialog's button that takes the value
    const char* good;    // a number it takes, "." its point
    const char* refusal;
};

const char* const kSensorId =
    "Invalid Sensor ID!\r\n\r\nSensor ID must be greater then 0 and less then 30";

// clang-format off
const AskedNumber kAsked[] = {
    // The older sensors' windows: what the channel's cell holds; a gas is
    // never below 0, and a % never above 100.
    {"P5v0Temperature", "p5v0", "CalTemp", nullptr, nullptr, "23.5", "Temperature takes -50 to 605 C"},
    {"P5v0Other", "p5v0", "mCalCO2Other", nullptr, nullptr, "800.4", "CO2 concentration takes 0 to 60535 ppm"},
    {"P5v0Span", "p5v0", "mCalCO2span", nullptr, nullptr, "650.4", "Span gas concentration takes 0 to 60535 ppm"},
    {"P5v1Temperature", "p5v1", "CalTemp", nullptr, nullptr, "21.5", "Temperature takes -50 to 605 C"},
    {"P6v0Temperature", "p6v0", "CalTemp", nullptr, nullptr, "23.5", "Temperature takes -50 to 605.35 C"},
    {"P6v0Other", "p6v0", "mCalCO2Other", nullptr, nullptr, "800.4", "CO2 concentration takes 0 to 60535 ppm"},
    {"P6v0Span", "p6v0", "mCalCO2Span", nullptr, nullptr, "650.4", "Span gas concentration takes 0 to 60535 ppm"},
    {"P61v0Temperature", "p61v0", "mCalTemp", nullptr, nullptr, "23.5", "Temperature takes 0 to 6553.5 C"},
    {"P61v0Span", "p61v0", "mCalCO2span", nullptr, nullptr, "0.25", "Span gas concentration takes 0 to 100 %"},
    {"P7v1Temperature", "p7v1", "mCalTemp", nullptr, nullptr, "23.5", "Temperature takes -327.68 to 327.67 C"},
    {"P7v1O2", "p7v1", "mCalO2span", nullptr, nullptr, "20.9", "O2 reading takes 0 to 100 %"},
    // Platform 8: the CO2 levels' thousandths of a percent, above 0 and up
    // to the 30 % the unit's CO2 table reaches.
    {"P8v1Temperature", "p8v1", "CalTemp", nullptr, nullptr, "23.5", "Temperature takes -327.68 to 327.67 \u00B0C"},
    {"P8v1Other", "p8v1", "mCalCO2Other", nullptr, nullptr, "0.9", "CO2 concentration takes 0.001 to 30 %"},
    {"P8v1Span", "p8v1", "mCalCO2span", nullptr, nullptr, "1.2", "Span gas concentration takes 0.001 to 30 %"},
    // The M7310: its temperatures, and its dialogs' values.
    {"M7310Temperature1", "m7310", "m_Temp1", nullptr, nullptr, "22.5", "Temperature 1 takes -3276.8 to 3276.7 C"},
    {"M7310AbcDays", "m7310", "m_ConfigureABC", "txtDays", "btnChangeInterval", "2.5",
     "New calibration interval takes 0, or 0.02083333 to 1365.313 day(s)"},
    {"M7310NetworkId", "m7310", "m_ConfigureSensor", "txtNewID", "btnUpdateNetworkD", "3", kSensorId},
    {"M7310LoggerInterval", "m7310", "m_ConfigureLogger", "txtMinutes", "btnChangeInterval", "10.4",
     "Logger interval takes 1 to 2048 minute(s)"},
    {"M7310LoggerEstimate", "m7310", "m_ConfigureLogger", "txtMinutes", "btnEstimate", "10.4",
     "Logger interval takes 1 to 2048 minute(s)"},
    {"M7310UpdatePeriod", "m7310", "m_OptionsTools", "txtSeconds", "btnChangeUpdate", "3.4",
     "Continious update takes 1 to 32767 second(s)"},
};
// clang-format on

struct AskedInLanguage {
    std::string name;
    const AskedNumber* asked;
    const char* locale;
};

void PrintTo(const AskedInLanguage& c, std::ostream* os) {
    *os << c.name;
}

std::vector<AskedInLanguage> everyAskedNumberInEachLanguage() {
    std::vector<AskedInLanguage> cases;
    for (const char* locale : {"en_US", "de_DE"})
        for (const AskedNumber& a : kAsked)
            cases.push_back({std::string(a.name) + "_" + locale, &a, locale});
    return cases;
}

// What the program keeps of a value: the unit's memory, and the window's
// poll period the options dialog sets.
struct Kept {
    std::vector<uint8_t> memory;
    int pollPeriod;
    bool operator==(const Kept&) const = default;
};

void PrintTo(const Kept& k, std::ostream* os) {
    *os << "poll period " << k.pollPeriod << ", " << k.memory.size() << " bytes";
}

class TypedAnswerTest : public ProgramFixtureWithParam<AskedInLanguage> {
protected:
    TypedAnswerTest() {
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        RegisterProgramWindows(windows);
    }

    const AskedNumber& asked() const { return *GetParam().asked; }

    // The family's factory unit, plugged anew, and the program started live
    // on it.
    void startAfresh() {
        start.reset();
        const emu::DeviceFamily* family = emu::findDeviceFamily(asked().family);
        ASSERT_NE(family, nullptr);
        m_eepromSize = family->eepromSize;
        emu::DeviceEmulator& d = start.plug(emu::profileOf(*family));
        emu::KeyedCells::load(d, *family);
        UpdatePeriod = 2;
        start.startLive();
        window = start.shownWindow();
        ASSERT_NE(window, nullptr) << dialogs.prompts().join(QLatin1Char('|')).toStdString();
        dialogs.clear();
    }

    Kept kept() const {
        std::vector<uint8_t> bytes = start.device()->eeprom(0, m_eepromSize);
        const std::vector<uint8_t> ram = start.device()->ram(0, 512);
        bytes.insert(bytes.end(), ram.begin(), ram.end());
        return {bytes, UpdatePeriod};
    }

    // Gives the text where the program asks for it; the messages shown.
    QStringList answer(const QString& text) {
        dialogs.clear();
        auto* item = window->findChild<QAction*>(QLatin1String(asked().item));
        EXPECT_NE(item, nullptr) << asked().item;
        if (!item) return {};
        if (!asked().box) {
            SpanNoteNext note;
            dialogs.type(text);
            item->trigger();
            EXPECT_TRUE(click_after_edit::waitUntil([] { return ActionCode == 0; }));
        } else {
            bool used = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                if (!dialog || dialog->inherits("ventora::frmMsg")) return;
                watch.stop();
                auto* box = dialog->findChild<QLineEdit*>(QLatin1String(asked().box));
                auto* button = dialog->findChild<QPushButton*>(QLatin1String(asked().button));
                if (box && button) {
                    typed_texts::typeKeys(box, text);
                    QTest::mouseClick(button, Qt::LeftButton);
                }
                used = true;
                dialog->close();
            });
            watch.start(5);
            item->trigger();
            EXPECT_TRUE(click_after_edit::waitUntil(
                [&] { return used && !QApplication::activeModalWidget() && ActionCode == 0; }));
        }
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        return dialogs.messages();
    }

    WindowTable windows;
    ProgramStart start{windows};
    SensorWindow* window = nullptr;

private:
    typed_texts::ScopedLanguage m_language{GetParam().locale};
    int m_eepromSize = 0;
};

TEST_P(TypedAnswerTest, ANumberAsItStandsIsTakenAndAnyOtherTextIsRefused) {
    const QString refusal = typed_texts::inLanguage(asked().refusal);
    startAfresh();
    const Kept before = kept();
    for (const QString& text : typed_texts::notNumbers()) {
        const QStringList shown = answer(text);
        const std::string quoted = '"' + text.toStdString() + '"';
        // An input box left empty gives the calibration up, without a word.
        if (text.isEmpty() && !asked().box) {
            EXPECT_TRUE(shown.isEmpty()) << quoted << ": " << shown.join('|').toStdString();
        } else {
            EXPECT_EQ(shown, QStringList{refusal})
                << quoted << ": " << shown.join('|').toStdString();
        }
    }
    EXPECT_EQ(kept(), before) << "a refused text reached the unit";

    // Each other way of writing the number does, on a unit as the factory
    // left it, what the number does.
    const QString good = QString::fromLatin1(asked().good);
    startAfresh();
    const QStringList told = answer(good);
    EXPECT_FALSE(told.contains(refusal)) << told.join('|').toStdString();
    const Kept done = kept();
    for (const QString& form :
         typed_texts::otherForms(good, typed_texts::unitOf(asked().refusal))) {
        startAfresh();
        const std::string quoted = '"' + form.toStdString() + '"';
        EXPECT_EQ(answer(form), told) << quoted;
        EXPECT_EQ(kept(), done) << quoted;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, TypedAnswerTest,
                         ::testing::ValuesIn(everyAskedNumberInEachLanguage()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
