/*
 * Puts the program's dialog requests onto Qt's standard boxes. The message box turns the caller's
 * button set and icon into Qt's, then turns the pressed Qt button back into an answer. The input,
 * file and menu calls return nothing when the user cancels or picks nothing. A small helper
 * rewrites pipe-separated file filters into Qt's form.
 */
#include "platform/widgets/QtDialogs.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// "Text files (*.txt)|*.txt|All files|*.*" as Qt writes filters.
QString qtFilter(const QString& filter) {
    // An empty filter splits into one part, so no pair forms and the result is empty.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in description/pattern pairs, and an odd trailing part is dropped. For
    // example, "Set files|*.Set;*.set" becomes "Set files (*.Set *.set)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        out << parts[i] + QStringLiteral(" (") +
                   QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    // Qt separates several filters with ";;".
    return out.join(QStringLiteral(";;"));
}

QMessageBox::Icon qtIcon(Dialogs::Icon icon) {
    switch (icon) {
        case Dialogs::Icon::Critical:
            return QMessageBox::Critical;
        case Dialogs::Icon::Question:
            return QMessageBox::Question;
        case Dialogs::Icon::Exclamation:
            return QMessageBox::Warning;
        case Dialogs::Icon::Information:
            return QMessageBox::Information;
        // Any other icon value shows the box without an icon.
        default:
            return QMessageBox::NoIcon;
    }
}
}  // namespace

Dialogs::Answer QtDialogs::messageBox(const QString& prompt, Buttons buttons, Icon icon,
                                      const QString& title) {
    struct Choice {
        QMessageBox::StandardButton button;
        Answer answer;
    };
    // Each entry pairs the Qt button added to the box with the answer it stands for, in the order
    // the buttons are added.
    std::vector<Choice> choices;
    switch (buttons) {
        case Buttons::Ok:
            choices = {{QMessageBox::Ok, Answer::Ok}};
            break;
        case Buttons::OkCancel:
            choices = {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
            break;
        case Buttons::AbortRetryIgnore:
            choices = {{QMessageBox::Abort, Answer::Abort},
                       {QMessageBox::Retry, Answer::Retry},
                       {QMessageBox::Ignore, Answer::Ignore}};
            break;
        case Buttons::YesNoCancel:
            choices = {{QMessageBox::Yes, Answer::Yes},
                       {QMessageBox::No, Answer::No},
                       {QMessageBox::Cancel, Answer::Cancel}};
            break;
        case Buttons::YesNo:
            choices = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
            break;
        case Buttons::RetryCancel:
            choices = {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
            break;
    }
    // An empty title falls back to the application's name.
    QMessageBox box(qtIcon(icon), title.isEmpty() ? QApplication::applicationName() : title,
                    prompt);
    for (const Choice& c : choices) box.addButton(c.button);
    // exec() returns the standard button that closed the box, which is matched back to an answer
    // below.
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& c : choices) {
        if (c.button == pressed) return c.answer;
    }
    // A result that matches none of the added buttons counts as the last choice: Cancel for
    // OkCancel, No for YesNo, Ignore for AbortRetryIgnore.
    return choices.back().answer;
}

std::optional<QString> QtDialogs::inputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // ok is false only when the dialog was cancelled. Text accepted with OK comes back even when
    // it is empty.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::openFileName(const QString& title, const QString& filter,
                                               const QString& initialPath) {
    const QString name =
        QFileDialog::getOpenFileName(nullptr, title, initialPath, qtFilter(filter));
    // The file dialog gives an empty name when cancelled, so an empty name means no choice.
    if (name.isEmpty()) return std::nullopt;
    return name;
}

std::optional<QString> QtDialogs::saveFileName(const QString& title, const QString& filter,
                                               const QString& initialPath) {
    const QString name =
        QFileDialog::getSaveFileName(nullptr, title, initialPath, qtFilter(filter));
    if (name.isEmpty()) return std::nullopt;
    return name;
}

std::optional<int> QtDialogs::popupMenu(const QStringList& items) {
    QMenu menu;
    for (const QString& item : items) menu.addAction(item);
    // Shows the menu at the mouse pointer and blocks until an item is chosen or the menu is
    // dismissed.
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen) return std::nullopt;
    // The index counts from 0 in the order of items, because each item added exactly one action.
    return static_cast<int>(menu.actions().indexOf(chosen));
}
