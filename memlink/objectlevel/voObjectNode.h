#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "common/VbVariant.h"
#include "memlink/objectlevel/FormatTokens.h"

namespace MEMLINK_NS {

class voEnums;
class voObjectNodes;

// One entry of the object map: a group of child nodes, or a user-level value
// of the device. A value node stores nothing itself; it names a register-map
// cell by key and says how the cell's raw number becomes the value shown to
// the user and back: a bit field (BitMask), value names (Enums), or a format
// pipeline of up to five tokens, e.g. "sint casechannel5" or "/163 round1".
//
// Format tokens (operator and trailing number n), get / let:
//   sint          raw word as signed 16-bit      / floor, as unsigned 16-bit
//   casechannelN  channel N's case byte scaling  / its inverse
//   caseregN      register N's case byte scaling / its inverse
//   sbte          raw byte as signed 8-bit       / floor, as unsigned 8-bit
//   targetN       span-corrected table N lookup  / its inverse; span key at 1
//   sampleN       zero- and span-corrected table / its inverse; keys at 1, 2
//   *N -N +N /N   arithmetic                     / the opposite operation
//   twat          TWA time code to seconds       / seconds to code
//   roundN        N decimals, halves to even     / nothing
// Get runs positions 0 to 4, let runs them backwards; an unknown operator
// fails a get with 1204 "Unknown format" and is passed over by a let.
//
// Cells are reached through the library-wide register map (gArrayLevel) that
// the connection object installed last.
class voObjectNode {
public:
    voObjectNode();
    ~voObjectNode();
    voObjectNode(const voObjectNode&) = delete;
    voObjectNode& operator=(const voObjectNode&) = delete;

    std::shared_ptr<voObjectNodes> Nodes() const { return m_nodes; }
    void setNodes(std::shared_ptr<voObjectNodes> nodes);
    const QString& Name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& ArrayNodeKey() const { return m_arrayNodeKey; }
    void setArrayNodeKey(const QString& value) { m_arrayNodeKey = value; }
    const QString& Unit() const { return m_unit; }
    void setUnit(const QString& value) { m_unit = value; }
    const QString& Format() const { return m_format; }
    void setFormat(const QString& value) { m_format = value; }
    const QVariant& Tag() const { return m_tag; }
    void setTag(const QVariant& value) { m_tag = value; }
    const QString& Key() const { return m_key; }
    void setKey(const QString& value);
    std::shared_ptr<voEnums> Enums() const { return m_enums; }
    void setEnums(std::shared_ptr<voEnums> enums) { m_enums = std::move(enums); }
    int32_t BitMask() const { return m_bitMask; }
    void setBitMask(int32_t value) { m_bitMask = value; }

    // Unit conversions and table interpolation. Arguments VB passes by
    // reference and writes back come as a non-const lvalue overload (written
    // back) and a const one (taken by value).
    int32_t GetCount(float& sngUnit, int16_t intTable);
    int32_t GetCount(const float& sngUnit, int16_t intTable);
    float ConvToUser(float Value, int16_t Ch);
    float ConvToUserReg(float Value, int16_t Ch);
    float ConvFromUser(float& sngValue, int16_t Ch);
    float ConvFromUser(const float& sngValue, int16_t Ch);
    float ConvFromUserReg(float& sngValue, int16_t Ch);
    float ConvFromUserReg(const float& sngValue, int16_t Ch);
    int32_t GetTargetCount(float& sngUnit, int16_t intTable, const QString& strSpanKey);
    int32_t GetTargetCount(const float& sngUnit, int16_t intTable, const QString& strSpanKey);
    int32_t GetSampleCount(float& sngUnit, int16_t intTable, const QString& strSpanKey,
                           const QString& strZeroKey);
    int32_t GetSampleCount(const float& sngUnit, int16_t intTable, const QString& strSpanKey,
                           const QString& strZeroKey);
    float GetUnit(int32_t lngCount, int16_t intTable);

    // TWA time codes: Empty where a code has no time or a time no code.
    VbVariant LetTWAtime(const VbVariant& Value);
    VbVariant GetTWATime(const VbVariant& Value);

    // The value in user units: a number, a value name, or Empty (a TWA code
    // without a time). blnForce reads the cell from the device again.
    VbVariant Value(bool blnForce = false);
    // Writes a value in user units into the cell (and, with blnForce, into
    // the device). A value name that the node does not know writes nothing.
    void setValue(const VbVariant& value, bool blnForce = false);

    bool Mask();
    void setMask(bool value);

    // Splits a format text into the token scratch arrays.
    void GetFormats(const QString& strFormat);

private:
    float TargetToUnit(int32_t& lngCount, int16_t intTable, const QString& strSpanKey);
    float SampleToUnit(int32_t& lngCount, int16_t intTable, const QString& strSpanKey,
                       const QString& strZeroKey);
    bool fahrenheit() const;
    // The raw number a value in user units encodes to; false for a value
    // name the node does not know.
    bool encode(const VbVariant& value, int32_t& raw);
    // The value in user units of a raw cell value.
    VbVariant decode(int32_t raw);
    // The end word of the cell (or of its signed reading) that shows the
    // number given, if one does.
    bool lastWordShowing(const VbVariant& value, int32_t cellBytes, int32_t& raw);

    std::shared_ptr<voObjectNodes> m_nodes;
    QString m_name;
    QString m_arrayNodeKey;
    QString m_unit;
    QString m_format;
    QVariant m_tag;
    QString m_key;
    std::shared_ptr<voEnums> m_enums;
    int32_t m_bitMask = 0;
    FormatTokens m_formats;
};

}  // namespace MEMLINK_NS
