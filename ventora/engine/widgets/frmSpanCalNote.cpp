/*
 * Shows the note that precedes a CO2 span calibration and lets the caller wait for it without a
 * modal dialog. ShowAndWait builds the note on its own stack, runs a local event loop until done()
 * emits finished, then reports through StatusText rather than through the dialog's result. Cancel,
 * Escape and the close box all pass through Command1_Click, which sets StatusText before closing,
 * while Next only closes. A StatusText that is already set, or is set by anything else during the
 * wait, also makes ShowAndWait return false.
 */
#include "ventora/engine/widgets/frmSpanCalNote.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "common/LineEvents.h"
#include "ventora/engine/ProgramState.h"

namespace ventora {

namespace {

// Twips as the design gives them; 15 twips make a pixel at 96 dpi.
constexpr int px(int twips) {
    // Integer division truncates, so the design sizes land on whole pixels: the 5400 × 3300 twip
    // window is 360 × 220 px.
    return twips / 15;
}

constexpr int kWidth = 5400;
constexpr int kHeight = 3300;
constexpr int kMargin = 240;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;

const char* const kNote =
    "The Span constant is given from the factory calibration  and  is not expected to vary with "
    "age.   If span calibration still is needed then it is recommended to perform a single point "
    "calibration first, then to use a well specified gas concentration to flow through the sensor "
    "with a flow of 0.3 l/min.";

}  // namespace

frmSpanCalNote::frmSpanCalNote(QWidget* owner)
    : QDialog(owner),
      m_label1(new QLabel(QStringLiteral("Note!"), this)),
      m_label2(new QLabel(QString::fromLatin1(kNote), this)),
      m_command1(new QPushButton(QStringLiteral("Cancel"), this)),
      m_command2(new QPushButton(QStringLiteral("Next"), this)) {
    setObjectName(QStringLiteral("frmSpanCalNote"));
    setWindowTitle(QStringLiteral("Span cal note"));
    setModal(false);
    setFixedSize(px(kWidth), px(kHeight));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command2->setObjectName(QStringLiteral("Command2"));

    QFont bold = m_label1->font();
    bold.setBold(true);
    m_label1->setFont(bold);
    // The title line is 300 twips (20 px) high. The note text below starts at 2 × 240 + 300 = 780
    // twips (52 px).
    m_label1->setGeometry(px(kMargin), px(kMargin), px(kWidth - 2 * kMargin), px(300));
    m_label2->setWordWrap(true);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label2->setGeometry(px(kMargin), px(2 * kMargin + 300), px(kWidth - 2 * kMargin), px(1800));
    // 3300 − 240 − 375 = 2685 twips, so both buttons sit 240 twips above the bottom edge (179 px
    // from the top).
    const int buttonTop = kHeight - kMargin - kButtonHeight;
    // Next goes left of Cancel. Its left edge is 5400 − 480 − 2430 = 2490 twips, its right edge
    // 3705, and Cancel starts at 5400 − 240 − 1215 = 3945, which leaves a margin-wide gap between
    // them.
    m_command2->setGeometry(px(kWidth - 2 * kMargin - 2 * kButtonWidth), px(buttonTop),
                            px(kButtonWidth), px(kButtonHeight));
    m_command1->setGeometry(px(kWidth - kMargin - kButtonWidth), px(buttonTop), px(kButtonWidth),
                            px(kButtonHeight));
    // Enter must not take the technician past the note by accident.
    m_command1->setAutoDefault(false);
    m_command2->setAutoDefault(false);

    connect(m_command1, &QPushButton::clicked, this, &frmSpanCalNote::Command1_Click);
    connect(m_command2, &QPushButton::clicked, this, &frmSpanCalNote::Command2_Click);
}

bool frmSpanCalNote::ShowAndWait(QWidget* owner) {
    // The note lives only for this call, and loop.exec() returns once done() emits finished.
    frmSpanCalNote note(owner);
    QEventLoop loop;
    connect(&note, &QDialog::finished, &loop, &QEventLoop::quit);
    note.show();
    loop.exec();
    // The technician may have moved the cable while the note waited.
    LineEvents::asked();
    // Next leaves StatusText as it was, so an earlier or concurrent cancel still gives false.
    return StatusText.isEmpty();
}

void frmSpanCalNote::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus starts on Cancel rather than Next.
    m_command1->setFocus();
}

void frmSpanCalNote::Command1_Click() {
    // StatusText is set before done(), so the value ShowAndWait reads after the loop already
    // carries the cancel.
    StatusText = CancelText();
    done(QDialog::Rejected);
}

void frmSpanCalNote::Command2_Click() {
    done(QDialog::Accepted);
}

void frmSpanCalNote::reject() {
    Command1_Click();
}

}  // namespace ventora
