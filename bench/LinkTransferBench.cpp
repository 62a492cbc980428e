// Reads the whole 8 KiB EEPROM of an emulated device over a pseudo-terminal,
// the device holding every byte for its character time at 9600 baud, and
// compares the time taken with the least the protocol allows.
//
//   bench_link_transfer [vobus|modbus ...]
//
// Own protocol, per read block of n data bytes: the 20 ms pause before the
// pass, the select byte, the ready byte, the 30 ms pause, the 4-byte request
// and the n + 2 reply bytes: 0.050 s + (8 + n) * 10 / 9600 s (8N1). The floor
// is that sum over every exchange of the read, the part-byte and size-code
// reads included.
//
// The emulated device runs in a child process, as a real one is outside the
// PC: the CPU time reported is that of the whole process holding the library
// (every thread of it), and the device's own is printed apart.

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceIdentity.h"
#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdress.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"
#include "platform/QtComPort.h"

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

constexpr int kSize = 8192;

std::vector<uint8_t> eepromContents() {
    std::mt19937 random(1);
    std::vector<uint8_t> data(kSize);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    data[static_cast<size_t>(emu::eepromSizeCodeAddress(kSize))] = *emu::eepromSizeCode(kSize);
    return data;
}

// What the device reports when the read is over.
struct DeviceReport {
    double floor = 0;
    int exchanges = 0;
    double cpu = 0;
};

// The least time of one own-protocol exchange: pauses and line time.
double voBusExchange(int requestBytes, int replyBytes, bool pauseBefore, double charSeconds) {
    return (pauseBefore ? 0.020 : 0.0) + 0.030 + (1 + 1 + requestBytes + replyBytes) * charSeconds;
}

// The floor from the requests the device saw, whatever their number.
DeviceReport floorOf(const emu::DeviceEmulator& device, emu::Protocol protocol) {
    DeviceReport r;
    for (const auto& e : device.frameLog().entries()) {
        if (e.direction != emu::Direction::Received) continue;
        if (protocol == emu::Protocol::VoBus) {
            if (e.note.rfind("read", 0) != 0) continue;
            const int n = e.bytes[0] & 0x07;
            r.floor += voBusExchange(static_cast<int>(e.bytes.size()), n + 2, true, 10.0 / 9600.0);
        } else {
            if (e.bytes.size() != 7 && e.bytes.size() != 8) continue;
            const int n = e.bytes.size() == 7 ? e.bytes[4] : 2 * e.bytes[5];
            r.floor += (static_cast<double>(e.bytes.size()) + n + 5) * 11.0 / 9600.0;
        }
        ++r.exchanges;
    }
    return r;
}

// The emulated device in a process of its own.
class DeviceProcess {
public:
    explicit DeviceProcess(emu::Protocol protocol) : m_protocol(protocol) {
        int toDevice[2];
        int fromDevice[2];
        if (::pipe(toDevice) != 0 || ::pipe(fromDevice) != 0) std::abort();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toDevice[1]);
            ::close(fromDevice[0]);
            serve(toDevice[0], fromDevice[1]);
            ::_exit(0);
        }
        ::close(toDevice[0]);
        ::close(fromDevice[1]);
        m_toDevice = toDevice[1];
        m_fromDevice = fromDevice[0];
        char path[512] = {};
        size_t length = 0;
        if (!readAll(m_fromDevice, &length, sizeof length) || length >= sizeof path ||
            !readAll(m_fromDevice, path, length)) {
            std::abort();
        }
        m_path = QString::fromLocal8Bit(path, static_cast<qsizetype>(length));
    }

    QString path() const { return m_path; }

    // Ends the device and takes its report.
    DeviceReport finish() {
        const char done = 1;
        if (::write(m_toDevice, &done, 1) != 1) std::abort();
        DeviceReport report;
        if (!readAll(m_fromDevice, &report, sizeof report)) std::abort();
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_toDevice);
        ::close(m_fromDevice);
        return report;
    }

