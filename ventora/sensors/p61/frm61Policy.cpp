/*
 * Builds the ActionPolicy that the shared sensor frame follows for frm61: the action codes it
 * offers, one DeviceRows row for each platform, and the flags for simulated reads, loading, saving
 * and polling. The platform-61 row reads and sends Block61 and sets commandAfterSend to SaveToRam.
 * The platform-7 row turns the p61 range tables into EEPROM ranges for read and send, and into RAM
 * ranges for the poll. The two helpers differ only in the AddressRange factory they call.
 */
#include "ventora/sensors/p61/frm61Policy.h"

#include "ventora/app/ActionCodes.h"
#include "ventora/sensors/p61/P61Cells.h"

namespace ventora {

namespace {

using sensors::AddressRange;

// Each p61::Range becomes one EEPROM range, in table order. The start is cast to float and the
// count is narrowed to uint8_t, so counts above 255 are taken modulo 256.
template <std::size_t N>
std::vector<AddressRange> eepromRanges(const std::array<p61::Range, N>& ranges) {
    std::vector<AddressRange> result;
    for (const p61::Range& r : ranges)
        result.push_back(
            AddressRange::Eeprom(static_cast<float>(r.first), static_cast<uint8_t>(r.count)));
    return result;
}

// The same conversion as eepromRanges, but it builds RAM ranges; both poll rows use it.
template <std::size_t N>
std::vector<AddressRange> ramRanges(const std::array<p61::Range, N>& ranges) {
    std::vector<AddressRange> result;
    for (const p61::Range& r : ranges)
        result.push_back(
            AddressRange::Ram(static_cast<float>(r.first), static_cast<uint8_t>(r.count)));
    return result;
}

}  // namespace

sensors::ActionPolicy frm61Policy() {
    namespace A = ActionCodes;
    sensors::ActionPolicy policy;
    policy.codes = {A::ReadFromSensor, A::SendToSensor, A::LoadSettings,   A::SaveSettings,
                    A::CalTemperature, A::CalCO2Zero,   A::CalCO2FreshAir, A::CalCO2OtherGas,
                    A::CalCO2Span,     A::CalO2Zero,    A::CalO2Span,      A::TWAReset};

    sensors::DeviceRows monitor61;
    monitor61.platform = 61;
    monitor61.read = {AddressRange::Block(p61::Block61, true)};
    // Only the changed words, then the device takes the EEPROM over into RAM.
    monitor61.send = {AddressRange::Block(p61::Block61, true)};
    monitor61.commandAfterSend = sensors::CommandAfterSend::SaveToRam;
    monitor61.spanChannel = 5;
    monitor61.poll = ramRanges(p61::PollRanges61);

    sensors::DeviceRows sensor7;
    sensor7.platform = 7;
    sensor7.read = eepromRanges(p61::ReadRanges7);
    // Every cell of the five ranges, unlocked once for all of them.
    sensor7.send = eepromRanges(p61::SendRanges7);
    sensor7.sendAll = true;
    sensor7.sendKeepsPortOpenBetweenRanges = true;
    sensor7.spanOnPlatform7 = true;
    sensor7.poll = ramRanges(p61::PollRanges7);

    // The two rows differ by their platform numbers, 61 and 7.
    policy.devices = {monitor61, sensor7};
    policy.readSimulated = sensors::ReadSimulated::UntilFormUpdate;
    policy.readRefresh = {false, true, false};
    policy.formReadBeforeLoad = true;
    policy.loadRefresh = {true, true, false};
    // saveMaskBlock is a callable rather than a value; here it always yields block 12.
    policy.saveMaskBlock = [] { return int32_t{12}; };
    // Each pair is a block number with a flag: blocks 10 and 15 are saved, and only 15 has the
    // flag set.
    policy.saveBlocks = {{10, false}, {15, true}};
    policy.fileKind = 1;
    policy.temperatureChannel = 99;
    policy.temperatureWaitText = QStringLiteral("Calibrating temperature ");
    policy.twa = sensors::TwaRule::Never;
    policy.readSendButtons = sensors::Posting::WithWait;
    policy.exit = sensors::ExitRule::PostsClose;
    policy.simulatedCaption = QStringLiteral("Off line");
    policy.firstPollAtOnce = true;
    policy.channelCommitIncludesMeasurements = true;
    policy.comSetStore = QStringLiteral("Tuvo");
    return policy;
}

}  // namespace ventora
