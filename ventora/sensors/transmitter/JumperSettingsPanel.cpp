#include "ventora/sensors/transmitter/JumperSettingsPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "common/VbMath.h"
#include "platform/Dialogs.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/kit/SettingRange.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/CellEncodings.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/model/JumperPanel.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

namespace ventora::transmitter {

namespace {

const char* const kSuffixes[12] = {"A1", "A2", "B",  "C",  "D1", "D2",
                                   "E",  "F",  "G1", "G2", "I",  "K"};

constexpr int CellFunctions = 106;
constexpr int CellTriggerLevel = 136;

QString whole(float value) {
    return QString::number(static_cast<qint64>(value));
}

float functionChannel(int k) {
    return cell(CellFunctions + 5 * k) + 2.0f;
}

// A point in engineering units as a read gives it back from its raw word.
float pointValue(float raw, float channel) {
    return Common::ParseNumber(ValueToText(raw, channel, false, true));
}

// The letter whose value gives each point: A(n) and B(n) of P1..P6
// (element 0 unused).
using L = JumperPanel::Letter;
constexpr L kLetterOfA[7] = {L::A, L::C, L::D, L::G, L::A, L::D, L::I};
constexpr L kLetterOfB[7] = {L::A, L::C, L::F, L::G, L::B, L::E, L::I};

// The trigger level in percent as its byte holds it and a read gives it
// back (the sign stays the unit's, so a read shows the magnitude).
float storedLevel(float levelPercent) {
    const int byte = static_cast<int>(LevelByte(std::fabs(levelPercent))) & 0x7F;
    return static_cast<float>(vb::RoundHalfEven(static_cast<float>(byte / 127.0f * 100.0f)));
}

}  // namespace

JumperSettingsPanel::JumperSettingsPanel(FunctionPoints& points, float& triggerLevelPercent,
                                         QWidget* parent)
    : QFrame(parent), m_points(points), m_triggerLevelPercent(triggerLevelPercent) {
    makePanel(this, QStringLiteral("pct6v3Settings"), 5670, 4245);
    caption(QStringLiteral("CO2 Range Jumper Settings"), this, twips(60, 30, 3000, 255));
    for (int n = 0; n < 3; ++n)
        m_outputs[static_cast<size_t>(n)] =
            settingBox(indexed("txb6v3AN", n), this, twips(4800, 420 + 1200 * n, 700, 285));
    for (int j = 0; j < 12; ++j) {
        const QString name = QStringLiteral("txb6v3%1").arg(QLatin1String(kSuffixes[j]));
        caption(QLatin1String(kSuffixes[j]).left(1), this,
                twips(180 + (j % 3) * 1500, 450 + (j / 3) * 900, 300, 255));
        // A and I are points scaled by C / 100, up to seven digits and a sign.
        m_jumpers[static_cast<size_t>(j)] =
            settingBox(name, this, twips(480 + (j % 3) * 1500, 420 + (j / 3) * 900, 975, 285));
    }
    for (QLineEdit* box : m_jumpers) {
        const std::optional<QString> partner = TextBoxRules::MirrorOf(box->objectName());
        if (!partner) continue;
        QLineEdit* other = findChild<QLineEdit*>(*partner);
        connect(box, &QLineEdit::textChanged, other, [other](const QString& text) {
            if (other->text() != text) other->setText(text);
        });
    }
}

QLineEdit* JumperSettingsPanel::boxOf(int letter) const {
    // A, D and G have two boxes each; the first stands for the letter.
    QString suffix = JumperPanel::letterName(static_cast<JumperPanel::Letter>(letter));
    if (letter == JumperPanel::A || letter == JumperPanel::D || letter == JumperPanel::G)
        suffix += QLatin1Char('1');
    for (size_t i = 0; i < m_jumpers.size(); ++i)
        if (suffix == QLatin1String(kSuffixes[i])) return m_jumpers[i];
    return nullptr;
}

void JumperSettingsPanel::computeRanges() {
    for (int k = 0; k < 6; ++k) {
        const float channel = functionChannel(k);
        auto point = [channel](int high) {
            const float raw = static_cast<float>((byteOf(high) & 0x7F) * 256) + cell(high + 1);
            return pointValue(raw, channel);
        };
        m_points.A[static_cast<size_t>(k + 1)] = point(CellFunctions + 1 + 5 * k);
        m_points.B[static_cast<size_t>(k + 1)] = point(CellFunctions + 3 + 5 * k);
    }
    const int level = byteOf(CellTriggerLevel) & 0x7F;
    m_triggerLevelPercent =
        static_cast<float>(vb::RoundHalfEven(static_cast<float>(level / 127.0f * 100.0f)));
}

void JumperSettingsPanel::showPoints() {
    const JumperPanel::Values v = JumperPanel::shown(m_points, m_triggerLevelPercent);
    for (const JumperPanel::Letter letter : JumperPanel::Letters)
        boxOf(letter)->setText(whole(v[letter]));
    m_shownLetters = letterTexts();
}

void JumperSettingsPanel::connectTo(sensors::SensorFrame& frame) {
    for (const JumperPanel::Letter letter : JumperPanel::Letters) {
        QLineEdit* first = boxOf(letter);
        const auto range = [this, letter] { return rangeOf(letter); };
        frame.KeepInRange(first, range);
        if (const std::optional<QString> partner = TextBoxRules::MirrorOf(first->objectName()))
            frame.KeepInRange(findChild<QLineEdit*>(*partner), range);
    }
}

std::optional<kit::SettingRange> JumperSettingsPanel::rangeOf(JumperPanel::Letter letter) const {
    // The other letters as they stand; while one of them is no number the
    // set as a whole is refused at the commit instead.
    JumperPanel::Values others;
    for (const JumperPanel::Letter other : JumperPanel::Letters) {
        if (other == letter) continue;
        const std::optional<double> typed = TypedNumber(boxOf(other)->text(), unitOf(other));
        if (!typed) return std::nullopt;
        others[other] = static_cast<float>(*typed);
    }
    std::array<JumperPanel::Ends, 7> pointEnds{};
    for (int k = 0; k < 6; ++k) {
        const kit::SettingRange cell = PointRange(QString(), functionChannel(k));
        pointEnds[static_cast<size_t>(k + 1)] = {cell.low(), cell.high()};
    }
    const std::optional<JumperPanel::Ends> ends =
        JumperPanel::letterEnds(letter, others, pointEnds);
    if (!ends) return std::nullopt;
    return kit::SettingRange(QStringLiteral("Jumper value %1").arg(JumperPanel::letterName(letter)),
                             ends->low, ends->high, unitOf(letter));
}

QString JumperSettingsPanel::unitOf(JumperPanel::Letter letter) {
    // The letters are values of P1's input, D, E and F of P2's, G of P3's.
    const int function = (letter == L::D || letter == L::E || letter == L::F) ? 1
                         : letter == L::G                                     ? 2
                                                                              : 0;
    return UnitText(functionChannel(function));
}

QStringList JumperSettingsPanel::letterTexts() const {
    QStringList texts;
    for (const JumperPanel::Letter letter : JumperPanel::Letters) texts << boxOf(letter)->text();
    return texts;
}

bool JumperSettingsPanel::derivePoints(bool quietly) {
    // Letters as the refresh showed them are no set of the technician's:
    // nothing of them is refused. Where the unit's points are not exactly
    // what its letters give, a send still puts back the unit's own cells, as
    // it does for every control left unchanged (HeldImageCells).
    const bool asShown = letterTexts() == m_shownLetters;
    const JumperPanel::Reading reading =
        JumperPanel::read([this](JumperPanel::Letter letter) { return boxOf(letter)->text(); },
                          &JumperSettingsPanel::unitOf);
    // The points stay as they were; the technician corrects the box.
    const auto refuse = [quietly](const QString& why) {
        if (!quietly) Dialogs::current().messageBox(why);
        return false;
    };
    // Shown letters that derive nothing (a unit whose P1 runs from 0 to 0
    // shows C as 0) leave the points as the unit holds them.
    if (!reading.values) return asShown || refuse(reading.refusal);
    const JumperPanel::Derived derived = JumperPanel::derive(*reading.values, m_points);
    if (!asShown) {
        std::optional<JumperPanel::Letter> unmet = derived.unmet;
        if (!unmet) unmet = unheldLetter(derived);
        if (unmet) return refuse(JumperPanel::cannotHold(*reading.values, blamed(*unmet)));
    }
    m_points = derived.points;
    m_triggerLevelPercent = derived.triggerLevelPercent;
    return true;
}

std::optional<JumperPanel::Letter> JumperSettingsPanel::unheldLetter(
    const JumperPanel::Derived& derived) const {
    // Every point must fit the 15 bits of its word, and the level the seven
    // bits of its byte: a read would otherwise give back other values.
    FunctionPoints stored = derived.points;
    for (int k = 0; k < 6; ++k) {
        const float channel = functionChannel(k);
        const auto n = static_cast<size_t>(k + 1);
        for (const bool isA : {true, false}) {
            float& point = isA ? stored.A[n] : stored.B[n];
            const float raw = TextToValue(NumberText(point), channel, false);
            if (!(raw >= 0.0f && raw <= 32767.0f)) return isA ? kLetterOfA[n] : kLetterOfB[n];
            point = pointValue(raw, channel);
        }
    }
    if (!(std::fabs(derived.triggerLevelPercent) <= 100.0f)) return L::K;
    // What the next read will show must meet every letter.
    return JumperPanel::unmetOnShow(stored, storedLevel(derived.triggerLevelPercent));
}

JumperPanel::Letter JumperSettingsPanel::blamed(JumperPanel::Letter unmet) const {
    const QStringList texts = letterTexts();
    std::optional<JumperPanel::Letter> typed;
    int typedCount = 0;
    bool unmetTyped = false;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i] == m_shownLetters.value(i)) continue;
        const JumperPanel::Letter letter = JumperPanel::Letters[static_cast<size_t>(i)];
        typed = letter;
        ++typedCount;
        unmetTyped = unmetTyped || letter == unmet;
    }
    // With the other letters as the refresh showed them, the one typed is
    // what cannot be met.
    return typedCount == 1 && !unmetTyped ? *typed : unmet;
}

void JumperSettingsPanel::writeToImage() {
    for (int i = 0; i < 6; ++i) {
        const float channel = functionChannel(i);
        const auto n = static_cast<size_t>(i + 1);
        setPointKeepingFlag(CellFunctions + 1 + 5 * i,
                            PointWord(NumberText(m_points.A[n]), channel));
        setPointKeepingFlag(CellFunctions + 3 + 5 * i,
                            PointWord(NumberText(m_points.B[n]), channel));
    }
    cell(CellTriggerLevel) =
        static_cast<float>((byteOf(CellTriggerLevel) & 0x80) +
                           (static_cast<int>(LevelByte(std::fabs(m_triggerLevelPercent))) & 0x7F));
}

void JumperSettingsPanel::showLiveValues() {
    const float codes[3] = {0, 1, 9};
    for (size_t n = 0; n < m_outputs.size(); ++n) showChannelValue(m_outputs[n], codes[n]);
}

}  // namespace ventora::transmitter
