#include "UnitOnVirtualCom.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"
#include "ventora/engine/frmCom.h"

// In a file of the older build: its header would move this file into the
// older build's namespaces.
ComPortTable& olderLibraryPorts();

namespace emu {

namespace {

constexpr int kCom = 1;

// What a family's factory unit holds, made once per family and protocol: a
// central unit's cells are placed by the device link's map, which is read
// over a pseudo-terminal.
const DeviceState& factoryState(const DeviceFamily& family, const DeviceProfile& profile) {
    static std::map<std::pair<std::string, Protocol>, DeviceState> made;
    const auto key = std::make_pair(std::string(family.name), profile.protocol);
    auto it = made.find(key);
    if (it == made.end()) {
        DeviceEmulator unit(profile);
        KeyedCells::load(unit, family);
        it = made.emplace(key, unit.withState([](DeviceState& state) { return state; })).first;
    }
    return it->second;
}

std::array<ComPortTable*, 3> tables() {
    return {&ventora::frmCom::ports(), &memlink::frmCom(), &olderLibraryPorts()};
}

}  // namespace

UnitOnVirtualCom::UnitOnVirtualCom(const std::string& family, bool modbus) {
    const DeviceFamily* found = findDeviceFamily(family);
    if (!found) throw std::invalid_argument("no family " + family);
    DeviceProfile profile = profileOf(*found);
    if (modbus) profile.protocol = Protocol::Modbus;
    const DeviceState& state = factoryState(*found, profile);
    m_device = std::make_unique<InProcessDevice>(profile);
    m_device->state() = state;
    const auto all = tables();
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto port = std::make_unique<InProcessPort>(m_clock, &m_device->responder());
        m_ports[i] = port.get();
        all[i]->install(kCom, std::move(port));
    }
}

UnitOnVirtualCom::~UnitOnVirtualCom() {
    for (ComPortTable* table : tables()) table->install(kCom, nullptr);
}

void UnitOnVirtualCom::setAway(bool away) {
    m_away = away;
    for (InProcessPort* port : m_ports) port->setSilent(away);
}

void UnitOnVirtualCom::stall(double seconds, bool afterItsAnswer) {
    for (InProcessPort* port : m_ports) port->stall(seconds, afterItsAnswer);
}

void UnitOnVirtualCom::setPaced(bool paced) {
    for (InProcessPort* port : m_ports) port->setPaced(paced);
}

bool UnitOnVirtualCom::stalledInput() const {
    for (const InProcessPort* port : m_ports)
        if (port->stalledInput()) return true;
    return false;
}

}  // namespace emu
