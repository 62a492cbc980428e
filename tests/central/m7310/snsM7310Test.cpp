/*
 * Pins down snsM7310 on its own, with no dialog or unit. It checks the defaults, the constant
 * register numbers and node keys, and the keys that switch with the protocol in use. It also
 * checks how case words, relay words, display slots, status registers and alarm registers are
 * split into fields. Relay behaviour is written once against pointers to members and run for relay
 * 1 and relay 2, each time checking that the other relay stays empty. Index errors are checked as
 * error 9 with EXPECT_VB_ERROR.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "VbErrorAssertions.h"
#include "ventora/central/m7310/snsM7310.h"

using ventora::snsM7310;

namespace {

// Reads the four slots of relay 1, or of relay 2 for any other number.
std::array<int16_t, 4> slotsOf(const snsM7310& m, int number) {
    std::array<int16_t, 4> relay{};
    for (int16_t i = 0; i < 4; ++i) relay[i] = number == 1 ? m.Relay1(i) : m.Relay2(i);
    return relay;
}

// A freshly built model sits on protocol 0, whose keys are the own-protocol ones; all three
// presence flags are on and every display slot names nothing.
TEST(snsM7310Model, NewModelHoldsTheDefaults) {
    const snsM7310 m;
    EXPECT_EQ(m.ProtocolInUse(), 0);
    EXPECT_EQ(m.SensorID(), 0);
    EXPECT_TRUE(m.Temp2Present());
    EXPECT_TRUE(m.WeightPresent());
    EXPECT_TRUE(m.TWACentralUnit());
    EXPECT_EQ(m.GetRelay1(), 0);
    EXPECT_EQ(m.GetRelay2(), 0);
    for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(m.GetDisplayMode(i), QString()) << i;
    EXPECT_EQ(m.Temp1Case(), 0);
    EXPECT_EQ(m.CO2Status(), 0);
    EXPECT_FALSE(m.CO2PreAlarm());
}

// Register numbers repeat: low and high of each temperature share a register, as do pre and main
// of weight.
TEST(snsM7310Model, ConstantsAreTheUnitsTables) {
    EXPECT_EQ(snsM7310::RegCO2Pre(), 8);
    EXPECT_EQ(snsM7310::RegCO2Main(), 5);
    EXPECT_EQ(snsM7310::RegTWA(), 6);
    EXPECT_EQ(snsM7310::RegTemp1Low(), 14);
    EXPECT_EQ(snsM7310::RegTemp1High(), 14);
    EXPECT_EQ(snsM7310::RegTemp2Low(), 15);
    EXPECT_EQ(snsM7310::RegTemp2High(), 15);
    EXPECT_EQ(snsM7310::RegWeightPre(), 13);
    EXPECT_EQ(snsM7310::RegWeightMain(), 13);

    // The codes come in the order the dialog offers its items: CO2, TEMP 1, TEMP 2, WEIGHT, TWA
    // CO2.
    EXPECT_EQ(snsM7310::AvailableChannels(), (std::array<int32_t, 5>{5, 4, 9, 11, 8}));
    EXPECT_EQ(snsM7310::StatusArray(), (std::array<int16_t, 2>{10, 15}));
    EXPECT_EQ(snsM7310::AlarmArray(), (std::array<int16_t, 2>{1, 2}));

    // Sixteen entries that are empty apart from the five named codes; GetDisplayMode looks up
    // names in this list.
    QStringList names(16);
    names[4] = QStringLiteral("TEMP 1");
    names[5] = QStringLiteral("CO2");
    names[8] = QStringLiteral("TWA CO2");
    names[9] = QStringLiteral("TEMP 2");
    names[11] = QStringLiteral("WEIGHT");
    EXPECT_EQ(snsM7310::DisplayModes(), names);

    EXPECT_EQ(snsM7310::P0Algorithm(), QStringLiteral("eaState1Alg_30"));
    EXPECT_EQ(snsM7310::TWAonP0Value(), 37302);
    EXPECT_EQ(snsM7310::CO2onP0Value(), 37301);
    EXPECT_EQ(snsM7310::Temp1CaseNode(), QStringLiteral("eaCaseChannel_4"));
    EXPECT_EQ(snsM7310::Temp1CaseValueFormat(), QStringLiteral("eaCaseChannelUnit_4"));
    EXPECT_EQ(snsM7310::Temp2CaseNode(), QStringLiteral("eaCaseChannel_9"));
    EXPECT_EQ(snsM7310::Temp2CaseValueFormat(), QStringLiteral("eaCaseChannelUnit_9"));
    EXPECT_EQ(snsM7310::Log1Node(), QStringLiteral("eaState0Alg_21"));
    EXPECT_EQ(snsM7310::Log2Node(), QStringLiteral("eaState0Alg_22"));
    EXPECT_EQ(snsM7310::LogTimerNode(), QStringLiteral("eaCountPar_14"));
}

// Protocol-dependent keys: one row per key member.
struct KeyCase {
    // member names the test case, key reads the key from a model, and the two strings are the
    // expected keys under protocols 0 and 1.
    const char* member;
    std::function<QString(const snsM7310&)> key;
    const char* ownProtocol;
    const char* modbus;
};

class snsM7310Keys : public ::testing::TestWithParam<KeyCase> {};

// Protocol 0 gives the own-protocol key, 1 the Modbus key, and both 2 and -1 give an empty string;
// under Modbus, Temp1IRCase and CO2IRCase resolve to the same miIR_16.
TEST_P(snsM7310Keys, FollowTheProtocolInUse) {
    const KeyCase& c = GetParam();
    snsM7310 m;
    EXPECT_EQ(c.key(m), QLatin1String(c.ownProtocol));
    m.setProtocolInUse(1);
    EXPECT_EQ(c.key(m), QLatin1String(c.modbus));
    m.setProtocolInUse(2);
    EXPECT_EQ(c.key(m), QString());
    m.setProtocolInUse(-1);
    EXPECT_EQ(c.key(m), QString());
}

// Turns the member name into the case name and wraps a call to that member as the key function.
#define KEY_ROW(member, own, modbus)                                       \
    KeyCase {                                                              \
#member, [](const snsM7310& m) { return m.member(); }, own, modbus \
    }

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllKeys, snsM7310Keys, ::testing::Values(
    KEY_ROW(Temp1IRValue,       "raChan_4",         "miIR_7"),
    KEY_ROW(Temp1IRCase,        "eaCaseChannel_4",  "miIR_16"),
    KEY_ROW(Temp1HRCOMP_A,      "eaRegPar0_4",      "mhHR_20"),
    KEY_ROW(Temp1HRCOMP_B,      "eaRegPar1_4",      "mhHR_21"),
    KEY_ROW(Temp2IRValue,       "raChan_9",         "miIR_9"),
    KEY_ROW(Temp2IRCase,        "eaCaseChannel_9",  "miIR_17"),
    KEY_ROW(Temp2HRCOMP_A,      "eaRegPar0_7",      "mhHR_29"),
    KEY_ROW(Temp2HRCOMP_B,      "eaRegPar1_7",      "mhHR_30"),
    KEY_ROW(WeightIRValue,      "raChan_11",        "miIR_11"),
    KEY_ROW(WeightIRCase,       "eaCaseChannel_11", "miIR_18"),
    KEY_ROW(WeightHRCOMP_A,     "eawPar_1",         "mhHR_11"),
    KEY_ROW(WeightHRCOMP_B,     "eawPar_2",         "mhHR_12"),
    KEY_ROW(WeightHRHysteresis, "eawPar_3",         "mhHR_13"),
    KEY_ROW(TWAIRValue,         "raChan_8",         "miIR_13"),
    KEY_ROW(TWAIRCase,          "eaCaseChannel_8",  "miIR_19"),
    KEY_ROW(TWAHRCOMP_A,        "eaRegPar0_6",      "mhHR_26"),
    KEY_ROW(TWAHRCOMP_B,        "eaRegPar1_6",      "mhHR_27"),
    KEY_ROW(CO2IRValue,         "raChan_5",         "miIR_6"),
    KEY_ROW(CO2IRCase,          "eaCaseChannel_5",  "miIR_16"),
    KEY_ROW(CO2HRCOMP_A,        "eaRegPar0_5",      "mhHR_23"),
    KEY_ROW(CO2HRCOMP_B,        "eaRegPar1_5",      "mhHR_24")),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.member); });
// clang-format on

TEST(snsM7310Cases, TemperatureCasesTakeTheModbusHighByte) {
    // Under protocol 0 the whole word is kept; under 1 only its high byte, so 0x0A04 gives 0x0A
    // and 0x0605 gives 0x06.
    snsM7310 m;
    m.setTemp1Case(0x0A04);
    m.setTemp2Case(0x0A04);
    EXPECT_EQ(m.Temp1Case(), 0x0A04);
    EXPECT_EQ(m.Temp2Case(), 0x0A04);

    m.setProtocolInUse(1);
    m.setTemp1Case(0x0A04);
    m.setTemp2Case(0x0605);
    EXPECT_EQ(m.Temp1Case(), 0x0A);
    EXPECT_EQ(m.Temp2Case(), 0x06);

    // Another protocol stores nothing.
    m.setProtocolInUse(2);
    // Under protocol 2 the setters leave the stored 0x0A and 0x06 untouched.
    m.setTemp1Case(0x0B00);
    m.setTemp2Case(0x0B00);
    EXPECT_EQ(m.Temp1Case(), 0x0A);
    EXPECT_EQ(m.Temp2Case(), 0x06);
}

TEST(snsM7310Cases, OtherCasesAreTheLowByteUnderEveryProtocol) {
    // CO2, WEIGHT and TWA keep the low byte whatever the protocol: 0x0A04 gives 4 and 0x1234 gives
    // 0x34.
    for (int32_t protocol : {0, 1, 2}) {
        snsM7310 m;
        m.setProtocolInUse(protocol);
        m.setCO2Case(0x0A04);
        m.setWeightCase(0x1234);
        m.setTWACase(0x00F3);
        EXPECT_EQ(m.CO2Case(), 4) << protocol;
        EXPECT_EQ(m.WeightCase(), 0x34) << protocol;
        EXPECT_EQ(m.TWACase(), 0xF3) << protocol;
    }
}

// Relay members of one relay, so each case runs on relay 1 and relay 2.
struct Relay {
    // Pointers to one relay's members, called through the fixture's helpers so each test body
    // serves both relays.
    int number;
    bool (snsM7310::*init)(int32_t);
    int32_t (snsM7310::*get)() const;
    bool (snsM7310::*add)(int32_t);
    void (snsM7310::*remove)(int32_t);
    int16_t (snsM7310::*slot)(int16_t) const;
};

class snsM7310Relays : public ::testing::TestWithParam<Relay> {
protected:
    bool init(int32_t word) { return (m.*GetParam().init)(word); }
    int32_t get() const { return (m.*GetParam().get)(); }
    bool add(int32_t code) { return (m.*GetParam().add)(code); }
    void remove(int32_t code) { (m.*GetParam().remove)(code); }
    int16_t slot(int16_t index) const { return (m.*GetParam().slot)(index); }
    std::array<int16_t, 4> relaySlots() const { return slotsOf(m, GetParam().number); }
    // The other relay, which no call here may touch.
    std::array<int16_t, 4> other() const { return slotsOf(m, 3 - GetParam().number); }

    snsM7310 m;
};

TEST_P(snsM7310Relays, WordUnpacksIntoNibblesAndPacksBack) {
    EXPECT_TRUE(init(2153));  // &H0869
    // Slot 0 holds the highest nibble, so 0x0869 splits into 0, 8, 6, 9 and packs back to 2153.
    EXPECT_EQ(relaySlots(), (std::array<int16_t, 4>{0, 8, 6, 9}));
    EXPECT_EQ(get(), 2153);
    // Zero slots in the middle of the word and a top nibble of 14 round-trip as well.
    EXPECT_TRUE(init(0xE0F9));
    EXPECT_EQ(relaySlots(), (std::array<int16_t, 4>{14, 0, 15, 9}));
    EXPECT_EQ(get(), 0xE0F9);
    EXPECT_EQ(other(), (std::array<int16_t, 4>{0, 0, 0, 0}));
}

TEST_P(snsM7310Relays, WordAbove16BitsKeepsItsUpperBitsInSlot0) {
    // Slot 0 takes everything above bit 11: 0x12345 >> 12 is 0x12, and packing shifts it back, so
    // get returns 0x12345 whole.
    init(0x12345);
    EXPECT_EQ(relaySlots(), (std::array<int16_t, 4>{0x12, 3, 4, 5}));
    EXPECT_EQ(get(), 0x12345);
}

TEST_P(snsM7310Relays, AddTakesTheFirstFreeSlotUntilTheRelayIsFull) {
    init(2153);
    // In 0x0869 only slot 0 holds 0, so 14 lands there; with no 0 left, adding 13 fails and the
    // word stays 0xE869.
    EXPECT_TRUE(add(14));
    EXPECT_EQ(relaySlots(), (std::array<int16_t, 4>{14, 8, 6, 9}));
    EXPECT_FALSE(add(13));
    EXPECT_EQ(get(), 0xE869);
    EXPECT_EQ(other(), (std::array<int16_t, 4>{0, 0, 0, 0}));
}

TEST_P(snsM7310Relays, AddingACodeTwiceTakesTwoSlots) {
    // A code is not checked against the slots already held, so a duplicate fills a second free
    // slot.
    EXPECT_TRUE(add(5));
    EXPECT_TRUE(add(5));
    EXPECT_EQ(relaySlots(), (std::array<int16_t, 4>{5, 5, 0, 0}));
}

TEST_P(snsM7310Relays, RemoveFreesEverySlotHoldingTheCode) {
    // 0xE8E9 holds 14 in slots 0 and 2, and both are cleared; removing 7, held by no slot, changes
    // nothing and leaves 0x0809.
    init(0xE8E9);
    remove(14);
    EXPECT_EQ(relaySlots(), (std::array<int16_t, 4>{0, 8, 0, 9}));
    remove(7);
    EXPECT_EQ(get(), 0x0809);
}

TEST_P(snsM7310Relays, SlotIndexOutsideTheRelayIsError9) {
    // Indices -1 and 4 raise error 9 and leave the relay word as it was.
    init(2153);
    EXPECT_VB_ERROR(slot(-1), 9);
    EXPECT_VB_ERROR(slot(4), 9);
    EXPECT_EQ(get(), 2153);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(BothRelays, snsM7310Relays, ::testing::Values(
    Relay{1, &snsM7310::InitRelay1, &snsM7310::GetRelay1, &snsM7310::AddRelay1,
          &snsM7310::RemoveRelay1, &snsM7310::Relay1},
    Relay{2, &snsM7310::InitRelay2, &snsM7310::GetRelay2, &snsM7310::AddRelay2,
          &snsM7310::RemoveRelay2, &snsM7310::Relay2}),
    [](const ::testing::TestParamInfo<Relay>& info) {
        return "Relay" + std::to_string(info.param.number);
    });
// clang-format on

TEST(snsM7310Display, SlotsNameTheirChannels) {
    // Codes become names through DisplayModes: 5 is CO2, 4 TEMP 1, 8 TWA CO2 and 9 TEMP 2, while 0
    // lies inside the list with no name and reads as empty.
    snsM7310 m;
    m.SetDisplayMode(0, 5);
    m.SetDisplayMode(1, 4);
    m.SetDisplayMode(2, 8);
    m.SetDisplayMode(3, 9);
    EXPECT_EQ(m.GetDisplayMode(0), QStringLiteral("CO2"));
    EXPECT_EQ(m.GetDisplayMode(1), QStringLiteral("TEMP 1"));
    EXPECT_EQ(m.GetDisplayMode(2), QStringLiteral("TWA CO2"));
    EXPECT_EQ(m.GetDisplayMode(3), QStringLiteral("TEMP 2"));
    m.SetDisplayMode(3, 7);  // a number without a name
    EXPECT_EQ(m.GetDisplayMode(3), QString());
    m.SetDisplayMode(3, 0);
    EXPECT_EQ(m.GetDisplayMode(3), QString());
}

TEST(snsM7310Display, IndexErrorsChangeNothing) {
    // Slot index 4 or -1 raises error 9 on set and on get, and the failed sets leave slot 0 as
    // WEIGHT.
    snsM7310 m;
    m.SetDisplayMode(0, 11);
    EXPECT_VB_ERROR(m.SetDisplayMode(4, 5), 9);
    EXPECT_VB_ERROR(m.SetDisplayMode(-1, 5), 9);
    EXPECT_VB_ERROR(m.GetDisplayMode(4), 9);
    EXPECT_EQ(m.GetDisplayMode(0), QStringLiteral("WEIGHT"));

    // A slot holding a number outside the name list.
    m.SetDisplayMode(1, 16);
    // 16 and -1 are stored without error, but reading them raises error 9 because they fall
    // outside the 16 names.
    EXPECT_VB_ERROR(m.GetDisplayMode(1), 9);
    m.SetDisplayMode(1, -1);
    EXPECT_VB_ERROR(m.GetDisplayMode(1), 9);
}

TEST(snsM7310Status, RegistersDecodeIntoNibbles) {
    // Register 10 carries CO2 in bits 0-3, TEMP 1 in bits 4-7 and TEMP 2 in bits 12-15, so 0xF2A5
    // gives 5, 10 and 15 and the 2 in bits 8-11 is dropped.
    snsM7310 m;
    m.AddStatus(0xF2A5, 10);
    EXPECT_EQ(m.CO2Status(), 5);
    EXPECT_EQ(m.Temp1Status(), 10);
    EXPECT_EQ(m.Temp2Status(), 15);
    EXPECT_EQ(m.WeightStatus(), 0);
    EXPECT_EQ(m.TWAStatus(), 0);

    // Register 15 carries WEIGHT in bits 0-3 and TWA in bits 8-11, so 0x0C03 gives 3 and 12 and
    // register 10's fields stay.
    m.AddStatus(0x0C03, 15);
    EXPECT_EQ(m.WeightStatus(), 3);
    EXPECT_EQ(m.TWAStatus(), 12);
    EXPECT_EQ(m.CO2Status(), 5);

    // Bits 4-7 and 12-15 of register 15 are not decoded.
    m.AddStatus(0xF0F0, 15);
    EXPECT_EQ(m.WeightStatus(), 0);
    EXPECT_EQ(m.TWAStatus(), 0);

    // Register 11 is not one of StatusArray's 10 and 15, so even 0xFFFF changes nothing.
    m.AddStatus(0xFFFF, 11);
    EXPECT_EQ(m.CO2Status(), 5);
    EXPECT_EQ(m.Temp2Status(), 15);
}

TEST(snsM7310Status, AlarmRegistersRewriteTheirFlags) {
    snsM7310 m;
    // Register 1 sets WEIGHT pre from bit 0 and WEIGHT main from bit 1, as 0x3 and then 0x2 show.
    m.AddAlarm(0x3, 1);
    // 0x1A3 sets bits 0, 1, 5, 7 and 8, which gives CO2 pre and main, TEMP 1 high and both TEMP 2
    // flags; bit 2 (TWA) and bit 6 (TEMP 1 low) are clear.
    m.AddAlarm(0x1A3, 2);
    EXPECT_TRUE(m.CO2PreAlarm());
    EXPECT_TRUE(m.CO2MainAlarm());
    EXPECT_FALSE(m.TWAAlarm());
    EXPECT_TRUE(m.Temp1HighAlarm());
    EXPECT_FALSE(m.Temp1LowAlarm());
    EXPECT_TRUE(m.Temp2HighAlarm());
    EXPECT_TRUE(m.Temp2LowAlarm());
    // Register 2 leaves the weight flags alone.
    EXPECT_TRUE(m.WeightPreAlarm());
    EXPECT_TRUE(m.WeightMainAlarm());

    m.AddAlarm(0x2, 1);
    EXPECT_FALSE(m.WeightPreAlarm());
    EXPECT_TRUE(m.WeightMainAlarm());

    // Bits 3 and 4 are not decoded; every flag of the register is rewritten.
    m.AddAlarm(0x18 | 0x44, 2);
    // 0x5C sets bits 2, 3, 4 and 6, so only TWA and TEMP 1 low end true.
    EXPECT_FALSE(m.CO2PreAlarm());
    EXPECT_FALSE(m.CO2MainAlarm());
    EXPECT_TRUE(m.TWAAlarm());
    EXPECT_FALSE(m.Temp1HighAlarm());
    EXPECT_TRUE(m.Temp1LowAlarm());
    EXPECT_FALSE(m.Temp2HighAlarm());
    EXPECT_FALSE(m.Temp2LowAlarm());

    // Register 3 is not one of AlarmArray's 1 and 2, so 0xFFFF leaves every flag as it was.
    m.AddAlarm(0xFFFF, 3);
    EXPECT_FALSE(m.CO2PreAlarm());
    EXPECT_FALSE(m.WeightPreAlarm());
}

}  // namespace
