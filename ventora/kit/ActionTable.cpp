/*
 * Maps action codes to methods with an optional guard and runs them by code; menu items and
 * buttons are wired to post codes through the owning window's PostAction.
 */
#include "ventora/kit/ActionTable.h"

#include <QAbstractButton>
#include <QAction>

#include "ventora/app/SensorWindow.h"

namespace ventora::kit {

// A second add for the same code replaces the first entry.
void ActionTable::add(int code, Method method, std::function<bool()> when) {
    m_entries[code] = {std::move(method), std::move(when)};
}

bool ActionTable::has(int code) const {
    return m_entries.count(code) != 0;
}

bool ActionTable::run(int code) const {
    const auto found = m_entries.find(code);
    if (found == m_entries.end()) return false;
    // An empty condition counts as always true.
    if (found->second.when && !found->second.when()) return false;
    // Copied: the method may change the table's window.
    const Method method = found->second.method;
    method();
    return true;
}

void ActionTable::post(int code, bool wait) const {
    m_window->PostAction(code, wait);
}

void ActionTable::posts(QAction* item, int code, bool wait) const {
    if (!item) return;
    // The window is the connection's context, so the connection ends when the window is destroyed.
    QObject::connect(item, &QAction::triggered, m_window, [this, code, wait] { post(code, wait); });
}

void ActionTable::posts(QAbstractButton* button, int code, bool wait) const {
    if (!button) return;
    QObject::connect(button, &QAbstractButton::clicked, m_window,
                     [this, code, wait] { post(code, wait); });
}

}  // namespace ventora::kit
