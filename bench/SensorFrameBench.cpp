// An older sensor window at rest, as a technician leaves it open, against a
// platform-61 monitor on the paced emulator (every byte held for its
// character time at 9600 baud):
//
//   bench_sensor_frame [seconds per mode, default 30]
//
// 1. Connected: the window polls its measurements every 2 seconds.
// 2. Simulated: the window's simulation runs on its timer.
// For each, the CPU the program's thread used over the period, as a share of
// one core (goal: under 1 %).
#include <time.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "DeviceEmulator.h"
#include "FrameTestWindow.h"
#include "ProcessUsage.h"
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/sensors/frame/WindowPolicies.h"

using namespace ventora;

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Share {
    double wall;
    double thread;
    double process;
};

Share idleFor(int seconds) {
    const double thread0 = threadCpuSeconds();
    const double process0 = emu::processCpuSeconds();
    QElapsedTimer idle;
    idle.start();
    // A loop of its own: the end may come while a poll waits on the line.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = idle.nsecsElapsed() / 1e9;
    return {wall, (threadCpuSeconds() - thread0) / wall,
            (emu::processCpuSeconds() - process0) / wall};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    QTemporaryDir folder;
    qputenv("VENTORA_PROGRAM_DIR", folder.path().toLocal8Bit());
    qputenv("VENTORA_DATA_DIR", folder.path().toLocal8Bit());
    UserSettings::setStorageFolder(folder.path());
    ScriptedDialogs dialogs;
    Dialogs::setCurrent(&dialogs);

    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(0xD6);
    profile.eepromSize = 512;
    emu::DeviceEmulator device(profile);
    device.setPacing(true);
    device.setRam(20, {0x00, 0xD7});
    qputenv("VENTORA_COM1", QByteArray::fromStdString(device.devicePath()));
    ResetProgramState();
    ClearImages(30);
    frmCom::setCommPort(1);
    RAMImage[65] = 0xD6;
    RAMValid[65] = true;

    FrameTestWindow window(sensors::frm61Policy());
    CommandLoop loop([] {});
    window.ApplyStartMode(false, false);
    window.show();
    loop.attach(&window);

    const int polls0 = window.formUpdateMs;
    const Share connected = idleFor(seconds);
    const int polls = window.formUpdateMs - polls0;
    if (!dialogs.prompts().isEmpty()) {
        std::fprintf(stderr, "bench_sensor_frame: %s\n",
                     qPrintable(dialogs.prompts().join(QLatin1Char('|'))));
        return 1;
    }

    window.cbxSimulated()->setChecked(true);
    const int steps0 = window.simulations;
    const Share simulated = idleFor(seconds);
    const int steps = window.simulations - steps0;

    std::printf(
        "connected over %.1f s: program thread %.3f %% of a core, whole process %.3f %% "
        "(emulator included), %d polls\n",
        connected.wall, connected.thread * 100.0, connected.process * 100.0, polls);
    std::printf(
        "simulated over %.1f s: program thread %.3f %% of a core, whole process %.3f %%, "
        "%d simulation steps\n",
        simulated.wall, simulated.thread * 100.0, simulated.process * 100.0, steps);
    loop.detach();
    Dialogs::setCurrent(nullptr);
    return 0;
}
