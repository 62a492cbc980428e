/*
 * Answers dialogs from a queue of scripted replies and records every question asked. Each dialog
 * method records its question through ask(), which also calls whileAsked, then takes the reply at
 * the front of the script. An empty script or a reply of the other kind falls back: a message box
 * to its first button, a text dialog to nothing. Replies are used up in order whatever their kind,
 * so the script has to follow the order in which the program asks.
 */
#include "ScriptedDialogs.h"

#include <utility>

namespace {

// The answer when nothing usable is scripted; any button set not listed gives Ok.
Dialogs::Answer firstButton(Dialogs::Buttons buttons) {
    switch (buttons) {
        case Dialogs::Buttons::AbortRetryIgnore:
            return Dialogs::Answer::Abort;
        case Dialogs::Buttons::YesNo:
        case Dialogs::Buttons::YesNoCancel:
            return Dialogs::Answer::Yes;
        case Dialogs::Buttons::RetryCancel:
            return Dialogs::Answer::Retry;
        default:
            return Dialogs::Answer::Ok;
    }
}

}  // namespace

QStringList ScriptedDialogs::prompts() const {
    QStringList list;
    for (const auto& q : m_questions) list << q.prompt;
    return list;
}

void ScriptedDialogs::clear() {
    m_script.clear();
    m_questions.clear();
}

void ScriptedDialogs::ask(Question question) {
    m_questions.push_back(std::move(question));
    if (whileAsked) whileAsked(m_questions.back());
}

std::optional<QString> ScriptedDialogs::nextText() {
    if (m_script.empty()) return std::nullopt;
    const Reply r = m_script.front();
    m_script.pop_front();
    // A scripted button answer taken here is used up and reads as a cancelled dialog.
    return r.isAnswer ? std::nullopt : r.text;
}

Dialogs::Answer ScriptedDialogs::messageBox(const QString& prompt, Buttons buttons, Icon,
                                            const QString& title) {
    // The question's last field holds the button set as its number; file dialogs keep
    // filter|initialPath there and popups their items joined by |.
    ask({Question::Kind::Message, prompt, title, QString::number(static_cast<int>(buttons))});
    if (m_script.empty()) return firstButton(buttons);
    const Reply r = m_script.front();
    m_script.pop_front();
    return r.isAnswer ? r.answer : firstButton(buttons);
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    ask({Question::Kind::Input, prompt, title, defaultText});
    return nextText();
}

std::optional<QString> ScriptedDialogs::openFileName(const QString& title, const QString& filter,
                                                     const QString& initialPath) {
    ask({Question::Kind::OpenFile, title, title, filter + QLatin1Char('|') + initialPath});
    return nextText();
}

std::optional<QString> ScriptedDialogs::saveFileName(const QString& title, const QString& filter,
                                                     const QString& initialPath) {
    ask({Question::Kind::SaveFile, title, title, filter + QLatin1Char('|') + initialPath});
    return nextText();
}

std::optional<int> ScriptedDialogs::popupMenu(const QStringList& items) {
    ask({Question::Kind::Popup, QString(), QString(), items.join(QLatin1Char('|'))});
    const std::optional<QString> caption = nextText();
    if (!caption) return std::nullopt;
    // With duplicate captions indexOf gives the first; a caption not among the items counts as a
    // dismissed menu.
    const int index = static_cast<int>(items.indexOf(*caption));
    if (index < 0) return std::nullopt;
    return index;
}

QStringList ScriptedDialogs::messages() const {
    QStringList shown;
    for (const Question& q : m_questions)
        if (q.kind == Question::Kind::Message) shown << q.prompt;
    return shown;
}
