// The records of units left unlocked in the per-user settings, many of them:
//
//   bench_settings_records [keys, default 10000]
//
// 1. Keys this version does not write (an older version's, a hand edit):
//    the program's start reads them and clears them from the settings.
// 2. As many records of units this version writes: the start reads them
//    back; then one step of a window on a unit none of them names, which
//    looks whether another run has ended any of them; and one read of
//    another setting from the same file (the start dialog reads seven).
// Each figure is the wall time of one run in a fresh settings file.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "common/UnlockedUnits.h"
#include "platform/UserSettings.h"
#include "ventora/app/UnitsLeftUnlocked.h"

using namespace ventora;

namespace {

// Writes the section in one go, as a file another program left.
void writeSettings(const QString& file, int keys, bool valid) {
    QByteArray text = "[Start]\nCom=1\n\n[Unlocked]\n";
    for (int i = 0; i < keys; ++i) {
        if (valid)
            text += "184-" + QByteArray::number(10000 + i) + "=own COM1 single 0 0 unlocked told\n";
        else
            text += "COM" + QByteArray::number(i) + "=own 30 0 0 VoBus 2 184\n";
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size()) std::exit(1);
}

double secondsOf(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int keys = argc > 1 ? std::atoi(argv[1]) : 10000;

    {
        QTemporaryDir folder;
        UserSettings::setStorageFolder(folder.path());
        writeSettings(folder.filePath(QStringLiteral("Ventora.ini")), keys, false);
        UnlockedUnits::clear();
        const double start = secondsOf([] { UnitsLeftUnlocked::install(); });
        const auto left = UserSettings::GetAllSettings(QStringLiteral("Unlocked")).size();
        std::printf("%d keys this version does not write: start %.3f s, %lld left\n", keys, start,
                    static_cast<long long>(left));
    }
    {
        QTemporaryDir folder;
        UserSettings::setStorageFolder(folder.path());
        writeSettings(folder.filePath(QStringLiteral("Ventora.ini")), keys, true);
        UnlockedUnits::clear();
        const double start = secondsOf([] { UnitsLeftUnlocked::install(); });
        const UnitIdentity other{184, 5u};
        std::optional<UnlockedUnits::Record> none;
        const double step = secondsOf([&] { none = UnlockedUnits::recordOf(other); });
        const double read = secondsOf(
            [] { UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Com")); });
        std::printf(
            "%d records: start %.3f s, %zu read back; a window's step %.4f s; a setting read "
            "%.4f s\n",
            keys, start, UnlockedUnits::all().size(), step, read);
    }
    UserSettings::setStorageFolder(QString());
    return 0;
}
