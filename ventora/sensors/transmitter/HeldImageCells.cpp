#include "ventora/sensors/transmitter/HeldImageCells.h"

#include <optional>

#include "common/VbMath.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

namespace {

int bitsOf(float cellValue) {
    return static_cast<int>(vb::RoundHalfEven(cellValue)) & 0xFF;
}

constexpr int FunctionCells = 106;  // P1..P6, five cells each: input, A word, B word
constexpr int FunctionCount = 6;
constexpr int VavSpanHigh = 124;

}  // namespace

std::vector<HeldImageCells::Field> HeldImageCells::fieldsOf(int variant, int config) {
    std::vector<Field> fields;
    auto word = [](int high, int highMask = 0xFF) {
        return std::vector<Part>{{high, highMask}, {high + 1, 0xFF}};
    };
    // The set points: words.
    for (int high : {0, 6, 18}) fields.push_back({word(high)});
    // The A and B points: the flag in bit 7, the point in the rest of the word.
    for (int f = 0; f < FunctionCount; ++f) {
        for (int high : {FunctionCells + 1 + 5 * f, FunctionCells + 3 + 5 * f}) {
            if (variant == 1 && high == VavSpanHigh) continue;
            fields.push_back({{{high, 0x80}}});
            if (variant == 4 && (high == 112 || high == 117))
                continue;  // mirrors of the B points, below
            fields.push_back({word(high, 0x7F)});
        }
    }
    if (variant == 1) {
        // The VAV limits: the minimum byte and the build's baseline byte, the
        // span word derived from them. A build without a VAV output shows no
        // limits of the unit: nothing is derived from them.
        if (const std::optional<int> baseline =
                VavDefaults::baselineCell(static_cast<uint8_t>(config)))
            fields.push_back({{{148, 0xFF}}, word(VavSpanHigh), {{148, 0xFF}, {*baseline, 0xFF}}});
        else
            fields.push_back({word(VavSpanHigh)});
    }
    if (variant == 4) {
        // The cooling and ventilation ranges: each A point mirrors its B point.
        for (int a : {112, 117}) fields.push_back({{}, word(a, 0x7F), word(a + 2, 0x7F)});
    }
    if (variant == 0 || variant == 2) {
        // The routing and mode bytes of the outputs, shared by the panels.
        for (int k = 0; k < 4; ++k) {
            const int route = 138 + 3 * k;
            const int mode = 140 + 3 * k;
            for (int bit = 0; bit < 8; ++bit)
                if (bit != 6) fields.push_back({{{route, 1 << bit}}});
            // An output shown as TMO is not digital.
            fields.push_back({{}, {{route, 0x40}}, {{mode, 0xFF}}});
            for (int bit = 3; bit < 8; ++bit) fields.push_back({{{mode, 1 << bit}}});
            fields.push_back({{{mode, 0x07}}});  // the integration time
        }
    }
    return fields;
}

std::vector<int> HeldImageCells::alwaysWrittenOf(int variant, int config) {
    std::vector<int> cells;
    if (variant == 1 && VavDefaults::baselineCell(static_cast<uint8_t>(config)))
        for (const VavDefaults::Row& row : VavDefaults::table()) cells.push_back(row.address);
    return cells;
}

void HeldImageCells::remember(const Image& held, const Image& baseline, int variant, int config) {
    auto state = std::make_unique<State>();
    state->held = held;
    state->baseline = baseline;
    state->fields = fieldsOf(variant, config);
    state->alwaysWritten = alwaysWrittenOf(variant, config);
    for (const Field& field : state->fields) {
        for (const Part& p : field.parts)
            state->splitMask[static_cast<size_t>(p.address)] |= p.mask;
        for (const Part& p : field.derived)
            state->splitMask[static_cast<size_t>(p.address)] |= p.mask;
    }
    m_state = std::move(state);
}

void HeldImageCells::keepUnchanged(Image& image) const {
    if (!m_state) return;
    const State& s = *m_state;
    const Image fresh = image;
    for (size_t a = 0; a < image.size(); ++a) {
        if (s.splitMask[a] != 0) continue;
        if (image[a] == s.baseline[a]) image[a] = s.held[a];
    }
    auto differ = [](const Image& x, const Image& y, const std::vector<Part>& parts) {
        for (const Part& p : parts) {
            const auto a = static_cast<size_t>(p.address);
            if ((bitsOf(x[a]) & p.mask) != (bitsOf(y[a]) & p.mask)) return true;
        }
        return false;
    };
    auto keep = [&image, &s](const std::vector<Part>& parts) {
        for (const Part& p : parts) {
            const auto a = static_cast<size_t>(p.address);
            if (image[a] == s.held[a]) continue;
            image[a] =
                static_cast<float>((bitsOf(image[a]) & ~p.mask) | (bitsOf(s.held[a]) & p.mask));
        }
    };
    for (const Field& field : s.fields) {
        if (differ(fresh, s.baseline, field.parts) || differ(fresh, s.baseline, field.derived))
            continue;
        keep(field.parts);
        // Derived parts follow their sources while the unit holds those as
        // shown; else they stay with them.
        if (field.sources.empty() || differ(s.held, s.baseline, field.sources)) keep(field.derived);
    }
    for (const int a : s.alwaysWritten)
        image[static_cast<size_t>(a)] = fresh[static_cast<size_t>(a)];
}

}  // namespace ventora::transmitter
