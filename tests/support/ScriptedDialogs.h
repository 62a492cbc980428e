#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "QtPrinting.h"
#include "platform/Dialogs.h"

// Answers from a script, in order, and records every question. With the
// script used up, a message box answers its first button and every other
// dialog is cancelled. Tests only: the program asks a person.
class ScriptedDialogs : public Dialogs {
public:
    struct Question {
        enum class Kind { Message, Input, OpenFile, SaveFile, Popup } kind;
        QString prompt;
        QString title;
        QString extra;  // buttons, default text, filter or initial path; a popup's items
                        // joined by '|'
    };

    void answer(Answer a) { m_script.push_back({true, a, std::nullopt}); }
    void type(const QString& text) { m_script.push_back({false, Answer::Ok, text}); }
    // A file name for a file dialog, or the caption of a popup menu's item.
    void choose(const QString& path) { type(path); }
    void cancel() { m_script.push_back({false, Answer::Cancel, std::nullopt}); }

    // Runs while each question is asked, before it is answered: what happens
    // in the world while the technician reads it.
    std::function<void(const Question&)> whileAsked;

    const std::vector<Question>& questions() const { return m_questions; }
    // The prompts of the message boxes shown so far, in order.
    QStringList messages() const;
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
    // Takes the next scripted text as the caption to choose; a caption the
    // menu does not show, a cancel or an empty script chooses nothing.
    std::optional<int> popupMenu(const QStringList& items) override;

private:
    struct Reply {
        bool isAnswer;
        Answer answer;
        std::optional<QString> text;
    };
    std::optional<QString> nextText();
    void ask(Question question);
    std::deque<Reply> m_script;
    std::vector<Question> m_questions;
};
