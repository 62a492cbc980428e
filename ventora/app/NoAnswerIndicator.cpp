/*
 * Keeps one red label, made on first need, at the foot of a device window, showing either the
 * not-answering text or another unit's line. The answer watch's attemptFailed and answered drive
 * show and hide; m_notAnswering decides which text wins, and hide falls back to the other-unit
 * text when one is set. Window and label are QPointer, so once the window is gone the label calls
 * are skipped.
 */
#include "ventora/app/NoAnswerIndicator.h"

#include <QLabel>
#include <QWidget>

namespace ventora {

namespace {
// Height in pixels of the line; place subtracts it from the window height, so a window 400 high
// puts the line at y 384.
constexpr int kHeight = 16;
}  // namespace

NoAnswerIndicator::NoAnswerIndicator(QWidget* window) : m_window(window) {}

NoAnswerIndicator::~NoAnswerIndicator() = default;

void NoAnswerIndicator::attemptFailed() {
    show();
}

void NoAnswerIndicator::answered() {
    hide();
}

void NoAnswerIndicator::show() {
    m_notAnswering = true;
    showLine(QString::fromLatin1(Text));
}

void NoAnswerIndicator::showLine(const QString& text) {
    // Without its window there is nothing to put the label on.
    if (!m_window) return;
    if (!m_line) {
        // Made on first need: a window whose device always answers never
        // carries it.
        m_line = new QLabel(m_window);
        m_line->setObjectName(QStringLiteral("lblNotAnswering"));
        m_line->setAlignment(Qt::AlignCenter);
        m_line->setAutoFillBackground(true);
        QPalette palette = m_line->palette();
        palette.setColor(QPalette::Window, QColor(192, 0, 0));
        palette.setColor(QPalette::WindowText, Qt::white);
        m_line->setPalette(palette);
        QFont bold = m_line->font();
        bold.setBold(true);
        m_line->setFont(bold);
    }
    m_line->setText(text);
    place();
    m_line->raise();
    m_line->show();
}

void NoAnswerIndicator::place() {
    // Over the window's foot, where the windows keep no controls.
    if (m_window && m_line)
        m_line->setGeometry(0, m_window->height() - kHeight, m_window->width(), kHeight);
}

void NoAnswerIndicator::hide() {
    m_notAnswering = false;
    // Ending the not-answering state brings back the other-unit line when one is set, so that
    // message is not lost.
    if (!m_anotherUnit.isEmpty())
        showLine(m_anotherUnit);
    else if (m_line)
        m_line->hide();
}

bool NoAnswerIndicator::isShown() const {
    // True only while not answering and the label is visible; the same visible label carrying
    // another unit's text does not count.
    return m_notAnswering && m_line && !m_line->isHidden();
}

void NoAnswerIndicator::showAnotherUnit(const QString& text) {
    m_anotherUnit = text;
    // While the device is not answering the text is only stored; the next hide() shows it.
    if (!m_notAnswering) hide();
}

bool NoAnswerIndicator::anotherUnitShown() const {
    return !m_notAnswering && !m_anotherUnit.isEmpty() && m_line && !m_line->isHidden();
}

}  // namespace ventora
