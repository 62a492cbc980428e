#include "ventora/app/ControlsSnapshot.h"

#include <QWidget>

namespace ventora {

ControlsSnapshot::ControlsSnapshot(const QWidget* window) {
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        m_texts.emplace_back(box, box->text());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isCheckable()) m_checks.emplace_back(button, button->isChecked());
}

std::pair<ControlsSnapshot::Texts, ControlsSnapshot::Checks> ControlsSnapshot::show(
    const Texts& texts, const Checks& checks) {
    std::pair<Texts, Checks> before;
    for (const auto& [box, text] : texts) {
        if (!box || box->text() == text) continue;
        before.first.emplace_back(box, box->text());
        const bool quiet = box->blockSignals(true);
        box->setText(text);
        box->blockSignals(quiet);
    }
    Checks changed;
    for (const auto& [button, checked] : checks)
        if (button && button->isChecked() != checked) changed.emplace_back(button, checked);
    std::vector<std::pair<QAbstractButton*, bool>> quiet;
    for (const auto& [button, checked] : changed) {
        before.second.emplace_back(button, !checked);
        quiet.emplace_back(button, button->blockSignals(true));
    }
    // An option button is cleared by ticking another of its group; ticking
    // first leaves the clearing to the group.
    for (const bool ticking : {true, false})
        for (const auto& [button, checked] : changed)
            if (checked == ticking && button->isChecked() != checked) button->setChecked(checked);
    for (const auto& [button, wasQuiet] : quiet) button->blockSignals(wasQuiet);
    return before;
}

ControlsSnapshot::Shown::Shown(const ControlsSnapshot& snapshot) {
    for (const auto& [box, text] : snapshot.m_texts)
        if (box && box->text() != text) m_boxes.push_back({box, box->text(), box->isModified()});
    m_checks = show(snapshot.m_texts, snapshot.m_checks).second;
    // setText clears the flag and typing sets it: a box that ends without it
    // was set by the action, whatever text it was given.
    for (const SwappedBox& swapped : m_boxes) swapped.box->setModified(true);
    for (const auto& [button, checked] : m_checks)
        if (button) m_checksShown.emplace_back(button, button->isChecked());
}

ControlsSnapshot::Shown::~Shown() {
    Texts texts;
    std::vector<std::pair<QPointer<QLineEdit>, bool>> modified;
    for (const SwappedBox& swapped : m_boxes) {
        QLineEdit* box = swapped.box;
        // Set by the action, or typed into while it ran (which leaves
        // something to undo): that stays.
        if (!box || !box->isModified() || box->isUndoAvailable()) continue;
        texts.emplace_back(box, swapped.before);
        modified.emplace_back(box, swapped.modifiedBefore);
    }
    Checks checks;
    for (std::size_t i = 0; i < m_checks.size() && i < m_checksShown.size(); ++i) {
        const auto& [button, shown] = m_checksShown[i];
        if (button && button->isChecked() == shown) checks.push_back(m_checks[i]);
    }
    show(texts, checks);
    for (const auto& [box, wasModified] : modified)
        if (box) box->setModified(wasModified);
}

bool ControlsSnapshot::runAsAsked(const QWidget* window, const std::function<bool()>& check,
                                  const std::function<void()>& action) {
    const ControlsSnapshot asked(window);
    if (!check()) return false;
    const Shown shown(asked);
    action();
    return true;
}

}  // namespace ventora
