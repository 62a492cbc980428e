/*
 * Builds the live-reading dialog at fixed twip positions and runs it modally. showModal sets the
 * first line, clears the chart, stores the reader and starts the timer. Each tick reads one value,
 * shows it and adds it to the chart. "Next" accepts, while "Cancel", Escape and closing all go
 * through reject, which sets blnCancelPressed. Once exec returns, the timer stops and the reader
 * is dropped.
 */
#include "trimkit/ui/frmShowReading.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include "common/VbError.h"
#include "trimkit/ValueConversions.h"
#include "trimkit/ui/ReadingChartView.h"

namespace TRIMKIT_NS {

namespace {

// Positions are in twips; 15 twips make a pixel at 96 dpi.
QRect twips(int left, int top, int width, int height) {
    // Rounds to the nearest pixel: 728 twips give (728 + 7) / 15 = 49, where plain division would
    // give 48.
    const auto px = [](int t) { return (t + 7) / 15; };
    return QRect(px(left), px(top), px(width), px(height));
}

QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
              bool bold) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(bold);
    l->setFont(font);
    return l;
}

constexpr int kPeriodMs = 2000;

}  // namespace

frmShowReading::frmShowReading(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmShowReading"));
    setWindowTitle(QString());
    // 4680 by 3975 twips come to exactly 312 by 265 pixels, and the user cannot resize the dialog.
    setFixedSize(twips(0, 0, 4680, 3975).size());

    m_label4 = label(this, "Label4", twips(45, 330, 4575, 195),
                     QStringLiteral("Please flow gas through the sensor and"), true);
    label(this, "Label1", twips(45, 570, 4575, 195),
          QStringLiteral("wait until readings has stabilized,"), true);
    label(this, "Label3", twips(45, 810, 4575, 195),
          QStringLiteral("then click next to continue or cancel to abort."), true);
    m_label2 = label(this, "Label2", twips(60, 1140, 4575, 225), QString(), false);

    // The view keeps a reference to m_chart, a member of this dialog, so it draws the same samples
    // the timer adds.
    m_picture = new ReadingChartView(m_chart, this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setGeometry(twips(728, 1470, 3195, 1575));

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setGeometry(twips(758, 3330, 1245, 315));
    cancel->setAutoDefault(false);
    auto* next = new QPushButton(QStringLiteral("Next"), this);
    next->setObjectName(QStringLiteral("Command2"));
    next->setGeometry(twips(2708, 3330, 1245, 315));
    next->setAutoDefault(false);
    setTabOrder(cancel, next);
    setTabOrder(next, m_picture);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // An interval of 1 makes the first tick come almost at once; Timer1_Timer then switches to the
    // 2-second period.
    m_timer->setInterval(1);

    connect(cancel, &QPushButton::clicked, this, &frmShowReading::Command1_Click);
    connect(next, &QPushButton::clicked, this, &frmShowReading::Command2_Click);
    connect(m_timer, &QTimer::timeout, this, &frmShowReading::Timer1_Timer);
}

void frmShowReading::Clear() {
    m_chart.clear();
    m_picture->update();
    blnCancelPressed = false;
}

bool frmShowReading::showModal(const QString& firstLine, const LiveReadingDialog::Reader& read) {
    m_label4->setText(firstLine);
    // Clear also drops any earlier cancel, so the result reflects this showing only.
    Clear();
    m_read = read;
    m_timer->setInterval(1);
    m_timer->start();
    exec();
    m_timer->stop();
    // The reader may refer to the caller's state; clearing it makes any tick that still arrives
    // return without reading.
    m_read = nullptr;
    return !blnCancelPressed;
}

void frmShowReading::Timer1_Timer() {
    // Every tick after the first waits kPeriodMs, even when this tick reads nothing or fails.
    m_timer->setInterval(kPeriodMs);
    if (!m_read || m_reading) return;
    float v = 0;
    try {
        // The rollback puts m_reading back to false when the block ends, also when the reader
        // throws, so a failed reading does not block later ticks.
        const QScopedValueRollback<bool> reading(m_reading, true);
        v = m_read();
    } catch (const VbError& e) {
        // A failed reading shows its error and leaves the chart as it was;
        // the next tick tries again.
        m_label2->setText(e.text());
        return;
    }
    m_label2->setText(QStringLiteral("Raw signal: ") + ValueConversions::singleText(v));
    m_chart.add(v);
    m_picture->update();
}

bool frmShowReading::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // Reactivating the window clears the cancel flag, so only a cancel after the latest
        // activation is reported.
        m_chart.activate();
        blnCancelPressed = false;
    }
    return QDialog::event(e);
}

void frmShowReading::Command1_Click() {
    reject();
}

void frmShowReading::Command2_Click() {
    accept();
}

// "Cancel", Escape and the window frame's close all end here: none of them
// lets the calibration go on.
void frmShowReading::reject() {
    blnCancelPressed = true;
    QDialog::reject();
}

}  // namespace TRIMKIT_NS
