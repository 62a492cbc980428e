#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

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

    static Dialogs& current();
    // Installs the dialogs in force (null restores the scripted default) and
    // returns the ones installed before. The caller keeps ownership.
    static Dialogs* setCurrent(Dialogs* dialogs);
};

// Answers from a script, in order, and records every question. With the
// script used up, a message box answers its first button and every other
// dialog is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Question {
        enum class Kind { Message, Input, OpenFile, SaveFile } kind;
        QString prompt;
        QString title;
        QString extra;  // buttons, default text, filter or initial path
    };

    void answer(Answer a) { m_script.push_back({true, a, std::nullopt}); }
    void type(const QString& text) { m_script.push_back({false, Answer::Ok, text}); }
    void choose(const QString& path) { type(path); }
    void cancel() { m_script.push_back({false, Answer::Cancel, std::nullopt}); }

    const std::vector<Question>& questions() const { return m_questions; }
    QStringList prompts() const;
    void clear();

    Answer messageBox(const QString& prompt, Buttons buttons, Icon icon,
                      const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> openFileName(const QString& title, const QString& filter,
                                        const QString& initialPath) override;
    std::optional<QString> saveFileName(const QString& title, const QString& filter,
                                        const QString& initialPath) override;

private:
    struct Reply {
        bool isAnswer;
        Answer answer;
        std::optional<QString> text;
    };
    std::optional<QString> nextText();
    std::deque<Reply> m_script;
    std::vector<Question> m_questions;
};

// Installs a dialog implementation for the life of a scope; the one in force
// before comes back at its end, so scopes nest.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& d) : m_previous(Dialogs::setCurrent(&d)) {}
    ~ScopedDialogs() { Dialogs::setCurrent(m_previous); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* m_previous;
};
