// A dialog's buttons while one of its exchanges waits for the unit: a second
// click or a close never starts an exchange inside the running one.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "DialogTesting.h"
#include "M7310Unit.h"
#include "ScriptedDialogs.h"
#include "ventora/central/m7310/frmM7310ABC.h"
#include "ventora/central/m7310/frmM7310Logger.h"
#include "ventora/central/m7310/frmM7310SensorConfig.h"
#include "ventora/central/m7310/snsM7310.h"

using ventora::frmM7310ABC;
using ventora::frmM7310Logger;
using ventora::frmM7310SensorConfig;
using ventora::snsM7310;

namespace {

enum class Kind { SensorConfig, Logger, ABC };

// The technician clicks `first`; once the unit has received the `frame`-th
// frame of its exchange, and before the unit's reply, `second` is clicked
// (nullptr: the dialog is closed). The dialog then says `said` once (nothing
// when empty), and the unit ends up holding `value` in `cell`.
struct SecondClickCase {
    Kind kind;
    const char* first;
    int frame;
    const char* second;
    const char* said;
    const char* cell;
    int32_t value;
};

// clang-format off
const SecondClickCase kCases[] = {
    {Kind::SensorConfig, "btnUpdateDisplaySequence", 2, "btnUpdateDisplaySequence",
     "Display sequence changed", "eaMenuItemMPar1_0", 9},
    {Kind::SensorConfig, "btnUpdateTempFormat", 1, "btnUpdateTempFormat",
     "Temperature format changed", "eaCaseChannel_4", 0x0B},
    {Kind::SensorConfig, "btnUpdateDisplaySequence", 3, "btnUpdateTempFormat",
     "Display sequence changed", "eaMenuItemMPar1_0", 9},
    {Kind::SensorConfig, "btnUpdateDisplaySequence", 2, "btnUpdateNetworkD",
     "Display sequence changed", "eaMenuItemMPar1_0", 9},
    {Kind::SensorConfig, "btnUpdateTempFormat", 2, nullptr,
     "Temperature format changed", "eaCaseChannel_4", 0x0B},
    {Kind::Logger, "btnChangeValues", 2, "btnChangeValues",
     "Logger values changed", "eaState0Alg_21", 0x1239},
    {Kind::Logger, "btnChangeInterval", 1, "btnEstimate",
     "Log interval changed", "eaCountPar_14", 0xC12C},
    {Kind::Logger, "btnChangeValues", 1, nullptr,
     "Logger values changed", "eaState0Alg_21", 0x1239},
    {Kind::ABC, "btnChangeInterval", 2, "btnChangeInterval", "", nullptr, 0},
};
// clang-format on

std::string describe(const SecondClickCase& c) {
    return std::string(c.first) + " then " + (c.second ? c.second : "close") + " at frame " +
           std::to_string(c.frame);
}

class frmM7310DialogExchangeTest : public ::testing::TestWithParam<emu::Protocol> {
protected:
    frmM7310DialogExchangeTest() : unit(GetParam()) {
        const bool modbus = GetParam() == emu::Protocol::Modbus;
        settings.setProtocolInUse(modbus ? snsM7310::ModbusProtocol : snsM7310::OwnProtocol);
        settings.setSensorID(1);
        unit.setCell(QStringLiteral("eaSensorID_0"), 1);
    }
    ~frmM7310DialogExchangeTest() override { unit.device().frameLog().setObserver(nullptr); }

    // What the unit and the model hold before each case.
    void reset() {
        const bool modbus = GetParam() == emu::Protocol::Modbus;
        const int32_t sequence[] = {5, 4, 9, 0};
        for (int16_t i = 0; i < 4; ++i) {
            settings.SetDisplayMode(i, sequence[i]);
            unit.setCell(QStringLiteral("eaMenuItemMPar%1_0").arg(i + 1), sequence[i]);
        }
        // The model takes a case word as the protocol carries it.
        settings.setTemp1Case(modbus ? 0x0700 : 0x07);
        settings.setTemp2Case(modbus ? 0x0700 : 0x07);
        unit.setCell(snsM7310::Temp1CaseNode(), 0x07);
        unit.setCell(snsM7310::Temp2CaseNode(), 0x07);
        unit.setLoggingCo2AndTemp1();
        unit.setAbcEveryTwoDays();
    }

