/*
 * Turns register-map cells into user-level values and back. Value reads the raw cell, and decode
 * applies the bit mask, then either a value-name lookup or the format pipeline that GetFormats
 * parses from m_format. setValue runs encode, which is the same pipeline backwards, then fits the
 * result to the cell's byte width and bit field before writing. Conversion helpers fetch divisor,
 * decimal and table cells from gArrayLevel by key on every call. Changing a node's key or children
 * reports a structure change to voObjectNodes.
 */
#include "memlink/objectlevel/voObjectNode.h"

#include <exception>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "common/clsErrors.h"
#include "common/mTools.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/mdlCom.h"
#include "memlink/objectlevel/CaseConversion.h"
#include "memlink/objectlevel/PipelineValue.h"
#include "memlink/objectlevel/TableInterpolation.h"
#include "memlink/objectlevel/TwaTime.h"
#include "memlink/objectlevel/voEnums.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace MEMLINK_NS {

namespace {
// Raises ObjectNotFound when no register map is installed, before any key is looked up.
std::shared_ptr<voArrayNode> arrayNode(const QString& key) {
    // Without a register map no cell can be found.
    if (!gArrayLevel) clsErrors::Raise(clsErrors::ObjectNotFound);
    return gArrayLevel->GetNode(key);
}

int32_t cellValue(const QString& key) {
    return arrayNode(key)->Value(false);
}

// One reader built on first use serves every table interpolation and reads cells through whatever
// gArrayLevel is installed at the time of the read.
const TableInterpolation::CellReader& cells() {
    static const TableInterpolation::CellReader reader = cellValue;
    return reader;
}

// Example: channelKey("eaCaseRegDiv_", 3) gives "eaCaseRegDiv_3".
QString channelKey(const char* prefix, int16_t ch) {
    return QLatin1String(prefix) + QString::number(ch);
}

// Empty stays Empty; a result from -32768 to 32767 becomes a 16-bit integer, and a larger one a
// 32-bit long, e.g. 40000 gives lng 40000; the cast drops any fraction, so 12.7 gives 12.
PipelineValue wholeNumber(const VbVariant& v) {
    if (v.isEmpty()) return PipelineValue();
    const double d = v.toDouble();
    if (d >= -32768 && d <= 32767) return PipelineValue::integer(static_cast<int16_t>(d));
    return PipelineValue::lng(static_cast<int32_t>(d));
}

// A value turned into text and the text into a Single, as the channel
// conversions take their argument on the way back.
float singleThroughText(const PipelineValue& v) {
    return vb::CSng(VbVariant(v.toText()).toDouble());
}
}  // namespace

voObjectNode::voObjectNode()
    : m_nodes(std::make_shared<voObjectNodes>()), m_enums(std::make_shared<voEnums>()) {}

voObjectNode::~voObjectNode() = default;

// Replacing the children is reported to voObjectNodes, as a key change is in setKey.
void voObjectNode::setNodes(std::shared_ptr<voObjectNodes> nodes) {
    m_nodes = std::move(nodes);
    voObjectNodes::structureChanged();
}

void voObjectNode::setKey(const QString& value) {
    m_key = value;
    voObjectNodes::structureChanged();
}

// The conversions treat a value as Fahrenheit only when the node's unit text equals the text
// CaseConversion gives for Fahrenheit.
bool voObjectNode::fahrenheit() const {
    return m_unit == CaseConversion::fahrenheitUnit();
}

// Reads the channel's divisor and decimals cells on each call, so a changed case byte takes effect
// at the next conversion.
float voObjectNode::ConvToUser(float Value, int16_t Ch) {
    const int32_t div = cellValue(channelKey("eaCaseChannelDiv_", Ch));
    const int32_t dec = cellValue(channelKey("eaCaseChannelDec_", Ch));
    return CaseConversion::toUser(Value, div, dec, fahrenheit());
}

float voObjectNode::ConvToUserReg(float Value, int16_t Ch) {
    const int32_t div = cellValue(channelKey("eaCaseRegDiv_", Ch));
    const int32_t dec = cellValue(channelKey("eaCaseRegDec_", Ch));
    return CaseConversion::toUser(Value, div, dec, fahrenheit());
}

// The inverse reads the same two cells but passes the decimals first, the reverse of the order
// toUser gets them in.
float voObjectNode::ConvFromUser(float& sngValue, int16_t Ch) {
    const int32_t dec = cellValue(channelKey("eaCaseChannelDec_", Ch));
    const int32_t div = cellValue(channelKey("eaCaseChannelDiv_", Ch));
    return CaseConversion::fromUser(sngValue, dec, div, fahrenheit());
}

