// Renders every screen of the window gallery offscreen into PNG files, so
// that anyone can look at them without a display:
//
//   ventora-screens <folder> <simulation image folder>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "WindowGallery.h"
#include "platform/UserSettings.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ventora-screens <folder> <simulation image folder>\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir settings;
    UserSettings::setStorageFolder(settings.path());
    bool ok = true;
    for (const gallery::Screen& screen : gallery::Screens(QString::fromLocal8Bit(argv[2]))) {
        const bool shown = screen.show([&](QWidget& widget) {
            const QString path = QDir(folder).filePath(screen.name + QStringLiteral(".png"));
            if (widget.grab().save(path)) return true;
            std::fprintf(stderr, "ventora-screens: cannot write %s\n", qPrintable(path));
            return false;
        });
        if (!shown)
            std::fprintf(stderr, "ventora-screens: %s did not open\n", qPrintable(screen.name));
        ok &= shown;
    }
    return ok ? 0 : 1;
}
