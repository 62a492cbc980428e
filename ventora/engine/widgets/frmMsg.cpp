#include "ventora/engine/widgets/frmMsg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <array>

#include "common/Clock.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/WaitWindow.h"

namespace ventora {

namespace {

// Geometry is kept in twips, the unit the form was designed in, so the
// numbers stay comparable with the form's other windows; 15 twips make a
// pixel at 96 dpi.
constexpr int px(int twips) {
    return twips / 15;
}

constexpr int kLineLeft = 60;
constexpr int kLineWidth = 3705;
constexpr int kLineHeight = 255;
constexpr int kWindowWidth = kLineWidth + 2 * kLineLeft;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kBarHeight = 255;
constexpr int kBarExtraHeight = 270;
constexpr int kBarAboveBottom = 300;
constexpr int kTimerMs = 100;

constexpr std::array<int, 3> kLineTops{120, 375, 630};

struct LayoutRow {
    bool hide1;
    bool hide2;
    bool hide3;
    int cancelTop;
    int height;
};

// Rows for every visible-line combination; the lines that stay visible are
// stacked at kLineTops in order. All three hidden leaves the layout as it is.
// clang-format off
constexpr std::array kLayouts{
    LayoutRow{false, false, false, 1020, 1920},
    LayoutRow{false, false, true,   765, 1665},
    LayoutRow{false, true,  false,  765, 1665},
    LayoutRow{false, true,  true,   510, 1410},
    LayoutRow{true,  false, false,  765, 1665},
    LayoutRow{true,  false, true,   510, 1410},
    LayoutRow{true,  true,  false,  510, 1410},
};
// clang-format on

const LayoutRow& designLayout() {
    return kLayouts[0];
}

void yieldOnce() {
    Clock::current().yield();
}

}  // namespace

QPointer<frmMsg> frmMsg::s_instance;

frmMsg::frmMsg()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint),
      m_label1(new QLabel(this)),
      m_label2(new QLabel(this)),
      m_label3(new QLabel(this)),
      m_progressBar1(new QProgressBar(this)),
      m_command1(new QPushButton(tr("Cancel"), this)),
      m_timer1(new QTimer(this)),
      m_layoutHeight(designLayout().height) {
    setObjectName(QStringLiteral("frmMsg"));
    setWindowTitle(QString());
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_timer1->setObjectName(QStringLiteral("Timer1"));

    QLabel* lines[] = {m_label1, m_label2, m_label3};
    for (int i = 0; i < 3; ++i)
        lines[i]->setGeometry(px(kLineLeft), px(kLineTops[static_cast<size_t>(i)]), px(kLineWidth),
                              px(kLineHeight));
    m_progressBar1->setRange(0, 100);
    m_progressBar1->setValue(0);
    m_progressBar1->setTextVisible(false);
    m_command1->setGeometry(px((kWindowWidth - kButtonWidth) / 2), px(designLayout().cancelTop),
                            px(kButtonWidth), px(kButtonHeight));
    setFixedSize(px(kWindowWidth), px(designLayout().height));
    m_progressBar1->setGeometry(px(kLineLeft), px(designLayout().height - kBarAboveBottom),
                                px(kLineWidth), px(kBarHeight));

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_command1, &QPushButton::clicked, this, &frmMsg::Command1_Click);
    connect(m_timer1, &QTimer::timeout, this, &frmMsg::Timer1_Timer);
    m_timer1->start(kTimerMs);
}

frmMsg::~frmMsg() = default;

frmMsg* frmMsg::instance() {
    return s_instance.data();
}

frmMsg& frmMsg::load() {
    if (!s_instance) s_instance = new frmMsg();
    return *s_instance;
}

void frmMsg::unload() {
    // Deleting stops the timer with the window; a later load starts again
    // from the design layout.
    delete s_instance.data();
    s_instance = nullptr;
}

void frmMsg::ShowMessage(const QString& text, bool noProgressBar, QWidget* caller, bool hideLine1,
                         bool hideLine2, bool hideLine3) {
    // Showing a wait text must never break the action that shows it.
    try {
        if (text.isEmpty()) {
            unload();
            if (caller) caller->unsetCursor();
            return;
        }
        frmMsg& w = load();
        w.m_label1->setText(text);
        w.m_progressBar1->setValue(0);
        if (caller) caller->setCursor(Qt::WaitCursor);
        w.layOut(hideLine1, hideLine2, hideLine3);
        w.placeProgressBar(!noProgressBar);
        if (!w.isVisible()) {
            if (caller && w.parentWidget() != caller) w.setParent(caller, w.windowFlags());
            w.show();
        }
        yieldOnce();
    } catch (...) {
    }
}

void frmMsg::layOut(bool hideLine1, bool hideLine2, bool hideLine3) {
    const LayoutRow* row = nullptr;
    for (const LayoutRow& r : kLayouts)
        if (r.hide1 == hideLine1 && r.hide2 == hideLine2 && r.hide3 == hideLine3) row = &r;
    if (!row) return;

    QLabel* lines[] = {m_label1, m_label2, m_label3};
    const bool hidden[] = {hideLine1, hideLine2, hideLine3};
    size_t next = 0;
    for (int i = 0; i < 3; ++i) {
        lines[i]->setHidden(hidden[i]);
        if (!hidden[i]) lines[i]->move(px(kLineLeft), px(kLineTops[next++]));
    }
    m_command1->move(m_command1->x(), px(row->cancelTop));
    m_layoutHeight = row->height;
}

void frmMsg::placeProgressBar(bool show) {
    // The bar's room is added to the height of the line layout, not to the
    // current height, so repeated calls do not grow the window.
    const int height = m_layoutHeight + (show ? kBarExtraHeight : 0);
    setFixedSize(px(kWindowWidth), px(height));
    if (!show) {
        m_progressBar1->hide();
        return;
    }
    m_progressBar1->move(px(kLineLeft), px(height - kBarAboveBottom));
    m_progressBar1->show();
}

void frmMsg::ShowLibraryText(const QString& text) {
    frmMsg& w = load();
    w.m_timer1->stop();
    w.m_label1->setText(text);
}

void frmMsg::ShowLibraryProgress(int percent) {
    frmMsg* w = instance();
    if (!w) return;
    w->m_timer1->stop();
    if (w->m_progressBar1->isHidden()) w->placeProgressBar(true);
    w->m_progressBar1->setValue(std::clamp(percent, 0, 100));
}

void frmMsg::Command1_Click() {
    WaitWindow::Cancel();
}

void frmMsg::keyPressEvent(QKeyEvent* event) {
    // The window's one button is its Cancel: Return answers it, as it would
    // a dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMsg::Timer1_Timer() {
    if (!m_progressBar1->isHidden()) m_progressBar1->setValue(ProgressPercent);
    if (!m_label2->isHidden()) m_label2->setText(ActionText);
    if (!m_label3->isHidden()) m_label3->clear();
}

}  // namespace ventora
