#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Message boxes, input boxes and file dialogs. The libraries and the program
// ask through the dialog in force: the Qt one in the program, a scripted one
// in tests, so that nothing waits in a modal loop that a test cannot answer.
class Dialogs {
public:
    enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
    enum class Icon { None, Critical, Question, Exclamation, Information };
    // The numbers are VB's answer codes.
    enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    virtual ~Dialogs() = default;

    virtual Answer messageBox(const QString& prompt, Buttons buttons = Buttons::Ok,
                              Icon icon = Icon::None, const QString& title = QString()) = 0;
    // No value when the user cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                            const QString& defaultText = QString()) = 0;
    // filter in the common-dialog form "Settings files (*.set)|*.set|All files|*.*".
    virtual std::optional<QString> openFileName(const QString& title, const QString& filter,
                                                const QString& initialPath = QString()) = 0;
    virtual std::optional<QString> saveFileName(const QString& title, const QString& filter,
                                                const QString& initialPath = QString()) = 0;
    // A popup menu at the pointer with these item captions, in order; the
    // index of the chosen item, or no value when the menu was left without a
    // choice. Returns only after the choice, as the windows' pickers expect.
    virtual std::optional<int> popupMenu(const QStringList& items) = 0;

    // The dialogs in force. With none installed it raises error 91 (object
    // not set) rather than answer for a person nobody asked: a made-up "Yes"
    // or an empty input could let a calibration or a write go ahead unseen.
    static Dialogs& current();
    // Installs the dialogs in force (null uninstalls them) and returns the
    // ones it replaces. The caller keeps ownership.
    static Dialogs* setCurrent(Dialogs* dialogs);
};

// Installs a dialog implementation for the life of a scope, then restores the
// one that was in force before.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& d) : m_previous(Dialogs::setCurrent(&d)) {}
    ~ScopedDialogs() { Dialogs::setCurrent(m_previous); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* m_previous;
};
