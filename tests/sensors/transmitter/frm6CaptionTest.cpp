/*
 * Checks that no visible label or button caption of the shown window is clipped, for each
 * transmitter in kTransmitters both live and simulated. cutCaptions gathers every QLabel and
 * QAbstractButton and strips mnemonic markers with drawnText. It measures the text in the
 * control's font and compares it with the room textRoom asks the style for. It then checks that
 * the control lies within its parent and that no visible direct sibling overlaps the drawn text.
 * Each fault becomes one line of the reported list.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include "WindowFixture.h"

using namespace ventora;

namespace {

// A caption's text as drawn, without the mnemonic marker.
QString drawnText(const QString& text) {
    QString t = text;
    // A doubled ampersand is a literal one, so it is parked as \x01 while single markers are
    // removed: "Save && &Exit" becomes "Save & Exit".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

// The room the control's style leaves for its text, and where it starts.
QRect textRoom(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QRect r = label->contentsRect();
        // A label's room is its contents rectangle shrunk by the margin on every side, and on the
        // left also by the indent, with a negative indent counted as 0.
        const int m = label->margin();
        return r.adjusted(m + std::max(label->indent(), 0), m, -m, -m);
    }
    // Anything that is not a label is taken to be a button, and the option is filled from it so
    // the style can size its parts.
    auto* button = qobject_cast<QAbstractButton*>(w);
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    if (qobject_cast<QCheckBox*>(w))
        return w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w);
    if (qobject_cast<QRadioButton*>(w))
        return w->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, w);
    // Push buttons have no contents sub-element here, so the button margin plus the frame width is
    // trimmed from both sides: with 6 and 1, the room is the width minus 14.
    const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, w) +
                       w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, w);
    return w->rect().adjusted(margin, 0, -margin, 0);
}

// Every caption of the shown window that is cut: wider than the room its
// control leaves, reaching out of its parent, or partly covered by a shown
// sibling (a picture drawn over the caption).
QStringList cutCaptions(QWidget* window) {
    QStringList cut;
    QList<QWidget*> captions;
    for (QLabel* l : window->findChildren<QLabel*>()) captions << l;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) captions << b;
    for (QWidget* w : captions) {
        // isVisible is false under any hidden ancestor, so controls inside hidden panels are
        // skipped.
        if (!w->isVisible()) continue;
        const QString text =
            drawnText(qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                               : static_cast<QAbstractButton*>(w)->text());
        if (text.isEmpty()) continue;
        const QString who = QStringLiteral("\"%1\" (%2 in %3)")
                                .arg(text, w->objectName(), w->parentWidget()->objectName());
        const QFontMetrics fm(w->font());
        const int needed = fm.horizontalAdvance(text);
        const QRect room = textRoom(w);
        // A caption that is too wide, or that reaches out of its panel, is reported once and its
        // later checks are skipped; overlaps can add one line per covering sibling.
        if (needed > room.width()) {
            cut << QStringLiteral("%1 needs %2 px, has %3").arg(who).arg(needed).arg(room.width());
            continue;
        }
        QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry())) {
            cut << QStringLiteral("%1 reaches out of its panel").arg(who);
            continue;
        }
        // The text's own rectangle, in the parent's coordinates.
        const QRect drawn(w->geometry().topLeft() + room.topLeft(), QSize(needed, room.height()));
        // Only direct children of the same parent are compared, since their geometries share the
        // parent's coordinates with the drawn rectangle.
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == w || !sibling->isVisible()) continue;
            if (sibling->geometry().intersects(drawn))
                cut << QStringLiteral("%1 lies under %2").arg(who, sibling->objectName());
        }
    }
    return cut;
}

struct CaptionCase {
    Transmitter device;
    bool simulated;
};

class CaptionTest : public WindowFixture, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionTest, EveryShownCaptionFitsItsControl) {
    open(GetParam().device);
    // The mode is set before show, so the check sees the controls that this mode shows.
    window->SimMode(GetParam().simulated);
    window->show();
    const QStringList cut = cutCaptions(window.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

std::vector<CaptionCase> captionCases() {
    std::vector<CaptionCase> cases;
    // Each transmitter appears twice, first live and then simulated.
    for (const Transmitter& t : kTransmitters)
        for (const bool simulated : {false, true}) cases.push_back({t, simulated});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, CaptionTest, ::testing::ValuesIn(captionCases()),
                         [](const auto& info) {
                             // The mode suffix keeps the two cases of one device apart in the test
                             // names.
                             return caseName(info.param.device) +
                                    (info.param.simulated ? "Simulated" : "Live");
                         });

}  // namespace
