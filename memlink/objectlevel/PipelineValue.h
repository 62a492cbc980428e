#pragma once

#include <QString>
#include <cstdint>

#include "common/BuildVariant.h"
#include "common/VbVariant.h"

namespace MEMLINK_NS {

// The working value of a node's format pipeline in its current VB form. The
// form decides the precision of the next step: a raw value enters as a 32-bit
// float, "sint" turns it into a 16-bit integer, the conversions hand back
// floats, "twat" a whole number or nothing. Arithmetic follows VB's variant
// rules: an integer result that overflows its type moves to the next wider
// one, "/" makes a Double unless the dividend is a Single or an Integer.
class PipelineValue {
public:
    enum class Form { Empty, Integer, Long, Single, Double };

    PipelineValue() = default;
    static PipelineValue integer(int16_t v) { return PipelineValue(Form::Integer, v); }
    static PipelineValue lng(int32_t v) { return PipelineValue(Form::Long, v); }
    static PipelineValue single(float v) { return PipelineValue(Form::Single, v); }
    static PipelineValue dbl(double v) { return PipelineValue(Form::Double, v); }
    // A number or Empty as it is; a text must read as a number (error 13).
    static PipelineValue fromVariant(const VbVariant& v);

    Form form() const { return m_form; }
    bool isEmpty() const { return m_form == Form::Empty; }
    // The number (Empty is 0).
    double number() const { return m_value; }

    PipelineValue times(int16_t n) const;
    PipelineValue plus(int16_t n) const;
    PipelineValue minus(int16_t n) const;
    PipelineValue dividedBy(int16_t n) const;
    // Round(v, decimals), halves to even; whole forms stay as they are.
    PipelineValue rounded(int16_t decimals) const;

    // A float is shown with the fewest digits that read back to the same
    // float (21.5, not 21.5000000000), so a display value compares equal to
    // what a user would type.
    VbVariant toVariant() const;
    // The decimal text used to compare with enumeration values and to carry
    // a value into the channel conversions.
    QString toText() const;

private:
    PipelineValue(Form form, double value) : m_form(form), m_value(value) {}
    PipelineValue additive(double result) const;

    Form m_form = Form::Empty;
    double m_value = 0.0;
};

}  // namespace MEMLINK_NS
