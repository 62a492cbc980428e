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

#include <time.h>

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

struct Result {
    double wall = 0;
    double libraryCpu = 0;
    double processCpu = 0;
    double floor = 0;
    int exchanges = 0;
    bool exact = false;
};

// The least time of one own-protocol exchange: pauses and line time.
double voBusExchange(int requestBytes, int replyBytes, bool pauseBefore, double charSeconds) {
    return (pauseBefore ? 0.020 : 0.0) + 0.030 + (1 + 1 + requestBytes + replyBytes) * charSeconds;
}

Result run(emu::Protocol protocol) {
    constexpr int kSize = 8192;
    auto profile = emu::DeviceProfile::ofPlatform(8);
    profile.protocol = protocol;
    emu::DeviceEmulator device(profile);
    std::mt19937 random(1);
    std::vector<uint8_t> data(kSize);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    data[static_cast<size_t>(emu::eepromSizeCodeAddress(kSize))] = *emu::eepromSizeCode(kSize);
    device.setEeprom(0, data);
    device.setPacing(true);

    const QString path = QString::fromStdString(device.devicePath());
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

    r.exact = true;
    for (int a = 0; a < kSize; ++a) {
        if (image->Value(a, 1, memlink::voEEPROM) != data[static_cast<size_t>(a)]) r.exact = false;
    }

    // The floor from the requests the device saw, whatever their number.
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
    memlink::frmCom().install(1, nullptr);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<emu::Protocol> protocols;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]).toLower();
        if (a == "vobus") protocols.push_back(emu::Protocol::VoBus);
        if (a == "modbus") protocols.push_back(emu::Protocol::Modbus);
    }
    if (protocols.empty()) protocols = {emu::Protocol::VoBus, emu::Protocol::Modbus};
    int status = 0;
    for (emu::Protocol p : protocols) {
        const char* name = p == emu::Protocol::VoBus ? "VoBus" : "Modbus";
        try {
            const Result r = run(p);
            const double ratio = r.wall / r.floor;
            const double cpuShare = r.libraryCpu / r.wall;
            std::printf(
                "%s: 8 KiB EEPROM read, %d exchanges, byte-exact %s\n"
                "  wall %.3f s, floor %.3f s, ratio %.4f (goal <= 1.10)\n"
                "  library thread CPU %.3f s = %.2f %% of wall (goal < 5 %%), process CPU %.3f s\n",
                name, r.exchanges, r.exact ? "yes" : "NO", r.wall, r.floor, ratio, r.libraryCpu,
                100.0 * cpuShare, r.processCpu);
            if (!r.exact || ratio > 1.10 || cpuShare >= 0.05) status = 1;
        } catch (const VbError& e) {
            std::printf("%s: %s\n", name, e.what());
            status = 1;
        }
    }
    return status;
}
