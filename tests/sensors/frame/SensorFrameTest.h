#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "EngineTestSupport.h"
#include "FrameTestWindow.h"
#include "QtPrinting.h"
#include "platform/UserSettings.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/widgets/frmMsg.h"
#include "ventora/sensors/frame/WindowPolicies.h"

// The test window with the program's command loop around it, offscreen,
// and an emulated device behind COM 1: on a pseudo-terminal with the
// protocol's pauses skipped (WindowTest<emu::PseudoTerminal>), or in process
// on virtual time for retry sequences (WindowTest<emu::VirtualTime>). The
// loop's poll timer is left to the tests: they call tick() where the 2-second
// timer would fire.
template <class Mode>
class WindowTest : public DeviceTest<Mode> {
protected:
    void SetUp() override {
        DeviceTest<Mode>::SetUp();
        ventora::AppPath =
            QDir(this->m_folder.path()).filePath(QStringLiteral("program")) + QLatin1Char('/');
        QDir().mkpath(ventora::AppPath);
    }
    void TearDown() override {
        if (loop) loop->detach();
        loop.reset();
        window.reset();
        DeviceTest<Mode>::TearDown();
    }

    // A device of the kind on the line; station >= 0 puts it on a network
    // as that station, answering nothing else.
    auto& plug(const FrameDevice& kind, int station = -1) {
        emu::DeviceProfile profile = profileOf(kind);
        profile.busAddress = station;
        if (station >= 0) profile.answersPointToPoint = false;
        this->m_line.reset();
        if constexpr (std::is_same_v<Mode, emu::PseudoTerminal>)
            this->m_line = std::make_unique<emu::DeviceOnCom<Mode>>(
                ventora::frmCom::ports(), profile, 1, emu::LineClock::Pauses::Skipped);
        else
            this->m_line =
                std::make_unique<emu::DeviceOnCom<Mode>>(ventora::frmCom::ports(), profile);
        return this->m_line->device();
    }

    // A window with the policy, shown connected and served by a command loop
    // whose closing sequence only counts and hides.
    FrameTestWindow& open(ventora::sensors::ActionPolicy policy = ventora::sensors::frm61Policy()) {
        window = std::make_unique<FrameTestWindow>(std::move(policy));
        loop = std::make_unique<ventora::CommandLoop>([this] {
            ++closes;
            loop->detach();
            window->hide();
        });
        window->ApplyStartMode(false, false);
        window->show();
        loop->attach(window.get());
        // The start's SimMode(False) leaves "Avbryt": the first poll is skipped.
        tick();
        return *window;
    }
    // The policy without poll addresses: the 2-second timer cannot put its
    // reads between the frames an action test looks at.
    static ventora::sensors::ActionPolicy quiet(ventora::sensors::ActionPolicy policy) {
        for (auto& rows : policy.devices) rows.poll.clear();
        return policy;
    }

    // Posts a code as a menu would and lets the loop run it to its end.
    void post(int code) {
        window->PostAction(code);
        settle();
    }
    // Runs events until the loop is idle; the bound only guards against a hang.
    void settle() {
        QElapsedTimer bound;
        bound.start();
        do {
            QCoreApplication::processEvents();
        } while ((loop->actionRunning() || ventora::ActionCode != 0) && bound.elapsed() < 60000);
    }
    // Clicks a menu item by name and lets the loop run what it posted.
    void click(const char* item) {
        auto* action = window->template findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        settle();
    }
    // Makes the window the active one, so that focus changes reach its boxes.
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The loop's timer firing: one poll or one simulation step.
    void tick() { loop->tick(); }
    // The message boxes shown, in order (the other questions left out).
    QStringList messages() const { return this->m_dialogs.messages(); }

    std::unique_ptr<FrameTestWindow> window;
    std::unique_ptr<ventora::CommandLoop> loop;
    int closes = 0;
};

// A word as the devices keep it, high byte first.
inline std::vector<uint8_t> wordBytes(int value) {
    return {static_cast<uint8_t>((value >> 8) & 0xFF), static_cast<uint8_t>(value & 0xFF)};
}

using SensorFrameTest = WindowTest<emu::PseudoTerminal>;
using SensorFrameVirtualTest = WindowTest<emu::VirtualTime>;
