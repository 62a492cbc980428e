#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "ventora/sensors/transmitter/TransferFunctions.h"

// The range-jumper CO2 transmitter (variant 3): nine values, named by the
// letters of the jumpers, define the six output functions and the digital
// trigger level. The window derives the function points from the letters,
// and the letters back from the points, by halving searches over the
// functions' transfer lines; each pass yields so the window stays live.
namespace ventora::transmitter {

class JumperPanel {
public:
    // Box letters, numbered as the window numbers its jumper boxes.
    enum Letter { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6, I = 8, K = 10 };
    static constexpr std::array<Letter, 9> Letters{A, B, C, D, E, F, G, I, K};
    static QString letterName(Letter letter);

    struct Values {
        float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, i = 0, k = 0;
        float& operator[](Letter letter);
        float operator[](Letter letter) const;

    private:
        static float Values::*member(Letter letter);
    };

    // The texts of the boxes by letter, each beside its unit (unitOf; none
    // when not given). Each must be a number as it stands (TypedNumber) and
    // C must not be 0, since the derivation divides by it; otherwise the
    // message that refuses the commit.
    struct Reading {
        std::optional<Values> values;
        QString refusal;
    };
    static Reading read(const std::function<QString(Letter)>& textOf,
                        const std::function<QString(Letter)>& unitOf = {});

    struct Derived {
        FunctionPoints points;
        float triggerLevelPercent = 0;
        // Why the letters give no set the unit can hold: the letter whose
        // search ended without meeting it. Empty when every search met its
        // letter.
        QString refusal;
        std::optional<Letter> unmet;
    };
    // The points and trigger level the letters define. Points are only
    // replaced, so start may hold anything.
    static Derived derive(const Values& v, const FunctionPoints& start);
    // The letters the points and trigger level show, each a whole number.
    static Values shown(const FunctionPoints& points, float triggerLevelPercent);
    // What a read of the unit will show back from the points and level as
    // its cells hold them: the refusal of the typed letters when one of the
    // searches ends without meeting its letter, else empty.
    static QString refusalOnShow(const Values& typed, const FunctionPoints& stored,
                                 float storedLevelPercent);
    // The letter of that refusal, if any.
    static std::optional<Letter> unmetOnShow(const FunctionPoints& stored,
                                             float storedLevelPercent);
    // The refusal of the typed letters when a point or the level that the
    // letter gives does not fit its cell.
    static QString cannotHold(const Values& typed, Letter letter);

    // The whole values a letter may take with the other letters as they are
    // (others; the letter's own value is not read): those whose points,
    // from pointEnds (the lowest and highest value of each function's point
    // cell, element 0 unused), fit their cells, and for the letters found by
    // a search when the unit is read (B, E and K), those the search reaches.
    // None when no value fits.
    struct Ends {
        double low = 0;
        double high = 0;
    };
    static std::optional<Ends> letterEnds(Letter letter, const Values& others,
                                          const std::array<Ends, 7>& pointEnds);
};

}  // namespace ventora::transmitter
