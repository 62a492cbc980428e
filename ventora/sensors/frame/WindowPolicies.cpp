/*
 * Builds the ActionPolicy of each of the four older sensor windows. The two platform-5 windows
 * start from one shared policy and one shared device row, then each adds its send and poll
 * addresses, TWA rule and settings store. frm61 carries two device rows, for platforms 61 and 7,
 * and frm6 one row without poll addresses. Each function builds a new policy and returns it by
 * value, so changing one window's policy leaves the others as they are.
 */
#include "ventora/sensors/frame/WindowPolicies.h"

#include "ventora/engine/SnsInfo.h"

namespace ventora::sensors {

namespace {

using R = AddressRange;

// Being a set, a code listed twice is held once.
std::set<int> codesFrom(std::initializer_list<int> codes) {
    return std::set<int>(codes);
}

// Platform 5's rows, shared by frm5 and frm5Chart except for the send and the poll.
DeviceRows platform5Rows() {
    // The send and poll lists stay empty here; frm5Policy and frm5ChartPolicy fill them before
    // placing the row in the policy.
    DeviceRows rows;
    rows.platform = 5;
    rows.read = {R::Block(8, false)};
    rows.sendAll = true;
    rows.commandAfterSend = CommandAfterSend::SaveToEeprom;
    rows.loadBlock = 6;
    rows.spanChannel = 1;
    return rows;
}

// Leaves devices, twa and comSetStore to the two callers.
ActionPolicy platform5Policy() {
    ActionPolicy p;
    // Platform 5 takes neither 2 nor 11 and 12; frm61 adds 11 and 12, and frm6 drops 13 and adds
    // 15 and 16.
    p.codes = codesFrom({1, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14});
    p.readSimulated = ReadSimulated::UntilTransferEnds;
    p.readRefresh = {false, true, false};
    p.formReadBeforeLoad = false;
    p.loadRefresh = {false, true, false};
    p.readRamBeforeSave = true;
    // The temperature unit (RAM 333), which the unit picker sets at once.
    p.ramCellsKeptOverSaveRead = {205};
    // A fixed block here and in frm61 (12); frm6 chooses its block by variant each time the lambda
    // runs.
    p.saveMaskBlock = [] { return 0; };
    p.saveBlocks = {{1, false}};
    p.fileKind = 255;
    p.temperatureChannel = 0;
    p.temperatureWaitText = QStringLiteral("Calibrating temperature");
    p.readSendButtons = Posting::ViaMenuItem;
    p.exit = ExitRule::ClosesAtOnce;
    p.simulatedCaption = QStringLiteral("Simulated");
    return p;
}

}  // namespace

ActionPolicy frm61Policy() {
    ActionPolicy p;
    p.codes = codesFrom({1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});

    DeviceRows p61;
    p61.platform = 61;
    p61.read = {R::Block(30, true)};
    p61.send = {R::Block(30, true)};
    p61.sendAll = false;
    p61.commandAfterSend = CommandAfterSend::SaveToRam;
    p61.loadBlock = 0;
    p61.spanChannel = 5;
    p61.poll = {R::Ram(20, 6), R::Ram(40, 4), R::Ram(67, 1)};

    DeviceRows p7;
    p7.platform = 7;
    // The read and send lists differ: only the read takes the three cells from 998, and only the
    // send writes the cell at 1023.
    p7.read = {R::Eeprom(16, 1), R::Eeprom(834, 24), R::Eeprom(998, 3), R::Eeprom(925, 8),
               R::Eeprom(385, 4)};
    p7.send = {R::Eeprom(16, 1), R::Eeprom(834, 24), R::Eeprom(925, 8), R::Eeprom(1023, 1),
               R::Eeprom(385, 4)};
    p7.sendAll = true;
    p7.commandAfterSend = CommandAfterSend::None;
    // Platform 7 sends five separate ranges with the port held open between them.
    p7.sendKeepsPortOpenBetweenRanges = true;
    p7.loadBlock = 0;
    p7.spanChannel = 5;
    p7.spanOnPlatform7 = true;
    p7.poll = {R::Ram(20, 6), R::Ram(67, 1), R::Ram(210, 1)};

    // A device of neither platform is served by the platform-61 row (its
    // poll reads as platform 61's).
    p.devices = {p61, p7};
    p.readSimulated = ReadSimulated::UntilFormUpdate;
    p.readRefresh = {false, true, false};
    p.formReadBeforeLoad = true;
    p.loadRefresh = {true, true, false};
    p.saveMaskBlock = [] { return 12; };
    // frm6 lists the same two save blocks in the opposite order.
    p.saveBlocks = {{10, false}, {15, true}};
    p.fileKind = 1;
    p.temperatureChannel = 99;
    p.temperatureWaitText = QStringLiteral("Calibrating temperature ");
    p.twa = TwaRule::Never;
    p.readSendButtons = Posting::WithWait;
    p.exit = ExitRule::PostsClose;
    p.simulatedCaption = QStringLiteral("Off line");
    // Only frm61 sets this; PollPeriodMs then gives the first poll at once.
    p.firstPollAtOnce = true;
    p.channelCommitIncludesMeasurements = true;
    p.comSetStore = QStringLiteral("Tuvo");
    return p;
}

ActionPolicy frm5Policy() {
    ActionPolicy p = platform5Policy();
    DeviceRows rows = platform5Rows();
    // frm5 sends the block its rows load from (6); frm5Chart sends five RAM ranges instead.
    rows.send = {R::Block(6, false)};
    rows.poll = {R::Ram(14, 1), R::Ram(20, 8), R::Ram(197, 4)};
    // Only frm5 keeps the port open over a poll.
    rows.pollKeepsPortOpen = true;
    p.devices = {rows};
    p.twa = TwaRule::Platform5Config231;
    p.comSetStore = QStringLiteral("Tuvo");
    return p;
}

ActionPolicy frm5ChartPolicy() {
    ActionPolicy p = platform5Policy();
    DeviceRows rows = platform5Rows();
    // RAM 205, the cell the shared policy keeps over a save's read, is among these ranges.
    rows.send = {R::Ram(31, 1), R::Ram(205, 1), R::Ram(207, 2), R::Ram(226, 1), R::Ram(162, 28)};
    rows.sendKeepsPortOpenBetweenRanges = true;
    rows.poll = {R::Ram(14, 1), R::Ram(20, 8), R::Ram(255, 1)};
    p.devices = {rows};
    p.twa = TwaRule::Always;
    // The store the start dialog reads at the next start.
    p.comSetStore = QString();
    return p;
}

ActionPolicy frm6Policy() {
    ActionPolicy p;
    // 15 and 16 are not frame codes and reach frm6 through RunOwnAction.
    p.codes = codesFrom({1, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16});
    DeviceRows rows;
    rows.platform = 6;
    rows.read = {R::Block(30, true)};
    rows.send = {R::Block(30, true)};
    rows.sendAll = false;
    rows.commandAfterSend = CommandAfterSend::SaveToRam;
    rows.loadBlock = 0;
    rows.spanChannel = 11;
    // No addresses: the window's FormUpdateM reads what it shows.
    p.devices = {rows};
    p.readSimulated = ReadSimulated::No;
    p.readRefresh = {true, true, true};
    p.formReadBeforeLoad = true;
    p.loadRefresh = {true, true, false};
    p.yieldBeforeSave = true;
    p.saveMaskBlock = [] {
        // GetVariant is read at each call and compared as a float: variants 0, 1, 3 and 4 give 13,
        // variant 2 gives 15, and any other, such as 5, gives -1.
        const float variant = GetVariant();
        if (variant == 0 || variant == 1 || variant == 3 || variant == 4) return 13;
        if (variant == 2) return 15;
        return -1;
    };
    p.saveBlocks = {{15, true}, {10, false}};
    p.fileKind = 1;
    p.temperatureChannel = 99;
    p.temperatureWaitText = QStringLiteral("Calibrating temperature ");
    p.twa = TwaRule::Never;
    // Each window posts read and send its own way: platform 5 through the menu item, frm61 with
    // the wait window, frm6 without it.
    p.readSendButtons = Posting::WithoutWait;
    p.exit = ExitRule::PostsClose;
    p.simulatedCaption = QStringLiteral("Off line");
    p.comSetStore = QStringLiteral("Tuvo");
    return p;
}

}  // namespace ventora::sensors
