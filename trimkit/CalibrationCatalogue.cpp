#include "trimkit/CalibrationCatalogue.h"

#include <initializer_list>
#include <optional>
#include <span>

#include "memlink/arraylevel/voArrayNode.h"
#include "trimkit/CalSensor.h"
#include "trimkit/voCalChannels.h"
#include "trimkit/voCalProcInputs.h"
#include "trimkit/voCalProcedures.h"

namespace TRIMKIT_NS {

namespace {

// When a channel is added.
enum class When {
    Always,
    SpaceTempSensor,  // eaSpaceTemp_sensor > 0, but 15 is "No temp"
    HumidityProbe,    // eaExtra_probe is 31 or 64
    COProbe,          // eaExtra_probe is 64
};

struct InputRow {
    const char* key;
    const char* name;
};

// A row names its channel only where the channel begins.
struct CatalogueRow {
    const char* channelKey;
    const char* channelName;
    When when;
    const char* procedureKey;
    const char* procedureName;
    std::initializer_list<InputRow> inputs;
};

using enum When;

constexpr int32_t kNoSpaceTempSensor = 15;

// clang-format off
const CatalogueRow kFullCatalogue[] = {
    // channel key    channel name  added when        procedure key               procedure name              inputs (key, name)
    {"ccSpaceCO2",    "SpaceCO2",   Always,           "cpCO2ZeroCal",             "Zero cal",                 {{"cvCO2ZeroCalOld", "Old"}}},
    {nullptr,         nullptr,      Always,           "cpCO2BackGround",          "Background cal",           {{"cvCO2BackGroundCalOld", "Old"}, {"cvCO2BackGroundCalPressure", "Pressure"}}},
    {nullptr,         nullptr,      Always,           "cpCO2OffsetCal",           "Offset cal",               {{"cvCO2OCOffsetCalOld", "Old"}, {"cvCO2OffsetCalGas", "Concentration"}, {"cvCO2OffsetCalPressure", "Pressure"}, {"cvCO2OffsetCalDT", "Detector temp"}}},
    {nullptr,         nullptr,      Always,           "cpCO2SpanCal",             "Span cal",                 {{"cvCO2SpanCalOld", "Old"}, {"cvCO2SpanCalDT", "Detector temp"}, {"cvCO2SpanCalGas", "Concentration"}, {"cvCO2SpanCalPressure", "Pressure"}}},
    {"ccSpaceTemp",   "SpaceTemp",  SpaceTempSensor,  "cpSpaceTempOffsetAdjust",  "Offset adjust",            {{"cvSpaceTempOffsetAdjustCorrectTemp", "Correct temperature"}}},
    {"ccRHcal",       "SpaceRH",    HumidityProbe,    "cpRHcal",                  "Calibration",              {{"cvSpaceRHCalFile", "File"}, {"cvSpaceRHCalChannel", "Channel"}, {"cvSpaceRHCalZeroOffset", "Zero Offset"}, {"cvSpaceRHCalSlope", "Slope"}}},
    {"ccSpaceCO",     "SpaceCO",    COProbe,          "cpCOHeaterStart",          "Heater start",             {{"cvHeaterStartOHR", "Operating heater resistance"}, {"cvHeaterStartRIWA", "Resistance in wet air"}}},
    {nullptr,         nullptr,      COProbe,          "cpCOHeaterCal",            "Heater cal",               {{"cvHeaterCalOHR", "Operating heater resistance"}, {"cvHeaterCalRIWA", "Resistance in wet air"}}},
    {nullptr,         nullptr,      COProbe,          "cpCOAHZeroSpanCal",        "AHcomp zero and span cal", {{"cvCOAHZeroSpanCalSpanGas", "Spangas conc"}, {"cvCOAHZeroSpanCalOLDspangas", "Old spangas"}, {"cvCOAHZeroSpanCalAHspangas", "AH spangas"}, {"cvCOAHZeroSpanCalOLDdry", "Old dry"}, {"cvCOAHZeroSpanCalAHdry", "AH dry"}, {"cvCOAHZeroSpanCalOldnorm", "Old norm"}, {"cvCOAHZeroSpanCalAHnorm", "AH norm"}, {"cvCOAHZeroSpanCalOldwet", "Old wet"}, {"cvCOAHZeroSpanCalAHwet", "AH wet"}, {"cvCOAHZeroSpanCalOldzero", "Old zero"}, {"cvCOAHZeroSpanCalAHzero", "AH zero"}}},
    {nullptr,         nullptr,      COProbe,          "cpCOZeroCal",              "Zero cal",                 {}},
};

// The zero and the span are the procedures of the full catalogue: they read
// their inputs under the same keys, so they are listed under those keys here.
const CatalogueRow kPlatform5Catalogue[] = {
    // channel key    channel name  added when  procedure key      procedure name    inputs (key, name)
    {"ccSpaceCO2",    "SpaceCO2",   Always,     "cpCO2ZeroCal",    "Zero cal",       {{"cvCO2ZeroCalOld", "Old"}}},
    {nullptr,         nullptr,      Always,     "cpCO2BackGround", "Background cal", {}},
    {nullptr,         nullptr,      Always,     "cpCO2Offset",     "Offset cal",     {{"cvCO2BGCalOld", "Old average"}, {"cpCO2OffsetGas", "Background concentration"}, {"cvCO2BGCalPreassure", "Preassure"}}},
    {nullptr,         nullptr,      Always,     "cpCO2SpanCal",    "Span cal",       {{"cvCO2SpanCalOld", "Old average"}, {"cvCO2SpanCalGas", "Span gas concentration"}, {"cvCO2SpanCalPressure", "Pressure"}, {"cvCO2SpanCalDT", "Detector temp"}}},
};
// clang-format on

QString text(const char* s) {
    return QString::fromUtf8(s);
}

// Adds the rows in order; `added` decides a channel when its first row comes.
template <class Decide>
void build(voCalChannels& channels, std::span<const CatalogueRow> rows, Decide added) {
    std::shared_ptr<voCalChannel> channel;
    for (const CatalogueRow& row : rows) {
        if (row.channelKey) {
            channel = added(row.when) ? channels.Add(text(row.channelName), text(row.channelKey))
                                      : nullptr;
        }
        if (!channel) continue;
        const auto procedure =
            channel->Procedures()->Add(text(row.procedureName), text(row.procedureKey));
        for (const InputRow& input : row.inputs) {
            procedure->InputVariables()->Add(text(input.name), text(input.key));
        }
    }
}

}  // namespace

void CalibrationCatalogue::BuildChannels(voCalChannels& channels) {
    std::optional<int32_t> extraProbe;
    const auto probe = [&extraProbe] {
        if (!extraProbe)
            extraProbe = CalSensor::arrayNode(QStringLiteral("eaExtra_probe"))->Value(false);
        return *extraProbe;
    };
    build(channels, kFullCatalogue, [&probe](When when) {
        switch (when) {
            case Always:
                return true;
            case SpaceTempSensor: {
                // Code 15 is a device without the sensor: its offset adjust
                // would rewrite a table the device does not use.
                const int32_t sensor =
                    CalSensor::arrayNode(QStringLiteral("eaSpaceTemp_sensor"))->Value(false);
                return sensor > 0 && sensor != kNoSpaceTempSensor;
            }
            case HumidityProbe:
                return probe() == 31 || probe() == 64;
            case COProbe:
                return probe() == 64;
        }
        return false;
    });
}

void CalibrationCatalogue::BuildChannelsP5(voCalChannels& channels) {
    build(channels, kPlatform5Catalogue, [](When) { return true; });
}

}  // namespace TRIMKIT_NS
