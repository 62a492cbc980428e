#pragma once

#include <QFrame>
#include <QStringList>
#include <array>
#include <optional>

#include "ventora/kit/SettingRange.h"
#include "ventora/sensors/transmitter/TransferFunctions.h"
#include "ventora/sensors/transmitter/model/JumperPanel.h"

class QLineEdit;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

// The range jumpers of the CO2 transmitter (pct6v3Settings, variant 3): the
// letters' boxes (A, D and G twice, each pair mirroring) and the three
// outputs' values. The letters stand for the six functions' points and the
// trigger level, which the panel keeps in the window's state: computed from
// the device's function table when the window is laid out, derived from the
// letters at a commit, shown back as letters at a refresh. Cells: the A and
// B points of every function (their flags kept) and the trigger level 136
// (its sign kept).
class JumperSettingsPanel : public QFrame {
    Q_OBJECT

public:
    JumperSettingsPanel(FunctionPoints& points, float& triggerLevelPercent, QWidget* parent);

    // Each box takes a number its letter may be with the other letters as
    // they stand (JumperPanel::letterEnds); another is refused naming its
    // letter and the box shows again what it held.
    void connectTo(sensors::SensorFrame& frame);

    // The points and trigger level from the device's function table.
    void computeRanges();
    // The letters the points show.
    void showPoints();
    // The points from the letters. Letters typed since the last refresh are
    // refused with a message (none when quietly) when one is not a number,
    // C is 0, or a search ends without meeting its letter or a point or the
    // level falls beyond its cell, naming that letter, or the one typed when
    // it alone was: the points stay and it gives false. Letters as the
    // refresh showed them are refused nothing.
    bool derivePoints(bool quietly = false);
    // The points and trigger level into their cells.
    void writeToImage();
    void showLiveValues();

private:
    QLineEdit* boxOf(int letter) const;
    std::optional<kit::SettingRange> rangeOf(JumperPanel::Letter letter) const;
    // The unit a letter is a value in: that of the input of the function
    // whose points it gives.
    static QString unitOf(JumperPanel::Letter letter);
    // The letters' texts, in the order of JumperPanel::Letters.
    QStringList letterTexts() const;
    // The letter whose point or level lies beyond its cell in the derived
    // set, or that a read of the set as its cells keep it would not find
    // again; none when the unit can hold the set.
    std::optional<JumperPanel::Letter> unheldLetter(const JumperPanel::Derived& derived) const;
    // The letter a refusal names for the unmet one: the letter typed when it
    // is the only one typed since the last refresh and not the unmet one.
    JumperPanel::Letter blamed(JumperPanel::Letter unmet) const;

    FunctionPoints& m_points;
    float& m_triggerLevelPercent;
    std::array<QLineEdit*, 3> m_outputs{};
    std::array<QLineEdit*, 12> m_jumpers{};
    QStringList m_shownLetters;  // as the last refresh showed them
};

}  // namespace ventora::transmitter
