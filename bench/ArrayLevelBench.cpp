// Figures of the register map: how long building the largest map takes from
// a filled memory image, and what a key lookup costs for the first and the
// last key of that map.
//
//   bench_arraylevel [build runs] [lookups] [device 1..3, all when omitted]

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/arraylevel/voArrayNodes.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"

using namespace memlink;
using Steady = std::chrono::steady_clock;

namespace {

// One benchmarked device: what is the label printed for it, and sizeCode sets the EEPROM size as
// 1024 << sizeCode, so 3 gives 8192 bytes and 5 gives 32768.
struct Device {
    const char* what;
    int sizeCode;
    int loggerEntries;  // per logger, four loggers
};

// A platform-8 device with every block, its loggers back to back from the
// bottom of the EEPROM.
std::shared_ptr<clsAdressLevel> filledImage(const Device& d) {
    auto image = std::make_shared<clsAdressLevel>();
    const int size = 1024 << d.sizeCode;
    std::vector<uint8_t> e(static_cast<size_t>(size), 0xFF);
    // Writes v high byte first, and a negative address counts back from the top through the
    // modulo, so with size 8192 word(-16, ...) fills bytes 8176 and 8177.
    auto word = [&](int adr, int v) {
        e[static_cast<size_t>((adr + size) % size)] = static_cast<uint8_t>(v >> 8);
        e[static_cast<size_t>((adr + size + 1) % size)] = static_cast<uint8_t>(v & 0xFF);
    };
    // The size code sits 23 bytes below the top, at 8169 for an 8 KiB image.
    e[static_cast<size_t>(size - 23)] = static_cast<uint8_t>(d.sizeCode);
    // For 8 KiB this is 6144; the four logger records start here.
    const int twa = size - 2048;
    word(-16, 4096 % size);
    word(-14, 0x300);
    word(-12, 0x400);
    word(-10, 0x500);
    word(-8, 0x600);
    word(-6, twa);
    e[0x401] = 2;
    // Each logger gets an 8-byte record: its entry count, then at +4 a start address 2 * entries *
    // n, wrapped into the EEPROM. With 500 entries the starts are 0, 1000, 2000 and 3000, so the
    // loggers lie back to back.
    for (int n = 0; n < 4; ++n) {
        word(twa + 8 * n, d.loggerEntries);
        word(twa + 8 * n + 4, (2 * d.loggerEntries * n) % size);
    }
    image->setPart(false, 0xA0);
    // The size code is also set at 65513, which is outside the 0..size-1 range filled by the loop
    // below.
    image->setValue(65513, 1, voEEPROM, false, 0, voLSByteAtHighAdress, d.sizeCode);
    for (int a = 0; a < size; ++a) {
        image->setValue(a, 1, voEEPROM, false, 0, voLSByteAtHighAdress, e[static_cast<size_t>(a)]);
    }
    return image;
}

// Sorts its copy and takes the upper middle for an even count: 30 runs pick index 15.
double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Item is 1-based, so Item(Count()) is the last node; the search descends through last children to
// the deepest last leaf.
QString lastKey(const voArrayNodes& nodes) {
    const auto& last = nodes.Item(nodes.Count());
    return last->hasChildren() ? lastKey(*last->Nodes()) : last->Key();
}

// Counts the nodes at every depth, each node once, together with all of its descendants.
int countNodes(const voArrayNodes& nodes) {
    int n = 0;
    for (const auto& node : nodes) n += 1 + (node->hasChildren() ? countNodes(*node->Nodes()) : 0);
    return n;
}

// The node GetNode returns is discarded, so the rate is the number of lookups divided by the
// elapsed steady-clock seconds.
double lookupsPerSecond(clsArrayLevel& level, const QString& key, int lookups) {
    const auto start = Steady::now();
    for (int i = 0; i < lookups; ++i) level.GetNode(key);
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    return lookups / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The arguments go through atoi, so an argument that is not a number reads as 0.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    const int lookups = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int only = argc > 3 ? std::atoi(argv[3]) : 0;

    qputenv("VENTORA_COM1", "/nonexistent/bench");
    gComPort = 1;
    gOnLine = true;
    gProtokoll = voMB;

    const Device devices[] = {
        {"8 KiB EEPROM, 4 loggers x 500 entries", 3, 500},
        {"32 KiB EEPROM, 4 loggers x 4096 entries", 5, 4096},
        {"32 KiB EEPROM, 4 loggers x 16384 entries (largest the map allows)", 5, 16384},
    };
    int index = 0;
    for (const Device& d : devices) {
        // Devices are numbered from 1, and only = 0 runs all three.
        if (only != 0 && ++index != only) continue;
        gAdressLevel = filledImage(d);
        auto level = std::make_shared<clsArrayLevel>();
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            // Clearing before each Generate makes every run build the map from empty, so each time
            // measures one whole build.
            level->Clear();
            const auto start = Steady::now();
            level->Generate();
            times.push_back(
                std::chrono::duration<double, std::milli>(Steady::now() - start).count());
        }
        const auto top = level->Nodes();
        // The first top-level key and the deepest last key are the two ends of the map.
        const QString first = top->Item(1)->Key();
        const QString last = lastKey(*top);
        const double firstRate = lookupsPerSecond(*level, first, lookups);
        const double lastRate = lookupsPerSecond(*level, last, lookups);
        std::printf("%s\n", d.what);
        std::printf("  nodes %d, build median %.2f ms (min %.2f, %d runs)\n", countNodes(*top),
                    medianMs(times), *std::min_element(times.begin(), times.end()), runs);
        std::printf("  GetNode %s: %.0f lookups/s; %s: %.0f lookups/s; last/first time %.2f\n",
                    qPrintable(first), firstRate, qPrintable(last), lastRate, firstRate / lastRate);
    }
    gAdressLevel.reset();
    return 0;
}
