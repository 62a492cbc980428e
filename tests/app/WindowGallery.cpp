#include "WindowGallery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <memory>
#include <utility>

#include "ScriptedDialogs.h"
#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "platform/Dialogs.h"
#include "trimkit/ISensCalibration.h"
#include "trimkit/LiveReadingDialog.h"
#include "trimkit/ui/QtLiveReading.h"
#include "trimkit/ui/frmShowReading.h"
#include "trimkit/voCalProcedure.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/central/m7310/frmM7310ABC.h"
#include "ventora/central/m7310/frmM7310About.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/central/m7310/frmM7310Logger.h"
#include "ventora/central/m7310/frmM7310Options.h"
#include "ventora/central/m7310/frmM7310SensorConfig.h"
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

namespace gallery {

namespace {

bool visitShown(QWidget& widget, const Visit& visit) {
    widget.show();
    QCoreApplication::processEvents();
    const bool ok = visit(widget);
    widget.hide();
    return ok;
}

// A simulation image into the memory images, as frmSim's choice reads it.
bool readImage(const QString& simFolder, const QString& file, bool ram = true) {
    ClearImages(30);
    uint8_t blockType = 0;
    return ReadSetFile(QDir(simFolder).filePath(file), blockType, ram, true);
}

// The settings of a platform-7 sensor (which has no shipped image): a few
// cells of a typical device.
void fillPlatform7() {
    ClearImages(30);
    // clang-format off
    const std::pair<int, float> cells[] = {
        {16, 1}, {385, 4}, {386, 5}, {387, 6}, {388, 4},
        {796, 0x06}, {797, 0x10}, {798, 0x16},
        {834, 0x03}, {835, 0xE8}, {846, 0x07}, {847, 0x6C}, {848, 0x80},
        {925, 5}, {927, 5}, {929, 6}, {931, 6},
        {998, 0x39}, {999, 0x30}, {1000, 0x01}, {1023, 2},
    };
    // clang-format on
    RAMImage[65] = 0xB8;
    RAMValid[65] = true;
    for (const auto& [cell, value] : cells) {
        EEImage[static_cast<size_t>(cell)] = value;
        EEValid[static_cast<size_t>(cell)] = true;
    }
}

// The M7310 window on its simulated presets, and a connection object that is
// connected to no unit, for the window itself or for its dialogs, which get
// its model and the window as their parent.
bool withM7310(const std::function<bool(frmM7310Chart&, memlink::ISensMem&)>& open) {
    frmComSet start;
    start.optStartMode(2)->click();
    frmM7310Chart window;
    window.setStartDialog(&start);
    bool ok = window.FormUpdateInit();
    window.ApplyStartMode(true, false);
    memlink::ISensMem noUnit;
    ok &= open(window, noUnit);
    StatusText.clear();
    return ok;
}

// An M7310 dialog that reads the unit as it opens, opened with no unit on the
// line: it tells the technician once why it stays empty, and is then shown.
bool showUnanswered(const Visit& visit,
                    const std::function<QDialog*(frmM7310Chart&, memlink::ISensMem&)>& open) {
    return withM7310([&](frmM7310Chart& window, memlink::ISensMem& noUnit) {
        ScriptedDialogs answers;
        ScopedDialogs scoped(answers);
        const std::unique_ptr<QDialog> dialog(open(window, noUnit));
        const bool shown = visitShown(*dialog, visit);
        return shown && answers.prompts().size() == 1;
    });
}

bool showFrm61(const Visit& visit) {
    frm61 window;
    bool ok = window.FormUpdateInit() && window.FormUpdate();
    window.ApplyStartMode(true, false);
    window.FormUpdateM();
    ok &= visitShown(window, visit);
    ClearImages(30);
    return ok;
}

}  // namespace

std::vector<Screen> Screens(const QString& simFolder) {
    std::vector<Screen> screens;
    const auto add = [&](const QString& name, std::function<bool(const Visit&)> show) {
        screens.push_back({name, std::move(show)});
    };

    add(QStringLiteral("frmComSet"), [](const Visit& visit) {
        frmComSet start;
        return visitShown(start, visit);
    });
    add(QStringLiteral("frmComSet-network"), [](const Visit& visit) {
        frmComSet start;
        start.optStartMode(1)->click();
        start.txbID()->setText(QStringLiteral("5"));
        return visitShown(start, visit);
    });

    // The M7310 window on its simulated presets (the device windows' live
    // screens need a unit on the line), and its dialogs that need no unit.
    add(QStringLiteral("frmM7310Chart-simulated"), [](const Visit& visit) {
        return withM7310(
            [&](frmM7310Chart& window, memlink::ISensMem&) { return visitShown(window, visit); });
    });
    add(QStringLiteral("frmM7310Options"), [](const Visit& visit) {
        frmM7310Options dialog;
        return visitShown(dialog, visit);
    });
    add(QStringLiteral("frmM7310About"), [](const Visit& visit) {
        frmM7310About dialog;
        return visitShown(dialog, visit);
    });
    // The sensor configuration reads only the window's model as it opens.
    add(QStringLiteral("frmM7310SensorConfig"), [](const Visit& visit) {
        return withM7310([&](frmM7310Chart& window, memlink::ISensMem& noUnit) {
            frmM7310SensorConfig dialog(noUnit, window.SensorSettings(), &window);
            dialog.setModel(window.DeviceVariant());
            return visitShown(dialog, visit);
        });
    });
    // The ABC and logger dialogs read the unit as they open; without one
    // their boxes stay empty.
    add(QStringLiteral("frmM7310ABC"), [](const Visit& visit) {
        return showUnanswered(visit, [](frmM7310Chart& window, memlink::ISensMem& noUnit) {
            return static_cast<QDialog*>(new frmM7310ABC(noUnit, &window));
        });
    });
    add(QStringLiteral("frmM7310Logger"), [](const Visit& visit) {
        return showUnanswered(visit, [](frmM7310Chart& window, memlink::ISensMem& noUnit) {
            return static_cast<QDialog*>(
                new frmM7310Logger(noUnit, window.SensorSettings(), &window));
        });
    });

    // The live reading before a CO2 background calibration (the longest of
    // the three instructions), as the calibration library shows it in the
    // program's dialog. Its first reading finds no unit on the line and the
    // dialog shows why; the technician then cancels.
    add(QStringLiteral("frmShowReading"), [](const Visit& visit) {
        memlink::ISensMem noUnit;
        trimkit::ISensCalibration calibration;
        calibration.setSensor(&noUnit);
        trimkit::QtLiveReading live;
        trimkit::ScopedLiveReading installed(live);
        trimkit::voCalProcedure procedure;
        procedure.setKey(QStringLiteral("cpCO2BackGround"));
        trimkit::frmShowReading& form = live.form();
        bool ok = false;
        QTimer::singleShot(0, &form, [&] {
            form.Timer1_Timer();
            ok = form.isVisible() && visit(form);
            if (auto* cancel = form.findChild<QPushButton*>(QStringLiteral("Command1")))
                cancel->click();
        });
        try {
            procedure.ShowReadings();
            ok = false;  // only Cancel ends the showing here
        } catch (const VbError&) {
        }
        calibration.setSensor(nullptr);
        return ok;
    });

    // The platform-8 windows open live only; without a unit on the line,
    // their controls as designed.
    for (const P8Variant* variant : {&P8Variant::One(), &P8Variant::Two()}) {
        add(QString::fromLatin1(variant->windowName), [variant](const Visit& visit) {
            frmComSet start;
            frm8Chart window(*variant);
            window.setStartDialog(&start);
            const bool ok = visitShown(window, visit);
            StatusText.clear();
            return ok;
        });
    }

    // The CO2 TWA monitor on its shipped image; its product definition lies
    // beside the images.
    add(QStringLiteral("frm5Chart-simulated"), [simFolder](const Visit& visit) {
        qputenv("VENTORA_PROGRAM_DIR", QFile::encodeName(simFolder));
        bool ok = readImage(simFolder, QStringLiteral("CO2 TWA monitor, platform 5 variant 1.sim"));
        frm5Chart window;
        ok &= window.FormUpdateInit() && window.FormUpdate();
        window.ApplyStartMode(true, false);
        ok &= visitShown(window, visit);
        qunsetenv("VENTORA_PROGRAM_DIR");
        ClearImages(30);
        return ok;
    });

    // frm61 in its three layouts: the platform-61 monitors from their
    // shipped images, the platform-7 sensor from typical cells.
    for (const int variant : {0, 1}) {
        add(QStringLiteral("frm61-platform61-variant%1-simulated").arg(variant),
            [simFolder, variant](const Visit& visit) {
                const QString image =
                    variant == 0 ? QStringLiteral("CO2-O2 monitor") : QStringLiteral("CO2 monitor");
                const bool read = readImage(
                    simFolder,
                    QStringLiteral("%1, platform 61 variant %2.sim").arg(image).arg(variant));
                return showFrm61(visit) && read;
            });
    }
    add(QStringLiteral("frm61-platform7-simulated"), [](const Visit& visit) {
        fillPlatform7();
        return showFrm61(visit);
    });

    // The platform-5 sensor with five output functions, from its shipped
    // image and product definition.
    add(QStringLiteral("frm5-simulated"), [simFolder](const Visit& visit) {
        AppPath = simFolder + QLatin1Char('/');
        bool ok =
            readImage(simFolder, QStringLiteral("CO2 sensor, platform 5 variant 0.sim"), false);
        RAMValid.fill(true);
        frm5 window;
        ok &= window.FormUpdateInit() && window.FormUpdate();
        window.ApplyStartMode(true, false);
        ok &= visitShown(window, visit);
        ClearImages(30);
        AppPath.clear();
        return ok;
    });

    // The transmitter window on each variant's shipped image.
    for (int variant = 0; variant <= 5; ++variant) {
        add(QStringLiteral("frm6-variant%1-simulated").arg(variant), [simFolder,
                                                                      variant](const Visit& visit) {
            bool ok = readImage(
                simFolder, QStringLiteral("Transmitter, platform 6 variant %1.sim").arg(variant));
            transmitter::frm6 window;
            ok &= window.FormUpdateInit() && window.FormUpdate();
            window.ApplyStartMode(true, false);
            ok &= visitShown(window, visit);
            ClearImages(30);
            return ok;
        });
    }

    add(QStringLiteral("frmSim"), [simFolder](const Visit& visit) {
        frmSim sim;
        sim.fillFrom(simFolder);
        return visitShown(sim, visit);
    });

    // The wait window: shown and hidden through the program's calls only.
    add(QStringLiteral("frmMsg-please-wait"), [](const Visit& visit) {
        Common::ShowMessage(QStringLiteral("Please wait"), true, nullptr, false, true, true);
        QCoreApplication::processEvents();
        const bool ok = visit(*frmMsg::instance());
        Common::ShowMessage(QString());
        return ok;
    });
    add(QStringLiteral("frmMsg-reading"), [](const Visit& visit) {
        ProgressPercent = 40;
        ActionText = QStringLiteral("Reading from sensor");
        Common::ShowMessage(QStringLiteral("Reading sensor"), false, nullptr, false, false, true);
        // A tick of the wait window's timer copies the transfer's state.
        frmMsg& wait = *frmMsg::instance();
        const auto* bar = wait.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QDeadlineTimer deadline(10000);
        while (bar && bar->value() != ProgressPercent && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const bool ok = visit(wait);
        Common::ShowMessage(QString());
        ProgressPercent = 0;
        ActionText.clear();
        return ok;
    });
    return screens;
}

}  // namespace gallery
