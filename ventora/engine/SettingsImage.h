#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "common/VbError.h"
#include "common/clsErrors.h"

// Settings files of the older device families on the memory images: one
// block of a file into the image, a file merged into a connected device's
// image under a block mask, and one block of the image into a file. Block
// types: 1 platform-5 RAM, 10 platform-6/61 EEPROM 0..511, 15 masks, 20 RAM
// cells 0..255 (see SetImageFile).
namespace ventora {

// Reads the block of type blockType (0: the first block of type 1 or 10, its
// type written back) into SettingsBuffer and, with apply, into the image
// (type 10 also sets the configuration byte, RAM cell 65, from EEPROM cell
// 164; type 15 always sets BlockMask). True when a block was taken, or the
// file holds no blocks. Failures replace StatusText: "File not found <name>",
// "File is damaged <name>", "Setfile error" with a line under it naming the
// device the file is for and the window's; "<name> is not a settings file of
// this window's kind." with that line for a whole file of the settings-file
// library that the image cannot take (the M7310 window's); with report, the
// description of any other failure.
bool ReadSetFile(const QString& fileName, uint8_t& blockType, bool report, bool apply);
// The same on a file's first bytes (at most SetImageFile::ReadLimit of them)
// and its length.
bool ReadSetFileData(const QString& fileName, const QByteArray& bytes, qint64 fileLength,
                     uint8_t& blockType, bool report, bool apply);

// Merges a settings file into the connected device's image: the addresses
// the file's masks (block 0) or predefined block `block` select take the bits
// their mask byte marks from the file; the gas channels' stored words keep
// their values. A file that does not fit the device ("This setfile can't be
// used on this sensor") or cannot be read leaves the image, its valid flags
// and the configuration byte as they were, and gives false. Platforms 7, 8
// and 9 have no settings image here: nothing changes and the result is true.
bool SettingsLoad(const QString& fileName, int32_t block);

// Writes one block of the image into a settings file, keeping the file's
// other blocks (the block of the same type is replaced in place). Block type
// 0 becomes 1 on platform 5 and 10 on platforms 6 and 61 (written back);
// ".Set" is appended to a name that does not end in ".set" (written back). A
// file the reader would refuse as damaged, or one whose name ends in
// "last.set", is written anew. The file is replaced only once complete and
// only with a file the reader takes: a failure keeps the old one, appends its
// description and ", " to StatusText (for a file that cannot be written,
// the file's name on the line under it) and gives false. A type without data (0
// on other platforms) writes nothing and gives false.
bool SettingsSave(uint8_t& blockType, QString& fileName, uint8_t kind, bool masksFromImage);

// The file a save writes for the name typed: ".Set" appended to a name that
// does not end in ".set", and an existing file of that name in other case
// letters taken as it is.
QString SettingsSavePath(const QString& typed);
// What a failed save of the file at path says: the failure, then the file's
// name on the line under it.
QString SettingsSaveFailureText(const QString& failure, const QString& path);

// Saves through a settings-file object of either library build into the file
// its file box chose, named and reported as SettingsSave names and reports
// its files; a cancel stays the library's.
template <class SetFile, class SaveOption>
void SaveAsSettingsFile(SetFile& file, SaveOption option) {
    file.setFileName(SettingsSavePath(file.FileName()));
    try {
        file.SaveFile(option);
    } catch (const VbError& e) {
        if (e.number() == MemlinkError::Cancel) throw;
        throw VbError(e.number(), SettingsSaveFailureText(e.text(), file.FileName()));
    }
}

// The platform whose settings the file at path holds (9 for the M7310
// central unit): by the part byte in its header, else by the configuration
// byte of its first RAM or EEPROM block; 0 when the file tells nothing or
// cannot be read.
uint8_t SettingsFileDevice(const QString& path);
// The line under a refusal that names whose settings the file holds and
// which device the window is for (platforms as SettingsFileDevice gives
// them), or says that the file holds none of the kind the window loads.
QString SettingsFileDevicesLine(uint8_t file, uint8_t window);
// Why a window for the devices of platform `window` does not load the
// settings file at path: it holds another device's settings, which could
// pass the settings-file library's test (or fail it as an unknown product)
// and would be written into this device's layout. "This file cant be used on
// this sensor" with SettingsFileDevicesLine; nothing for a file of this
// device or one that tells no device.
std::optional<QString> SettingsFileRefusal(const QString& path, uint8_t window);
// The platform a part byte (the configuration byte) names, decoded as
// GetPlatform does; 0 for none.
uint8_t PlatformOfPart(uint8_t part);
// A device of a platform as messages name it ("a platform-7 sensor", "an
// M7310 central unit"); empty for a platform the program does not know.
QString DeviceName(uint8_t platform);

// "last.set" in the per-user data folder, where a closing device window
// saves the image and a simulated start can take it from.
QString LastSetPath();

}  // namespace ventora
