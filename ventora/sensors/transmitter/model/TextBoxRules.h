#pragma once

#include <QString>
#include <optional>
#include <vector>

// What the transmitter-controller's text boxes do when they are left: most
// commit the window, some check or limit their text first, the VAV limits
// post the direct output change instead, and three jumper pairs mirror each
// other. The rules are pure: the window applies their verdicts.
namespace ventora::transmitter::TextBoxRules {

// How a box's text is committed when it is left.
enum class Commit {
    Window,        // FormRead, FormUpdate
    Jumper,        // the jumper panel's read, then FormUpdate
    VavTest,       // action code 15 or 16, no commit
    NetworkId,     // the shared ID rule, no commit
    ChannelValue,  // only in simulated mode
    None,          // shown only
};

// Which check runs before the commit.
enum class Check {
    None,
    VavLimit,  // above 100 becomes "100", below 0 "0"
};

struct Rule {
    const char* box;  // control name; arrays as name(i)
    Commit commit;
    Check check;
    int jumperLetter;   // for Commit::Jumper, else -1
    const char* start;  // the text before the first refresh
};

// One row per box, in the order the window lists them.
const std::vector<Rule>& Rules();
// The row of a box by its control name; arrays by their base name.
const Rule* RuleOf(const QString& box);

// Each rule below reads a box's text as every box is read (ParseNumber):
// "," or "." as the decimal point. The box has refused a typed text that is
// no number before.

// The VAV maximum or minimum limited to 0..100, and the action code that
// drives the output to it (15 for the maximum, 16 for the minimum).
struct VavLeave {
    QString text;
    int actionCode;
};
VavLeave VavLimitLeft(const QString& text, bool isMaximum);
inline constexpr int VavMaximumCode = 15;
inline constexpr int VavMinimumCode = 16;

// The step buttons beside the VAV limits: one step of the one-byte baseline
// encoding up or down, kept within 0..100.
QString VavStepUp(const QString& text);
QString VavStepDown(const QString& text);

// The sign pictures of the switching levels. A level's sign flips to
// positive: the magnitude of its number. To negative: "-" and its number.
QString LevelPositive(const QString& text);
QString LevelNegative(const QString& text);

// The box whose text mirrors this one's (txb6v3A1 and txb6v3A2, D1 and D2,
// G1 and G2), if any.
std::optional<QString> MirrorOf(const QString& box);

}  // namespace ventora::transmitter::TextBoxRules
