#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace ventora {

// The in-memory model of one M7310 central unit: what the window last read
// from the unit or the technician last chose, the unit's status and alarm
// registers decoded, the two relay words as slots, the display sequence, and
// for every value the memory-map key of the protocol in use. It talks to no
// device; the window moves values between the unit and the model.
//
// Values, levels and the hysteresis are the unit's raw 16-bit register
// contents; Functions::RawToValue turns them into shown values by the
// channel's case byte.
class snsM7310 {
public:
    // ProtocolInUse values.
    static constexpr int32_t OwnProtocol = 0;
    static constexpr int32_t ModbusProtocol = 1;

    snsM7310();

    // Case words. Under Modbus the TEMP 1 and TEMP 2 cases arrive as the high
    // byte of an input register, so their setters keep that byte; the other
    // cases are the low byte of theirs, which their getters take out.
    void setTemp1Case(int32_t value);
    int32_t Temp1Case() const { return m_temp1Case; }
    void setTemp2Case(int32_t value);
    int32_t Temp2Case() const { return m_temp2Case; }
    void setWeightCase(int32_t value) { m_weightCase = value; }
    int32_t WeightCase() const { return m_weightCase & 0xFF; }
    void setTWACase(int32_t value) { m_twaCase = value; }
    int32_t TWACase() const { return m_twaCase & 0xFF; }
    void setCO2Case(int32_t value) { m_co2Case = value; }
    int32_t CO2Case() const { return m_co2Case & 0xFF; }

    void setTemp1Value(int32_t value) { m_temp1Value = value; }
    int32_t Temp1Value() const { return m_temp1Value; }
    void setTemp1COMP_A(int32_t value) { m_temp1CompA = value; }
    int32_t Temp1COMP_A() const { return m_temp1CompA; }
    void setTemp1COMP_B(int32_t value) { m_temp1CompB = value; }
    int32_t Temp1COMP_B() const { return m_temp1CompB; }

    void setTemp2Value(int32_t value) { m_temp2Value = value; }
    int32_t Temp2Value() const { return m_temp2Value; }
    void setTemp2COMP_A(int32_t value) { m_temp2CompA = value; }
    int32_t Temp2COMP_A() const { return m_temp2CompA; }
    void setTemp2COMP_B(int32_t value) { m_temp2CompB = value; }
    int32_t Temp2COMP_B() const { return m_temp2CompB; }
    void setTemp2Present(bool value) { m_temp2Present = value; }
    bool Temp2Present() const { return m_temp2Present; }

    void setWeightValue(int32_t value) { m_weightValue = value; }
    int32_t WeightValue() const { return m_weightValue; }
    void setWeightCOMP_A(int32_t value) { m_weightCompA = value; }
    int32_t WeightCOMP_A() const { return m_weightCompA; }
    void setWeightCOMP_B(int32_t value) { m_weightCompB = value; }
    int32_t WeightCOMP_B() const { return m_weightCompB; }
    void setWeightPresent(bool value) { m_weightPresent = value; }
    bool WeightPresent() const { return m_weightPresent; }
    void setWeightHysteresis(int32_t value) { m_weightHysteresis = value; }
    int32_t WeightHysteresis() const { return m_weightHysteresis; }

    void setTWAValue(int32_t value) { m_twaValue = value; }
    int32_t TWAValue() const { return m_twaValue; }
    void setTWACOMP_A(int32_t value) { m_twaCompA = value; }
    int32_t TWACOMP_A() const { return m_twaCompA; }
    void setTWACOMP_B(int32_t value) { m_twaCompB = value; }
    int32_t TWACOMP_B() const { return m_twaCompB; }
    // True: the unit's output P0 shows TWA CO2; false: momentary CO2.
    void setTWACentralUnit(bool value) { m_twaCentralUnit = value; }
    bool TWACentralUnit() const { return m_twaCentralUnit; }

    void setCO2Value(int32_t value) { m_co2Value = value; }
    int32_t CO2Value() const { return m_co2Value; }
    void setCO2COMP_A(int32_t value) { m_co2CompA = value; }
    int32_t CO2COMP_A() const { return m_co2CompA; }
    void setCO2COMP_B(int32_t value) { m_co2CompB = value; }
    int32_t CO2COMP_B() const { return m_co2CompB; }

