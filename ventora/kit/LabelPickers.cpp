/*
 * Label clicks, caught by an event filter, open the label's menu through Dialogs::popupMenu. With
 * a SensorWindow as parent, opening is deferred through RunOutsideLoop. open checks its guards,
 * records the label as target, offers the visible non-separator items, triggers the chosen one and
 * then runs afterChoice. Items set up with captionItem write into that target label.
 */
#include "ventora/kit/LabelPickers.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>

#include "platform/Dialogs.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/kit/EditingRule.h"

namespace ventora::kit {

LabelPickers::LabelPickers(QObject* parent) : QObject(parent) {}

LabelPickers::LabelPickers(QObject* parent, EditingRule* editing)
    : QObject(parent), m_editing(editing) {}

LabelPickers::~LabelPickers() {
    for (const auto& [label, picker] : m_pickers)
        const_cast<QObject*>(label)->removeEventFilter(this);
}

// A missing label or menu is ignored; adding a label again replaces its picker.
void LabelPickers::add(QLabel* label, Picker picker) {
    if (!label || !picker.menu) return;
    m_pickers[label] = std::move(picker);
    label->installEventFilter(this);
    connect(label, &QObject::destroyed, this, [this, label] { m_pickers.erase(label); });
}

void LabelPickers::add(QLabel* label, QMenu* menu) {
    Picker picker;
    picker.menu = menu;
    add(label, std::move(picker));
}

void LabelPickers::captionItem(QAction* item, const QString& caption) {
    if (!item) return;
    connect(item, &QAction::triggered, this, [this, item, caption] {
        // m_target is a QPointer, so a label deleted since it opened the menu is skipped.
        if (m_target) m_target->setText(caption.isEmpty() ? item->text() : caption);
    });
}

QLabel* LabelPickers::target() const {
    return m_target.data();
}

bool LabelPickers::open(QLabel* label) {
    const auto found = m_pickers.find(label);
    if (found == m_pickers.end()) return false;
    // Copied: an item's handler may rebuild the pickers.
    const Picker picker = found->second;
    // opens is checked first, so the range refusal from acceptTyped only appears for a label that
    // would open at all.
    if (picker.opens && !picker.opens()) return false;
    if (m_editing && !m_editing->acceptTyped()) return false;
    if (picker.beforeOpen && !picker.beforeOpen()) return false;
    // Set before any item triggers, so captionItem handlers write into this label.
    m_target = label;
    QList<QAction*> shown;
    QStringList captions;
    // Choices index the shown list only: with items A, separator, hidden B and C, the captions are
    // A and C, and choice 1 triggers C.
    for (QAction* item : picker.menu->actions()) {
        if (!item->isVisible() || item->isSeparator()) continue;
        shown << item;
        captions << item->text();
    }
    const std::optional<int> chosen = Dialogs::current().popupMenu(captions);
    // A cancelled or out-of-range choice triggers nothing, yet afterChoice still runs and open
    // returns true.
    if (chosen && *chosen >= 0 && *chosen < shown.size()) shown[*chosen]->trigger();
    if (picker.afterChoice) picker.afterChoice();
    return true;
}

bool LabelPickers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && m_pickers.count(watched)) {
        QPointer<QLabel> label = static_cast<QLabel*>(watched);
        // A menu open while a transfer waits would hold the exchange half
        // done, and its choice would change what a running action works
        // on: on a device window the menu opens once they are over.
        if (auto* window = qobject_cast<SensorWindow*>(parent())) {
            // Both pointers are guarded because the step may run later, after the pickers or the
            // label are gone.
            window->RunOutsideLoop(label, [self = QPointer<LabelPickers>(this), label] {
                if (self && label) self->open(label);
            });
        } else {
            open(label);
        }
        // The release is consumed, so the label itself never sees it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ventora::kit
