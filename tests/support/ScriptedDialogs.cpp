#include "ScriptedDialogs.h"

namespace {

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

std::optional<QString> ScriptedDialogs::nextText() {
    if (m_script.empty()) return std::nullopt;
    const Reply r = m_script.front();
    m_script.pop_front();
    return r.isAnswer ? std::nullopt : r.text;
}

Dialogs::Answer ScriptedDialogs::messageBox(const QString& prompt, Buttons buttons, Icon,
                                            const QString& title) {
    m_questions.push_back(
        {Question::Kind::Message, prompt, title, QString::number(static_cast<int>(buttons))});
    if (whileMessageShows) whileMessageShows(prompt);
    if (m_script.empty()) return firstButton(buttons);
    const Reply r = m_script.front();
    m_script.pop_front();
    return r.isAnswer ? r.answer : firstButton(buttons);
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    m_questions.push_back({Question::Kind::Input, prompt, title, defaultText});
    return nextText();
}

std::optional<QString> ScriptedDialogs::openFileName(const QString& title, const QString& filter,
                                                     const QString& initialPath) {
    m_questions.push_back(
        {Question::Kind::OpenFile, title, title, filter + QLatin1Char('|') + initialPath});
    return nextText();
}

std::optional<QString> ScriptedDialogs::saveFileName(const QString& title, const QString& filter,
                                                     const QString& initialPath) {
    m_questions.push_back(
        {Question::Kind::SaveFile, title, title, filter + QLatin1Char('|') + initialPath});
    return nextText();
}

std::optional<int> ScriptedDialogs::popupMenu(const QStringList& items) {
    m_questions.push_back(
        {Question::Kind::Popup, QString(), QString(), items.join(QLatin1Char('|'))});
    const std::optional<QString> caption = nextText();
    if (!caption) return std::nullopt;
    const int index = static_cast<int>(items.indexOf(*caption));
    if (index < 0) return std::nullopt;
    return index;
}
