#pragma once

#include <array>
#include <memory>
#include <vector>

#include "ventora/engine/MemoryImages.h"

namespace ventora::transmitter {

// What a send of the transmitter window writes back when the unit holds
// values no control can show (an erased unit: every byte 0xFF). The panels
// rebuild their cells from the controls, and several panels add their bits
// to the same cleared byte, so no single panel can keep a held byte. The
// window instead remembers, after each refresh, the image as held and what
// the unchanged controls would write ("baseline"); on a send, every part of
// a cell the new write-back leaves as in the baseline goes back as held,
// and only what the technician changed takes the new value.
//
// A cell is split into the parts the window treats as one value: a point's
// flag in bit 7 of its high byte apart from the point's word, each routing
// bit of an output on its own, a word's two bytes together. Some parts the
// window derives from others (the VAV span word from the limits, a
// sequential point from its partner, the digital bit of an output shown as
// TMO); these are written as derived while the unit holds their sources as
// the window shows them, and kept with them while it does not.
class HeldImageCells {
public:
    using Image = std::array<float, EECells>;

    void remember(const Image& held, const Image& baseline, int variant, int config);
    void forget() { m_state.reset(); }
    bool remembered() const { return m_state != nullptr; }
    // Puts back into image every part that equals the baseline.
    void keepUnchanged(Image& image) const;

private:
    struct Part {
        int address;
        int mask;
    };
    struct Field {
        std::vector<Part> parts;
        std::vector<Part> derived = {};
        std::vector<Part> sources = {};
    };
    static std::vector<Field> fieldsOf(int variant, int config);
    // Cells the window sets whatever the unit holds: the VAV controller's
    // table of device settings, which its panel starts again from.
    static std::vector<int> alwaysWrittenOf(int variant, int config);

    struct State {
        Image held;
        Image baseline;
        std::vector<Field> fields;             // the parts of cells split apart
        std::array<int, EECells> splitMask{};  // the bits those fields cover
        std::vector<int> alwaysWritten;
    };
    std::unique_ptr<State> m_state;
};

}  // namespace ventora::transmitter
