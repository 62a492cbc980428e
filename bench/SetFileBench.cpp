// Saving and loading settings files of a 32-KB EEPROM image (values, masks,
// file locks and file warnings) with a client listening to Progress, as the
// program's wait window does; the real clock, so every byte loop lets the
// event loop run. Prints milliseconds per operation (median of the runs).
//
// A 32-KB image's values and masks do not fit one file (65535 bytes after
// the header), so it goes out as four files, one per kind of pack; a 16-KB
// image shows the four packs in one file.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "setstore/ISetFile.h"
#include "setstore/format/SetFileReader.h"
#include "setstore/format/SetFileWriter.h"

using memlink::ISensMem;
using memlink::voEEPROM;
using memlink::voLSByteAtHighAdress;
using memlink::voRAM;
using namespace setstore;

namespace {

constexpr int kRuns = 5;
constexpr uint8_t kPart8 = 160;

// An image that needs no device: every EEPROM byte, a mask on each, the part
// byte and the size code.
std::unique_ptr<ISensMem> image(int size) {
    auto sensor = std::make_unique<ISensMem>();
    const auto level = sensor->AdressLevel();
    level->setValue(65, 1, voRAM, false, 0, voLSByteAtHighAdress, kPart8);
    int code = 0;
    while ((1024 << code) < size) ++code;
    level->setValue(0xFFE9, 1, voEEPROM, false, 0, voLSByteAtHighAdress, code);
    for (int a = 0; a < size; ++a) {
        if (a == ((size - 1) & 0xFFE9)) continue;
        const int value = a == ((size - 1) & 0xFFE3) ? kPart8 : (a * 13 + 5) & 0xFF;
        level->setValue(a, 1, voEEPROM, false, 0, voLSByteAtHighAdress, value);
        level->setMask(a, voEEPROM, static_cast<uint8_t>(a % 3 == 0 ? 0xFF : 0x0F));
    }
    return sensor;
}

double medianMs(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

struct Setup {
    ISetFile file;
    long progressEvents = 0;
    Setup(ISensMem* sensor, const QString& name) {
        QObject::connect(&file, &ISetFile::Progress, [this](int) { ++progressEvents; });
        file.setSensor(sensor);
        file.setFileName(name);
        for (int i = 0; i < 8; ++i) file.SetFileLocks()->Add(0, 0xFFE3 - i, 0);
        for (int i = 0; i < 8; ++i) file.SetFileWarnings()->Add(1, 0xFFE3 - i, 0);
    }
};

void report(const char* what, double ms, long events) {
    std::printf("%-58s %9.1f ms  %8ld progress events\n", what, ms, events / kRuns);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const auto name = [&](const char* file) { return dir.filePath(QString::fromLatin1(file)); };

    const auto big = image(32768);
    {
        Setup s(big.get(), name("refused.set"));
        double ms = medianMs([&] {
            try {
                s.file.SaveFile(voSaveWithMaskLockWarn);
            } catch (const VbError&) {
            }
        });
        report("32 KB: values+masks+locks+warnings refused (1305)", ms, s.progressEvents);
    }
    const struct {
        const char* file;
        voSaveFileOptions save;
        voLoadFileOptions load;
        const char* what;
    } parts[] = {
        {"values.set", voSaveWithoutMask, voLoadAll, "values (pack 11)"},
        {"masks.set", voSaveMask, voLoadAddMask, "masks (pack 12)"},
        {"locks.set", voSaveFileLock, voLoadFileLock, "locks (pack 13)"},
        {"warnings.set", voSaveFileWarning, voLoadFileWarning, "warnings (pack 14)"},
    };
    double saveTotal = 0;
    double loadTotal = 0;
    for (const auto& part : parts) {
        Setup s(big.get(), name(part.file));
        const double save = medianMs([&] { s.file.SaveFile(part.save); });
        report((std::string("32 KB: save ") + part.what).c_str(), save, s.progressEvents);
        saveTotal += save;
    }
    const auto target = image(32768);
    for (const auto& part : parts) {
        Setup s(target.get(), name(part.file));
        const double load = medianMs([&] {
            s.file.SetFileLocks()->ClearAll();
            s.file.SetFileWarnings()->ClearAll();
            s.file.LoadFile(part.load, voIgnoreFileLock, voIgnoreFileWarning);
        });
        report((std::string("32 KB: load ") + part.what).c_str(), load, s.progressEvents);
        loadTotal += load;
    }
    report("32 KB: save of all four files", saveTotal, 0);
    report("32 KB: load of all four files", loadTotal, 0);

    const auto mid = image(16384);
    {
        Setup s(mid.get(), name("all16.set"));
        const double save = medianMs([&] { s.file.SaveFile(voSaveWithMaskLockWarn); });
        report("16 KB: save values+masks+locks+warnings, one file", save, s.progressEvents);
    }
    {
        const auto device = image(16384);
        Setup s(device.get(), name("all16.set"));
        s.progressEvents = 0;
        const double load = medianMs([&] {
            s.file.SetFileLocks()->ClearAll();
            s.file.SetFileWarnings()->ClearAll();
            s.file.LoadFile(voLoadMasked);
        });
        report("16 KB: load voLoadMasked with lock and warning checks", load, s.progressEvents);
    }

    // The container alone: the largest file the format can hold.
    setfile::SetFileImage largest;
    largest.addPack(11, QByteArray(32768, '\x11'));
    largest.addPack(12, QByteArray(65535 - 8 - 32768, '\x22'));
    long events = 0;
    setfile::SetFileHooks hooks;
    hooks.progress = [&](int) { ++events; };
    QByteArray bytes;
    const double encode = medianMs([&] { bytes = setfile::SetFileWriter::encode(largest, hooks); });
    report("container: encode 65535 bytes of packs", encode, events);
    events = 0;
    hooks.yield = [] { QCoreApplication::processEvents(); };
    const double decode = medianMs([&] { setfile::SetFileReader::decode(bytes, hooks); });
    report("container: decode 65535 bytes of packs (yielding)", decode, events);
    return 0;
}
