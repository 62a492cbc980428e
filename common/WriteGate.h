#pragma once

#include <QString>
#include <functional>
#include <optional>

// Where the writes and commands of the program's own protocol and of both
// device-link builds ask, before anything of them goes out, whether the unit
// on the line may take them. A window installs a gate while it runs a step
// that may write (an action of its command loop, the dialogs it opens) and
// the start dialog while it sends a file: the unit is checked right before
// the step's first write or command, however the step got there and however
// long the technician took over a note, a question or a dialog before it, so
// that a unit swapped onto the line meanwhile gets nothing. The answer holds
// for the rest of the step, whose writes follow the first without waiting
// for the technician. With no gate installed every frame goes out.
class WriteGate {
public:
    // Why nothing may go to the unit answering now; none when it may.
    using Check = std::function<std::optional<QString>()>;

    // Installs the gate for its life; the one in force before comes back at
    // its end.
    explicit WriteGate(Check check);
    ~WriteGate();
    WriteGate(const WriteGate&) = delete;
    WriteGate& operator=(const WriteGate&) = delete;

    // Why the writes of the step were refused; none while they were not.
    const std::optional<QString>& refusal() const { return m_refusal; }
    // Whether the unit was checked for this gate at all.
    bool checked() const { return m_checked; }

    // Asked by the exchanges before each write or command: the gate in
    // force checks the unit at the first ask of its step, and answers every
    // later ask of the step as it did then. None when the frames may go out,
    // and while the gate's own check talks to the unit.
    static std::optional<QString> beforeWrite();
    // A new step of the gate in force (a dialog's button that exchanges with
    // the unit): the unit is checked now, and the answer holds for the
    // writes of the step. None when no gate is installed.
    static std::optional<QString> newStep();

private:
    void check();

    Check m_check;
    WriteGate* m_previous;
    bool m_checked = false;
    bool m_checking = false;
    std::optional<QString> m_refusal;
};
