#include "ventora/kit/EditingRule.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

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
    m_boxes[box] = State{std::move(rule), QString(), false};
    box->installEventFilter(this);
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
        // A key is not a click: nothing waits for its release.
        m_window->CommitNow(state.rule.commit);
        // The commit may have deleted or refilled the box.
        const auto again = m_boxes.find(box);
        if (again == m_boxes.end()) return;
        again->second.committedText = box->text();
        again->second.committedByEnter = true;
    } else {
        state.committedByEnter = false;
        m_window->QueueCommit(box, state.rule.commit);
    }
}

bool EditingRule::eventFilter(QObject* watched, QEvent* event) {
    const auto found = m_boxes.find(watched);
    if (found == m_boxes.end()) return QObject::eventFilter(watched, event);
    auto* box = static_cast<QLineEdit*>(watched);
    State& state = found->second;
    const QEvent::Type type = event->type();
    if (state.rule.takesEdits && !state.rule.takesEdits()) {
        // The key must not reach the window either.
        return type == QEvent::KeyPress && isEnter(event);
    }
    switch (type) {
        case QEvent::FocusIn:
            if (causedByOtherWindow(static_cast<QFocusEvent*>(event)->reason())) break;
            state.committedByEnter = false;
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