private:
    static bool readAll(int fd, void* data, size_t size) {
        auto* p = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t n = ::read(fd, p, size);
            if (n <= 0) return false;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    void serve(int commands, int reports) {
        auto profile = emu::DeviceProfile::ofPlatform(8);
        profile.protocol = m_protocol;
        emu::DeviceEmulator device(profile);
        device.setEeprom(0, eepromContents());
        device.setPacing(true);
        const std::string path = device.devicePath();
        const size_t length = path.size();
        if (::write(reports, &length, sizeof length) != sizeof length ||
            ::write(reports, path.data(), length) != static_cast<ssize_t>(length)) {
            return;
        }
        char done = 0;
        if (!readAll(commands, &done, 1)) return;
        DeviceReport report = floorOf(device, m_protocol);
        report.cpu = processCpuSeconds();
        if (::write(reports, &report, sizeof report) != sizeof report) return;
    }

    emu::Protocol m_protocol;
    pid_t m_pid = -1;
    int m_toDevice = -1;
    int m_fromDevice = -1;
    QString m_path;
};

struct Result {
    double wall = 0;
    double libraryCpu = 0;
    double processCpu = 0;
    DeviceReport device;
    bool exact = false;
};

Result run(emu::Protocol protocol, DeviceProcess& device) {
    const QString path = device.path();
    memlink::frmCom().install(1, std::make_unique<QtComPort>([path] { return path; }));
    memlink::ISensMem sensor;
    sensor.setProtokoll(protocol == emu::Protocol::Modbus ? memlink::voMB : memlink::voVO);
    sensor.Connect(1, -1);
    auto image = sensor.AdressLevel();

    Result r;
    QElapsedTimer wall;
    const double cpu0 = threadCpuSeconds();
    const double proc0 = processCpuSeconds();
    wall.start();
    int32_t start = 0;
    int32_t count = 0;
    image->ReadFromSensor(start, count, memlink::voEEPROM, memlink::voAutoReadFromSensor);
    r.wall = wall.nsecsElapsed() / 1e9;
    r.libraryCpu = threadCpuSeconds() - cpu0;
    r.processCpu = processCpuSeconds() - proc0;

    const std::vector<uint8_t> data = eepromContents();
    r.exact = true;
    for (int a = 0; a < kSize; ++a) {
        if (image->Value(a, 1, memlink::voEEPROM) != data[static_cast<size_t>(a)]) r.exact = false;
    }
    memlink::frmCom().install(1, nullptr);
    r.device = device.finish();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<emu::Protocol> protocols;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "vobus") protocols.push_back(emu::Protocol::VoBus);
        if (a == "modbus") protocols.push_back(emu::Protocol::Modbus);
    }
    if (protocols.empty()) protocols = {emu::Protocol::VoBus, emu::Protocol::Modbus};
    // The devices start before anything else of this process does, so that
    // each child is forked from a single thread.
    std::vector<std::unique_ptr<DeviceProcess>> devices;
    for (emu::Protocol p : protocols) devices.push_back(std::make_unique<DeviceProcess>(p));
    QCoreApplication app(argc, argv);
    int status = 0;
    for (size_t i = 0; i < protocols.size(); ++i) {
        const emu::Protocol p = protocols[i];
        const char* name = p == emu::Protocol::VoBus ? "VoBus" : "Modbus";
        try {
            const Result r = run(p, *devices[i]);
            const double ratio = r.wall / r.device.floor;
            // Every thread of the process that holds the library counts.
            const double cpuShare = r.processCpu / r.wall;
            std::printf(
                "%s: 8 KiB EEPROM read, %d exchanges, byte-exact %s\n"
                "  wall %.3f s, floor %.3f s, ratio %.4f (goal <= 1.05)\n"
                "  process CPU %.3f s = %.2f %% of wall (goal < 2 %%), library thread CPU %.3f s\n"
                "  the emulated device's own process CPU %.3f s\n",
                name, r.device.exchanges, r.exact ? "yes" : "NO", r.wall, r.device.floor, ratio,
                r.processCpu, 100.0 * cpuShare, r.libraryCpu, r.device.cpu);
            if (!r.exact || ratio > 1.05 || cpuShare >= 0.02) status = 1;
        } catch (const VbError& e) {
            std::printf("%s: %s\n", name, e.what());
            status = 1;
        }
    }
    return status;
}
