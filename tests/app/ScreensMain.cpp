// Renders the start-up windows offscreen into PNG files, so that anyone can
// look at them without a display:
//
//   ventora-screens <folder>
//
// The start dialog (single and network sensor), the M7310 window and the
// transmitter window (each variant) in simulated mode, the simulation choice
// with the shipped images, and the wait window with and without its progress
// bar.

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "platform/UserSettings.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/frame/Common.h"
#include "ventora/frame/ProgramState.h"
#include "ventora/frame/frmMsg.h"
#include "ventora/frame/MemoryImages.h"
#include "ventora/frame/SettingsImage.h"
#include "ventora/sensors/transmitter/frm6.h"

using namespace ventora;

namespace {

bool save(QWidget& widget, const QString& folder, const char* name) {
    widget.show();
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (widget.grab().save(path)) return true;
    std::fprintf(stderr, "ventora-screens: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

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

    frmComSet start;
    ok &= save(start, folder, "frmComSet");
    start.optStartMode(1)->click();
    start.txbID()->setText(QStringLiteral("5"));
    ok &= save(start, folder, "frmComSet-network");
    start.hide();

    // The M7310 window on its simulated presets (the device windows' live
    // screens need a unit on the line).
    start.optStartMode(2)->click();
    frmM7310Chart m7310;
    m7310.setStartDialog(&start);
    ok &= m7310.FormUpdateInit();
    m7310.ApplyStartMode(true, false);
    ok &= save(m7310, folder, "frmM7310Chart-simulated");
    m7310.hide();
    start.optStartMode(0)->click();

    // The transmitter window on each variant's shipped simulation image,
    // one window laid out again for each, as the program reuses it.
    {
        transmitter::frm6 frm6;
        for (int variant = 0; variant <= 5; ++variant) {
            ClearImages(30);
            uint8_t blockType = 0;
            const QString image = QDir(QString::fromLocal8Bit(argv[2]))
                                      .filePath(QStringLiteral("Transmitter, platform 6 variant %1.sim").arg(variant));
            ok &= ReadSetFile(image, blockType, true, true);
            ok &= frm6.FormUpdateInit() && frm6.FormUpdate();
            frm6.ApplyStartMode(true, false);
            const QByteArray name = QStringLiteral("frm6-variant%1-simulated").arg(variant).toLatin1();
            ok &= save(frm6, folder, name.constData());
            frm6.hide();
        }
        ClearImages(30);
    }

    frmSim sim;
    sim.fillFrom(QString::fromLocal8Bit(argv[2]));
    ok &= save(sim, folder, "frmSim");
    sim.hide();

    Common::ShowMessage(QStringLiteral("Please wait"), true, nullptr, false, true, true);
    ok &= save(*frmMsg::instance(), folder, "frmMsg-please-wait");
    Common::ShowMessage(QString());
    ProgressPercent = 40;
    ActionText = QStringLiteral("Reading from sensor");
    Common::ShowMessage(QStringLiteral("Reading sensor"), false, nullptr, false, false, true);
    // One tick of the wait window's timer copies the transfer's state.
    QEventLoop tick;
    QTimer::singleShot(150, &tick, &QEventLoop::quit);
    tick.exec();
    ok &= save(*frmMsg::instance(), folder, "frmMsg-reading");
    Common::ShowMessage(QString());
    return ok ? 0 : 1;
}
