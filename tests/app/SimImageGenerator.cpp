// Makes the simulation images shipped in ventora/sim: each is read from an
// emulated device through the program's own protocol and written with the
// program's own SettingsSave, as a closing window writes "last.set".
//
//   ventora-simgen <folder>
//
// Writes every image (and the product definitions that platform-5 images
// need) into the folder, replacing files of the same names.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>

#include "../engine_files_calibration/TestFiles.h"
#include "AppTestSupport.h"
#include "DeviceEmulator.h"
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

// Settings a technician would find in a device fresh from the factory:
// channel case bytes in tenths of a degree Celsius, everything else zero.
void fillFactorySettings(emu::DeviceEmulator& device, int platform, uint8_t part) {
    if (platform == 5) {
        std::vector<std::uint8_t> ram(128, 0);
        ram[65] = part;
        device.setRam(0, ram);
        device.setRam(256, ram);
        return;
    }
    std::vector<std::uint8_t> eeprom(512, 0);
    for (int channel = 0; channel < 14; ++channel)
        eeprom[static_cast<size_t>(218 + channel)] = 0x07;
    device.setEeprom(0, eeprom);
}

QString fromEmulatedDevice(const SimImage& image, const QString& folder) {
    const AppDevice device{image.name, image.part, 512, image.variant};
    emu::DeviceEmulator emulator(profileOf(device));
    fillFactorySettings(emulator, image.platform, image.part);
    setUpIdentity(emulator, device);
    if (image.platform != 5) emulator.setEeprom(164, {image.part});
    const QString path = QString::fromStdString(emulator.devicePath());
    qputenv("VENTORA_COM1", path.toLocal8Bit());
    frmCom::ports().install(1, nullptr);
    ClearImages(30);
    StatusText.clear();
    const bool eeprom = image.platform != 5;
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
    const AppDevice device{"Zelvan", 0x9A, 8192, 3};
    emu::DeviceEmulator emulator(profileOf(device));
    setUpIdentity(emulator, device);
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

QString productDefinition(uint8_t part, const QString& folder) {
    testfiles::Pdt pdt;
    for (auto& record : pdt.records) {
        record.mantissa = {1, 1, 1, 1, 1};
        record.tmax = 2000;
    }
    pdt.records[0].channelOn = 1;
    pdt.names[0] = QByteArray("CO2");
    pdt.formats[0] = 4;
    const QString target = QDir(folder).filePath(ProductDefinitionFile::fileName(part));
    testfiles::writeFile(target, pdt.bytes());
    return QFile::exists(target) ? QString() : QStringLiteral("cannot write ") + target;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) return fail(QStringLiteral("usage: ventora-simgen <folder>"));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    qputenv("VENTORA_DATA_DIR", scratch.path().toLocal8Bit());
    UserSettings::setStorageFolder(scratch.path());
    for (const SimImage& image : kSimImages) {
        if (image.platform == 5) {
            if (const QString error = productDefinition(image.part, folder); !error.isEmpty())
                return fail(error);
        }
        if (const QString error = fromEmulatedDevice(image, folder); !error.isEmpty())
            return fail(QString::fromLatin1(image.name) + QStringLiteral(": ") + error);
    }
    if (const QString error = centralUnit(folder); !error.isEmpty())
        return fail(QStringLiteral("Zelvan: ") + error);
    return 0;
}
