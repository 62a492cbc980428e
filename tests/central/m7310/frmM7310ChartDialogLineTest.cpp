// The M7310 window's dialogs and its poll share one line: whenever a dialog
// is opened or a poll falls due, the unit sees one exchange at a time.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>

#include "M7310Unit.h"
#include "M7310Window.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/central/m7310/snsM7310.h"
#include "ventora/engine/widgets/frmMsg.h"

using ventora::CommandLoop;
using ventora::frmMsg;
using ventora::snsM7310;

namespace {

// Where the dialog's menu item is clicked: between two polls, when a poll
// has sent its n-th frame (its reply not yet taken), or between polls with
// the next poll falling due when the dialog's exchange has sent its n-th frame.
enum class Moment { BetweenPolls, DuringPoll, PollDueDuringDialog };

struct LineCase {
    const char* item;
    Moment moment;
    int frame;
};

// clang-format off
constexpr LineCase kLineCases[] = {
    {"m_ConfigureLogger", Moment::BetweenPolls,         0},
    {"m_ConfigureLogger", Moment::DuringPoll,           1},
    {"m_ConfigureLogger", Moment::DuringPoll,           5},
    {"m_ConfigureLogger", Moment::PollDueDuringDialog,  1},
    {"m_ConfigureABC",    Moment::DuringPoll,           2},
    {"m_ConfigureABC",    Moment::PollDueDuringDialog,  1},
    {"m_ConfigureSensor", Moment::DuringPoll,           3},
    {"m_ConfigureSensor", Moment::PollDueDuringDialog,  2},
};
// clang-format on

class frmM7310ChartDialogLineTest : public M7310WindowFixture {
protected:
    frmM7310ChartDialogLineTest() : loop([] {}) {
        unit.setLoggingCo2AndTemp1();
        unit.setAbcEveryTwoDays();
    }
    ~frmM7310ChartDialogLineTest() override {
        unit.device().frameLog().setObserver(nullptr);
        frmMsg::unload();
    }

    // Runs step on the window's thread once the unit has received the n-th
    // frame from now: the program is then waiting for the unit's answer.
    void afterFrame(int n, std::function<void()> step) {
        auto received = std::make_shared<std::atomic<int>>(0);
        unit.device().frameLog().clear();
        unit.device().frameLog().setObserver(
            [this, n, received, step](const emu::FrameLogEntry& e) {
                if (e.direction != emu::Direction::Received) return;
                if (++*received == n)
                    QMetaObject::invokeMethod(&window, step, Qt::QueuedConnection);
            });
    }

    // Every frame the unit received was answered before the next came.
    void expectOneExchangeAtATime(const std::string& when) {
        const auto entries = unit.device().frameLog().entries();
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i].direction == emu::Direction::Received &&
                entries[i - 1].direction == emu::Direction::Received) {
                ADD_FAILURE() << when << ": a request while another was unanswered\n"
                              << unit.device().frameLog().dump();
                return;
            }
    }

    // What the opened dialog shows and does; false when it came up empty.
    bool useDialog(QWidget* dialog, const char* item) {
        const QString name = QLatin1String(item);
        if (name == QLatin1String("m_ConfigureLogger")) {
            return dialog->findChild<QComboBox*>(QStringLiteral("cmbLoggerValue1"))
                           ->currentIndex() >= 0 &&
                   !dialog->findChild<QLineEdit*>(QStringLiteral("txtMinutes"))->text().isEmpty();
        }
        if (name == QLatin1String("m_ConfigureABC"))
            return dialog->findChild<QLineEdit*>(QStringLiteral("txtCurrent"))->text() ==
                   QStringLiteral("2");
        // The sensor configuration: TEMP 2 first in the display sequence.
        auto* first = dialog->findChild<QComboBox*>(QStringLiteral("cmbValue1"));
        if (first->currentIndex() < 0) return false;
        first->setCurrentIndex(first->findText(QStringLiteral("TEMP 2")));
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("btnUpdateDisplaySequence")),
            Qt::LeftButton);
        return true;
    }

    // Opens the dialog of the case as the technician does, uses it and
    // closes it; the loop polls as its case says.
    void run(const LineCase& c) {
        const std::string when = std::string(c.item) + " at frame " + std::to_string(c.frame);
        bool opened = false;
        bool filled = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, &window, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->inherits("ventora::frmMsg")) return;
            watch.stop();
            opened = true;
            filled = useDialog(modal, c.item);
            modal->close();
        });
        watch.start();
        QAction* item = action(QLatin1String(c.item));
        switch (c.moment) {
            case Moment::BetweenPolls:
                unit.device().frameLog().clear();
                item->trigger();
                loop.tick();
                break;
            case Moment::DuringPoll:
                afterFrame(c.frame, [item] { item->trigger(); });
                loop.tick();
                break;
            case Moment::PollDueDuringDialog:
                afterFrame(c.frame, [this] { loop.tick(); });
                item->trigger();
                break;
        }
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        watch.stop();
        unit.device().frameLog().setObserver(nullptr);
        EXPECT_TRUE(opened) << when;
        EXPECT_TRUE(filled) << when;
        expectOneExchangeAtATime(when);
        for (const QString& m : dialogs.prompts()) {
            const bool failure = m == QString::fromLatin1(CommandLoop::NoSensorText) ||
                                 m.contains(QStringLiteral("Operation valid only")) ||
                                 m.startsWith(QStringLiteral("Could not"));
            EXPECT_FALSE(failure) << when << ": " << m.toStdString();
        }
        EXPECT_FALSE(window.SimulatedMode()) << when;

        // The poll goes on after the dialog.
        unit.device().frameLog().clear();
        loop.tick();
        EXPECT_FALSE(unit.device().frameLog().frames(emu::Direction::Received).empty()) << when;
        expectOneExchangeAtATime(when + ", the poll after");
        EXPECT_FALSE(window.SimulatedMode()) << when;
        dialogs.clear();
    }

    CommandLoop loop;
};

TEST_P(frmM7310ChartDialogLineTest, TheDialogsAndThePollTakeTheLineInTurn) {
    open();
    loop.attach(&window);
    for (const LineCase& c : kLineCases) run(c);
    // The sensor configuration's change shows at the read that follows it.
    EXPECT_EQ(unit.cell(QStringLiteral("eaMenuItemMPar1_0")), 9);
    EXPECT_EQ(text(idx("lblDisplayMode", 0)), QStringLiteral("TEMP 2"));
}

TEST_P(frmM7310ChartDialogLineTest, TickingSimulatedDuringAPollLetsThePollEndFirst) {
    open();
    loop.attach(&window);
    auto* simulated = window.findChild<QCheckBox*>(QStringLiteral("cbxSimulated"));
    afterFrame(3, [simulated] { QTest::mouseClick(simulated, Qt::LeftButton); });
    loop.tick();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    unit.device().frameLog().setObserver(nullptr);
    expectOneExchangeAtATime("the poll");
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join('|').toStdString();
    EXPECT_TRUE(window.SimulatedMode());
    EXPECT_EQ(window.windowTitle(), ventora::frmM7310Chart::CaptionFor(true));
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, frmM7310ChartDialogLineTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

}  // namespace