    void setSensorID(int16_t value) { m_sensorID = value; }
    int16_t SensorID() const { return m_sensorID; }
    // 0 own protocol, 1 Modbus; any other value gives empty keys. Changing it
    // changes the keys from then on, not the values already stored.
    void setProtocolInUse(int32_t value) { m_protocolInUse = value; }
    int32_t ProtocolInUse() const { return m_protocolInUse; }

    // Display sequence: slot 0..3 holds a channel number (0: nothing).
    // Indexes outside 0..3 raise error 9, and so does reading a slot whose
    // number has no place in DisplayModes.
    void SetDisplayMode(int16_t index, int32_t channel);
    QString GetDisplayMode(int16_t index) const;
    // The channel number a slot holds, named or not (error 9 outside 0..3).
    int32_t DisplayChannel(int16_t index) const;

    // Decoding of the status registers (10, 15) and alarm registers (1, 2);
    // other register numbers change nothing.
    void AddStatus(int32_t value, int16_t reg);
    void AddAlarm(int32_t value, int16_t reg);

    // Relay words: four 4-bit slots, slot 0 the most significant nibble. A
    // nonzero slot is taken, whatever its code.
    int16_t Relay1(int16_t index) const;
    int16_t Relay2(int16_t index) const;
    int32_t GetRelay1() const;
    int32_t GetRelay2() const;
    bool InitRelay1(int32_t word);
    bool InitRelay2(int32_t word);
    void RemoveRelay1(int32_t code);
    void RemoveRelay2(int32_t code);
    // False when every slot is taken (the relay is full); nothing changes then.
    bool AddRelay1(int32_t code);
    bool AddRelay2(int32_t code);

    // Fixed keys, the same under both protocols.
    static QString Temp1CaseValueFormat() { return QStringLiteral("eaCaseChannelUnit_4"); }
    static QString Temp1CaseNode() { return QStringLiteral("eaCaseChannel_4"); }
    static QString Temp2CaseValueFormat() { return QStringLiteral("eaCaseChannelUnit_9"); }
    static QString Temp2CaseNode() { return QStringLiteral("eaCaseChannel_9"); }
    static QString Log1Node() { return QStringLiteral("eaState0Alg_21"); }
    static QString Log2Node() { return QStringLiteral("eaState0Alg_22"); }
    static QString LogTimerNode() { return QStringLiteral("eaCountPar_14"); }
    // The cell that chooses what output P0 shows, and its two values.
    static QString P0Algorithm() { return QStringLiteral("eaState1Alg_30"); }
    static constexpr int32_t TWAonP0Value() { return 37302; }
    static constexpr int32_t CO2onP0Value() { return 37301; }

    // Status nibbles (0..15) and alarm flags, as the last AddStatus and
    // AddAlarm left them.
    bool Temp1HighAlarm() const { return m_temp1HighAlarm; }
    bool Temp1LowAlarm() const { return m_temp1LowAlarm; }
    int32_t Temp1Status() const { return m_temp1Status; }
    bool Temp2HighAlarm() const { return m_temp2HighAlarm; }
    bool Temp2LowAlarm() const { return m_temp2LowAlarm; }
    int32_t Temp2Status() const { return m_temp2Status; }
    bool WeightMainAlarm() const { return m_weightMainAlarm; }
    bool WeightPreAlarm() const { return m_weightPreAlarm; }
    int32_t WeightStatus() const { return m_weightStatus; }
    bool TWAAlarm() const { return m_twaAlarm; }
    int32_t TWAStatus() const { return m_twaStatus; }
    bool CO2MainAlarm() const { return m_co2MainAlarm; }
    bool CO2PreAlarm() const { return m_co2PreAlarm; }
    int32_t CO2Status() const { return m_co2Status; }

    // Keys of the protocol in use (see the key table in snsM7310.cpp).
    QString Temp1IRValue() const;
    QString Temp1IRCase() const;
    QString Temp1HRCOMP_A() const;
    QString Temp1HRCOMP_B() const;
    QString Temp2IRValue() const;
    QString Temp2IRCase() const;
    QString Temp2HRCOMP_A() const;
    QString Temp2HRCOMP_B() const;
    QString WeightIRValue() const;
    QString WeightIRCase() const;
    QString WeightHRCOMP_A() const;
    QString WeightHRCOMP_B() const;
    QString WeightHRHysteresis() const;
    QString TWAIRValue() const;
    QString TWAIRCase() const;
    QString TWAHRCOMP_A() const;
    QString TWAHRCOMP_B() const;
    QString CO2IRValue() const;
    QString CO2IRCase() const;
    QString CO2HRCOMP_A() const;
    QString CO2HRCOMP_B() const;

