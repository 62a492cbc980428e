/*
 * Checks which channels, procedures and inputs a calibration object offers for a device. The offer
 * depends on the platform and on the space-temperature-sensor and extra-probe cells, which tests
 * seed through the device before the catalogue is first asked for. Further tests pin the lookup
 * rules: procedure keys compare exactly, while input and channel keys ignore case. The catalogue
 * is built once per calibration object, even when building fails. Run uses the connection object
 * set last, and the collection type raises its own error numbers.
 */
#include <QStringList>

#include "CalibrationTest.h"
#include "trimkit/CalSensor.h"
#include "trimkit/voCalChannels.h"
#include "trimkit/voCalProcedures.h"

namespace TRIMKIT_NS::test {
namespace {

// Keys come out in the catalogue's order, which the expected lists below compare exactly.
QStringList channelKeys(voCalChannels& channels) {
    QStringList keys;
    for (const auto& c : channels) keys << c->Key();
    return keys;
}

// Every procedure as "channel/procedure: input, input ...".
QStringList outline(voCalChannels& channels) {
    QStringList lines;
    for (const auto& c : channels) {
        for (const auto& p : *c->Procedures()) {
            QStringList inputs;
            for (const auto& i : *p->InputVariables())
                inputs << i->Key() + QLatin1Char('=') + i->Name();
            lines << c->Key() + QLatin1Char('/') + p->Key() + QLatin1Char(' ') + p->Name() +
                         QLatin1String(": ") + inputs.join(QLatin1String(", "));
        }
    }
    return lines;
}

struct CatalogueCase {
    int platform;
    int spaceTempSensor;  // -1: not set in the device
    // -1 here also leaves the cell unwritten, since both the test and the name generator check >=
    // 0.
    int extraProbe;
    QStringList channels;
};

class CatalogueByDevice : public CalibrationTest,
                          public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CatalogueByDevice, OffersTheChannelsOfPlatformAndProbes) {
    const CatalogueCase& c = GetParam();
    // The cells are written after plug, and the catalogue is only read afterwards, when Channels
    // is first called.
    plug(c.platform);
    if (c.spaceTempSensor >= 0)
        device->set(QStringLiteral("eaSpaceTemp_sensor"), c.spaceTempSensor);
    if (c.extraProbe >= 0) device->set(QStringLiteral("eaExtra_probe"), c.extraProbe);
    EXPECT_EQ(channelKeys(*cal->Channels()), c.channels);
}

// Channel keys used in the expected lists.
const QString CO2 = QStringLiteral("ccSpaceCO2");
const QString Temp = QStringLiteral("ccSpaceTemp");
const QString RH = QStringLiteral("ccRHcal");
const QString CO = QStringLiteral("ccSpaceCO");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueByDevice, ::testing::Values(
    //            platform  temp sensor  extra probe  channels
    CatalogueCase{5,        -1,          -1,          {CO2}},
    CatalogueCase{6,        -1,          -1,          {}},
    CatalogueCase{61,       -1,          -1,          {}},
    CatalogueCase{7,        0,           255,         {CO2}},
    CatalogueCase{7,        1,           255,         {CO2, Temp}},
    CatalogueCase{7,        2,           64,          {CO2, Temp, RH, CO}},
    CatalogueCase{8,        0,           64,          {CO2, RH, CO}},
    CatalogueCase{8,        14,          31,          {CO2, Temp, RH}},
    CatalogueCase{8,        15,          31,          {CO2, RH}},
    CatalogueCase{7,        15,          255,         {CO2}},
    CatalogueCase{8,        0,           30,          {CO2}},
    CatalogueCase{8,        0,           32,          {CO2}},
    CatalogueCase{8,        0,           63,          {CO2}}),
    [](const ::testing::TestParamInfo<CatalogueCase>& info) {
        const CatalogueCase& c = info.param;
        // Gives each row a unique test name, for example {7, 2, 64} becomes
        // Platform7_TempSensor2_ExtraProbe64 and {5, -1, -1} becomes Platform5. Every row's
        // combination differs, so no two names collide.
        std::string name = "Platform" + std::to_string(c.platform);
        if (c.spaceTempSensor >= 0) name += "_TempSensor" + std::to_string(c.spaceTempSensor);
        if (c.extraProbe >= 0) name += "_ExtraProbe" + std::to_string(c.extraProbe);
        return name;
    });
// clang-format on

