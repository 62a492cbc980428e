#pragma once

#include <QString>
#include <functional>
#include <map>

class QAbstractButton;
class QAction;

namespace ventora {

class SensorWindow;

namespace kit {

// One device window's table from action code (ActionCodes.h) to the method
// that runs it, and the posting of those codes by menu items and buttons.
// The command loop (CommandLoop) keeps the posting rules: a code posted while
// an action runs is lost, and the close box runs the closing sequence
// without a code.
class ActionTable {
public:
    using Method = std::function<void()>;

    explicit ActionTable(SensorWindow* window) : m_window(window) {}

    // Code runs method; when is the condition under which it runs at all
    // (for example live mode, or a variant with the channel).
    void add(int code, Method method, std::function<bool()> when = {});
    bool has(int code) const;
    // Runs the code's method; false when the table has no entry or its
    // condition does not hold.
    bool run(int code) const;

    // Posts code, with the wait window "Please wait" first when wait.
    void post(int code, bool wait) const;
    // The item or button posts code when clicked.
    void posts(QAction* item, int code, bool wait) const;
    void posts(QAbstractButton* button, int code, bool wait) const;

private:
    struct Entry {
        Method method;
        std::function<bool()> when;
    };
    SensorWindow* m_window;
    std::map<int, Entry> m_entries;
};

}  // namespace kit
}  // namespace ventora
