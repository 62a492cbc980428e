#include "ventora/app/NoAnswerIndicator.h"

#include <QLabel>
#include <QWidget>

namespace ventora {

namespace {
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
    if (!m_window) return;
    if (!m_line) {
        // Made on first need: a window whose device always answers never
        // carries it.
        m_line = new QLabel(QString::fromLatin1(Text), m_window);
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
    if (m_line) m_line->hide();
}

bool NoAnswerIndicator::isShown() const {
    return m_line && !m_line->isHidden();
}

}  // namespace ventora