TEST_F(CatalogueByDevice, FullCatalogueListsProceduresAndInputsInOrder) {
    // Temperature sensor 1 with extra probe 64 yields all four channels, so this listing covers
    // each platform-8 procedure.
    plug(8);
    device->set(QStringLiteral("eaSpaceTemp_sensor"), 1);
    device->set(QStringLiteral("eaExtra_probe"), 64);
    const QStringList expected = {
        "ccSpaceCO2/cpCO2ZeroCal Zero cal: cvCO2ZeroCalOld=Old",
        "ccSpaceCO2/cpCO2BackGround Background cal: cvCO2BackGroundCalOld=Old, "
        "cvCO2BackGroundCalPressure=Pressure",
        "ccSpaceCO2/cpCO2OffsetCal Offset cal: cvCO2OCOffsetCalOld=Old, "
        "cvCO2OffsetCalGas=Concentration, "
        "cvCO2OffsetCalPressure=Pressure, cvCO2OffsetCalDT=Detector temp",
        "ccSpaceCO2/cpCO2SpanCal Span cal: cvCO2SpanCalOld=Old, cvCO2SpanCalDT=Detector temp, "
        "cvCO2SpanCalGas=Concentration, cvCO2SpanCalPressure=Pressure",
        "ccSpaceTemp/cpSpaceTempOffsetAdjust Offset adjust: "
        "cvSpaceTempOffsetAdjustCorrectTemp=Correct temperature",
        "ccRHcal/cpRHcal Calibration: cvSpaceRHCalFile=File, cvSpaceRHCalChannel=Channel, "
        "cvSpaceRHCalZeroOffset=Zero Offset, cvSpaceRHCalSlope=Slope",
        "ccSpaceCO/cpCOHeaterStart Heater start: cvHeaterStartOHR=Operating heater resistance, "
        "cvHeaterStartRIWA=Resistance in wet air",
        "ccSpaceCO/cpCOHeaterCal Heater cal: cvHeaterCalOHR=Operating heater resistance, "
        "cvHeaterCalRIWA=Resistance in wet air",
        "ccSpaceCO/cpCOAHZeroSpanCal AHcomp zero and span cal: cvCOAHZeroSpanCalSpanGas=Spangas "
        "conc, "
        "cvCOAHZeroSpanCalOLDspangas=Old spangas, cvCOAHZeroSpanCalAHspangas=AH spangas, "
        "cvCOAHZeroSpanCalOLDdry=Old dry, cvCOAHZeroSpanCalAHdry=AH dry, "
        "cvCOAHZeroSpanCalOldnorm=Old norm, "
        "cvCOAHZeroSpanCalAHnorm=AH norm, cvCOAHZeroSpanCalOldwet=Old wet, "
        "cvCOAHZeroSpanCalAHwet=AH wet, "
        "cvCOAHZeroSpanCalOldzero=Old zero, cvCOAHZeroSpanCalAHzero=AH zero",
        "ccSpaceCO/cpCOZeroCal Zero cal: ",
    };
    EXPECT_EQ(outline(*cal->Channels()), expected);
    // Item with a number is one-based (1 is the CO2 channel), and Item with a key finds ccRHcal
    // through "ccrhcal", so channel keys ignore case.
    EXPECT_EQ(cal->Channels()->Item(1)->Name(), "SpaceCO2");
    EXPECT_EQ(cal->Channels()->Item(QStringLiteral("ccrhcal"))->Name(), "SpaceRH");
}

TEST_F(CatalogueByDevice, PlatformFiveCatalogueHasItsOwnInputs) {
    // Platform 5 uses its own procedure keys and input labels, including cpCO2Offset in place of
    // cpCO2OffsetCal and a background cal with no inputs.
    plug(5);
    const QStringList expected = {
        "ccSpaceCO2/cpCO2ZeroCal Zero cal: cvCO2ZeroCalOld=Old",
        "ccSpaceCO2/cpCO2BackGround Background cal: ",
        "ccSpaceCO2/cpCO2Offset Offset cal: cvCO2BGCalOld=Old average, cpCO2OffsetGas=Background "
        "concentration, "
        "cvCO2BGCalPreassure=Preassure",
        "ccSpaceCO2/cpCO2SpanCal Span cal: cvCO2SpanCalOld=Old average, cvCO2SpanCalGas=Span gas "
        "concentration, "
        "cvCO2SpanCalPressure=Pressure, cvCO2SpanCalDT=Detector temp",
    };
    EXPECT_EQ(outline(*cal->Channels()), expected);
}

TEST_F(CatalogueByDevice, ProcedureKeysCompareExactlyAndInputKeysWithoutCase) {
    plug(8);
    // A key in a different case must fail with 1000. The expected text keeps its trailing space.
    try {
        procedure(QStringLiteral("cpco2zerocal"));
        ADD_FAILURE() << "found a procedure under a key in other case";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 1000);
        EXPECT_EQ(e.text(), "Procedure not found ");
    }
    const auto zero = procedure(QStringLiteral("cpCO2ZeroCal"));
    // An input found by an all-capitals key reports its key as declared, and an unset Old input
    // holds -32767.
    const auto old = zero->InputVariables()->Item(QStringLiteral("CVCO2ZEROCALOLD"));
    EXPECT_EQ(old->Key(), "cvCO2ZeroCalOld");
    EXPECT_EQ(old->Value(), VbVariant(-32767));
}