    // The dialog of the case, opened and filled in for its first click.
    std::unique_ptr<QDialog> open(const SecondClickCase& c) {
        reset();
        std::unique_ptr<QDialog> dialog;
        switch (c.kind) {
            case Kind::SensorConfig: {
                auto config = std::make_unique<frmM7310SensorConfig>(unit.sens(), settings);
                auto* first = config->cmbValue(1);
                first->setCurrentIndex(first->findText(QStringLiteral("TEMP 2")));
                config->optTemp(1)->setChecked(true);
                dialog = std::move(config);
                break;
            }
            case Kind::Logger: {
                dialog = std::make_unique<frmM7310Logger>(unit.sens(), settings);
                auto* value1 = control<QComboBox>(*dialog, QStringLiteral("cmbLoggerValue1"));
                value1->setCurrentIndex(value1->findText(QStringLiteral("TEMP 2")));
                auto* minutes = control<QLineEdit>(*dialog, QStringLiteral("txtMinutes"));
                minutes->clear();
                QTest::keyClicks(minutes, QStringLiteral("10"));
                break;
            }
            case Kind::ABC: {
                dialog = std::make_unique<frmM7310ABC>(unit.sens());
                auto* days = control<QLineEdit>(*dialog, QStringLiteral("txtDays"));
                days->clear();
                QTest::keyClicks(days, QStringLiteral("3"));
                break;
            }
        }
        dialog->show();
        return dialog;
    }

    // Runs step on the dialog's thread once the unit has received the n-th
    // frame from now; every reply comes late, so the program is then
    // waiting for the unit's answer.
    void afterFrame(QObject* context, int n, std::function<void()> step) {
        auto received = std::make_shared<std::atomic<int>>(0);
        unit.device().frameLog().clear();
        unit.device().injectFault({emu::FaultKind::LateReply, std::chrono::milliseconds(20)}, 200);
        unit.device().frameLog().setObserver(
            [context, n, received, step](const emu::FrameLogEntry& e) {
                if (e.direction != emu::Direction::Received) return;
                if (++*received == n)
                    QMetaObject::invokeMethod(context, step, Qt::QueuedConnection);
            });
    }

    // Every frame the unit received was answered before the next came, and
    // a select it answered was followed by its request, not by another
    // exchange's select.
    void expectOneExchangeAtATime(const std::string& when) {
        const auto entries = unit.device().frameLog().entries();
        auto is = [](const emu::FrameLogEntry& e, emu::Direction d, const char* note) {
            return e.direction == d && e.note.rfind(note, 0) == 0;
        };
        for (size_t i = 1; i < entries.size(); ++i)
            if ((entries[i].direction == emu::Direction::Received &&
                 entries[i - 1].direction == emu::Direction::Received) ||
                (is(entries[i], emu::Direction::Received, "select") &&
                 is(entries[i - 1], emu::Direction::Sent, "ready"))) {
                ADD_FAILURE() << when << ": a request while another was unanswered\n"
                              << unit.device().frameLog().dump();
                return;
            }
    }

    M7310Unit unit;
    snsM7310 settings;
    ScriptedDialogs dialogs;
    ScopedDialogs scoped{dialogs};
};

TEST_P(frmM7310DialogExchangeTest, AClickDuringTheDialogsExchangeStartsNoOtherInsideIt) {
    for (const SecondClickCase& c : kCases) {
        const std::string when = describe(c);
        SCOPED_TRACE(when);
        std::unique_ptr<QDialog> dialog = open(c);
        dialogs.clear();
        QDialog* d = dialog.get();
        const char* second = c.second;
        // Set once the first click's handler is over: the second must come
        // before, while the unit's reply is still awaited.
        bool firstOver = false;
        bool secondDuringFirst = false;
        afterFrame(d, c.frame, [d, second, &firstOver, &secondDuringFirst] {
            secondDuringFirst = !firstOver;
            if (second)
                QTest::mouseClick(control<QPushButton>(*d, QString::fromLatin1(second)),
                                  Qt::LeftButton);
            else
                d->close();
        });
        QTest::mouseClick(control<QPushButton>(*dialog, QString::fromLatin1(c.first)),
                          Qt::LeftButton);
        firstOver = true;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        unit.device().frameLog().setObserver(nullptr);
        unit.device().clearFaults();

        EXPECT_TRUE(secondDuringFirst) << when;
        expectOneExchangeAtATime(when);
        const QString said = dialogs.prompts().join(QStringLiteral(" | "));
        EXPECT_EQ(said.toStdString(), c.said) << when;
        if (c.cell) {
            EXPECT_EQ(unit.cell(QString::fromLatin1(c.cell)), c.value) << when;
        } else {
            EXPECT_EQ(unit.eepromWord(M7310Unit::kAbcBase + 4), 144) << when;
        }
        // A close asked for during the exchange closes the dialog once it is over.
        EXPECT_EQ(dialog->isVisible(), c.second != nullptr) << when;
    }
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, frmM7310DialogExchangeTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         [](const ::testing::TestParamInfo<emu::Protocol>& info) {
                             return std::string(
                                 info.param == emu::Protocol::Modbus ? "Modbus" : "OwnProtocol");
                         });

}  // namespace
