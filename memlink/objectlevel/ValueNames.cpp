/*
 * Holds the fixed value-name tables that ObjectTreeBuilder attaches to nodes as enumerations, and
 * maps each ValueNameList member to its table. Each table pairs a raw value with its display text.
 * Within every table the values are distinct and ascending, with gaps such as the lone 15 or 255
 * entries, and the builder adds them in this order. Texts may repeat within a table, as "Reserved"
 * does for values 1 and 7 of the error mask. The tables are constexpr arrays with static storage,
 * so the spans that ValueNames hands out never dangle.
 */
#include "memlink/objectlevel/ValueNames.h"

#include "memlink/objectlevel/AlgorithmNames.h"

namespace MEMLINK_NS {

namespace {
// clang-format off
// "ErrorMask"
constexpr ValueName kErrorMask[] = {
    {0, "EmptyState"},
    {1, "Reserved"},
    {2, "AlgorithmError"},
    {3, "OutputError"},
    {4, "SelfDiagError"},
    {5, "OutOfRange"},
    {6, "MemoryError"},
    {7, "Reserved"},
};
// "EEPROM size"
constexpr ValueName kEepromSize[] = {
    {0, "1kb"},
    {1, "2kb"},
    {2, "4kb"},
    {3, "8kb"},
    {4, "16kb"},
    {5, "32kb"},
    {6, "64kb"},
    {15, "Invalid"},
};
// "Communication option / LON"
constexpr ValueName kCommunicationOption[] = {
    {0, "Standard"},
    {1, "A55A(Special COP)"},
    {2, "LON"},
    {15, "Invalid"},
};
// "SpaceTemp sensor"
constexpr ValueName kSpaceTempSensor[] = {
    {0, "Single 10k NTC, input 6, 20 kOhm pull-up"},
    {1, "Single 10k NTC, input 3, 20 kOhm pull-up"},
    {2, "Double 10k NTC, inputs 3 and 6, 20 kOhm pull-up"},
    {3, "Single 10k NTC, input 2, 24 kOhm pull-up"},
    {15, "No temp"},
};
// "Probe CO2 range"
constexpr ValueName kProbeCO2Range[] = {
    {0, "0-3000 ppm"},
    {1, "0-1000 ppm"},
    {2, "0-6000 ppm"},
    {3, "0-1.5%"},
    {4, "0-3%"},
    {5, "0-10%"},
    {6, "0-20%"},
    {15, "Invalid"},
};
// "CO2 sensor nr"
constexpr ValueName kCO2SensorNr[] = {
    {0, "L type big detector"},
    {1, "M type big detector"},
    {2, "L type small detector"},
    {3, "H type big detector"},
    {4, "H type Ravlo"},
    {5, "H type Ravlo high %"},
    {6, "M type big detector Hovanta"},
    {7, "M type small detector"},
    {8, "L type small detector J79"},
    {9, "H type small detector Ravlo J77"},
    {10, "M type small detector version 2"},
    {11, "M type big detector version 2"},
    {15, "Invalid"},
};
// "Extra probe code"
constexpr ValueName kExtraProbe[] = {
    {0, "Invalid"},
    {31, "RH probe - Honeywell RH Probe IH-3605B on input 4"},
    {32, "Oxygen sensor - MAX250 on input 3"},
    {33, "Oxygen sensor - KE-50 on input 3"},
    {34, "Oxygen sensor - EnviteC Oxigen Sensor C p/n OOM102 on input 3"},
    {48, "N2O measurement - IR measurement J79 QXE, 200kOhm Pull-up"},
    {255, " -not mounted"},
};
// "Top terminal block"
constexpr ValueName kTopTerminalBlock[] = {
    {0, "No extra terminals"},
    {1, "Pole Wago grey and jumper (stift list)"},
    {2, "Transmitter with one digital output, jumper and resistive output"},
    {3, "Controller with 2 digital inputs and 1 Analog Input, 1..5V input range"},
    {4, "Controller with 2 digital inputs and 1 Analog Input, 0..10V active 5V"},
    {5, "Controller with 1 digital input and 1 Analog Input, 1..5V input range"},
    {6, "1 Analog Input, 1..5V input range, Wago orange 2 pole"},
    {7, "6-pole orange terminal block"},
    {8, "No extra terminals for given part number"},
    {15, "Invalid"},
};
// "Bottom jumper block"
constexpr ValueName kBottomJumperBlock[] = {
    {0, "OUT1 and OUT2 configuration jumpers only"},
    {1, "Digital input 2 & 4"},
    {15, "Invalid"},
};
// "Display And Push Buttons"
constexpr ValueName kDisplayAndPushButtons[] = {
    {0, "Display on long legs, no push-buttons"},
    {1, "Display on short legs, no push-buttons"},
    {2, "Display on long legs, 2 high push-buttons"},
    {3, "Display on short legs, 2 high push-buttons"},
    {4, "Display on short legs, 2 short push-buttons"},
    {5, "Display on long legs, 3 high push-buttons"},
    {6, "Display on short legs, 3 high push-buttons"},
    {7, "Display on short legs, 3 short push-buttons"},
    {15, "No display, no push-buttons"},
};
// "Box"
constexpr ValueName kBox[] = {
    {0, "OEM PCB without box"},
    {1, "VO wall mounted"},
    {2, "VO industrial"},
    {3, "Tarvel"},
    {4, "VO Tarvel"},
};
// each of the four "Mode" nodes of the outputs
constexpr ValueName kOutputMode[] = {
    {0, "Normal"},
    {1, "0%"},
    {2, "100%"},
    {3, "Locked"},
};
// clang-format on
}  // namespace

// Returns a view rather than a copy; callers iterate it directly, and a span of const ValueName
// cannot change the tables.
std::span<const ValueName> ValueNames(ValueNameList list) {
    // Each list needs its own case here; a ValueNameList member without one yields the empty span
    // and its nodes get no names.
    switch (list) {
        case ValueNameList::ErrorMask:
            return kErrorMask;
        case ValueNameList::EepromSize:
            return kEepromSize;
        case ValueNameList::CommunicationOption:
            return kCommunicationOption;
        case ValueNameList::SpaceTempSensor:
            return kSpaceTempSensor;
        case ValueNameList::ProbeCO2Range:
            return kProbeCO2Range;
        case ValueNameList::CO2SensorNr:
            return kCO2SensorNr;
        case ValueNameList::ExtraProbe:
            return kExtraProbe;
        case ValueNameList::TopTerminalBlock:
            return kTopTerminalBlock;
        case ValueNameList::BottomJumperBlock:
            return kBottomJumperBlock;
        case ValueNameList::DisplayAndPushButtons:
            return kDisplayAndPushButtons;
        case ValueNameList::Box:
            return kBox;
        case ValueNameList::OutputMode:
            return kOutputMode;
        // Algorithm names come from AlgorithmNames. ObjectTreeBuilder never reaches this case,
        // because it sends the Algorithms list to FillAlgorithmEnums instead.
        case ValueNameList::Algorithms:
            return AlgorithmNames();
        case ValueNameList::None:
            break;
    }
    // Reached for None and for any value outside the enumerators; the empty span makes the
    // builder's loop add no entries.
    return {};
}

}  // namespace MEMLINK_NS
