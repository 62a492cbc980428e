/*
 * Builds the tables of write paths and read paths that the sweeps run, along with the steps those
 * paths are made of and helpers that read what a unit took. Each WritePath pairs a prepare step
 * with a write step. Both are closures over a Sweep that click menus, type into boxes, queue
 * dialog answers or work an M7310 dialog. writePaths, readPaths and writePath hand out the two
 * static tables, by span or by name. fileForTheStartDialog keeps a process-wide cache of saved
 * files shared by every Sweep; it must start with the window on screen and it leaves the window
 * closed for sendFromTheStartDialog.
 */
#include "WritePaths.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "DeviceFamily.h"
#include "ventora/engine/WriteOutcome.h"

namespace write_paths {

// Two unlock states times two lockers give four sentences: Unlocked first, then MayBeUnlocked,
// each with ThisWindow before NextWindow.
QStringList lockSentences() {
    QStringList all;
    for (const auto state : {UnlockedUnits::State::Unlocked, UnlockedUnits::State::MayBeUnlocked})
        for (const auto by : {LockedBy::ThisWindow, LockedBy::NextWindow})
            all << LeftUnlockedText(state, by);
    return all;
}
// True when any of those sentences appears anywhere inside the text, so a longer message that
// contains one still counts.
bool saysLeftUnlocked(const QString& text) {
    const QStringList sentences = lockSentences();
    return std::any_of(sentences.begin(), sentences.end(),
                       [&text](const QString& s) { return text.contains(s); });
}

// The kind of a frame: "command LockEEPROM", "write EEPROM".
std::string kindOf(const std::string& note) {
    // The kind is everything before the second space, so "write EEPROM 16 bytes" gives "write
    // EEPROM". With one space, second is npos and the whole note comes back. With no space, first
    // + 1 wraps to 0, the search finds nothing, and again the whole note is returned.
    const auto first = note.find(' ');
    const auto second = note.find(' ', first + 1);
    return note.substr(0, second);
}

// The part byte and serial number of the unit on the line, from its memory.
UnitIdentity identityOf(emu::InProcessDevice& device, int platform) {
    // Widens each EEPROM byte to uint32_t so the products by 256 and 65536 are taken in unsigned
    // 32-bit arithmetic.
    const auto ee = [&device](int a) { return static_cast<uint32_t>(device.eeprom(a)); };
    // The part byte is read from the same RAM address on every platform; only where the serial
    // number lives differs.
    const uint8_t part = device.ram(PartByteAddress);
    switch (platform) {
        case 5:
            // Platform 5 keeps the serial in RAM, high byte first: RAM 66 = 1 and RAM 67 = 2 give
            // 1 * 256 + 2 = 258.
            return {part, static_cast<uint32_t>(device.ram(66) * 256 + device.ram(67))};
        // Platforms 6 and 61 share a two-byte EEPROM serial, high byte first.
        case 6:
        case 61:
            return {part, ee(170) * 256 + ee(171)};
        case 7:
            // Three bytes, low byte first: 2, 1 and 0 at 998, 999 and 1000 give 2 + 1 * 256 + 0 =
            // 258.
            return {part, ee(998) + ee(999) * 256 + ee(1000) * 65536};
        // Any other platform uses the same three-byte, low-first layout at higher EEPROM
        // addresses.
        default:
            return {part, ee(8166) + ee(8167) * 256 + ee(8168) * 65536};
    }
}

int platformOf(const WritePath& path) {
    // The lookup result is dereferenced directly, so the path's family must be one
    // findDeviceFamily knows.
    return emu::findDeviceFamily(path.family)->platform;
}

std::vector<std::string> writesAndCommands(const emu::InProcessDevice& unit) {
    std::vector<std::string> notes;
    // Keeps the log's order and each entry's note as logged, dropping every entry isWriteOrCommand
    // rejects.
    for (const emu::FrameLogEntry& e : unit.frameLog().entries())
        if (isWriteOrCommand(e)) notes.push_back(e.note);
    return notes;
}

// The steps of the paths.
std::function<void(Sweep&)> typeId(const char* id) {
    // The id is captured as a pointer, so it must outlive the step; every caller here passes a
    // string literal.
    return [id](Sweep& s) { s.box("txbID", QString::fromLatin1(id)); };
}
std::function<void(Sweep&)> menuItem(const char* item, const char* answer, bool yes) {
    // Answers are queued before the click because the action asks its questions while menu
    // triggers it. A Yes is queued ahead of the typed answer, and a null answer queues nothing.
    return [item, answer, yes](Sweep& s) {
        if (yes) s.dialogs().answer(Dialogs::Answer::Yes);
        if (answer) s.dialogs().type(QString::fromLatin1(answer));
        s.menu(item);
    };
}
std::function<void(Sweep&)> typedAndSaved(const char* box, const char* value,
                                          const char* saveItem) {
    // Types the value, saves to typed.set, then reads the unit back so the window again shows the
    // unit's values; loadAndSend's Load is what brings the typed value back.
    return [=](Sweep& s) {
        s.box(box, QString::fromLatin1(value));
        s.save(saveItem, "typed.set");
        s.menu("mReadfromsensor");
    };
}
std::function<void(Sweep&)> loadAndSend(const char* loadItem) {
    return [loadItem](Sweep& s) {
        // The file choice is queued before the Load item asks for it; Send then writes the loaded
        // settings.
        s.dialogs().choose(s.file("typed.set"));
        s.menu(loadItem);
        s.menu("mSendtosensor");
    };
}
// A file saved through a window of one unit is the same in every run of a
// path: the first run of a test program saves it, the later ones take a copy
// (a Save reads the whole unit, most of a short run's time).
std::function<void(Sweep&)> fileForTheStartDialog(const char* box, const char* value,
                                                  const char* saveItem) {
    return [=](Sweep& s) {
        // Static, so the bytes outlive each Sweep and its sandbox. The first run for a key saves
        // through the window; later runs in the same process only copy the bytes into their own
        // sandbox.
        static std::map<std::string, QByteArray> saved;
        // Null box and value become empty, so a path of family p8v1 on modbus with the default
        // serial keys as "p8v1/modbus/0/mSavesettings/=", apart from its own-protocol twin.
        const std::string key = s.unitKey() + '/' + saveItem + '/' + (box ? box : "") + '=' +
                                (value ? value : "");
        QFile file(s.file("typed.set"));
        if (const auto it = saved.find(key); it != saved.end()) {
            // A failed open or short write stops the closure here through gtest's ASSERT, and the
            // window is then left open.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(it->second) == it->second.size());
        } else {
            // Types only when a box is named; paths with a null box save whatever the window
            // shows.
            if (box) s.box(box, QString::fromLatin1(value));
            s.save(saveItem, "typed.set");
            // The saved file is read back whole and kept under the key for later runs.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            saved.emplace(key, file.readAll());
        }
        // Closing flushes a copied file before the start dialog reads it.
        file.close();
        // Leaves the start dialog on screen, which Sweep::begin accepts only for a path marked
        // fromStartDialog.
        s.exitWindow();
    };
}
void sendFromTheStartDialog(Sweep& s) {
    // Sends the typed.set that fileForTheStartDialog left in this Sweep's sandbox.
    s.sendFile("typed.set");
}

// The M7310's dialogs.
void abcInterval(Sweep& s) {
    // Sweep::dialog finds and works this dialog from a zero-time timer while the menu action runs;
    // type fills the box, and click applies it.
    s.dialog("m_ConfigureABC", "frmM7310ABC", [](QDialog& d) {
        Sweep::type(d, "txtDays", QStringLiteral("5"));
        Sweep::click(d, "btnChangeInterval");
    });
}
void loggerPeriod(Sweep& s) {
    s.dialog("m_ConfigureLogger", "frmM7310Logger", [](QDialog& d) {
        Sweep::type(d, "txtMinutes", QStringLiteral("10"));
        Sweep::click(d, "btnChangeInterval");
    });
}
void loggerValues(Sweep& s) {
    s.dialog("m_ConfigureLogger", "frmM7310Logger", [](QDialog& d) {
        auto* first = d.findChild<QComboBox*>(QStringLiteral("cmbLoggerValue1"));
        ASSERT_NE(first, nullptr);
        // Picks index 2 when 1 is current and 1 otherwise, so the choice always differs from the
        // current one and there is a change to send.
        first->setCurrentIndex(first->currentIndex() == 1 ? 2 : 1);
        Sweep::click(d, "btnChangeValues");
    });
}
void temperatureFormat(Sweep& s) {
    s.dialog("m_ConfigureSensor", "frmM7310SensorConfig", [](QDialog& d) {
        auto* fahrenheit = d.findChild<QRadioButton*>(QStringLiteral("optTemp(1)"));
        ASSERT_NE(fahrenheit, nullptr);
        fahrenheit->setChecked(true);
        Sweep::click(d, "btnUpdateTempFormat");
    });
}
void displaySequence(Sweep& s) {
    s.dialog("m_ConfigureSensor", "frmM7310SensorConfig", [](QDialog& d) {
        auto* first = d.findChild<QComboBox*>(QStringLiteral("cmbValue1"));
        ASSERT_NE(first, nullptr);
        // Same toggle as the logger's first value: 1 becomes 2, and any other index becomes 1.
        first->setCurrentIndex(first->currentIndex() == 1 ? 2 : 1);
        Sweep::click(d, "btnUpdateDisplaySequence");
    });
}
void networkId(Sweep& s) {
    s.dialog("m_ConfigureSensor", "frmM7310SensorConfig", [](QDialog& d) {
        Sweep::type(d, "txtNewID", QStringLiteral("7"));
        Sweep::click(d, "btnUpdateNetworkD");
    });
}

namespace {

// clang-format off
const WritePath kPaths[] = {
    // frm61 on platform 7 variant 2.
    {"p7v2_Send", "p7v2", false, typeId("12"), menuItem("mSendtosensor")},
    {"p7v2_Temperature", "p7v2", false, nullptr, menuItem("mCalTemp", "23.5")},
    {"p7v2_CO2Zero", "p7v2", false, nullptr, menuItem("mCalCO2zero")},
    {"p7v2_CO2Span", "p7v2", false, nullptr, menuItem("mCalCO2span", "650")},
    {"p7v2_O2Zero", "p7v2", false, nullptr, menuItem("mCalO2zero")},
    {"p7v2_O2Span", "p7v2", false, nullptr, menuItem("mCalO2span", "20.9")},
    // frm61 on platform 61.
    {"p61v0_Send", "p61v0", false, typeId("9"), menuItem("mSendtosensor")},
    {"p61v0_Temperature", "p61v0", false, nullptr, menuItem("mCalTemp", "23.5")},
    {"p61v0_CO2Span", "p61v0", false, nullptr, menuItem("mCalCO2span", "0.25")},
    {"p61v0_LoadSend", "p61v0", false, typedAndSaved("txbID", "9", "mSavesettings"), loadAndSend("mLoadsettings")},
    {"p61v0_File", "p61v0", false, fileForTheStartDialog("txbID", "9", "mSavesettings"), sendFromTheStartDialog, nullptr, true},
    // frm6.
    {"p6v1_Send", "p6v1", false, typeId("9"), menuItem("mSendtosensor")},
    {"p6v1_Temperature", "p6v1", false, nullptr, menuItem("CalTemp", "23.5")},
    {"p6v1_CO2Zero", "p6v1", false, nullptr, menuItem("mCalCO2Zero")},
    {"p6v1_CO2Span", "p6v1", false, nullptr, menuItem("mCalCO2Span", "650")},
    {"p6v1_File", "p6v1", false, fileForTheStartDialog("txbID", "9", "mSavesettings"), sendFromTheStartDialog, nullptr, true},
    // frm5 and frm5Chart: settings in RAM, saved by the unit.
    {"p5v0_Send", "p5v0", false, typeId("9"), menuItem("mSendtosensor")},
    {"p5v0_CO2Zero", "p5v0", false, nullptr, menuItem("mCalCO2Zero")},
    {"p5v0_CO2Span", "p5v0", false, nullptr, menuItem("mCalCO2span", "650")},
    {"p5v1_Send", "p5v1", false, typeId("9"), menuItem("mSendtosensor")},
    {"p5v1_Temperature", "p5v1", false, nullptr, menuItem("CalTemp", "21")},
    // frm8Chart, both protocols.
    {"p8v1_Send", "p8v1", false, typeId("9"), menuItem("mSendtosensor")},
    {"p8v1_Send_Modbus", "p8v1", true, typeId("9"), menuItem("mSendtosensor")},
    {"p8v1_Temperature", "p8v1", false, nullptr, menuItem("CalTemp", "23")},
    {"p8v1_Temperature_Modbus", "p8v1", true, nullptr, menuItem("CalTemp", "23")},
    {"p8v1_CO2Span", "p8v1", false, nullptr, menuItem("mCalCO2span", "1")},
    {"p8v1_CO2Zero_Modbus", "p8v1", true, nullptr, menuItem("mCalCO2Zero")},
    {"p8v1_LoadSend", "p8v1", false, typedAndSaved("txbID", "9", "mSavesettings"), loadAndSend("mLoadsettings")},
    {"p8v1_File", "p8v1", false, fileForTheStartDialog(nullptr, nullptr, "mSavesettings"), sendFromTheStartDialog, nullptr, true},
    {"p8v1_File_Modbus", "p8v1", true, fileForTheStartDialog(nullptr, nullptr, "mSavesettings"), sendFromTheStartDialog, nullptr, true},
    // frm8_2Chart, both protocols.
    {"p8v2_Send", "p8v2", false, typeId("9"), menuItem("mSendtosensor")},
    {"p8v2_Send_Modbus", "p8v2", true, typeId("9"), menuItem("mSendtosensor")},
    {"p8v2_WeightEmpty", "p8v2", false, nullptr, menuItem("mCalWeightEmpty")},
    // The M7310, both protocols.
    {"m7310_Send", "m7310", false, nullptr, menuItem("mSendtosensor")},
    {"m7310_Send_Modbus", "m7310", true, nullptr, menuItem("mSendtosensor")},
    {"m7310_Temp1", "m7310", false, nullptr, menuItem("m_Temp1", "23")},
    {"m7310_Temp2_Modbus", "m7310", true, nullptr, menuItem("m_Temp2", "27")},
    {"m7310_Temp2", "m7310", false, nullptr, menuItem("m_Temp2", "27")},
    {"m7310_CO2Zero_Modbus", "m7310", true, nullptr, menuItem("m_Zero", nullptr, true)},
    {"m7310_WeightEmpty", "m7310", false, nullptr, menuItem("m_EmptyTank", nullptr, true), "Empty tank calibration completed"},
    {"m7310_WeightFull_Modbus", "m7310", true, nullptr, menuItem("m_FullTank", nullptr, true), "Full tank calibration completed"},
    {"m7310_ABC", "m7310", false, nullptr, abcInterval},
    {"m7310_ABC_Modbus", "m7310", true, nullptr, abcInterval},
    {"m7310_LoggerPeriod", "m7310", false, nullptr, loggerPeriod, "Log interval changed in the unit SN 15412345"},
    {"m7310_LoggerValues_Modbus", "m7310", true, nullptr, loggerValues, "Logger values changed in the unit SN 15412345"},
    {"m7310_TemperatureFormat", "m7310", false, nullptr, temperatureFormat, "Temperature format changed in the unit SN 15412345"},
    {"m7310_DisplaySequence_Modbus", "m7310", true, nullptr, displaySequence, "Display sequence changed in the unit SN 15412345"},
    {"m7310_NetworkId", "m7310", false, nullptr, networkId,
     "Sensor ID changed in the unit SN 15412345\r\n\r\nSensor must be restarted for changes to take effect"},
    {"m7310_File", "m7310", false, fileForTheStartDialog(nullptr, nullptr, "m_SaveSettins"), sendFromTheStartDialog, nullptr, true},
    {"m7310_File_Modbus", "m7310", true, fileForTheStartDialog(nullptr, nullptr, "m_SaveSettins"), sendFromTheStartDialog, nullptr, true},
};
// clang-format on

// Saves the window's settings into a file of the test's own.
std::function<void(Sweep&)> saveItem(const char* item) {
    // Read paths save into saved.set, a name the write paths' steps never use.
    return [item](Sweep& s) { s.save(item, "saved.set"); };
}

// clang-format off
const WritePath kReads[] = {
    {"p7v2_Read", "p7v2", false, nullptr, menuItem("mReadfromsensor")},
    {"p61v0_Read", "p61v0", false, nullptr, menuItem("mReadfromsensor")},
    {"p61v0_Save", "p61v0", false, nullptr, saveItem("mSavesettings")},
    {"p6v1_Read", "p6v1", false, nullptr, menuItem("mReadfromsensor")},
    {"p6v1_Save", "p6v1", false, nullptr, saveItem("mSavesettings")},
    {"p5v0_Read", "p5v0", false, nullptr, menuItem("mReadfromsensor")},
    {"p5v0_Save", "p5v0", false, nullptr, saveItem("mSavesettings")},
    {"p5v1_Read", "p5v1", false, nullptr, menuItem("mReadfromsensor")},
    {"p8v1_Read", "p8v1", false, nullptr, menuItem("mReadfromsensor")},
    {"p8v1_Read_Modbus", "p8v1", true, nullptr, menuItem("mReadfromsensor")},
    {"p8v1_Save", "p8v1", false, nullptr, saveItem("mSavesettings")},
    {"p8v2_Read", "p8v2", false, nullptr, menuItem("mReadfromsensor")},
    {"p8v2_Read_Modbus", "p8v2", true, nullptr, menuItem("mReadfromsensor")},
    {"m7310_Read", "m7310", false, nullptr, menuItem("mReadfromsensor")},
    {"m7310_Read_Modbus", "m7310", true, nullptr, menuItem("mReadfromsensor")},
    {"m7310_Save", "m7310", false, nullptr, saveItem("m_SaveSettins")},
    {"m7310_Save_Modbus", "m7310", true, nullptr, saveItem("m_SaveSettins")},
};
// clang-format on

}  // namespace

std::span<const WritePath> writePaths() {
    // The span views the static array, so it stays valid for the whole run.
    return kPaths;
}

std::span<const WritePath> readPaths() {
    return kReads;
}

const WritePath& writePath(const std::string& name) {
    // Write paths are searched before read paths, and the first path with that name wins.
    for (const auto paths : {writePaths(), readPaths()})
        for (const WritePath& path : paths)
            if (name == path.name) return path;
    // Reached only when neither table has a path of that name.
    throw std::out_of_range("no path " + name);
}

}  // namespace write_paths
