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
//    the program's own reads. Which layer made an exchange is told by the
//    port its request went out through: each layer has ports of its own.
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
#include <cstdio>
#include <memory>
#include <vector>

#include "DeviceEmulator.h"
#include "FrameLogNotes.h"
#include "ProcessUsage.h"
#include "ProgramPortTables.h"
#include "ScriptedDialogs.h"
#include "platform/ComPortTable.h"
#include "platform/Dialogs.h"
#include "platform/QtComPort.h"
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

// The layers that talk to the unit, each through ports of its own.
enum class Layer { OwnProtocol, DeviceLink };

// Every byte the program sent, in the order it went out, with the layer
// that sent it. The program sends from one thread and the line keeps the
// order, so the unit's frame log, frame by frame, takes these bytes in turn.
std::vector<Layer> g_sentBy;

// The port a layer would open on its own, noting every byte it sends as that
// layer's.
class NotingPort : public ComPort {
public:
    NotingPort(int comNumber, Layer layer)
        : m_port([comNumber] { return ComPortTable::deviceName(comNumber); }), m_layer(layer) {}

    bool PortOpen() const override { return m_port.PortOpen(); }
    void setPortOpen(bool open) override { m_port.setPortOpen(open); }
    QString Settings() const override { return m_port.Settings(); }
    void setSettings(const QString& settings) override { m_port.setSettings(settings); }
    void Output(const QByteArray& bytes) override {
        g_sentBy.insert(g_sentBy.end(), static_cast<size_t>(bytes.size()), m_layer);
        m_port.Output(bytes);
    }
    int InBufferCount() override { return m_port.InBufferCount(); }
    QByteArray Input() override { return m_port.Input(); }
    bool RTSEnable() const override { return m_port.RTSEnable(); }
    void setRTSEnable(bool enable) override { m_port.setRTSEnable(enable); }
    bool DTREnable() const override { return m_port.DTREnable(); }
    void setDTREnable(bool enable) override { m_port.setDTREnable(enable); }
    bool waitForInput(int msecs) override { return m_port.waitForInput(msecs); }
    int waitForCount(int count, int msecs) override { return m_port.waitForCount(count, msecs); }
    void releaseDevice() override { m_port.releaseDevice(); }

private:
    QtComPort m_port;
    Layer m_layer;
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
    const emu::ProgramPortTables tables = emu::programPortTables();
    tables.ownProtocol->install(1, std::make_unique<NotingPort>(1, Layer::OwnProtocol));
    for (ComPortTable* link : {tables.deviceLink, tables.olderDeviceLink})
        link->install(1, std::make_unique<NotingPort>(1, Layer::DeviceLink));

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
    g_sentBy.clear();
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
    // ready byte and the request; the program's own reads 5 ms and 8 ms. An
    // exchange is the layer's that sent its request.
    size_t lineBytes = 0;
    size_t received = 0;
    int linkExchanges = 0;
    int ownExchanges = 0;
    for (const auto& entry : device.frameLog().entries()) {
        lineBytes += entry.bytes.size();
        if (entry.direction != emu::Direction::Received) continue;
        if (received >= g_sentBy.size()) {
            std::fprintf(stderr, "bench_program: the unit took more than the program sent\n");
            return 1;
        }
        const Layer layer = g_sentBy[received];
        received += entry.bytes.size();
        if (emu::isRequest(entry)) ++(layer == Layer::DeviceLink ? linkExchanges : ownExchanges);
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
