#include "memlink/objectlevel/PipelineValue.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/VbError.h"
#include "common/VbMath.h"

namespace MEMLINK_NS {

namespace {
// The shortest decimal text that reads back to the same float, in plain
// digits (100000, not 1e+05), as enumeration values are written.
QString shortestText(float f) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

bool fits(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}
}  // namespace

PipelineValue PipelineValue::fromVariant(const VbVariant& v) {
    if (v.isEmpty()) return PipelineValue();
    return dbl(v.toDouble());
}

PipelineValue PipelineValue::additive(double result) const {
    switch (m_form) {
        case Form::Empty:
        case Form::Integer:
            if (fits(result, -32768.0, 32767.0)) return integer(static_cast<int16_t>(result));
            [[fallthrough]];
        case Form::Long:
            if (fits(result, -2147483648.0, 2147483647.0)) return lng(static_cast<int32_t>(result));
            return dbl(result);
        case Form::Single: {
            if (std::fabs(result) <= std::numeric_limits<float>::max()) {
                return single(static_cast<float>(result));
            }
            return dbl(result);
        }
        case Form::Double:
            return dbl(result);
    }
    return dbl(result);
}

// A sum or product of a float and a 16-bit number, formed in double and
// stored back as a float (additive), is the float operation's result.
PipelineValue PipelineValue::times(int16_t n) const {
    return additive(m_value * n);
}

PipelineValue PipelineValue::plus(int16_t n) const {
    return additive(m_value + n);
}

PipelineValue PipelineValue::minus(int16_t n) const {
    return additive(m_value - n);
}

PipelineValue PipelineValue::dividedBy(int16_t n) const {
    if (n == 0) {
        if (m_value == 0) throw VbError::overflow();
        throw VbError::divisionByZero();
    }
    // A Single or a 16-bit whole number over a 16-bit number is a Single.
    if (m_form == Form::Single || m_form == Form::Integer) {
        return single(static_cast<float>(m_value) / static_cast<float>(n));
    }
    return dbl(m_value / n);
}

PipelineValue PipelineValue::rounded(int16_t decimals) const {
    switch (m_form) {
        case Form::Empty:
            return integer(0);
        case Form::Integer:
        case Form::Long:
            return *this;
        case Form::Single:
            return single(vb::CSng(vb::Round(m_value, decimals)));
        case Form::Double:
            return dbl(vb::Round(m_value, decimals));
    }
    return *this;
}

VbVariant PipelineValue::toVariant() const {
    switch (m_form) {
        case Form::Empty:
            return VbVariant();
        case Form::Single:
            return VbVariant(shortestText(static_cast<float>(m_value)).toDouble());
        default:
            return VbVariant(m_value);
    }
}

QString PipelineValue::toText() const {
    switch (m_form) {
        case Form::Empty:
            return QString();
        case Form::Single:
            return shortestText(static_cast<float>(m_value));
        default:
            return VbVariant(m_value).toString();
    }
}

}  // namespace MEMLINK_NS