    // Modbus input registers of the status words and of the alarm words.
    static std::array<int16_t, 2> StatusArray() { return {10, 15}; }
    static std::array<int16_t, 2> AlarmArray() { return {1, 2}; }

    // Relay codes: the alarm source a relay slot names. The two limits of a
    // temperature share one code, and so do the two weight alarms: a slot
    // selects a channel's alarm set, not one limit.
    static constexpr int16_t RegCO2Pre() { return 8; }
    static constexpr int16_t RegCO2Main() { return 5; }
    static constexpr int16_t RegTWA() { return 6; }
    static constexpr int16_t RegWeightMain() { return 13; }
    static constexpr int16_t RegTemp1Low() { return 14; }
    static constexpr int16_t RegTemp1High() { return 14; }
    static constexpr int16_t RegTemp2Low() { return 15; }
    static constexpr int16_t RegTemp2High() { return 15; }
    static constexpr int16_t RegWeightPre() { return 13; }

    // The unit's channel numbers in the order callers list them: CO2,
    // TEMP 1, TEMP 2, WEIGHT, TWA CO2.
    static std::array<int32_t, 5> AvailableChannels() { return {5, 4, 9, 11, 8}; }
    // Channel names indexed 0..15 by channel number; unnamed numbers are empty.
    static QStringList DisplayModes();

private:
    enum class Cell;
    QString key(Cell cell) const;
    static int16_t slot(const std::array<int32_t, 4>& relay, int16_t index);
    static int32_t packRelay(const std::array<int32_t, 4>& relay);
    static void unpackRelay(std::array<int32_t, 4>& relay, int32_t word);
    static void removeRelay(std::array<int32_t, 4>& relay, int32_t code);
    static bool addRelay(std::array<int32_t, 4>& relay, int32_t code);
    // The case byte of a temperature as the protocol delivers it.
    bool temperatureCase(int32_t value, int32_t& stored) const;

    int32_t m_temp1Case = 0;
    int32_t m_temp1Value = 0;
    int32_t m_temp1CompA = 0;
    int32_t m_temp1CompB = 0;
    int32_t m_temp1Status = 0;
    bool m_temp1HighAlarm = false;
    bool m_temp1LowAlarm = false;

    int32_t m_temp2Case = 0;
    int32_t m_temp2Value = 0;
    int32_t m_temp2CompA = 0;
    int32_t m_temp2CompB = 0;
    bool m_temp2Present = true;
    int32_t m_temp2Status = 0;
    bool m_temp2HighAlarm = false;
    bool m_temp2LowAlarm = false;

    int32_t m_weightCase = 0;
    int32_t m_weightValue = 0;
    int32_t m_weightCompA = 0;
    int32_t m_weightCompB = 0;
    bool m_weightPresent = true;
    int32_t m_weightHysteresis = 0;
    int32_t m_weightStatus = 0;
    bool m_weightPreAlarm = false;
    bool m_weightMainAlarm = false;

    int32_t m_twaCase = 0;
    int32_t m_twaValue = 0;
    int32_t m_twaCompA = 0;
    int32_t m_twaCompB = 0;
    bool m_twaCentralUnit = true;
    int32_t m_twaStatus = 0;
    bool m_twaAlarm = false;

    int32_t m_co2Case = 0;
    int32_t m_co2Value = 0;
    int32_t m_co2CompA = 0;
    int32_t m_co2CompB = 0;
    int32_t m_co2Status = 0;
    bool m_co2PreAlarm = false;
    bool m_co2MainAlarm = false;

    int16_t m_sensorID = 0;
    int32_t m_protocolInUse = OwnProtocol;
    std::array<int32_t, 4> m_displaySequence{};
    std::array<int32_t, 4> m_relay1Slots{};
    std::array<int32_t, 4> m_relay2Slots{};
};

}  // namespace ventora
