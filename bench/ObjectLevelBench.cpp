// Figures of the object map: how long building the largest object tree takes
// (platform 8, online, Modbus, both space groups) from a filled memory image,
// and what a key lookup costs for the first and the last node of that tree.
//
//   bench_objectlevel [build runs] [lookups]

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

using namespace memlink;
using Steady = std::chrono::steady_clock;

namespace {

// A platform-8 device with an 8-KiB EEPROM, tables at 0x0300, a space
// temperature sensor and an RH probe; every other byte erased.
std::shared_ptr<clsAdressLevel> filledImage() {
    constexpr int size = 8192;
    std::vector<uint8_t> e(size, 0xFF);
    e[size - 23] = 3;     // size code: 8 KiB
    e[size - 22] = 0xF0;  // space temperature sensor 0
    e[size - 20] = 31;    // RH probe
    e[size - 14] = 0x03;  // Ba_TABLE 0x0300
    e[size - 13] = 0x00;
    for (int ch = 0; ch < 16; ++ch) e[size - 232 + ch] = 4 << 2;  // ppm
    auto image = std::make_shared<clsAdressLevel>();
    image->setPart(false, 0xA0);
    // The size code as the link asks for it, before any address is folded.
    image->setValue(0xFFE9, 1, voEEPROM, false, 0, voLSByteAtHighAdress, 3);
    for (int a = 0; a < size; ++a) {
        image->setValue(a, 1, voEEPROM, false, 0, voLSByteAtHighAdress, e[static_cast<size_t>(a)]);
    }
    return image;
}

QString lastKey(const voObjectNodes& nodes) {
    const auto last = nodes.Item(nodes.Count());
    return last->Nodes()->Count() ? lastKey(*last->Nodes()) : last->Key();
}

int countNodes(const voObjectNodes& nodes) {
    int n = 0;
    for (const auto& node : nodes) n += 1 + countNodes(*node->Nodes());
    return n;
}

double nanosecondsPerLookup(clsObjectLevel& level, const QString& key, int lookups) {
    const auto start = Steady::now();
    for (int i = 0; i < lookups; ++i) {
        if (!level.GetNode(key)) std::abort();
    }
    return std::chrono::duration<double, std::nano>(Steady::now() - start).count() / lookups;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    const int lookups = argc > 2 ? std::atoi(argv[2]) : 1000000;

    // The register map is built offline from the image, so that nothing is
    // asked of a device; the object tree then sees an online Modbus link.
    qputenv("VENTORA_COM1", "/nonexistent/bench");
    gComPort = 1;
    gAdressLevel = filledImage();
    gArrayLevel = std::make_shared<clsArrayLevel>();
    gArrayLevel->Generate();
    gOnLine = true;
    gProtokoll = voMB;

    clsObjectLevel level;
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        level.Clear();
        const auto start = Steady::now();
        level.Nodes();
        times.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    }
    std::sort(times.begin(), times.end());

    const auto root = level.Nodes();
    const QString first = root->Item(1)->Key();
    const QString last = lastKey(*root);
    level.GetNode(first);  // the index is made on the first lookup after a build
    const double firstNs = nanosecondsPerLookup(level, first, lookups);
    const double lastNs = nanosecondsPerLookup(level, last, lookups);

    std::printf("platform 8, online, Modbus, space groups\n");
    std::printf("  nodes %d, build median %.2f ms (min %.2f, %d runs)\n", countNodes(*root),
                times[times.size() / 2], times.front(), runs);
    std::printf("  GetNode %s: %.0f ns; %s: %.0f ns; last/first %.2f\n", qPrintable(first), firstNs,
                qPrintable(last), lastNs, lastNs / firstNs);
    gArrayLevel.reset();
    gAdressLevel.reset();
    return 0;
}
