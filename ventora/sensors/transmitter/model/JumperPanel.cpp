/*
 * Translates between the jumper letters a technician types and the function points and trigger
 * level the device stores. read parses each letter. derive sets points straight from A, C, D, F, G
 * and I, and meets B, E and K with halving searches that move a point or the trigger level.
 * showBack does the reverse: it computes the direct letters from the points and finds B, E and K
 * by searching over x. letterEnds gives the whole values of one letter that keep every point it
 * feeds inside its cell's ends.
 */
#include "ventora/sensors/transmitter/model/JumperPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/Clock.h"
#include "common/VbMath.h"
#include "ventora/engine/NumberText.h"

namespace ventora::transmitter {

namespace {

// The single-precision window around 100 that ends the P5 search early.
constexpr float kNearLow = 99.9999f;
constexpr float kNearHigh = 100.0001f;

// Value of function n at x, through GetFunkResult.
float f(const FunctionPoints& p, int n, float x) {
    return GetFunkResult(p, static_cast<float>(n), x);
}

// Rounds half to even, so 2.5 shows as 2 and 3.5 as 4.
float whole(float x) {
    return static_cast<float>(vb::RoundHalfEven(x));
}

// How far from its target a search that ran its step down to 0 may end and
// still count as meeting it: single precision leaves a few units in the
// last place; one whose target lies beyond its reach ends far off.
constexpr float kMetWithin = 0.001f;

// Halves step until it is 0 or moveAndStop says the value is found.
// moveAndStop puts how far the pass was from its target into miss; true
// when the search met its target.
template <typename Pass>
bool halvingSearch(float step, Pass moveAndStop) {
    // Holds the last pass's distance, which is judged only once the step reaches 0.
    float miss = 0.0f;
    while (true) {
        Clock::current().yield();
        if (moveAndStop(step, miss)) return true;
        step /= 2.0f;
        // A float step reaches 0 only after underflow, about 164 halvings from 9999, so each
        // search ends and the last miss decides it.
        if (step == 0.0f) return std::fabs(miss) <= kMetWithin;
    }
}

// Every refusal from a failed search quotes the letter and the value that was typed for it.
QString cannotMeet(JumperPanel::Letter letter, float typed) {
    return QStringLiteral("Jumper value %1 = %2 cannot be met; nothing was written.")
        .arg(JumperPanel::letterName(letter), QString::number(static_cast<double>(typed)));
}

// How far the searches of a read reach from 0: step 9999, halved until it
// is 0.
constexpr double kShownReach = 2.0 * 9999.0;

// The letters shown back, and the first letter whose search found nothing.
struct ShowBack {
    JumperPanel::Values values;
    // Empty when every search met its target.
    std::optional<JumperPanel::Letter> unmet;
};

ShowBack showBack(const FunctionPoints& p, float triggerLevelPercent) {
    ShowBack out;
    JumperPanel::Values& v = out.values;
    const auto miss = [&out](bool met, JumperPanel::Letter letter) {
        // Only the first failing letter is kept.
        if (!met && !out.unmet) out.unmet = letter;
    };
    v.c = whole(p.B[1]);
    v.f = whole(p.B[2]);
    v.g = whole(p.B[3]);
    // Undoes A(2) = 2d - f, so A(2) = 30 and B(2) = 50 show D = 40.
    v.d = whole((p.A[2] + p.B[2]) / 2.0f);
    // Undoes B(6) = i / c * 100, so B(6) = 25 with C = 40 shows I = 10.
    v.i = whole(p.B[6] * p.B[1] / 100.0f);
    // P1 is always symmetric about 0, so A is shown from P4's A point, which
    // is where the commit puts it.
    v.a = whole(p.A[4] * p.B[1] / 100.0f);

    const auto sumSearch = [&](int outer, int inner, JumperPanel::Letter letter) {
        // Each search starts from x = 0 and can reach about twice its first step, which is
        // kShownReach.
        float x = 0.0f;
        miss(halvingSearch(9999.0f,
                           [&](float step, float& off) {
                               const float s = f(p, outer, x) + f(p, inner, x);
                               off = s - 100.0f;
                               // A sum above 100 moves x down, and a sum below 100 moves it up, by
                               // the current step.
                               if (s > 100.0f) x -= step;
                               if (s < 100.0f) x += step;
                               return s == 100.0f;
                           }),
             letter);
        return whole(x);
    };
    v.b = sumSearch(4, 1, JumperPanel::B);
    v.e = sumSearch(5, 2, JumperPanel::E);

    float x = 0.0f;
    miss(halvingSearch(9999.0f,
                       [&](float step, float& off) {
                           // K is the x at which function 1, less the trigger level, equals B(6).
                           const float t = f(p, 1, x) - triggerLevelPercent;
                           off = t - p.B[6];
                           if (t > p.B[6]) x -= step;
                           if (t < p.B[6]) x += step;
                           return t == p.B[6];
                       }),
         JumperPanel::K);
    v.k = whole(x);
    return out;
}

}  // namespace

QString JumperPanel::letterName(Letter letter) {
    // Letter values index this string directly.
    static const char* const names = "ABCDEFGHIJK";
    return QString(QLatin1Char(names[letter]));
}

float& JumperPanel::Values::operator[](Letter letter) {
    // Reads or writes the field that member picks through a pointer to member.
    return this->*member(letter);
}

float JumperPanel::Values::operator[](Letter letter) const {
    return this->*member(letter);
}

float JumperPanel::Values::*JumperPanel::Values::member(Letter letter) {
    switch (letter) {
        case A:
            return &Values::a;
        case B:
            return &Values::b;
        case C:
            return &Values::c;
        case D:
            return &Values::d;
        case E:
            return &Values::e;
        case F:
            return &Values::f;
        case G:
            return &Values::g;
        case I:
            return &Values::i;
        case K:
            return &Values::k;
    }
    // Reached only for a value outside the named letters, which then falls back to a.
    return &Values::a;
}

JumperPanel::Reading JumperPanel::read(const std::function<QString(Letter)>& textOf,
                                       const std::function<QString(Letter)>& unitOf) {
    Values v;
    for (const Letter letter : Letters) {
        // Without a unit function, each box is read with no unit.
        const std::optional<double> typed =
            TypedNumber(textOf(letter), unitOf ? unitOf(letter) : QString());
        // Stops at the first letter that is not a number, and gives back no values.
        if (!typed)
            return {std::nullopt,
                    QStringLiteral("Jumper value %1 must be a number.").arg(letterName(letter))};
        v[letter] = static_cast<float>(*typed);
    }
    // derive divides by C, so 0 is refused here.
    if (v.c == 0.0f) return {std::nullopt, QStringLiteral("Jumper value C must not be 0.")};
    return {v, QString()};
}

JumperPanel::Derived JumperPanel::derive(const Values& v, const FunctionPoints& start) {
    Derived out{start, 0.0f, QString(), std::nullopt};
    const auto miss = [&out, &v](bool met, Letter letter) {
        // Only the first failing search sets the refusal. Later searches still run and still move
        // the points.
        if (met || out.unmet) return;
        out.unmet = letter;
        out.refusal = cannotMeet(letter, v[letter]);
    };
    FunctionPoints& p = out.points;
    // Function 1 is symmetric about 0, so C = 40 gives A(1) = -40 and B(1) = 40.
    p.B[1] = v.c;
    p.A[1] = -v.c;
    p.B[2] = v.f;
    p.A[2] = 2.0f * v.d - v.f;
    p.B[3] = v.g;
    p.A[3] = v.g - 100.0f;

    // For example, A = 10 with C = 40 gives A(4) = 25.
    p.A[4] = v.a / v.c * 100.0f;
    p.B[4] = 100.0f;
    // B(4) moves from 100, by steps halving from 50, until functions 4 and 1 sum to 100 at x = b.
    // A sum above 100 raises B(4).
    miss(halvingSearch(50.0f,
                       [&](float step, float& off) {
                           const float s = f(p, 4, v.b) + f(p, 1, v.b);
                           off = s - 100.0f;
                           if (s > 100.0f) p.B[4] += step;
                           if (s < 100.0f) p.B[4] -= step;
                           return s == 100.0f;
                       }),
         B);

    p.A[5] = v.d / v.c * 100.0f;
    p.B[5] = p.A[5] + 1.0f;
    miss(halvingSearch(250.0f,
                       [&](float step, float& off) {
                           const float s = f(p, 5, v.e) + f(p, 2, v.e);
                           off = s - 100.0f;
                           if (s > 100.0f) p.B[5] += step;
                           if (s < 100.0f) p.B[5] -= step;
                           // Unlike the other searches, this one may end anywhere inside the
                           // window around 100.
                           return s > kNearLow && s < kNearHigh;
                       }),
         E);

    p.B[6] = v.i / v.c * 100.0f;
    // For example, I = 10 with C = 40 gives B(6) = 25 and A(6) = -225.
    p.A[6] = (v.i - 100.0f) / v.c * 100.0f;

    float& level = out.triggerLevelPercent;
    // Here the trigger level moves instead of a point: a result below B(6) lowers the level, which
    // raises the result.
    miss(halvingSearch(100.0f,
                       [&](float step, float& off) {
                           const float t = f(p, 1, v.k) - level;
                           off = t - p.B[6];
                           if (t < p.B[6]) level -= step;
                           if (t > p.B[6]) level += step;
                           return t == p.B[6];
                       }),
         K);
    return out;
}

JumperPanel::Values JumperPanel::shown(const FunctionPoints& p, float triggerLevelPercent) {
    return showBack(p, triggerLevelPercent).values;
}

QString JumperPanel::refusalOnShow(const Values& typed, const FunctionPoints& stored,
                                   float storedLevelPercent) {
    // The stored points are searched again to find the failing letter, but the message quotes what
    // was typed.
    const std::optional<Letter> unmet = unmetOnShow(stored, storedLevelPercent);
    return unmet ? cannotMeet(*unmet, typed[*unmet]) : QString();
}

std::optional<JumperPanel::Letter> JumperPanel::unmetOnShow(const FunctionPoints& stored,
                                                            float storedLevelPercent) {
    return showBack(stored, storedLevelPercent).unmet;
}

QString JumperPanel::cannotHold(const Values& typed, Letter letter) {
    return cannotMeet(letter, typed[letter]);
}

std::optional<JumperPanel::Ends> JumperPanel::letterEnds(Letter letter, const Values& others,
                                                         const std::array<Ends, 7>& pointEnds) {
    using Span = std::pair<double, double>;
    // Starts unbounded and narrows with each point the letter feeds.
    Span span{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    // The letter's values x for which scale * x + offset is a point of
    // function n.
    const auto fit = [&span, &pointEnds](int n, double scale, double offset) {
        const Ends& cell = pointEnds[static_cast<size_t>(n)];
        double low = (cell.low - offset) / scale;
        double high = (cell.high - offset) / scale;
        // A negative scale turns the ends round.
        if (low > high) std::swap(low, high);
        span.first = std::max(span.first, low);
        span.second = std::min(span.second, high);
    };
    const double c = others.c;
    if (c == 0.0 && (letter == A || letter == D || letter == I)) return std::nullopt;
    switch (letter) {
        case A:  // A(4) = a / c * 100
            fit(4, 100.0 / c, 0.0);
            break;
        case C:  // B(1) = c, A(1) = -c
            fit(1, 1.0, 0.0);
            // Both c and -c must fit, so the range meets the cell's ends and their negatives.
            fit(1, -1.0, 0.0);
            break;
        case D:  // A(2) = 2d - f, A(5) = d / c * 100
            fit(2, 2.0, -others.f);
            fit(5, 100.0 / c, 0.0);
            break;
        case F:  // B(2) = f, A(2) = 2d - f
            fit(2, 1.0, 0.0);
            fit(2, -1.0, 2.0 * others.d);
            break;
        case G:  // B(3) = g, A(3) = g - 100
            fit(3, 1.0, 0.0);
            fit(3, 1.0, -100.0);
            break;
        case I:  // B(6) = i / c * 100, A(6) = (i - 100) / c * 100
            fit(6, 100.0 / c, 0.0);
            // -10000 / c is the offset of (i - 100) / c * 100.
            fit(6, 100.0 / c, -10000.0 / c);
            break;
        case B:
        case E:
        case K:
            // Searched letters are bounded by the searches' reach rather than by cells.
            span = {-kShownReach, kShownReach};
            break;
    }
    // Only whole values count, so a span of 2.3..7.8 gives 3..7.
    const Ends whole{std::ceil(span.first), std::floor(span.second)};
    // A span holding no whole number, or a NaN end, gives no range.
    if (!(whole.low <= whole.high)) return std::nullopt;
    return whole;
}

}  // namespace ventora::transmitter
