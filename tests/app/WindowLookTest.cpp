#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <algorithm>

#include "QtPrinting.h"
#include "ValueBoxes.h"
#include "WindowGallery.h"
#include "platform/UserSettings.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/sensors/p61/P7Status.h"
#include "ventora/sensors/p61/frm61.h"

// What every screen of the gallery looks like to a technician at the
// program's font: each caption inside its control, each value box wide
// enough for the widest value its cell can give, each disabled control drawn
// unlike an enabled one.

namespace {

QString simFolder() {
    return QStringLiteral(VENTORA_SIM_FOLDER);
}

std::vector<QString> screenNames() {
    std::vector<QString> names;
    for (const gallery::Screen& screen : gallery::Screens(simFolder()))
        names.push_back(screen.name);
    return names;
}

// The controls a technician can see on the screen.
template <typename W>
QList<W*> visibleControls(QWidget& screen) {
    QList<W*> shown;
    for (W* w : screen.findChildren<W*>())
        if (w->isVisibleTo(&screen)) shown.append(w);
    return shown;
}

QString describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"")
        .arg(w->objectName(), QLatin1String(w->metaObject()->className()));
}

// Room the style leaves for a button's caption.
int captionRoom(const QAbstractButton* button) {
    const QStyle* style = button->style();
    QStyleOptionButton option;
    option.initFrom(button);
    if (qobject_cast<const QCheckBox*>(button))
        return button->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, &option, button) -
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, button);
    if (qobject_cast<const QRadioButton*>(button))
        return button->width() -
               style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, button) -
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, button);
    return button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) -
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
}

int widestLine(const QFontMetrics& metrics, const QString& text, int flags = 0) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(
            widest, flags ? metrics.size(flags, line).width() : metrics.horizontalAdvance(line));
    return widest;
}

// A caption that does not fit, or an empty text.
QString clipped(const QLabel* label) {
    if (label->text().isEmpty() || Qt::mightBeRichText(label->text()) ||
        label->textFormat() == Qt::RichText)
        return {};
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    if (label->wordWrap()) {
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                 Qt::TextWordWrap | int(label->alignment()), label->text());
        if (needed.width() <= room.width() && needed.height() <= room.height()) return {};
        return QStringLiteral("%1 needs %2x%3, has %4x%5")
            .arg(describe(label))
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    }
    const int needed = widestLine(metrics, label->text());
    // A text of several lines needs their height too.
    const int lines = static_cast<int>(label->text().count(QLatin1Char('\n'))) + 1;
    const int height = lines > 1 ? (lines - 1) * metrics.lineSpacing() + metrics.height() : 0;
    if (needed <= room.width() && height <= room.height()) return {};
    if (lines > 1)
        return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
            .arg(describe(label), label->text())
            .arg(needed)
            .arg(height)
            .arg(room.width())
            .arg(room.height());
    return QStringLiteral("%1 \"%2\" needs %3, has %4")
        .arg(describe(label), label->text())
        .arg(needed)
        .arg(room.width());
}

QString clipped(const QAbstractButton* button) {
    if (button->text().isEmpty()) return {};
    const int needed =
        widestLine(QFontMetrics(button->font()), button->text(), Qt::TextShowMnemonic);
    const int room = captionRoom(button);
    if (needed <= room) return {};
    return QStringLiteral("%1 \"%2\" needs %3, has %4")
        .arg(describe(button), button->text())
        .arg(needed)
        .arg(room);
}

QString clipped(const QGroupBox* box) {
    if (box->title().isEmpty()) return {};
    const QFontMetrics metrics(box->font());
    const int needed =
        metrics.size(Qt::TextShowMnemonic, box->title()).width() + metrics.averageCharWidth();
    if (needed <= box->width()) return {};
    return QStringLiteral("%1 \"%2\" needs %3, has %4")
        .arg(describe(box), box->title())
        .arg(needed)
        .arg(box->width());
}

// Room a box leaves its text before it scrolls: its contents less its text
// margins and the two pixels the box keeps clear on either side.
int textRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
    return contents.width() - 2 * 2;
}

// Width a text takes in a box: its glyphs and the cursor after the last one.
int textWidth(const QLineEdit* box, const QString& text) {
    return QFontMetrics(box->font()).horizontalAdvance(text) + 1;
}

