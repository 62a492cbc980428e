#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "ventora/kit/SettingRange.h"

class QLineEdit;

namespace ventora {

class SensorWindow;

namespace kit {

// The editing rule of a device window's text boxes. A box that gets the
// focus turns white with black text and its text selected; Enter is
// swallowed and ends the edit; leaving ends it too. Ending an edit gives the
// box its resting look (yellow text on the panel) and runs the window's
// commit: for Enter at once (SensorWindow::RunOutsideLoop: after the action,
// poll or commit that runs, if one does), and for leaving queued on the
// window (SensorWindow::QueueCommit), so that a click that moved the focus
// always reaches its button and runs its action with the typed value.
//
// A focus move caused by another window (the wait window, a message box, a
// menu or popup) is not the technician entering or leaving the box: it
// neither changes the look nor commits.
//
// A setting box has a range (SettingRange). Its commit, by Enter, by leaving
// or by a device action that reads the boxes (acceptTyped), first holds
// what was typed against the range: a value outside is refused with the
// range's message through the dialog interface, the box shows again what it
// held before the typing, and the window's commit does not run, so nothing
// of it reaches the images or the device.
class EditingRule : public QObject {
    Q_OBJECT

public:
    struct Box {
        // What the edit does to the window's data; may reach the device.
        std::function<void()> commit;
        // When given and false, the box takes no edits now: focus changes
        // are left alone and Enter is swallowed only. So it is while the
        // window holds its boxes from typing (SensorWindow::TypingHeld).
        std::function<bool()> takesEdits;
        // Runs when the box is entered (before the look changes).
        std::function<void()> entered;
        // Runs when the edit ends, before the look is restored and the
        // commit runs; nothing here may reach the device.
        std::function<void()> left;
        // Enter ends the edit and then reaches the box as well.
        bool enterReachesBox = false;
        // After an Enter, further Enters do nothing until the box is
        // entered again.
        bool enterOnceUntilEntered = false;
    };

    explicit EditingRule(SensorWindow* window);
    ~EditingRule() override;

    // The box follows the rule.
    void follow(QLineEdit* box, Box rule);
    // The box follows the rule with the commit only.
    void follow(QLineEdit* box, std::function<void()> commit);
    bool follows(const QLineEdit* box) const;
    // The box takes only what range gives at the time of its commit; no
    // value means it takes anything then. Given before or after follow.
    void keepInRange(QLineEdit* box, std::function<std::optional<SettingRange>()> range);
    // Holds every box's typed and not yet committed text against its range,
    // as a commit would; false when one was refused. For the actions that
    // read the boxes while one may still be edited (a menu leaves the focus
    // where it was).
    bool acceptTyped();

    // The looks of a box while edited and at rest.
    static QColor editingText() { return Qt::black; }
    static QColor editingBackground() { return Qt::white; }
    static QColor restingText() { return {255, 255, 0}; }
    static QColor panelColour() { return {0x54, 0x6C, 0x8D}; }
    static void showEditing(QLineEdit* box);
    static void showResting(QLineEdit* box);
    static bool isEditing(const QLineEdit* box);

    // Whether a focus change with this reason is another window's doing.
    static bool causedByOtherWindow(Qt::FocusReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct State {
        Box rule;
        // The text the last Enter committed; leaving with it unchanged
        // commits nothing more.
        QString committedText;
        bool committedByEnter = false;
        // What the box showed before the technician typed into it: the text
        // a refused value gives way to.
        QString held;
        bool typed = false;
    };
    void end(QLineEdit* box, State& state, bool byEnter);
    // Runs the box's range check; false when the typed value was refused.
    bool accepts(QLineEdit* box);
    // The box's text is what it holds now.
    void settle(const QLineEdit* box);
    std::function<void()> checkedCommit(QLineEdit* box, std::function<void()> commit);

    SensorWindow* m_window;
    std::map<const QObject*, State> m_boxes;
    std::map<const QObject*, std::function<std::optional<SettingRange>()>> m_ranges;
};

}  // namespace kit
}  // namespace ventora
