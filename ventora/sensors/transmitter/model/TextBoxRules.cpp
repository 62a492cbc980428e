#include "ventora/sensors/transmitter/model/TextBoxRules.h"

#include <cmath>

#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"
#include "ventora/sensors/transmitter/CellEncodings.h"

namespace ventora::transmitter::TextBoxRules {

namespace {

using C = Commit;
using K = Check;

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A value as the baseline byte holds it.
double shownBack(double value) {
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
    const QString base = box.section(QLatin1Char('('), 0, 0).section(QLatin1Char('_'), 0, 0);
    for (const Rule& rule : Rules())
        if (base == QLatin1String(rule.box)) return &rule;
    return nullptr;
}

double LeadingNumber(const QString& text) {
    QString digits;
    int i = 0;
    const int n = static_cast<int>(text.size());
    const auto skipBlanks = [&] {
        while (i < n && isBlank(text[i])) ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) digits += text[i++];
    bool point = false;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isBlank(c)) continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
        } else if (c == QLatin1Char('.') && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0.0;
    // An exponent counts only with at least one digit after it.
    if (i + 1 < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')) exponent += text[j++];
        bool expDigits = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            exponent += text[j++];
            expDigits = true;
        }
        if (expDigits) digits += exponent;
    }
    const double v = digits.toDouble();
    return std::isfinite(v) ? v : 0.0;
}

VavLeave VavLimitLeft(const QString& text, bool isMaximum) {
    QString t = text;
    if (LeadingNumber(t) > 100.0) t = QStringLiteral("100");
    if (LeadingNumber(t) < 0.0) t = QStringLiteral("0");
    return {t, isMaximum ? VavMaximumCode : VavMinimumCode};
}

QString VavStepUp(const QString& text) {
    const double v = shownBack(LeadingNumber(text) + 1.0);
    if (v > 100.0) return QStringLiteral("100");
    return v < 0.0 ? QStringLiteral("0") : NumberText(v);
}

QString VavStepDown(const QString& text) {
    const double old = LeadingNumber(text);
    double v = shownBack(old - 1.0);
    // Two steps down always leave the old value: a byte step is 1.5625.
    // Below 0 the box is cut to 0 anyway, where the encoding stops moving.
    while (v == old && v >= 0.0) v = shownBack(v - 2.0);
    return v < 0.0 ? QStringLiteral("0") : NumberText(v);
}

QString DigitalLevelPositive(const QString& text) {
    return NumberText(std::fabs(LeadingNumber(text)));
}

QString TriggerLevelPositive(const QString& text) {
    return NumberText(std::fabs(Common::ParseNumber(text)));
}

QString LevelNegative(const QString& text) {
    return QLatin1Char('-') + NumberText(LeadingNumber(text));
}

std::optional<QString> MirrorOf(const QString& box) {
    static const char* const pairs[][2] = {
        {"txb6v3A1", "txb6v3A2"},
        {"txb6v3D1", "txb6v3D2"},
        {"txb6v3G1", "txb6v3G2"},
    };
    for (const auto& pair : pairs) {
        if (box == QLatin1String(pair[0])) return QString::fromLatin1(pair[1]);
        if (box == QLatin1String(pair[1])) return QString::fromLatin1(pair[0]);
    }
    return std::nullopt;
}

}  // namespace ventora::transmitter::TextBoxRules