// The const overloads copy the argument so that the reference overload writes into a local and the
// caller's value stays as it was.
float voObjectNode::ConvFromUser(const float& sngValue, int16_t Ch) {
    float v = sngValue;
    return ConvFromUser(v, Ch);
}

float voObjectNode::ConvFromUserReg(float& sngValue, int16_t Ch) {
    const int32_t dec = cellValue(channelKey("eaCaseRegDec_", Ch));
    const int32_t div = cellValue(channelKey("eaCaseRegDiv_", Ch));
    return CaseConversion::fromUser(sngValue, dec, div, fahrenheit());
}

float voObjectNode::ConvFromUserReg(const float& sngValue, int16_t Ch) {
    float v = sngValue;
    return ConvFromUserReg(v, Ch);
}

float voObjectNode::GetUnit(int32_t lngCount, int16_t intTable) {
    return TableInterpolation::GetUnit(lngCount, intTable, cells());
}

int32_t voObjectNode::GetCount(float& sngUnit, int16_t intTable) {
    return TableInterpolation::GetCount(sngUnit, intTable, cells());
}

int32_t voObjectNode::GetCount(const float& sngUnit, int16_t intTable) {
    float v = sngUnit;
    return GetCount(v, intTable);
}

int32_t voObjectNode::GetTargetCount(float& sngUnit, int16_t intTable, const QString& strSpanKey) {
    return TableInterpolation::GetTargetCount(sngUnit, intTable, strSpanKey, cells());
}

int32_t voObjectNode::GetTargetCount(const float& sngUnit, int16_t intTable,
                                     const QString& strSpanKey) {
    float v = sngUnit;
    return GetTargetCount(v, intTable, strSpanKey);
}

int32_t voObjectNode::GetSampleCount(float& sngUnit, int16_t intTable, const QString& strSpanKey,
                                     const QString& strZeroKey) {
    return TableInterpolation::GetSampleCount(sngUnit, intTable, strSpanKey, strZeroKey, cells());
}

int32_t voObjectNode::GetSampleCount(const float& sngUnit, int16_t intTable,
                                     const QString& strSpanKey, const QString& strZeroKey) {
    float v = sngUnit;
    return GetSampleCount(v, intTable, strSpanKey, strZeroKey);
}

float voObjectNode::TargetToUnit(int32_t& lngCount, int16_t intTable, const QString& strSpanKey) {
    return TableInterpolation::TargetToUnit(lngCount, intTable, strSpanKey, cells());
}

float voObjectNode::SampleToUnit(int32_t& lngCount, int16_t intTable, const QString& strSpanKey,
                                 const QString& strZeroKey) {
    return TableInterpolation::SampleToUnit(lngCount, intTable, strSpanKey, strZeroKey, cells());
}

VbVariant voObjectNode::GetTWATime(const VbVariant& Value) {
    return TwaTime::GetTWATime(Value);
}

VbVariant voObjectNode::LetTWAtime(const VbVariant& Value) {
    return TwaTime::LetTWAtime(Value);
}

void voObjectNode::GetFormats(const QString& strFormat) {
    m_formats.parse(strFormat);
}

// blnForce only decides whether the cell is read from the device again; decoding works on the raw
// number returned.
VbVariant voObjectNode::Value(bool blnForce) {
    return decode(arrayNode(m_arrayNodeKey)->Value(blnForce));
}

