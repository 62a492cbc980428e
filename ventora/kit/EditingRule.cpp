#include "ventora/kit/EditingRule.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/WindowLayout.h"

namespace ventora::kit {

namespace {

void setColours(QLineEdit* box, const QColor& text, const QColor& back) {
    QPalette p = box->palette();
    layout::setTextRole(p, QPalette::Text, text);
    p.setColor(QPalette::Base, back);
    box->setPalette(p);
}

bool isEnter(const QEvent* event) {
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

EditingRule::EditingRule(SensorWindow* window) : QObject(window), m_window(window) {}

EditingRule::~EditingRule() {
    for (const auto& [box, state] : m_boxes) const_cast<QObject*>(box)->removeEventFilter(this);
}

void EditingRule::follow(QLineEdit* box, Box rule) {
    if (!box) return;
    State state;
    state.rule = std::move(rule);
    state.held = box->text();
    m_boxes[box] = std::move(state);
    box->installEventFilter(this);
    // Typing emits textEdited ahead of textChanged; a text the window sets
    // while the technician is not editing the box is what the box holds.
    connect(box, &QLineEdit::textEdited, this, [this, box] {
        const auto found = m_boxes.find(box);
        if (found != m_boxes.end()) found->second.typed = true;
    });
    connect(box, &QLineEdit::textChanged, this, [this, box] {
        const auto found = m_boxes.find(box);
        if (found == m_boxes.end() || found->second.typed) return;
        if (box->hasFocus() && isEditing(box)) return;
        found->second.held = box->text();
    });
    // A box deleted before the window leaves no handler behind.
    connect(box, &QObject::destroyed, this, [this, box] { m_boxes.erase(box); });
}

void EditingRule::follow(QLineEdit* box, std::function<void()> commit) {
    Box rule;
    rule.commit = std::move(commit);
    follow(box, std::move(rule));
}

bool EditingRule::follows(const QLineEdit* box) const {
    return m_boxes.count(box) != 0;
}

void EditingRule::keepInRange(QLineEdit* box, std::function<std::optional<SettingRange>()> range) {
    if (!box) return;
    m_ranges[box] = std::move(range);
    connect(box, &QObject::destroyed, this, [this, box] { m_ranges.erase(box); });
}

bool EditingRule::accepts(QLineEdit* box) {
    const auto found = m_boxes.find(box);
    if (found == m_boxes.end()) return true;
    State& state = found->second;
    const auto ranged = m_ranges.find(box);
    // A text the box was given is not the technician's to answer for, also
    // one no value of the cell gives (an erased cell).
    if (ranged == m_ranges.end() || box->text() == state.held) return true;
    const std::optional<SettingRange> range = ranged->second();
    if (!range || range->takes(box->text())) return true;
    const QString held = state.held;
    Dialogs::current().messageBox(range->message(), Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                  UserSettings::applicationName());
    // The message may have run events; the box may be gone.
    const auto again = m_boxes.find(box);
    if (again == m_boxes.end()) return false;
    again->second.typed = false;
    box->setText(held);
    again->second.held = held;
    return false;
}

void EditingRule::settle(const QLineEdit* box) {
    const auto found = m_boxes.find(box);
    if (found == m_boxes.end()) return;
    found->second.typed = false;
    found->second.held = box->text();
}

std::function<void()> EditingRule::checkedCommit(QLineEdit* box, std::function<void()> commit) {
    return [this, box = QPointer<QLineEdit>(box), commit = std::move(commit)] {
        if (box && !accepts(box)) return;
        commit();
        if (box) settle(box);
    };
}

bool EditingRule::acceptTyped() {
    std::vector<QPointer<QLineEdit>> typed;
    for (const auto& [object, state] : m_boxes)
        if (state.typed && m_ranges.count(object) != 0)
            typed.emplace_back(static_cast<QLineEdit*>(const_cast<QObject*>(object)));
    bool all = true;
    for (const QPointer<QLineEdit>& box : typed)
        if (box && !accepts(box)) all = false;
    return all;
}

void EditingRule::showEditing(QLineEdit* box) {
    setColours(box, editingText(), editingBackground());
}

void EditingRule::showResting(QLineEdit* box) {
    setColours(box, restingText(), panelColour());
}

bool EditingRule::isEditing(const QLineEdit* box) {
    return box->palette().color(QPalette::Base) == editingBackground();
}

bool EditingRule::causedByOtherWindow(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void EditingRule::end(QLineEdit* box, State& state, bool byEnter) {
    if (byEnter && state.rule.enterOnceUntilEntered && !isEditing(box)) return;
    if (!byEnter && state.committedByEnter && box->text() == state.committedText) {
        state.committedByEnter = false;
        showResting(box);
        return;
    }
    if (state.rule.left) state.rule.left();
    showResting(box);
    if (!state.rule.commit) return;
    if (byEnter) {
        // A key is not a click: nothing waits for its release, and the commit
        // runs at once unless an action, a poll or another commit runs. Then
        // it waits for their end, as leaving's does: no typed value enters
        // an action under way, and no range message opens inside an
        // exchange.
        m_window->RunOutsideLoop(box, checkedCommit(box, state.rule.commit));
        // The commit may have deleted or refilled the box.
        const auto again = m_boxes.find(box);
        if (again == m_boxes.end()) return;
        again->second.committedText = box->text();
        again->second.committedByEnter = true;
    } else {
        state.committedByEnter = false;
        m_window->QueueCommit(box, checkedCommit(box, state.rule.commit));
    }
}

bool EditingRule::eventFilter(QObject* watched, QEvent* event) {
    const auto found = m_boxes.find(watched);
    if (found == m_boxes.end()) return QObject::eventFilter(watched, event);
    auto* box = static_cast<QLineEdit*>(watched);
    State& state = found->second;
    const QEvent::Type type = event->type();
    // While the window holds its boxes from typing (a Read fills them anew)
    // no edit begins or is committed either.
    const bool held = m_window->TypingHeld();
    if ((state.rule.takesEdits && !state.rule.takesEdits()) || held) {
        // An edit the technician leaves meanwhile ends without a commit.
        if (type == QEvent::FocusOut && held && isEditing(box) &&
            !causedByOtherWindow(static_cast<QFocusEvent*>(event)->reason()))
            showResting(box);
        // The key must not reach the window either.
        return type == QEvent::KeyPress && isEnter(event);
    }
    switch (type) {
        case QEvent::FocusIn:
            if (causedByOtherWindow(static_cast<QFocusEvent*>(event)->reason())) break;
            state.committedByEnter = false;
            state.held = box->text();
            state.typed = false;
            if (state.rule.entered) state.rule.entered();
            showEditing(box);
            box->selectAll();
            // Again once the focus change has settled: the click that gave
            // the focus would otherwise place the cursor over the selection.
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus()) box->selectAll();
            });
            break;
        case QEvent::FocusOut:
            if (causedByOtherWindow(static_cast<QFocusEvent*>(event)->reason())) break;
            end(box, state, false);
            break;
        case QEvent::KeyPress:
            if (!isEnter(event)) break;
            {
                const bool passOn = state.rule.enterReachesBox;
                end(box, state, true);
                if (passOn) break;
            }
            return true;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ventora::kit
