#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "common/BuildVariant.h"
#include "common/VbVariant.h"

namespace TRIMKIT_NS {

class voCalProcInputs;

// One calibration procedure of the catalogue. Its key ("cp...") chooses what
// Run does; its inputs are filled by the client before Run. Besides the
// procedures it offers the conversions and table searches they use, and the
// live-reading dialog a client may show before a CO2 calibration.
//
// Every device access goes through gCalSensor, the connection object last
// given to an ISensCalibration of this library build.
class voCalProcedure {
public:
    voCalProcedure();
    ~voCalProcedure();
    voCalProcedure(const voCalProcedure&) = delete;
    voCalProcedure& operator=(const voCalProcedure&) = delete;

    const QString& Name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& Key() const { return m_key; }
    void setKey(const QString& value) { m_key = value; }
    // The input collection as it stands (none until InputVariables is read or
    // one is set).
    std::shared_ptr<voCalProcInputs> mCalProcInputs() const { return m_inputs; }
    void setmCalProcInputs(std::shared_ptr<voCalProcInputs> inputs) {
        m_inputs = std::move(inputs);
    }
    // The input collection, created empty on first use.
    std::shared_ptr<voCalProcInputs> InputVariables();

    // Runs the procedure of the key (compared exactly); a key of no procedure
    // does nothing. Always returns Empty.
    VbVariant Run();

    // The humidity-probe calibration of table 3; always returns Empty.
    VbVariant SpaceRH_Cal();

    // Raw 16-bit words and the texts the technician reads and types.
    static int16_t lngToSint(int32_t lngValue);
    static int32_t SintToLng(int16_t intValue);
    static float getVal(const QString& Txt);
    QString GetChanUnit(uint8_t Ch);
    float ConvFromUser(const QString& Txt, uint8_t Ch);
    // Value receives the converted number.
    QString ConvToUser(float& Value, uint8_t Ch, bool Komma = false);
    QString ConvToUser(const float& Value, uint8_t Ch, bool Komma = false);

    // Shows the live CO2 reading for the CO2 zero, span and background keys
    // (any other key returns at once); 32755 when the technician cancels.
    void ShowReadings();

    // Searches the zero parameter that gives the wanted count; Zero is the
    // start (0: 2048) and the result. 1012 when the search ends without
    // reaching the count.
    void CalcZero(float N1, float DT1, float Ts, float Countgas1, float Span, float& Zero);

    // Concentration to count over the device's CO2 table.
    float GetCO2Count(float sngUnit);
    // The same over a table generated from the product definition of the
    // part, kept with the procedure for the next call with that part.
    float GetCO2Count05(uint8_t btePart, float sngUnit);
    // The coefficients of the part's product-definition file (1004 without one).
    void GetSnsDef(uint8_t btePart, float& dA, float& dB, float& dC, float& dD, float& dE,
                   float& dTmax);
    // Points 0..15 of the part's generated table into sngTable.
    void TableGenerate05(uint8_t btePart, std::span<float> sngTable);

    // Table value at a raw count, and the raw count of a table value (the
    // searched 16-bit value written back into sngUnit).
    float GetUnit(int32_t lngCount, int16_t intTable);
    int32_t GetCount(float& sngUnit, int16_t intTable);
    int32_t GetCount(const float& sngUnit, int16_t intTable);

    // The input of a key (keys compare without regard to case).
    VbVariant input(const QString& key);
    void setInput(const QString& key, const VbVariant& value);
    // Sets the inputs of the keys back to the not-set marker, in order.
    void resetInputs(std::initializer_list<const char*> keys);

private:
    QString m_name;
    QString m_key;
    std::shared_ptr<voCalProcInputs> m_inputs;
    std::array<float, 16> m_table05{};
    uint8_t m_table05Part = 0;
};

}  // namespace TRIMKIT_NS
