// The program as a technician runs it, against a platform-61 monitor on the
// paced emulator (every byte held for its character time at 9600 baud):
//
//   bench_program [idle seconds, default 30]
//
// 1. Start to window: from the click on "Start Tuvo" to the device window on
//    screen, against the floor of the line: the 2-second listen for another
//    master, every byte of the identification reads at 10 bits per byte, and
//    the pauses of every exchange: 20 ms before the select and 30 ms between
//    the ready byte and the request for the device link, 5 ms and 8 ms for
//    the program's own reads.
// 2. Idle: the window open and polling its CO2 reading every 2 seconds, the
//    CPU the program's thread uses over the idle period, as a share of one core.

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <optional>
#include <memory>

#include "DeviceEmulator.h"
#include "ProcessUsage.h"
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A window that polls as the older windows do: the CO2 channel's two RAM
// bytes every 2 seconds.
class BenchWindow : public SensorWindow {
public:
    bool FormUpdateInit() override { return true; }
    bool FormUpdate() override { return true; }
    void SimMode(bool) override {}
    bool FormRead() override { return true; }
    void RunActionMethod(int) override {}
    bool Poll() override {
        ++polls;
        return ReadSensorBlock(0, 12 + 2 * 5, 2, false, false, 100, true);
    }
    int polls = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;

    QTemporaryDir folder;
    qputenv("VENTORA_PROGRAM_DIR", folder.path().toLocal8Bit());
    qputenv("VENTORA_DATA_DIR", folder.path().toLocal8Bit());
    UserSettings::setStorageFolder(folder.path());
    ScriptedDialogs dialogs;
    Dialogs::setCurrent(&dialogs);

    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(0xD6);
    profile.eepromSize = 512;
    emu::DeviceEmulator device(profile);
    device.setEeprom(173, {1});
    device.setEeprom(165, {1});
    device.setEeprom(90, {0});
    device.setPacing(true);
    qputenv("VENTORA_COM1", QByteArray::fromStdString(device.devicePath()));

    WindowTable windows;
    BenchWindow* window = nullptr;
    windows.registerWindow(QStringLiteral("frm61"), [&window] {
        auto w = std::make_unique<BenchWindow>();
        window = w.get();
        return w;
    });
    TuvoMain program(windows);
    program.Main();
    program.startDialog().optStartMode(0)->click();
    program.startDialog().optComProt(0)->click();

    device.frameLog().clear();
    QElapsedTimer start;
    start.start();
    program.startDialog().btnStartTuvo()->click();
    const double startSeconds = start.nsecsElapsed() / 1e9;
    if (!window || !window->isVisible()) {
        std::fprintf(stderr, "bench_program: no window: %s\n",
                     qPrintable(dialogs.prompts().join(QLatin1Char('|'))));
        return 1;
    }
    // The device link pauses 20 ms before the select and 30 ms between the
    // ready byte and the request; the program's own reads 5 ms and 8 ms.
    // Which of the two sent a request shows in its pause after the ready
    // byte, which the paced line leaves at least as long as it was.
    size_t lineBytes = 0;
    int linkExchanges = 0;
    int ownExchanges = 0;
    std::optional<std::chrono::steady_clock::time_point> readyAt;
    for (const auto& entry : device.frameLog().entries()) {
        lineBytes += entry.bytes.size();
        if (entry.direction == emu::Direction::Sent) {
            readyAt = entry.at;
            continue;
        }
        bool request = false;
        for (const char* kind : {"read", "write", "command"}) request |= entry.note.rfind(kind, 0) == 0;
        if (!request || !readyAt) continue;
        const double gap = std::chrono::duration<double>(entry.at - *readyAt).count() -
                           static_cast<double>(entry.bytes.size()) * 10.0 / 9600.0;
        ++(gap >= 0.030 ? linkExchanges : ownExchanges);
        readyAt.reset();
    }
    const int exchanges = linkExchanges + ownExchanges;
    const double pauseSeconds = linkExchanges * (0.020 + 0.030) + ownExchanges * (0.005 + 0.008);
    const double floorSeconds = program.listenSeconds + lineBytes * 10.0 / 9600.0 + pauseSeconds;

    const double thread0 = threadCpuSeconds();
    const double process0 = emu::processCpuSeconds();
    QElapsedTimer idle;
    idle.start();
    // A loop of its own: the end may come while a poll waits on the line.
    QEventLoop idleLoop;
    QTimer::singleShot(idleSeconds * 1000, &idleLoop, &QEventLoop::quit);
    idleLoop.exec();
    const double idleWall = idle.nsecsElapsed() / 1e9;
    const double threadShare = (threadCpuSeconds() - thread0) / idleWall;
    const double processShare = (emu::processCpuSeconds() - process0) / idleWall;

    std::printf(
        "start to window:  %.3f s (floor %.3f s: 2 s listen + %zu bytes + the pauses of %d "
        "exchanges, %d of the device link's, %.3f s), ratio %.2f\n",
        startSeconds, floorSeconds, lineBytes, exchanges, linkExchanges, pauseSeconds,
        startSeconds / floorSeconds);
    std::printf(
        "idle over %.1f s: program thread %.3f %% of a core, whole process %.3f %% "
        "(emulator included), %d polls\n",
        idleWall, threadShare * 100.0, processShare * 100.0, window->polls);
    Dialogs::setCurrent(nullptr);
    return 0;
}
