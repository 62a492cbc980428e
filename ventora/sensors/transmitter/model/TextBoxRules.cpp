/*
 * Holds the table of text-box behaviours and the small text transforms the window applies when a
 * box is left. RuleOf finds a box's row by its base name. The VAV helpers limit or step a
 * percentage so that it matches what the one-byte baseline can hold. The level helpers flip a
 * sign, and MirrorOf names a jumper box's twin. None of these functions writes EEImage.
 */
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

#include <cmath>

#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"
#include "ventora/sensors/transmitter/CellEncodings.h"

namespace ventora::transmitter::TextBoxRules {

namespace {

using C = Commit;
using K = Check;

// A value as the baseline byte holds it.
double shownBack(double value) {
    // Round-trips the value through the byte, so a stepped value lands on one the baseline cell
    // can store.
    return BaselineValue(BaselineByte(static_cast<float>(value)));
}

}  // namespace

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules{
        {"txbCHact", C::ChannelValue, K::None, -1, "0"},
        {"txbFa", C::Window, K::None, -1, "99.99"},
        {"txbFb", C::Window, K::None, -1, "99.99"},
        {"txbOutBaseLine", C::Window, K::None, -1, "100"},
        {"txbOutIntTime", C::Window, K::None, -1, "100"},
        {"txbDigLevel", C::Window, K::None, -1, "70"},
        {"txbDigTlevel", C::Window, K::None, -1, "70"},
        {"txbDigTtime", C::Window, K::None, -1, "127"},
        {"txbID", C::NetworkId, K::None, -1, "29"},
        {"txbSetPV1CO2", C::Window, K::None, -1, "100"},
        {"txbSetPV1Temp", C::Window, K::None, -1, "100"},
        {"txbOutV1IntTimeVAV", C::Window, K::None, -1, "100"},
        {"txbOutV1IntTime", C::Window, K::None, -1, "100"},
        {"txbUseMax", C::VavTest, K::VavLimit, -1, "0"},
        {"txbUseMin", C::VavTest, K::VavLimit, -1, "100"},
        {"txbV4SetPtemp", C::Window, K::None, -1, "100"},
        {"txbV4SetPCO2", C::Window, K::None, -1, "100"},
        {"txbV4PrangeVentTemp", C::Window, K::None, -1, "100"},
        {"txbV4PrangeCoolTemp", C::Window, K::None, -1, "100"},
        {"txbV4PrangeVentCO2", C::Window, K::None, -1, "100"},
        {"txbV4MinVent", C::Window, K::None, -1, "100"},
        {"txb6v3A1", C::Jumper, K::None, 0, "0"},
        {"txb6v3A2", C::Jumper, K::None, 0, "0"},
        {"txb6v3B", C::Jumper, K::None, 1, "0"},
        {"txb6v3C", C::Jumper, K::None, 2, "0"},
        {"txb6v3D1", C::Jumper, K::None, 3, "0"},
        {"txb6v3D2", C::Jumper, K::None, 3, "0"},
        {"txb6v3E", C::Jumper, K::None, 4, "0"},
        {"txb6v3F", C::Jumper, K::None, 5, "0"},
        {"txb6v3G1", C::Jumper, K::None, 6, "0"},
        {"txb6v3G2", C::Jumper, K::None, 6, "0"},
        {"txb6v3I", C::Jumper, K::None, 8, "0"},
        {"txb6v3K", C::Jumper, K::None, 10, "0"},
        {"txbOutOut", C::None, K::None, -1, ""},
        {"txbOutV1Out", C::None, K::None, -1, ""},
        {"txbOutV1OutVAV", C::None, K::None, -1, ""},
        {"txbV4Out1Out", C::None, K::None, -1, ""},
        {"txbV4Out2Out", C::None, K::None, -1, ""},
        {"txbSN", C::None, K::None, -1, ""},
        {"txb6v3AN", C::None, K::None, -1, "100"},
    };
    return rules;
}

const Rule* RuleOf(const QString& box) {
    // Cuts at the first '(' and then at the first '_', so "txbFa(2)" and "txbFa_x" both become
    // "txbFa". A name not in the table gives nullptr.
    const QString base = box.section(QLatin1Char('('), 0, 0).section(QLatin1Char('_'), 0, 0);
    for (const Rule& rule : Rules())
        if (base == QLatin1String(rule.box)) return &rule;
    return nullptr;
}

VavLeave VavLimitLeft(const QString& text, bool isMaximum) {
    QString t = text;
    // Only out-of-range texts are replaced; a text within 0..100 is passed on exactly as typed.
    if (Common::ParseNumber(t) > 100.0f) t = QStringLiteral("100");
    if (Common::ParseNumber(t) < 0.0f) t = QStringLiteral("0");
    return {t, isMaximum ? VavMaximumCode : VavMinimumCode};
}

QString VavStepUp(const QString& text) {
    // From a text of 40, this takes 41 as the byte would store it. Results above 100 or below 0
    // are cut to the box's ends.
    const double v = shownBack(Common::ParseNumber(text) + 1.0);
    if (v > 100.0) return QStringLiteral("100");
    return v < 0.0 ? QStringLiteral("0") : NumberText(v);
}

QString VavStepDown(const QString& text) {
    const double old = Common::ParseNumber(text);
    double v = shownBack(old - 1.0);
    // Two steps down always leave the old value: a byte step is 1.5625.
    // Below 0 the box is cut to 0 anyway, where the encoding stops moving.
    while (v == old && v >= 0.0) v = shownBack(v - 2.0);
    return v < 0.0 ? QStringLiteral("0") : NumberText(v);
}

QString LevelPositive(const QString& text) {
    // The magnitude drops any sign the text already had, so "-12" and "12" both give "12".
    return NumberText(std::fabs(Common::ParseNumber(text)));
}

QString LevelNegative(const QString& text) {
    return QLatin1Char('-') + NumberText(Common::ParseNumber(text));
}

std::optional<QString> MirrorOf(const QString& box) {
    static const char* const pairs[][2] = {
        {"txb6v3A1", "txb6v3A2"},
        {"txb6v3D1", "txb6v3D2"},
        {"txb6v3G1", "txb6v3G2"},
    };
    // Each pair is matched in both directions, so either box of a pair gives the other.
    for (const auto& pair : pairs) {
        if (box == QLatin1String(pair[0])) return QString::fromLatin1(pair[1]);
        if (box == QLatin1String(pair[1])) return QString::fromLatin1(pair[0]);
    }
    return std::nullopt;
}

}  // namespace ventora::transmitter::TextBoxRules
