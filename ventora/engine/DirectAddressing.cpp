/*
 * Maps the images' memory forms and cells onto VoBusFrames' address forms, then builds the select
 * byte and the read, write and command frames through VoBusFrames.
 */
#include "ventora/engine/DirectAddressing.h"

#include <cmath>

#include "memlink/link/DeviceConstants.h"

namespace ventora::DirectAddressing {

namespace {

using VoBusFrames::AddressForm;

// The protocol's address form and the device address of a cell.
std::pair<AddressForm, int32_t> addressOf(MemoryForm form, int start) {
    switch (form) {
        case MemoryForm::RAM:
            // RAM cells above 127 are device RAM moved up by 128: cell 130 travels as address 258,
            // while cells 0..127 go unchanged.
            return {AddressForm::RAMShort, start < 128 ? start : start + 128};
        case MemoryForm::EEPROMWord:
            return {AddressForm::EEPROMWord, start};
        case MemoryForm::EEPROMLong:
            return {AddressForm::EEPROMLong, start};
    }
    // Only a value outside the enum's three members reaches this line, and it is sent as a RAM
    // cell with its number unchanged.
    return {AddressForm::RAMShort, start};
}

}  // namespace

std::optional<MemoryRange> EEPROMRangeOf(int platform) {
    switch (platform) {
        case 5:
        case 6:
        case 61:
            return MemoryRange{MemoryForm::EEPROMWord, 511};
        case 7:
            return MemoryRange{MemoryForm::EEPROMLong, 1023};
        case 8:
            return MemoryRange{MemoryForm::EEPROMLong, 8191};
        default:
            return std::nullopt;
    }
}

std::optional<uint8_t> selectByte(float busId) {
    if (busId == static_cast<float>(SingleSensorBusID)) return VoBusFrames::SingleSensorSelect;
    // The bus ID arrives as a float, so a fractional, negative or too-large ID gets no select byte
    // instead of being truncated to another device's ID.
    if (std::floor(busId) != busId || busId < 0.0f ||
        busId > static_cast<float>(VoBusFrames::LastNetworkId))
        return std::nullopt;
    return VoBusFrames::networkSelect(static_cast<int>(busId));
}

QByteArray readRequest(MemoryForm form, int start, int n) {
    const auto [addressForm, address] = addressOf(form, start);
    return VoBusFrames::readRequest(addressForm, address, n);
}

QByteArray writeFrame(MemoryForm form, int start, const QByteArray& data) {
    const auto [addressForm, address] = addressOf(form, start);
    return VoBusFrames::writeRequest(addressForm, address, data);
}

std::optional<QByteArray> commandFrame(int32_t command, int variant) {
    return VoBusFrames::commandRequest(command, variant, memlink::DeviceConstants::voBusGuards());
}

}  // namespace ventora::DirectAddressing
