// Makes the simulation images shipped in ventora/sim: each is read from an
// emulated device through the program's own protocol and written with the
// program's own SettingsSave, as a closing window writes "last.set".
//
//   ventora-simgen <folder>
//
// Writes every image, and the product definition of the platform-5 devices,
// into the folder, replacing files of the same names.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>

#include "../engine_files_calibration/TestFiles.h"
#include "AppTestSupport.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "DeviceOnCom.h"
#include "KeyedCells.h"
#include "SimImages.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "setstore/ISetFile.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

int fail(const QString& what) {
    std::fprintf(stderr, "ventora-simgen: %s\n", qPrintable(what));
    return 1;
}

QString fromEmulatedDevice(const SimImage& image, const QString& folder) {
    const emu::DeviceFamily* family = emu::findDeviceFamily(image.family);
    if (!family) return QStringLiteral("no device family ") + QString::fromLatin1(image.family);
    emu::DeviceEmulator emulator(emu::profileOf(*family));
    emu::loadDeviceFamily(emulator, *family);
    const QString path = QString::fromStdString(emulator.devicePath());
    qputenv("VENTORA_COM1", path.toLocal8Bit());
    frmCom::ports().install(1, nullptr);
    ClearImages(30);
    StatusText.clear();
    const bool eeprom = family->platform != 5;
    if (!ReadSensorBlock(0, 65, 1, false, false, 100, true) ||
        !ReadSensorBlock(eeprom ? 30 : 8, 0, 0, eeprom, false, 100, true))
        return StatusText;
    QString file = QDir(folder).filePath(QStringLiteral("image.set"));
    QFile::remove(file);
    uint8_t blockType = 0;
    if (!SettingsSave(blockType, file, 1, false)) return StatusText;
    const QString target =
        QDir(folder).filePath(QString::fromLatin1(image.name) + QStringLiteral(".sim"));
    QFile::remove(target);
    if (!QFile::rename(file, target)) return QStringLiteral("cannot write ") + target;
    return {};
}

// The built-in central unit's entry: listed when its file exists, never read.
// Its file is the unit's settings as the settings-file library saves them.
QString centralUnit(const QString& folder) {
    const emu::DeviceFamily* family = emu::findDeviceFamily(kZelvanFamily);
    emu::DeviceEmulator emulator(emu::profileOf(*family));
    emu::KeyedCells::load(emulator, *family);
    qputenv("VENTORA_COM1", QByteArray::fromStdString(emulator.devicePath()));
    memlink::resetLibraryState();
    try {
        memlink::ISensMem sensor;
        sensor.Connect(1, -1, 0, 0);
        auto image = sensor.AdressLevel();
        image->Part(true);
        const std::vector<std::uint8_t> eeprom = emulator.eeprom(0, 8192);
        for (int a = 0; a < 8192; ++a)
            image->setValue(a, 1, memlink::voEEPROM, false, 0, memlink::voLSByteAtHighAdress,
                            eeprom[static_cast<size_t>(a)]);
        setstore::ISetFile file;
        file.setSensor(&sensor);
        const QString target = QDir(folder).filePath(QStringLiteral("Zelvan.sim"));
        QFile::remove(target);
        file.setFileName(target);
        file.SaveFile(setstore::voSaveWithMask);
        sensor.ClosePort(1);
    } catch (const VbError& e) {
        return e.text();
    }
    return {};
}

// The product definition of the platform-5 devices (configuration byte 232):
// TEMP in whole degrees C, CO2 in ppm with the CO2 table of a 0-20000 ppm
// absorption cell (the TWA monitor's alarms lie at 5000 and 10000 ppm), CO2
// TWA in thousandths of a percent; no fourth channel.
QString productDefinition(const QString& folder) {
    testfiles::Pdt pdt;
    pdt.names = {QByteArray("TEMP"), QByteArray("CO2"), QByteArray("CO2 TWA"), QByteArray()};
    pdt.formats = {1, 4, 15, 15};
    for (int k = 0; k < 3; ++k) pdt.records[static_cast<size_t>(k)].channelOn = 1;
    // F(x) = A e^(Bx) + C e^(BDx) + E e^(BD^2 x) + 1 - A - C - E, x in ppm:
    // A 0.25, B -0.0004, C 0.15, D 0.25, E 0.05.
    testfiles::PdtRecord& co2 = pdt.records[1];
    co2.mantissa = {25, -4, 15, 25, 5};
    co2.exponent = {-2, -4, -2, -2, -2};
    co2.tmax = 20000;
    const QString target = QDir(folder).filePath(ProductDefinitionFile::fileName(232));
    QFile::remove(target);
    testfiles::writeFile(target, pdt.bytes());
    return QFile::exists(target) ? QString() : QStringLiteral("cannot write ") + target;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The emulated devices need none of the protocol's fixed pauses.
    emu::LineClock clock{emu::LineClock::Pauses::Skipped};
    ScopedClock scopedClock{clock};
    if (argc != 2) return fail(QStringLiteral("usage: ventora-simgen <folder>"));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    qputenv("VENTORA_DATA_DIR", scratch.path().toLocal8Bit());
    UserSettings::setStorageFolder(scratch.path());
    if (const QString error = productDefinition(folder); !error.isEmpty()) return fail(error);
    for (const SimImage& image : kSimImages) {
        if (const QString error = fromEmulatedDevice(image, folder); !error.isEmpty())
            return fail(QString::fromLatin1(image.name) + QStringLiteral(": ") + error);
    }
    if (const QString error = centralUnit(folder); !error.isEmpty())
        return fail(QStringLiteral("Zelvan: ") + error);
    return 0;
}
