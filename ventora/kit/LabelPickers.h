#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QMenu;

namespace ventora::kit {

class EditingRule;

// The label pickers of a device window: a click on a label opens its menu
// through the dialog interface (Dialogs::popupMenu, so tests choose from it),
// and the chosen item is triggered before the menu's step returns, as the
// windows' handlers expect of a modal popup. Hidden items and separators are
// not offered. With a device window (SensorWindow) as parent the menu opens
// as the window's step outside its command loop (RunOutsideLoop): at once,
// or after the action, poll or commit that runs, never while a transfer
// waits.
class LabelPickers : public QObject {
    Q_OBJECT

public:
    struct Picker {
        QMenu* menu = nullptr;
        // When given, the label opens nothing unless it holds (the central
        // units' unit labels: only the temperature ones).
        std::function<bool()> opens;
        // Runs before the menu opens; false keeps it shut (windows that store
        // pending edits first).
        std::function<bool()> beforeOpen;
        // Runs after the menu returned, chosen or not.
        std::function<void()> afterChoice;
    };

    explicit LabelPickers(QObject* parent);
    // A label takes no focus, so a box may still hold typed text when its
    // picker is clicked, and the choice changes what that text means (a unit,
    // a channel) or the window copies its boxes into the images first: the
    // typed texts are held to their ranges before any menu opens, and a
    // refusal keeps the menu shut.
    LabelPickers(QObject* parent, EditingRule* editing);
    ~LabelPickers() override;

    void add(QLabel* label, Picker picker);
    void add(QLabel* label, QMenu* menu);
    // An item whose click sets the caption of the label that opened the
    // menu (empty caption: the item's own text).
    void captionItem(QAction* item, const QString& caption = QString());
    // The label that opened the menu last.
    QLabel* target() const;
    // Opens a label's menu as its click does; false when it opened nothing.
    bool open(QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<const QObject*, Picker> m_pickers;
    QPointer<QLabel> m_target;
    QPointer<EditingRule> m_editing;
};

}  // namespace ventora::kit
