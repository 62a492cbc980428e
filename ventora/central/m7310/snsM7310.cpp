/*
 * Holds one M7310's settings and live state: the protocol in use, two temperature case words, a
 * four-slot display sequence, status and alarm fields, and two relays of four channel slots each.
 * The register key for each value comes from kKeys, one row per Cell with a column for each
 * protocol, so every key accessor answers for the protocol currently set. Status and alarm words
 * are split into their fields according to the register they came from. Relay words are unpacked
 * into four-bit slots and packed back the same way.
 */
#include "ventora/central/m7310/snsM7310.h"

#include "common/VbError.h"
#include "common/VbMath.h"
#include "ventora/engine/Common.h"

namespace ventora {

// Each enumerator's value is its row in kKeys, so a new Cell needs a row at the same position.
enum class snsM7310::Cell {
    Temp1IRValue,
    Temp1IRCase,
    Temp1HRCOMP_A,
    Temp1HRCOMP_B,
    Temp2IRValue,
    Temp2IRCase,
    Temp2HRCOMP_A,
    Temp2HRCOMP_B,
    WeightIRValue,
    WeightIRCase,
    WeightHRCOMP_A,
    WeightHRCOMP_B,
    WeightHRHysteresis,
    TWAIRValue,
    TWAIRCase,
    TWAHRCOMP_A,
    TWAHRCOMP_B,
    CO2IRValue,
    CO2IRCase,
    CO2HRCOMP_A,
    CO2HRCOMP_B,
};

namespace {

struct KeyRow {
    const char* ownProtocol;  // register-map key
    const char* modbus;       // input ("miIR_") or holding ("mhHR_") register
};

// One row per Cell, in its order.
// clang-format off
constexpr KeyRow kKeys[] = {
    {"raChan_4",         "miIR_7"},
    {"eaCaseChannel_4",  "miIR_16"},
    {"eaRegPar0_4",      "mhHR_20"},
    {"eaRegPar1_4",      "mhHR_21"},
    {"raChan_9",         "miIR_9"},
    {"eaCaseChannel_9",  "miIR_17"},
    {"eaRegPar0_7",      "mhHR_29"},
    {"eaRegPar1_7",      "mhHR_30"},
    {"raChan_11",        "miIR_11"},
    {"eaCaseChannel_11", "miIR_18"},
    {"eawPar_1",         "mhHR_11"},
    {"eawPar_2",         "mhHR_12"},
    {"eawPar_3",         "mhHR_13"},
    {"raChan_8",         "miIR_13"},
    {"eaCaseChannel_8",  "miIR_19"},
    {"eaRegPar0_6",      "mhHR_26"},
    {"eaRegPar1_6",      "mhHR_27"},
    {"raChan_5",         "miIR_6"},
    {"eaCaseChannel_5",  "miIR_16"},
    {"eaRegPar0_5",      "mhHR_23"},
    {"eaRegPar1_5",      "mhHR_24"},
};
// clang-format on

// Channel numbers and the names the display sequence shows for them.
struct ChannelName {
    int number;
    const char* name;
};
// Channel numbers double as indices into DisplayModes, and channels not listed here have an empty
// name.
constexpr ChannelName kChannelNames[] = {
    {4, "TEMP 1"}, {5, "CO2"}, {8, "TWA CO2"}, {9, "TEMP 2"}, {11, "WEIGHT"},
};
// Sixteen names, one for each value a four-bit channel field can hold.
constexpr int kDisplayModeCount = 16;

// Display and relay slots are numbered 0 to 3; any other index raises a subscript-out-of-range
// VbError.
void checkSlotIndex(int16_t index) {
    if (index < 0 || index > 3) throw VbError::subscriptOutOfRange();
}

}  // namespace

snsM7310::snsM7310() = default;

// A protocol that is neither of the two gives an empty key.
QString snsM7310::key(Cell cell) const {
    const KeyRow& row = kKeys[static_cast<int>(cell)];
    switch (m_protocolInUse) {
        case OwnProtocol:
            return QString::fromLatin1(row.ownProtocol);
        case ModbusProtocol:
            return QString::fromLatin1(row.modbus);
        default:
            return QString();
    }
}

// Under ModBus the case sits in the upper byte, so 0x0A00 is stored as 0x0A. For any other
// protocol, stored is left as it was and false is returned; both setters ignore that result.
bool snsM7310::temperatureCase(int32_t value, int32_t& stored) const {
    switch (m_protocolInUse) {
        case OwnProtocol:
            stored = value;
            return true;
        case ModbusProtocol:
            stored = Common::ShiftRight(value, 8);
            return true;
        default:
            return false;
    }
}

void snsM7310::setTemp1Case(int32_t value) {
    temperatureCase(value, m_temp1Case);
}

void snsM7310::setTemp2Case(int32_t value) {
    temperatureCase(value, m_temp2Case);
}

// Any channel is accepted here; GetDisplayMode raises a VbError when a slot holds one outside 0 to
// 15.
void snsM7310::SetDisplayMode(int16_t index, int32_t channel) {
    checkSlotIndex(index);
    m_displaySequence[static_cast<size_t>(index)] = channel;
}

QString snsM7310::GetDisplayMode(int16_t index) const {
    checkSlotIndex(index);
    const int32_t channel = m_displaySequence[static_cast<size_t>(index)];
    if (channel < 0 || channel >= kDisplayModeCount) throw VbError::subscriptOutOfRange();
    return DisplayModes().at(channel);
}

int32_t snsM7310::DisplayChannel(int16_t index) const {
    checkSlotIndex(index);
    return m_displaySequence[static_cast<size_t>(index)];
}

// Built as sixteen empty strings, with the five named channels written at their numbers, so
// names[5] is CO2 and names[0] is empty.
QStringList snsM7310::DisplayModes() {
    QStringList names;
    for (int i = 0; i < kDisplayModeCount; ++i) names << QString();
    for (const ChannelName& c : kChannelNames) names[c.number] = QString::fromLatin1(c.name);
    return names;
}

// Register 10 holds CO2 in bits 0-3, TEMP 1 in bits 4-7 and TEMP 2 from bit 12 up, so 0x3021 gives
// 1, 2 and 3. Register 15 gives weight in bits 0-3 and TWA in bits 8-11. Other registers change
// nothing.
void snsM7310::AddStatus(int32_t value, int16_t reg) {
    switch (reg) {
        case 10:
            m_co2Status = value & 0xF;
            m_temp1Status = (value & 0xF0) >> 4;
            m_temp2Status = Common::ShiftRight(value & static_cast<int32_t>(0xFFFFF000), 12);
            break;
        case 15:
            m_weightStatus = value & 0xF;
            m_twaStatus = (value & 0xF00) >> 8;
            break;
        default:
            break;
    }
}

// Each flag is one bit of the register. Register 1 holds the weight alarms, and register 2 holds
// those of CO2, TWA and both temperatures; other registers change nothing.
void snsM7310::AddAlarm(int32_t value, int16_t reg) {
    auto bit = [value](int n) { return (value & (1 << n)) != 0; };
    switch (reg) {
        case 1:
            m_weightPreAlarm = bit(0);
            m_weightMainAlarm = bit(1);
            break;
        case 2:
            m_co2PreAlarm = bit(0);
            m_co2MainAlarm = bit(1);
            m_twaAlarm = bit(2);
            m_temp1HighAlarm = bit(5);
            m_temp1LowAlarm = bit(6);
            m_temp2HighAlarm = bit(7);
            m_temp2LowAlarm = bit(8);
            break;
        default:
            break;
    }
}

// vb::ToInteger narrows the slot to 16 bits for the public Relay accessors.
int16_t snsM7310::slot(const std::array<int32_t, 4>& relay, int16_t index) {
    checkSlotIndex(index);
    return vb::ToInteger(relay[static_cast<size_t>(index)]);
}

// Slot 0 is the highest nibble, so {1, 2, 3, 4} packs to 0x1234. The sum is taken in 64 bits
// before vb::ToLong narrows it.
int32_t snsM7310::packRelay(const std::array<int32_t, 4>& relay) {
    return vb::ToLong(int64_t{relay[0]} * 4096 + int64_t{relay[1]} * 256 + int64_t{relay[2]} * 16 +
                      relay[3]);
}

// The reverse of packRelay: 0x1234 gives {1, 2, 3, 4}.
void snsM7310::unpackRelay(std::array<int32_t, 4>& relay, int32_t word) {
    // A word above 65535 leaves its upper bits in slot 0.
    relay[0] = Common::ShiftRight(word & static_cast<int32_t>(0xFFFFF000), 12);
    relay[1] = (word & 0xF00) >> 8;
    relay[2] = (word & 0xF0) >> 4;
    relay[3] = word & 0xF;
}

// Clears every slot holding the code, so a code listed twice is removed from both slots.
void snsM7310::removeRelay(std::array<int32_t, 4>& relay, int32_t code) {
    for (int32_t& s : relay)
        if (s == code) s = 0;
}

// 0 marks a free slot, and the code goes into the first one. A false result means all four slots
// are in use and nothing changed.
bool snsM7310::addRelay(std::array<int32_t, 4>& relay, int32_t code) {
    for (int32_t& s : relay) {
        if (s == 0) {
            s = code;
            return true;
        }
    }
    return false;
}

int16_t snsM7310::Relay1(int16_t index) const {
    return slot(m_relay1Slots, index);
}
int16_t snsM7310::Relay2(int16_t index) const {
    return slot(m_relay2Slots, index);
}
int32_t snsM7310::GetRelay1() const {
    return packRelay(m_relay1Slots);
}
int32_t snsM7310::GetRelay2() const {
    return packRelay(m_relay2Slots);
}
// Any word is accepted, and the result is always true.
bool snsM7310::InitRelay1(int32_t word) {
    unpackRelay(m_relay1Slots, word);
    return true;
}
bool snsM7310::InitRelay2(int32_t word) {
    unpackRelay(m_relay2Slots, word);
    return true;
}
void snsM7310::RemoveRelay1(int32_t code) {
    removeRelay(m_relay1Slots, code);
}
void snsM7310::RemoveRelay2(int32_t code) {
    removeRelay(m_relay2Slots, code);
}
bool snsM7310::AddRelay1(int32_t code) {
    return addRelay(m_relay1Slots, code);
}
bool snsM7310::AddRelay2(int32_t code) {
    return addRelay(m_relay2Slots, code);
}

// Each key depends on the protocol in use at the moment it is asked for, so keys fetched before a
// protocol change name the old protocol's cells.
QString snsM7310::Temp1IRValue() const {
    return key(Cell::Temp1IRValue);
}
QString snsM7310::Temp1IRCase() const {
    return key(Cell::Temp1IRCase);
}
QString snsM7310::Temp1HRCOMP_A() const {
    return key(Cell::Temp1HRCOMP_A);
}
QString snsM7310::Temp1HRCOMP_B() const {
    return key(Cell::Temp1HRCOMP_B);
}
QString snsM7310::Temp2IRValue() const {
    return key(Cell::Temp2IRValue);
}
QString snsM7310::Temp2IRCase() const {
    return key(Cell::Temp2IRCase);
}
QString snsM7310::Temp2HRCOMP_A() const {
    return key(Cell::Temp2HRCOMP_A);
}
QString snsM7310::Temp2HRCOMP_B() const {
    return key(Cell::Temp2HRCOMP_B);
}
QString snsM7310::WeightIRValue() const {
    return key(Cell::WeightIRValue);
}
QString snsM7310::WeightIRCase() const {
    return key(Cell::WeightIRCase);
}
QString snsM7310::WeightHRCOMP_A() const {
    return key(Cell::WeightHRCOMP_A);
}
QString snsM7310::WeightHRCOMP_B() const {
    return key(Cell::WeightHRCOMP_B);
}
QString snsM7310::WeightHRHysteresis() const {
    return key(Cell::WeightHRHysteresis);
}
QString snsM7310::TWAIRValue() const {
    return key(Cell::TWAIRValue);
}
QString snsM7310::TWAIRCase() const {
    return key(Cell::TWAIRCase);
}
QString snsM7310::TWAHRCOMP_A() const {
    return key(Cell::TWAHRCOMP_A);
}
QString snsM7310::TWAHRCOMP_B() const {
    return key(Cell::TWAHRCOMP_B);
}
QString snsM7310::CO2IRValue() const {
    return key(Cell::CO2IRValue);
}
QString snsM7310::CO2IRCase() const {
    return key(Cell::CO2IRCase);
}
QString snsM7310::CO2HRCOMP_A() const {
    return key(Cell::CO2HRCOMP_A);
}
QString snsM7310::CO2HRCOMP_B() const {
    return key(Cell::CO2HRCOMP_B);
}

}  // namespace ventora