// A widest value that the box would show scrolled, or a box that has no row
// in the table of value boxes.
QStringList clippedValues(const QString& window, const QLineEdit* box) {
    const std::vector<const valueboxes::ValueBox*> rows =
        valueboxes::rowsOf(window, box->objectName());
    if (rows.empty())
        return {QStringLiteral("%1 (showing \"%2\", %3 px wide) has no row in the table of value "
                               "boxes")
                    .arg(describe(box), box->text())
                    .arg(box->width())};
    QStringList faults;
    for (const QString& text : valueboxes::widestTexts(rows))
        if (textWidth(box, text) > textRoom(box))
            faults << QStringLiteral("%1 \"%2\" needs %3, has %4")
                          .arg(describe(box), text)
                          .arg(textWidth(box, text))
                          .arg(textRoom(box));
    return faults;
}

// The role a control's text is drawn in and the one behind it.
struct Roles {
    QPalette::ColorRole text;
    QPalette::ColorRole back;
};
Roles rolesOf(const QWidget* w) {
    if (qobject_cast<const QPushButton*>(w)) return {QPalette::ButtonText, QPalette::Button};
    if (qobject_cast<const QLineEdit*>(w)) return {QPalette::Text, QPalette::Base};
    return {QPalette::WindowText, QPalette::Window};
}

// What a colour with its transparency looks like drawn on an opaque one.
QColor drawnOn(const QColor& colour, const QColor& back) {
    const double a = colour.alphaF();
    const auto mix = [a](int c, int b) { return qRound(c * a + b * (1 - a)); };
    return {mix(colour.red(), back.red()), mix(colour.green(), back.green()),
            mix(colour.blue(), back.blue())};
}

int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// A control whose disabled text would be drawn as its enabled text is, or,
// where the window chose its colours, no fainter against what lies behind it.
QString looksEnabledWhenDisabled(const QWidget* w) {
    const Roles roles = rolesOf(w);
    const QPalette& p = w->palette();
    const QColor enabled = p.color(QPalette::Active, roles.text);
    const QColor back = p.color(QPalette::Disabled, roles.back);
    const QColor disabled = drawnOn(p.color(QPalette::Disabled, roles.text), back);
    const bool styles = disabled == QApplication::palette(w).color(QPalette::Disabled, roles.text);
    if (disabled != enabled && (styles || distance(disabled, back) < distance(enabled, back)))
        return {};
    return QStringLiteral("%1: enabled %2, disabled %3 on %4")
        .arg(describe(w), enabled.name(), disabled.name(), back.name());
}

class WindowLookTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override { UserSettings::setStorageFolder(m_settings.path()); }
    void TearDown() override { UserSettings::setStorageFolder(QString()); }

    // Runs the check on the screen and reports each control it names.
    void check(const std::function<QStringList(QWidget&)>& faults) {
        for (const gallery::Screen& screen : gallery::Screens(simFolder())) {
            if (screen.name != GetParam()) continue;
            QStringList found;
            ASSERT_TRUE(screen.show([&](QWidget& w) {
                found = faults(w);
                return true;
            }));
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
            return;
        }
        FAIL() << "no screen " << GetParam().toStdString();
    }

private:
    QTemporaryDir m_settings;
};

TEST_P(WindowLookTest, EveryCaptionFitsItsControl) {
    check([](QWidget& screen) {
        QStringList faults;
        for (const QLabel* label : visibleControls<QLabel>(screen))
            if (const QString f = clipped(label); !f.isEmpty()) faults << f;
        for (const QAbstractButton* button : visibleControls<QAbstractButton>(screen))
            if (const QString f = clipped(button); !f.isEmpty()) faults << f;
        for (const QGroupBox* box : visibleControls<QGroupBox>(screen))
            if (const QString f = clipped(box); !f.isEmpty()) faults << f;
        return faults;
    });
}

TEST_P(WindowLookTest, EveryValueBoxShowsItsWidestValueWhole) {
    check([](QWidget& screen) {
        QStringList faults;
        for (const QLineEdit* box : visibleControls<QLineEdit>(screen))
            faults << clippedValues(screen.objectName(), box);
        return faults;
    });
}

// Every control, enabled or not now, since any may be disabled later.
TEST_P(WindowLookTest, DisabledControlsLookDisabled) {
    check([](QWidget& screen) {
        QStringList faults;
        for (const QWidget* w : visibleControls<QWidget>(screen))
            if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
                qobject_cast<const QLineEdit*>(w))
                if (const QString f = looksEnabledWhenDisabled(w); !f.isEmpty()) faults << f;
        return faults;
    });
}

// A label or box whose text as it stands now does not show whole.
QString shownWhole(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) return clipped(label);
    if (const auto* box = qobject_cast<const QLineEdit*>(w))
        if (textWidth(box, box->text()) > textRoom(box))
            return QStringLiteral("%1 \"%2\" needs %3, has %4")
                .arg(describe(box), box->text())
                .arg(textWidth(box, box->text()))
                .arg(textRoom(box));
    return {};
}