TEST_F(CatalogueByDevice, COZeroCalIsTheProcedureOfTheCOChannel) {
    plug(8);
    device->set(QStringLiteral("eaExtra_probe"), 64);
    const auto coZero = procedure(QStringLiteral("cpCOZeroCal"));
    EXPECT_EQ(coZero->Name(), "Zero cal");
    EXPECT_EQ(coZero->InputVariables()->Count(), 0);
    // Lookup through the calibration object returns the very object held in the CO channel's
    // collection, not a copy.
    EXPECT_EQ(coZero.get(),
              cal->Channels()->Item(CO)->Procedures()->Item(QStringLiteral("cpCOZeroCal")).get());
}

TEST_F(CatalogueByDevice, DeviceWithoutSpaceTemperatureSensorHasNoOffsetAdjust) {
    plug(8);
    // Sensor 15 with probe 255 gives a catalogue without the Temp channel (compare the {7, 15,
    // 255} row), so its procedure is not found.
    device->set(QStringLiteral("eaSpaceTemp_sensor"), 15);
    device->set(QStringLiteral("eaExtra_probe"), 255);
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpSpaceTempOffsetAdjust")), 1000);
}

TEST_F(CatalogueByDevice, EmptyCatalogueFindsNothing) {
    // Platform 6 offers no channels, so every procedure lookup ends in 1000.
    plug(6);
    EXPECT_EQ(cal->Channels()->Count(), 0);
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpCO2ZeroCal")), 1000);
}

TEST_F(CatalogueByDevice, PlatformFiveOffsetIsListedButRunsNothing) {
    plug(5);
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpCO2OffsetCal")), 1000);
    const auto offset = procedure(QStringLiteral("cpCO2Offset"));
    // The log is cleared after the catalogue's own reads, so the empty request list shows that Run
    // alone sends nothing.
    device->clearLog();
    EXPECT_TRUE(offset->Run().isEmpty());
    EXPECT_TRUE(device->requests().empty());
}

TEST_F(CatalogueByDevice, CatalogueIsBuiltOnceEvenWhenBuildingFailed) {
    // early has no sensor. Its failed build with 91 is kept, so after plug the same object answers
    // 1000 from its empty catalogue, while the freshly made cal builds normally.
    ISensCalibration early;
    // No connection object yet: the build fails, and is not tried again.
    EXPECT_VB_ERROR(early.GetProcedure(QStringLiteral("cpCO2ZeroCal")), 91);
    plug(8);
    EXPECT_VB_ERROR(early.GetProcedure(QStringLiteral("cpCO2ZeroCal")), 1000);
    EXPECT_EQ(cal->GetProcedure(QStringLiteral("cpCO2ZeroCal"))->Name(), "Zero cal");
}

TEST_F(CatalogueByDevice, RunUsesTheConnectionObjectSetLast) {
    plug(8);
    device->set(QStringLiteral("eaSpaceTemp_sensor"), 0);
    device->set(QStringLiteral("eaExtra_probe"), 64);
    const auto zero = procedure(QStringLiteral("cpCO2ZeroCal"));
    // other sits on COM2. Its cell is seeded with 1 before its connection is made, so the
    // assertion below shows the run changed it.
    CalibrationDevice other(clock, 8, 2);
    other.set(QStringLiteral("eawPar_7"), 1);
    const auto otherSensor = other.connect();
    ISensCalibration second;
    second.setSensor(otherSensor.get());
    // Setting a second sensor does not rebuild cal's catalogue: three channels, as for temperature
    // sensor 0 with probe 64.
    EXPECT_EQ(cal->Channels()->Count(), 3);  // built from the first device, kept
    setInput(*zero, QStringLiteral("cvCO2ZeroCalOld"), 30000);
    device->clearLog();
    zero->Run();
    // The zero the run computes lands on the other device, and the first device gets no request at
    // all.
    EXPECT_EQ(other.get(QStringLiteral("eawPar_7")), 4194);
    EXPECT_TRUE(device->requests().empty());
}

TEST_F(CatalogueByDevice, CollectionsKeepTheirOwnRules) {
    voCalChannels channels;
    // With a single argument the text serves as the key. A second key differing only in case
    // raises 457, index 2 on a one-element collection raises 9, a missing key raises 5, and Remove
    // matches without case.
    const auto added = channels.Add(QStringLiteral("Zero cal"));
    EXPECT_EQ(added->Key(), "Zero cal");
    EXPECT_VB_ERROR(channels.Add(QStringLiteral("other"), QStringLiteral("ZERO CAL")), 457);
    EXPECT_VB_ERROR(channels.Item(2), 9);
    EXPECT_VB_ERROR(channels.Item(QStringLiteral("missing")), 5);
    channels.Remove(QStringLiteral("zero cal"));
    EXPECT_EQ(channels.Count(), 0);
}

}  // namespace
}  // namespace TRIMKIT_NS::test
