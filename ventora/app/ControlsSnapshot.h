#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace ventora {

// What a window's controls held at one moment: the text of every text box
// and the state of every check and option button. An action that reads its
// window's controls after its first exchange (a save that reads the unit
// first) reads them through Shown: a transfer lets events run, and what the
// technician types or ticks meanwhile belongs after the action, not in it.
class ControlsSnapshot {
public:
    explicit ControlsSnapshot(const QWidget* window);

    // For its life the controls show what the snapshot holds; at its end
    // each control it changed shows again what it showed before, unless the
    // control was set anew meanwhile: a text box the action set (also to the
    // very text it showed before) or the technician typed into while a long
    // action ran, a button whose state changed. That stays. The controls'
    // signals stay quiet both ways: no handler takes the swap for an edit.
    class Shown {
    public:
        explicit Shown(const ControlsSnapshot& snapshot);
        ~Shown();
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;

    private:
        struct SwappedBox {
            QPointer<QLineEdit> box;
            QString before;
            bool modifiedBefore;
        };
        std::vector<SwappedBox> m_boxes;
        std::vector<std::pair<QPointer<QAbstractButton>, bool>> m_checks;
        std::vector<std::pair<QPointer<QAbstractButton>, bool>> m_checksShown;
    };

    // Runs an action that the window's controls feed once check has passed:
    // check may talk to the unit and so let events run, and what the
    // technician types or ticks meanwhile belongs after the action, not in
    // it. False, running nothing, when check fails.
    static bool runAsAsked(const QWidget* window, const std::function<bool()>& check,
                           const std::function<void()>& action);

private:
    using Texts = std::vector<std::pair<QPointer<QLineEdit>, QString>>;
    using Checks = std::vector<std::pair<QPointer<QAbstractButton>, bool>>;
    // Shows texts and checks; returns what the controls it changed showed.
    static std::pair<Texts, Checks> show(const Texts& texts, const Checks& checks);

    Texts m_texts;
    Checks m_checks;
};

}  // namespace ventora