VbVariant voObjectNode::decode(int32_t raw) {
    PipelineValue v = PipelineValue::single(static_cast<float>(raw));
    if (m_bitMask > 0) {
        // Example: mask 0xF0 and raw 0x1234 give (0x1234 & 0xF0) / 0x10 = 3, the field shifted
        // down to bit 0.
        const int32_t field = (vb::CLng(v.number()) & m_bitMask) / mTools::LowestSetBit(m_bitMask);
        v = PipelineValue::single(static_cast<float>(field));
    }

    // With value names the format is not used: the field's decimal text is matched against each
    // entry's value text, the first match gives its name, and an unnamed value comes back as the
    // number.
    if (m_enums && m_enums->Count() > 0) {
        const QString text = v.toText();
        for (const auto& entry : *m_enums) {
            if (entry->Value() == text) return VbVariant(entry->Name());
        }
        return v.toVariant();
    }

    // The format is parsed again on each decode, overwriting m_formats, so the tokens always match
    // the current m_format.
    GetFormats(m_format);
    // Each token takes the previous result, and empty positions are passed over.
    for (int pos = 0; pos < FormatTokens::kRunning; ++pos) {
        const QString op = m_formats.op(pos).toLower();
        const int16_t n = m_formats.arg(pos);
        if (op.isEmpty()) continue;
        if (op == QLatin1String("sint")) {
            v = PipelineValue::integer(mTools::ToSigned16(vb::CLng(v.number())));
        } else if (op == QLatin1String("casechannel")) {
            v = PipelineValue::single(ConvToUser(vb::CSng(v.number()), n));
        } else if (op == QLatin1String("casereg")) {
            v = PipelineValue::single(ConvToUserReg(vb::CSng(v.number()), n));
        } else if (op == QLatin1String("sbte")) {
            v = PipelineValue::single(mTools::ToSigned8(vb::CSng(v.number())));
        } else if (op == QLatin1String("target")) {
            // The span key is the token at position 1; the pipeline goes on
            // after it.
            int32_t count = vb::CLng(v.number());
            v = PipelineValue::single(TargetToUnit(count, n, m_formats.key(1)));
            // Setting pos to 1 makes the loop go on at position 2, so the span key token is not
            // run as an operator.
            if (pos < 1) pos = 1;
        } else if (op == QLatin1String("sample")) {
            int32_t count = vb::CLng(v.number());
            v = PipelineValue::single(SampleToUnit(count, n, m_formats.key(1), m_formats.key(2)));
            // Sample uses the tokens at 1 and 2 as keys, so the loop goes on at position 3.
            if (pos < 2) pos = 2;
        } else if (op == QLatin1String("*")) {
            v = v.times(n);
        } else if (op == QLatin1String("-")) {
            v = v.minus(n);
        } else if (op == QLatin1String("+")) {
            v = v.plus(n);
        } else if (op == QLatin1String("/")) {
            v = v.dividedBy(n);
        } else if (op == QLatin1String("twat")) {
            // An empty value goes in as an Empty variant, and the time comes back stored as a
            // whole number.
            v = wholeNumber(GetTWATime(v.isEmpty() ? VbVariant() : VbVariant(v.number())));
        } else if (op == QLatin1String("round")) {
            v = v.rounded(n);
        } else {
            // Any other operator fails the whole read, so a node with a mistyped format cannot be
            // shown.
            clsErrors::Raise(clsErrors::UnknownFormat);
        }
    }
    return v.toVariant();
}

bool voObjectNode::encode(const VbVariant& value, int32_t& raw) {
    // Value names encode by exact, case-sensitive name match into that entry's value text as a
    // number; an unknown name returns false, and setValue then writes nothing.
    if (m_enums && m_enums->Count() > 0) {
        const QString text = value.toString();
        for (const auto& entry : *m_enums) {
            if (entry->Name() == text) {
                raw = entry->Value().toInt();
                return true;
            }
        }
        return false;
    }

    GetFormats(m_format);
    PipelineValue v = PipelineValue::fromVariant(value);
    // Runs from position 4 down to 0 and undoes each operator. Example for "/163 round1" and 2.5:
    // round is passed over, then /163 multiplies to 407.5, and CLng makes it whole.
    for (int pos = FormatTokens::kRunning - 1; pos >= 0; --pos) {
        const QString op = m_formats.op(pos).toLower();
        const int16_t n = m_formats.arg(pos);
        if (op.isEmpty()) continue;
        if (op == QLatin1String("sint")) {
            // Example: -1.5 floors to -2 and is stored as the unsigned 16-bit word 65534.
            v = PipelineValue::lng(mTools::ToUnsigned16(vb::CInt(vb::Int(v.number()))));
        } else if (op == QLatin1String("casechannel")) {
            // The case conversions take the value after a round trip through its text, the same
            // way the header of singleThroughText describes.
            v = PipelineValue::single(ConvFromUser(singleThroughText(v), n));
        } else if (op == QLatin1String("casereg")) {
            v = PipelineValue::single(ConvFromUserReg(singleThroughText(v), n));
        } else if (op == QLatin1String("sbte")) {
            v = PipelineValue::integer(mTools::ToUnsigned8(vb::CInt(vb::Int(v.number()))));
        } else if (op == QLatin1String("target")) {
            v = PipelineValue::lng(GetTargetCount(vb::CSng(v.number()), n, m_formats.key(1)));
        } else if (op == QLatin1String("sample")) {
            v = PipelineValue::lng(
                GetSampleCount(vb::CSng(v.number()), n, m_formats.key(1), m_formats.key(2)));
        } else if (op == QLatin1String("*")) {
            v = v.dividedBy(n);
        } else if (op == QLatin1String("-")) {
            v = v.plus(n);
        } else if (op == QLatin1String("+")) {
            v = v.minus(n);
        } else if (op == QLatin1String("/")) {
            v = v.times(n);
        } else if (op == QLatin1String("twat")) {
            v = wholeNumber(LetTWAtime(v.isEmpty() ? VbVariant() : VbVariant(v.number())));
        }
        // "round", the key tokens of "target" and "sample" and unknown
        // operators have no inverse and leave the value alone.
    }
    // After the last token the result is made whole with CLng, and that is the number setValue
    // stores.
    raw = vb::CLng(v.number());
    return true;
}