// A control that a panel around it cuts off, or that another control on the
// screen lies over.
QString hidden(const QWidget* w, const QWidget& screen) {
    const QRect onScreen(w->mapTo(&screen, QPoint(0, 0)), w->size());
    for (const QWidget* p = w; p != &screen; p = p->parentWidget()) {
        const QRect inParent(p->parentWidget()->mapTo(&screen, QPoint(0, 0)),
                             p->parentWidget()->size());
        if (!inParent.contains(onScreen))
            return QStringLiteral("%1 is cut off by %2")
                .arg(describe(w), describe(p->parentWidget()));
    }
    for (const QWidget* other : visibleControls<QWidget>(const_cast<QWidget&>(screen))) {
        if (other == w || other->isAncestorOf(w) || w->isAncestorOf(other)) continue;
        if (QRect(other->mapTo(&screen, QPoint(0, 0)), other->size()).intersects(onScreen))
            return QStringLiteral("%1 lies over %2").arg(describe(other), describe(w));
    }
    return {};
}

// The platform-7 status row shows every condition its status byte reports
// whole, however many are set at once, the first and most severe one at the
// top: each condition alone, each pair, every bit set.
TEST(Platform7StatusRowLook, ShowsEveryConditionWholeHoweverManyAreSet) {
    QTemporaryDir settings;
    UserSettings::setStorageFolder(settings.path());
    const int conditions[] = {0x01, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    std::vector<int> statusBytes{0xFD, 0xFF};
    for (const int first : conditions) {
        statusBytes.push_back(first);
        for (const int second : conditions)
            if (second > first) statusBytes.push_back(first | second);
    }
    bool found = false;
    for (const gallery::Screen& screen : gallery::Screens(simFolder())) {
        if (screen.name != QLatin1String("frm61-platform7-simulated")) continue;
        found = true;
        ASSERT_TRUE(screen.show([&](QWidget& w) {
            auto* window = qobject_cast<ventora::frm61*>(&w);
            auto* status = w.findChild<QWidget*>(QStringLiteral("txbCHact(5)"));
            if (!window || !status) return false;
            for (const int statusByte : statusBytes) {
                SCOPED_TRACE(statusByte);
                ventora::RAMImage[67] = static_cast<float>(statusByte);
                window->FormUpdateM();
                EXPECT_TRUE(status->isVisibleTo(&w));
                const QString text = status->property("text").toString();
                const QStringList lines = text.split(QLatin1Char('\n'));
                int shown = 0;
                int firstSet = 0;
                for (const int bit : conditions) {
                    if (!(statusByte & bit)) continue;
                    ++shown;
                    if (!firstSet) firstSet = bit;
                }
                EXPECT_EQ(lines.size(), shown);
                EXPECT_EQ(lines.first(), ventora::p61::StatusByteText(firstSet));
                EXPECT_EQ(shownWhole(status), QString());
                EXPECT_EQ(hidden(status, w), QString());
            }
            return true;
        }));
    }
    EXPECT_TRUE(found);
    UserSettings::setStorageFolder(QString());
}

// The room the look test reckons with is where a box starts to scroll: the
// cursor at the start of a text that fits stands where it stands in an
// empty box, and one pixel less moves it.
TEST(LineEditRoom, EndsWhereTheBoxStartsToScroll) {
    const auto cursorAtStart = [](QLineEdit& box, const QString& text) {
        box.setText(text);
        box.end(false);
        box.grab();  // the box works out its scrolling when it paints
        box.setCursorPosition(0);
        return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    for (const QString& text : {QStringLiteral("1"), QStringLiteral("-5000"),
                                QStringLiteral("27.767"), QStringLiteral("ALARM")}) {
        QLineEdit box;
        box.resize(200, 21);
        box.show();
        const int width = 200 - textRoom(&box) + textWidth(&box, text);
        box.resize(width, 21);
        const int unscrolled = cursorAtStart(box, QString());
        EXPECT_EQ(cursorAtStart(box, text), unscrolled) << text.toStdString() << " at " << width;
        box.resize(width - 1, 21);
        EXPECT_LT(cursorAtStart(box, text), cursorAtStart(box, QString()))
            << text.toStdString() << " at " << width - 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLookTest, ::testing::ValuesIn(screenNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             QString name = info.param;
                             name.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return name.toStdString();
                         });

}  // namespace
