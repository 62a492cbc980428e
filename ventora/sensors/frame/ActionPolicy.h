#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace ventora::sensors {

// One transfer of an action: a predefined block (first and count 0), or the
// addresses first .. first + count - 1. RAM addresses are image cells (device
// RAM 256..383 are cells 128..255).
struct AddressRange {
    int32_t block = 0;
    float first = 0;
    uint8_t count = 0;
    bool eeprom = false;

    static AddressRange Block(int32_t block, bool eeprom) { return {block, 0, 0, eeprom}; }
    static AddressRange Eeprom(float first, uint8_t count) { return {0, first, count, true}; }
    static AddressRange Ram(float first, uint8_t count) { return {0, first, count, false}; }
};

// Device command sent after a send; the numbers are SensorCommand's.
enum class CommandAfterSend { None = -1, SaveToRam = 0, SaveToEeprom = 1 };

// How the read takes the window through simulated mode.
enum class ReadSimulated {
    No,                // the window stays as it is (frm6)
    UntilFormUpdate,   // left when FormUpdate returned true (frm61)
    UntilTransferEnds  // left right after the transfer, before FormUpdate (frm5)
};

// When the TWA reset sends its command.
enum class TwaRule {
    Never,               // the device cannot have a TWA (frm61)
    Platform5Config231,  // only a platform-5 device with configuration byte 231 (frm5)
    Always               // frm5Chart
};

// Which window procedures refresh the window after a read or a load.
struct Refresh {
    bool formUpdateInit = false;
    bool formUpdate = true;
    bool formUpdateM = false;
};

// How a posting control asks for its action.
enum class Posting {
    WithWait,     // "Please wait" first, then the code
    WithoutWait,  // the code alone
    ViaMenuItem   // "Please wait", then the click of the matching menu item (frm5)
};

// What mExit does after "Please wait" and StatusText "Avbryt".
enum class ExitRule { PostsClose, ClosesAtOnce };

// The block a save writes with SettingsSave: its type (10 EEPROM image, 15
// mask, 1 RAM image) and whether the current block mask is its content.
struct FileBlock {
    uint8_t type;
    bool mask;
};

// Everything of the device actions that follows from the connected device's
// platform. A window with one platform has one row; frm61 has one for
// platform 61 and one for platform 7.
struct DeviceRows {
    int platform = 0;  // 0: any platform no other row names
    std::vector<AddressRange> read;
    std::vector<AddressRange> send;
    bool sendAll = false;  // every cell, not only the changed ones
    CommandAfterSend commandAfterSend = CommandAfterSend::None;
    // The send's ranges are one transfer: the port stays open from the first
    // call to the last, an EEPROM is unlocked by the first and locked by the
    // last, and the last sends the command after the send.
    bool sendKeepsPortOpenBetweenRanges = false;
    int32_t loadBlock = 0;  // 0: the mask stored in the file
    // CO2 span: the channel passed to CalCO2Span, or the platform-7 procedure.
    float spanChannel = 5;
    bool spanOnPlatform7 = false;
    std::vector<AddressRange> poll;
    // The poll leaves the port open after its last read.
    bool pollKeepsPortOpen = false;
};

// One row per window: how the shared frame and the device actions behave in
// that window. The frame reads nothing else of a window's behaviour.
struct ActionPolicy {
    // Codes the window's loop runs; the others are cleared and do nothing.
    std::set<int> codes;
    std::vector<DeviceRows> devices;

    ReadSimulated readSimulated = ReadSimulated::UntilFormUpdate;
    Refresh readRefresh;
    bool formReadBeforeLoad = true;
    Refresh loadRefresh{true, true, false};
    bool readRamBeforeSave = false;  // RAM block 8 first (frm5, frm5Chart)
    bool yieldBeforeSave = false;    // frm6
    // RAM image cells that the window's pickers change at once and the read
    // before a save leaves as the window holds them: the values the window
    // shows are read back in the unit these cells say.
    std::vector<int> ramCellsKeptOverSaveRead;
    // The mask block the save sets (frm6 asks GetVariant): 0 for none, a
    // negative number when this device's settings cannot be saved ("Cant save
    // settings from this sensor").
    std::function<int32_t()> saveMaskBlock = [] { return 0; };
    std::vector<FileBlock> saveBlocks{{10, false}, {15, true}};
    uint8_t fileKind = 1;  // kind byte of the file header: 1 or 255

    float temperatureChannel = 99;
    QString temperatureWaitText = QStringLiteral("Calibrating temperature ");
    TwaRule twa = TwaRule::Never;

    // Posting controls that differ between the windows.
    Posting readSendButtons = Posting::WithWait;
    ExitRule exit = ExitRule::PostsClose;
    QString simulatedCaption = QStringLiteral("Off line");
    // With the monotonic clock there is no midnight; the rule is kept for the
    // first poll: true polls at once when the window opens.
    bool firstPollAtOnce = false;
    // The channel value boxes also run FormReadM and FormUpdateM on a commit.
    bool channelCommitIncludesMeasurements = false;
    // Application name of the settings store that mComSet writes: empty for
    // the program's title (the store the start dialog reads).
    QString comSetStore = QStringLiteral("Tuvo");

    // The row for the connected device's platform; the first row when none
    // names it.
    const DeviceRows& rowsFor(int platform) const;
};

}  // namespace ventora::sensors