// Returns false for bit fields, value names and widths outside 1 to 3 bytes. It tries 0x7FFF,
// 0x8000, 0 and the all-ones word, skipping words past the cell, so one byte tries only 0 and 255.
// A word matches when it decodes to the same Single as the value.
bool voObjectNode::lastWordShowing(const VbVariant& value, int32_t cellBytes, int32_t& raw) {
    if (m_bitMask > 0 || (m_enums && m_enums->Count() > 0)) return false;
    if (cellBytes < 1 || cellBytes > 3) return false;
    const int32_t last = (int32_t{1} << (8 * cellBytes)) - 1;
    const float wanted = vb::CSng(PipelineValue::fromVariant(value).number());
    for (const int32_t word : {int32_t{0x7FFF}, int32_t{0x8000}, int32_t{0}, last}) {
        if (word > last) continue;
        try {
            const VbVariant shown = decode(word);
            if (!shown.isEmpty() && vb::CSng(shown.toDouble()) == wanted) {
                raw = word;
                return true;
            }
        } catch (const VbError&) {
            // a word that cannot be shown cannot have been shown
        }
    }
    return false;
}

void voObjectNode::setValue(const VbVariant& value, bool blnForce) {
    // A shown value is rounded, so the text of a channel's last word can
    // encode to a number past it (32767 on a channel of tenths after a
    // divisor of 10 shows 3277, which encodes to 32770). Such a text stores
    // the word that shows it.
    int32_t raw = 0;
    // An overflow while encoding is held back, not thrown, so an end word that shows the value can
    // still be stored.
    std::exception_ptr overflow;
    try {
        if (!encode(value, raw)) return;
    } catch (const VbError& e) {
        // Only the overflow error is held; every other encoding error leaves setValue at once.
        if (e.number() != VbError::overflow().number()) throw;
        overflow = std::current_exception();
    }

    std::shared_ptr<voArrayNode> cell;
    try {
        cell = arrayNode(m_arrayNodeKey);
    } catch (const VbError&) {
        // When the cell cannot be found, a held overflow is reported instead of the lookup error.
        if (overflow) std::rethrow_exception(overflow);
        throw;
    }
    const int32_t bytes = cell->NrOfBytes();
    // A number counts as outside when it is below 0 or at least 256 to the power of the byte
    // count, e.g. 65536 on a 2-byte cell; cells wider than 3 bytes are not range-checked here.
    const bool outside = bytes >= 1 && bytes <= 3 && (raw < 0 || raw >= int32_t{1} << (8 * bytes));
    if (overflow || outside) {
        int32_t last = 0;
        // When no end word matches, a held overflow is rethrown, while a number that is merely
        // outside the cell goes on to be written as encoded.
        if (lastWordShowing(value, bytes, last)) {
            raw = last;
        } else if (overflow) {
            std::rethrow_exception(overflow);
        }
    }
    if (m_bitMask <= 0) {
        cell->setValue(raw, blnForce);
        return;
    }
    // Only the bit field changes; a value that does not fit it would spill
    // into the neighbouring bits, so it is refused instead.
    const int64_t shifted = int64_t{raw} * mTools::LowestSetBit(m_bitMask);
    if (raw < 0 || (shifted & ~int64_t{m_bitMask}) != 0) {
        clsErrors::Raise(clsErrors::ValueTooBigForMask);
    }
    // The cell is read without forcing, and only the masked bits are replaced before the write.
    const int32_t current = cell->Value(false);
    cell->setValue((current & ~m_bitMask) | static_cast<int32_t>(shifted), blnForce);
}

// The mask flag lives on the register-map cell, so nodes that share a cell share this flag.
bool voObjectNode::Mask() {
    return arrayNode(m_arrayNodeKey)->Mask().toBool();
}

void voObjectNode::setMask(bool value) {
    arrayNode(m_arrayNodeKey)->setMask(value);
}

}  // namespace MEMLINK_NS
