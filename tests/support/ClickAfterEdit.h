#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <functional>

// What a technician does with a device window's text box and buttons, for
// the window tests of every device window.
namespace click_after_edit {

// Shows the window and makes it the active one, so that focus changes are
// real ones; false when the platform never activated it.
inline bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Clicks into box, types text over its selection and, when enter, ends the
// edit with Enter.
inline void typeInto(QLineEdit* box, const QString& text, bool enter) {
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    box->setText(text);
    if (enter) QTest::keyClick(box, Qt::Key_Return);
}

// One click on button as a busy program receives it: the release already
// waits in the event queue when the press is delivered, so whatever the
// press's handlers let run (the focus change among them) also delivers the
// release. A handler that let events run would lose the click.
inline void clickWithReleaseWaiting(QAbstractButton* button) {
    const QPoint at = button->rect().center();
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Lets events run until done holds or a generous deadline passes.
inline bool waitUntil(const std::function<bool()>& done, int deadlineMs = 30000) {
    const QDeadlineTimer deadline(deadlineMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Another window takes the activation, as the wait window or a message box
// does, and gives it back; false when the platform did not follow.
inline bool otherWindowTakesFocus(QWidget& window) {
    QWidget other;
    other.setWindowTitle(QStringLiteral("Please wait"));
    other.resize(200, 80);
    if (!showActive(other)) return false;
    other.hide();
    return showActive(window);
}

}  // namespace click_after_edit
