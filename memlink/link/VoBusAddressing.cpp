#include "memlink/link/VoBusAddressing.h"

namespace MEMLINK_NS {

using VoBusFrames::AddressForm;

std::optional<uint8_t> VoBusAddressing::selectByte(int comId) {
    if (comId == -1) return VoBusFrames::SingleSensorSelect;
    return VoBusFrames::networkSelect(comId);
}

std::optional<AddressForm> VoBusAddressing::formOf(bool write, voMemTypes memType, int32_t address,
                                                   int count, bool longAdress) {
    const int max = write ? VoBusFrames::MaxWrite : VoBusFrames::MaxRead;
    if (count < 1 || count > max || address < 0) return std::nullopt;
    const int32_t last = address + count - 1;
    if (memType == voRAM) {
        if (longAdress && address > 511) {
            if (last > 0xFFFF) return std::nullopt;
            return AddressForm::RAMLong;
        }
        // Nine address bits: on a short-address platform a block that reaches
        // past them would wrap onto other bytes of the device; a long-address
        // device reads on past 511 from the same frame.
        if (!longAdress && last > 511) return std::nullopt;
        return AddressForm::RAMShort;
    }
    if (memType == voEEPROM) {
        if (longAdress) {
            if (last > 0xFFFF) return std::nullopt;
            return AddressForm::EEPROMLong;
        }
        // Word addresses: whole words from an even byte address.
        if ((address & 1) != 0 || (count & 1) != 0 || last > 511) return std::nullopt;
        return AddressForm::EEPROMWord;
    }
    return std::nullopt;
}

std::optional<QByteArray> VoBusAddressing::readRequest(voMemTypes memType, int32_t address,
                                                       int count, bool longAdress) {
    const auto form = formOf(false, memType, address, count, longAdress);
    if (!form) return std::nullopt;
    return VoBusFrames::readRequest(*form, address, count);
}

std::optional<QByteArray> VoBusAddressing::writeRequest(voMemTypes memType, int32_t address,
                                                        const QByteArray& data, bool longAdress) {
    const auto form = formOf(true, memType, address, static_cast<int>(data.size()), longAdress);
    if (!form) return std::nullopt;
    return VoBusFrames::writeRequest(*form, address, data);
}

}  // namespace MEMLINK_NS
