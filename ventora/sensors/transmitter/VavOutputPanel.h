#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

// The VAV controller's output (pctOutV1VAV, variant 1): its integration
// time, the value it gives, and its maximum and minimum, which a technician
// can also drive the output to directly (with the step buttons, or by
// leaving their boxes) to check the damper; the change marker shows a
// direct change not yet followed by a read or send. Cells: the variant
// mark 173, the minimum baseline 148, the span word 124/125 and, by
// firmware build, the maximum baseline (139 or 142) and the mode byte (140
// or 143).
class VavOutputPanel : public QFrame {
    Q_OBJECT

public:
    explicit VavOutputPanel(QWidget* parent);

    // The step buttons post the direct change.
    void connectTo(sensors::SensorFrame& frame);

    // What a refresh showed in the limit boxes.
    enum class Shown {
        Limits,                 // the limits the image holds
        KeptInTestPosition,     // the image holds a tested percent: the boxes kept theirs
        FactoryInTestPosition,  // the same in a window that had no limits yet: 0 and 100
    };
    // A unit whose VAV output is in a test position (its mode byte cleared,
    // which no commit leaves) holds the tested percent in the baseline cell,
    // not a limit: the boxes then keep what the window holds, which the next
    // send restores, and the change marker shows.
    Shown updateFromImage(int config);
    // Whether the last refresh found the VAV output in a test position.
    bool inTestPosition() const { return m_inTestPosition; }
    // Limits the unit can hold: the maximum within 0..100 %, the minimum
    // from 0 to the maximum. Otherwise, unless quietly, the technician is
    // told the range of the limit refused, and the commit writes nothing.
    bool limitsAccepted(int config, bool quietly) const;
    void writeToImage(int config);
    void showLiveValue(int config);

    // Drives the output to the maximum's or minimum's percent at once (codes
    // 15 and 16), and marks the change.
    void changeOutput(sensors::SensorFrame& frame, bool fromMaximum);
    // The change was refused before anything of it reached the unit (another
    // unit answers): the limit box shows again what it showed before the
    // step or the typed limit.
    void changeRefused(bool fromMaximum);
    // After a read or send the device holds the settings again.
    void hideChangeMarker();
    // The window was left: the limits it held were the unit's it served,
    // and the next unit it opens on is a fresh one.
    void forgetLimits();
    bool changeMarkerShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(sensors::SensorFrame& frame, bool maximum, bool up);
    // The limit boxes' texts are what a refused change gives way to, but
    // for the one the technician is in.
    void holdUnlessEdited();
    // Puts the change marker by the limit box whose value now drives the output.
    void markLimit(const QLineEdit* box);

    QLabel* m_name = nullptr;  // lblOutV1NameVAV
    QLineEdit* m_intTime = nullptr;
    QLineEdit* m_output = nullptr;
    QLineEdit* m_minimum = nullptr;
    QLineEdit* m_maximum = nullptr;
    QFrame* m_marker = nullptr;
    bool m_hasLimits = false;  // the boxes hold limits of this window's own
    bool m_inTestPosition = false;
    QString m_shownMaximum;  // the limit boxes as the last refresh left them
    QString m_shownMinimum;
    // Each limit box as it was before the technician's change under way:
    // as a refresh left it unless he was in it, as he entered it, before a
    // step, and after a change that reached the unit.
    QString m_heldMaximum;
    QString m_heldMinimum;
    QPushButton* m_minimumUp = nullptr;    // Command1
    QPushButton* m_minimumDown = nullptr;  // Command2
    QPushButton* m_maximumDown = nullptr;  // Command5
    QPushButton* m_maximumUp = nullptr;    // Command6
};

}  // namespace ventora::transmitter
