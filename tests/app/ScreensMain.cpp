// Renders the start-up windows offscreen into PNG files, so that anyone can
// look at them without a display:
//
//   ventora-screens <folder>
//
// The start dialog (single and network sensor); the device windows in
// simulated mode: the M7310 window and two of its dialogs, the platform-8
// windows of both variants (also as designed), frm5Chart, the three layouts
// of frm61, frm5 and frm6 on each variant's shipped image; the simulation
// choice with the shipped images; the wait window with and without its
// progress bar.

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
#include "ventora/central/m7310/frmM7310About.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/central/m7310/frmM7310Options.h"
#include "ventora/central/p8/frm8Chart.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/widgets/frmMsg.h"
#include "ventora/sensors/co2twa/frm5Chart.h"
#include "ventora/sensors/p5/frm5.h"
#include "ventora/sensors/p61/frm61.h"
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
    // Its dialogs that need no unit to show.
    frmM7310Options m7310Options;
    ok &= save(m7310Options, folder, "frmM7310Options");
    m7310Options.hide();
    frmM7310About m7310About;
    ok &= save(m7310About, folder, "frmM7310About");
    m7310About.hide();
    start.optStartMode(0)->click();

    // The platform-8 windows open live only; their controls as designed,
    // live and simulated, without a unit.
    for (const P8Variant* variant : {&P8Variant::One(), &P8Variant::Two()}) {
        frm8Chart p8(*variant);
        p8.setStartDialog(&start);
        const QByteArray name(variant->windowName);
        ok &= save(p8, folder, name.constData());
        p8.SimMode(true);
        ok &= save(p8, folder, (name + "-simulated").constData());
        p8.hide();
    }
    StatusText.clear();
    // The CO2 TWA monitor on its shipped image; its product definition lies
    // beside the images.
    qputenv("VENTORA_PROGRAM_DIR", argv[2]);
    uint8_t blockType = 0;
    ok &= ReadSetFile(QDir(QString::fromLocal8Bit(argv[2]))
                          .filePath(QStringLiteral("CO2 sensor, platform 5 variant 1.sim")),
                      blockType, true, true);
    frm5Chart co2twa;
    ok &= co2twa.FormUpdateInit() && co2twa.FormUpdate();
    co2twa.ApplyStartMode(true, false);
    ok &= save(co2twa, folder, "frm5Chart-simulated");
    co2twa.hide();
    qunsetenv("VENTORA_PROGRAM_DIR");
    // frm61 in its three layouts, simulated: the platform-61 monitors from
    // their shipped images, the platform-7 sensor (which has none) from a
    // few cells of a typical device.
    frm61 p61;
    const auto showFrm61 = [&](const char* name) {
        bool shown = p61.FormUpdateInit() && p61.FormUpdate();
        p61.ApplyStartMode(true, false);
        p61.FormUpdateM();
        shown &= save(p61, folder, name);
        p61.hide();
        return shown;
    };
    for (const int variant : {0, 1}) {
        ClearImages(30);
        uint8_t blockType = 0;
        const QString image =
            QDir(QString::fromLocal8Bit(argv[2]))
                .filePath(
                    QStringLiteral("CO2-O2 monitor, platform 61 variant %1.sim").arg(variant));
        ok &= ReadSetFile(image, blockType, true, true);
        ok &= showFrm61(variant == 0 ? "frm61-platform61-variant0-simulated"
                                     : "frm61-platform61-variant1-simulated");
    }
    ClearImages(30);
    // clang-format off
    const std::pair<int, float> sensor7[] = {
        {16, 1}, {385, 4}, {386, 5}, {387, 6}, {388, 4},
        {796, 0x06}, {797, 0x10}, {798, 0x16},
        {834, 0x03}, {835, 0xE8}, {846, 0x07}, {847, 0x6C}, {848, 0x80},
        {925, 5}, {927, 5}, {929, 6}, {931, 6},
        {998, 0x39}, {999, 0x30}, {1000, 0x01}, {1023, 2},
    };
    // clang-format on
    RAMImage[65] = 0xB8;
    RAMValid[65] = true;
    for (const auto& [cell, value] : sensor7) {
        EEImage[static_cast<size_t>(cell)] = value;
        EEValid[static_cast<size_t>(cell)] = true;
    }
    ok &= showFrm61("frm61-platform7-simulated");
    ClearImages(30);
    // The platform-5 sensor with five output functions, from its shipped
    // image and product definition.
    AppPath = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    blockType = 0;
    ok &= ReadSetFile(QDir(QString::fromLocal8Bit(argv[2]))
                          .filePath(QStringLiteral("CO2 sensor, platform 5 variant 0.sim")),
                      blockType, false, true);
    RAMValid.fill(true);
    frm5 p5;
    ok &= p5.FormUpdateInit();
    ok &= p5.FormUpdate();
    p5.ApplyStartMode(true, false);
    ok &= save(p5, folder, "frm5-simulated");
    p5.hide();
    ClearImages(30);
    AppPath.clear();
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
