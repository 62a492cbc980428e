#include "UnitOnVirtualCom.h"

#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "ProgramPortTables.h"
#include "platform/ComPortTable.h"

namespace emu {

namespace {

constexpr int kCom = 1;

// What a family's factory unit holds, made once per family and protocol: a
// central unit's cells are placed by the device link's map, which is read
// over a pseudo-terminal.
const DeviceState& factoryState(const DeviceFamily& family, const DeviceProfile& profile,
                                int serial) {
    static std::map<std::tuple<std::string, Protocol, int>, DeviceState> made;
    const auto key = std::make_tuple(std::string(family.name), profile.protocol, serial);
    auto it = made.find(key);
    if (it == made.end()) {
        it = made.emplace(key, KeyedCells::factoryState(
                                   serial ? withSerialNumber(family, serial) : family, profile))
                 .first;
    }
    return it->second;
}

const DeviceFamily& familyOf(const std::string& name) {
    const DeviceFamily* found = findDeviceFamily(name);
    if (!found) throw std::invalid_argument("no family " + name);
    return *found;
}

DeviceProfile profileIn(const DeviceFamily& family, bool modbus) {
    DeviceProfile profile = profileOf(family);
    if (modbus) profile.protocol = Protocol::Modbus;
    return profile;
}

}  // namespace

std::unique_ptr<InProcessDevice> UnitOnVirtualCom::unitOf(const std::string& family, bool modbus,
                                                          int serial) {
    const DeviceProfile profile = profileIn(familyOf(family), modbus);
    auto unit = std::make_unique<InProcessDevice>(profile);
    unit->state() = factoryState(familyOf(family), profile, serial);
    return unit;
}

UnitOnVirtualCom::UnitOnVirtualCom(const std::string& family, bool modbus, int serial) {
    m_device = unitOf(family, modbus, serial);
    const auto all = programPortTables().all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto port = std::make_unique<InProcessPort>(m_clock, &m_device->responder());
        m_ports[i] = port.get();
        all[i]->install(kCom, std::move(port));
    }
}

UnitOnVirtualCom::~UnitOnVirtualCom() {
    for (ComPortTable* table : programPortTables().all()) table->install(kCom, nullptr);
}

void UnitOnVirtualCom::moveCableTo(InProcessDevice* unit) {
    m_onCable = unit ? unit : m_device.get();
    LineResponder* responder = &m_onCable->responder();
    for (InProcessPort* port : m_ports) port->setResponder(responder);
}

void UnitOnVirtualCom::moveCableByHand(InProcessDevice* unit, double gap, bool afterItsAnswer) {
    if (gap > 0)
        for (InProcessPort* port : m_ports) port->cut(gap, afterItsAnswer);
    moveCableTo(unit);
}

void UnitOnVirtualCom::moveCableDuringAnswer(InProcessDevice* unit, std::size_t bytes, double gap) {
    for (InProcessPort* port : m_ports) port->cutDuringAnswer(gap, bytes);
    moveCableTo(unit);
}

void UnitOnVirtualCom::setProfile(const DeviceProfile& profile) {
    m_device->setProfile(profile);
    if (!m_onCable || m_onCable == m_device.get())
        for (InProcessPort* port : m_ports) port->setResponder(&m_device->responder());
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
