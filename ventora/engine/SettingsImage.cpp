#include "ventora/engine/SettingsImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <optional>

#include "common/FileErrors.h"
#include "common/FileWriter.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "platform/AppPaths.h"
#include "setstore/format/SetFileLayout.h"
#include "setstore/format/SetFileReader.h"
#include "ventora/engine/Co2Table.h"
#include "ventora/engine/ImageCells.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/PredefinedBlocks.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SetImageFile.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"

namespace ventora {

namespace {

constexpr int kRAMBlock = 1;
constexpr int kEEPROMBlock = 10;
constexpr int kMaskBlock = 15;
constexpr int kRAMCellsBlock = 20;
constexpr int kMaskLead = 30;      // zero bytes before the masks of a type-15 block
constexpr int kLowRAMCells = 112;  // a type-1 block holds cells 0..111 and 128..255
constexpr int kImageEEPROM = 512;  // what the settings image covers of the EEPROM
constexpr int kImageRAM = 256;
constexpr int kConfigCopyCell = 164;  // the EEPROM's copy of the configuration byte

const QString kDoesNotFit = QStringLiteral("This setfile can't be used on this sensor");

// The file of that name as Windows would find it (any case), or empty.
QString existingFile(const QString& fileName) {
    if (fileName.isEmpty()) return QString();
    const QFileInfo info(fileName);
    return AppPaths::findCaseInsensitive(info.path(), info.fileName());
}

// --- What a refused file holds ----------------------------------------------

// The device a file's settings came from: the part byte the settings-file
// library keeps in the header, else the configuration byte in its RAM or
// EEPROM block; 0 when nothing tells.
uint8_t fileDevice(const QByteArray& bytes) {
    if (bytes.size() <= SetImageFile::HeaderSize) return 0;
    if (const auto part = static_cast<uint8_t>(bytes[setfile::layout::kPartByte]))
        return PlatformOfPart(part);
    int offset = SetImageFile::HeaderSize;
    for (int b = 0; b < SetImageFile::blockCount(bytes); ++b) {
        const std::optional<SetImageFile::Block> block = SetImageFile::blockAt(bytes, offset);
        if (!block) return 0;
        offset = block->end();
        const int cell = block->type == kRAMBlock || block->type == kRAMCellsBlock
                             ? ConfigurationCell
                         : block->type == kEEPROMBlock ? kConfigCopyCell
                                                       : -1;
        if (cell >= 0)
            return PlatformOfPart(static_cast<uint8_t>(bytes[block->dataOffset() + cell]));
    }
    return 0;
}

// The device of the open window, from the image alone: asking the device
// here could start a transfer in the middle of reporting a failure.
uint8_t windowDevice() {
    return RAMValid[ConfigurationCell] ? PlatformOfPart(vb::CByte(RAMImage[ConfigurationCell])) : 0;
}

QString devicesLine(uint8_t file) {
    return SettingsFileDevicesLine(file, windowDevice());
}

// A file the engine refuses as damaged that the settings-file library reads
// whole, and whose header names the device it came from, is another
// window's kind of settings file (the M7310 window's, whose image is larger
// than this window's).
bool anotherWindowsFile(const QString& path, const QByteArray& bytes) {
    if (bytes.size() <= SetImageFile::HeaderSize ||
        PlatformOfPart(static_cast<uint8_t>(bytes[setfile::layout::kPartByte])) == 0)
        return false;
    try {
        setfile::SetFileReader::read(path);
        return true;
    } catch (const VbError&) {
        return false;
    }
}

// --- Image backup of a settings load ----------------------------------------

// What a load may change and a refused one puts back: the part of the image
// the settings cover, its valid flags and the configuration byte.
class ImageBackup {
public:
    explicit ImageBackup(bool eeprom) : m_eeprom(eeprom) {
        if (m_eeprom) {
            std::copy_n(EEImage.begin(), kImageEEPROM, m_ee.begin());
            std::copy_n(EEValid.begin(), kImageEEPROM, m_eeValid.begin());
        }
        std::copy_n(RAMImage.begin(), kImageRAM, m_ram.begin());
        std::copy_n(RAMValid.begin(), kImageRAM, m_ramValid.begin());
    }

    float cell(int i) const { return m_eeprom ? m_ee[i] : m_ram[i]; }

    void restore() const {
        if (m_eeprom) {
            std::copy_n(m_ee.begin(), kImageEEPROM, EEImage.begin());
            std::copy_n(m_eeValid.begin(), kImageEEPROM, EEValid.begin());
            RAMImage[ConfigurationCell] = m_ram[ConfigurationCell];
            RAMValid[ConfigurationCell] = m_ramValid[ConfigurationCell];
        } else {
            std::copy_n(m_ram.begin(), kImageRAM, RAMImage.begin());
            std::copy_n(m_ramValid.begin(), kImageRAM, RAMValid.begin());
        }
    }

private:
    bool m_eeprom;
    std::array<float, kImageEEPROM> m_ee{};
    std::array<bool, kImageEEPROM> m_eeValid{};
    std::array<float, kImageRAM> m_ram{};
    std::array<bool, kImageRAM> m_ramValid{};
};

// Each cell of the covered range takes the file's bits that its mask byte
// marks and keeps the rest from before the load.
void mergeMasked(const ImageBackup& backup, bool eeprom) {
    const int cells = eeprom ? kImageEEPROM : kImageRAM;
    for (int i = 0; i < cells; ++i) {
        const int mask = BlockMask[i];
        const int64_t before = ImageCells::bitsOf(backup.cell(i));
        const float merged =
            mask > 0 ? static_cast<float>((before & (255 - mask)) + (SettingsBuffer[i] & mask))
                     : backup.cell(i);
        (eeprom ? EEImage[i] : RAMImage[i]) = merged;
    }
}

bool refused(const ImageBackup& backup) {
    backup.restore();
    return false;
}

bool loadPlatform5(const QString& fileName, int32_t block) {
    const ImageBackup backup(false);
    try {
        const float variant = GetVariant();
        uint8_t type = kRAMBlock;
        if (!ReadSetFile(fileName, type, true, true)) return refused(backup);
        if (GetVariant() != variant || GetPlatform() != 5) {
            StatusText = kDoesNotFit;
            return refused(backup);
        }
        const float t0 = TargetWordValue(0);
        const float t1 = TargetWordValue(1);
        if (block != 0) BuildBlockMask(block);
        mergeMasked(backup, false);
        if (BlockMask[216] == 255) SetTargetWordValue(0, t0);
        if (BlockMask[223] == 255) SetTargetWordValue(1, t1);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return refused(backup);
    }
}

// The platform-6 properties a settings file must not change.
struct Fitting6 {
    std::array<bool, 13> present{};
    int64_t gainBit = 0;
    float co2Sensor = 0;

    static Fitting6 ofImage() {
        Fitting6 f;
        for (int code = 0; code <= 12; ++code)
            f.present[code] = ChannelPresent(static_cast<float>(code), false, false);
        f.gainBit = ImageCells::bitsOf(EEImage[165]) & 1;
        f.co2Sensor = EEImage[58];
        return f;
    }
    bool operator==(const Fitting6&) const = default;
};

// Where the stored words of the gas channels sit (a word is put back only
// when the mask takes its first byte whole).
struct StoredWords {
    int sample0, target0, sample1, target1;
};
constexpr StoredWords kWords6{36, 38, 41, 43};
constexpr StoredWords kWords61{34, 58, 36, 60};

bool loadPlatform6or61(const QString& fileName, int32_t block, uint8_t platform) {
    const ImageBackup backup(true);
    try {
        const uint8_t config = ConfigByte();
        const float variant = GetVariant();
        std::optional<Fitting6> fitting;
        if (platform == 6) fitting = Fitting6::ofImage();

        if (block == 0) {
            uint8_t maskType = kMaskBlock;
            if (!ReadSetFile(fileName, maskType, true, false)) return refused(backup);
        } else {
            BuildBlockMask(block);
        }
        uint8_t type = kEEPROMBlock;
        if (!ReadSetFile(fileName, type, true, true)) return refused(backup);
        const bool fits = platform == 6 ? ConfigByte() == config && Fitting6::ofImage() == *fitting
                                        : GetVariant() == variant && GetPlatform() == platform;
        if (!fits) {
            StatusText = kDoesNotFit;
            return refused(backup);
        }
        const float t0 = TargetWordValue(0);
        const float t1 = TargetWordValue(1);
        const float s0 = SampleWordValue(0, false);
        const float s1 = SampleWordValue(1, false);
        mergeMasked(backup, true);
        const StoredWords& at = platform == 6 ? kWords6 : kWords61;
        if (BlockMask[at.sample0] == 255) SetSampleWordValue(0, s0);
        if (BlockMask[at.target0] == 255) SetTargetWordValue(0, t0);
        if (BlockMask[at.sample1] == 255) SetSampleWordValue(1, s1);
        if (BlockMask[at.target1] == 255) SetTargetWordValue(1, t1);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return refused(backup);
    }
}

// --- Saving -------------------------------------------------------------------

uint8_t cellByte(float cell) {
    return vb::CByte(cell);
}

// The data of a block type from the image; nothing for a type without data.
std::optional<QByteArray> blockData(int type, bool masksFromImage) {
    QByteArray data;
    switch (type) {
        case kRAMBlock:
            for (int i = 0; i < kLowRAMCells; ++i)
                data.append(static_cast<char>(cellByte(RAMImage[i])));
            for (int i = 128; i < kImageRAM; ++i)
                data.append(static_cast<char>(cellByte(RAMImage[i])));
            return data;
        case kEEPROMBlock:
            for (int i = 0; i < kImageEEPROM; ++i)
                data.append(static_cast<char>(cellByte(EEImage[i])));
            return data;
        case kMaskBlock:
            if (masksFromImage) {
                data.fill('\0', kMaskLead);
                for (int i = 0; i < kImageEEPROM; ++i) data.append(static_cast<char>(BlockMask[i]));
            } else {
                data = QByteArray(reinterpret_cast<const char*>(SettingsBuffer.data()),
                                  kMaskLead + kImageEEPROM);
            }
            return data;
        case kRAMCellsBlock:
            for (int i = 0; i < kImageRAM; ++i)
                data.append(static_cast<char>(cellByte(RAMImage[i])));
            return data;
        default:
            return std::nullopt;
    }
}

bool endsWith(const QString& name, const char* tail) {
    return name.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

// The existing file's bytes (as far as its data count reaches) when it is to
// be kept: a settings file whose header and blocks the reader takes, and not
// a "last.set", which is always written anew. A file the reader refuses is
// written anew, as keeping its blocks would give a file that cannot be loaded.
std::optional<QByteArray> existingToKeep(const QString& path) {
    if (path.isEmpty() || endsWith(path, "last.set")) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.size() <= SetImageFile::HeaderSize) return std::nullopt;
    const int count = SetImageFile::word(bytes, setfile::layout::kByteCount);
    if (count == 0 || count > bytes.size() - SetImageFile::HeaderSize) return std::nullopt;
    if (SetImageFile::checksum(bytes, SetImageFile::HeaderSize, count) !=
        SetImageFile::word(bytes, setfile::layout::kChecksum))
        return std::nullopt;
    bytes.truncate(SetImageFile::HeaderSize + count);
    if (!SetImageFile::blocksHold(bytes)) return std::nullopt;
    return bytes;
}

void putWord(QByteArray& bytes, int offset, int value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The file with the block written: a kept file keeps its header bytes 7..16,
// its other blocks and their order; the block replaces the one of its type
// where that stands, or follows the last block.
QByteArray withBlock(const std::optional<QByteArray>& existing, int type, const QByteArray& data,
                     uint8_t kind) {
    QByteArray block(4, '\0');
    putWord(block, 0, type);
    putWord(block, 2, static_cast<int>(data.size()));
    block += data;

    QByteArray bytes = existing ? *existing : QByteArray(SetImageFile::HeaderSize, '\0');
    int blocks = existing ? SetImageFile::blockCount(bytes) : 0;
    int offset = SetImageFile::HeaderSize;
    bool replaced = false;
    for (int b = 0; b < blocks; ++b) {
        const int length = SetImageFile::word(bytes, offset + 2);
        if (SetImageFile::word(bytes, offset) == type) {
            bytes.replace(offset, 4 + length, block);
            replaced = true;
            break;
        }
        offset += 4 + length;
    }
    if (!replaced) {
        bytes.replace(offset, std::min<qsizetype>(block.size(), bytes.size() - offset), block);
        ++blocks;
    }

    const int count = static_cast<int>(bytes.size()) - SetImageFile::HeaderSize;
    bytes[setfile::layout::kFormatByte] = static_cast<char>(kind);
    putWord(bytes, setfile::layout::kChecksum,
            SetImageFile::checksum(bytes, SetImageFile::HeaderSize, std::min(count, 65535)));
    putWord(bytes, setfile::layout::kByteCount, count);
    putWord(bytes, setfile::layout::kPackCount, blocks);
    return bytes;
}

// A failure to write a file also names the file, on the line under it.
bool saveFailed(const QString& description, const QString& path = QString()) {
    StatusText += path.isEmpty() ? description + QStringLiteral(", ")
                                 : SettingsSaveFailureText(description, path);
    return false;
}

}  // namespace

// The platform a part byte (the configuration byte) names, decoded as
// GetPlatform does; 0 for none.
uint8_t PlatformOfPart(uint8_t part) {
    switch ((part & 0x60) / 32) {
        case 3:
            return 5;
        case 2:
            return (part & 0x18) / 8 == 3 ? 6 : (part & 0x18) / 8 == 2 ? 61 : 0;
        case 1:
            return (part & 0x18) / 8 == 1 ? 8 : 7;
        default:
            return part == 0x9A ? 9 : 0;
    }
}

QString DeviceName(uint8_t platform) {
    switch (platform) {
        case 5:
            return QStringLiteral("a platform-5 sensor");
        case 6:
            return QStringLiteral("a platform-6 transmitter");
        case 61:
            return QStringLiteral("a platform-61 monitor");
        case 7:
            return QStringLiteral("a platform-7 sensor");
        case 8:
            return QStringLiteral("a platform-8 central unit");
        case 9:
            return QStringLiteral("an M7310 central unit");
        default:
            return QString();
    }
}

QString SettingsFileDevicesLine(uint8_t file, uint8_t window) {
    const QString ours = DeviceName(window);
    const QString theirs = DeviceName(file);
    if (theirs.isEmpty() || theirs == ours)
        return QStringLiteral("\nThe file holds no settings of the kind this window loads.");
    QString line = QStringLiteral("\nThe file holds the settings of ") + theirs;
    if (!ours.isEmpty()) line += QStringLiteral("; this window is for ") + ours;
    return line + QLatin1Char('.');
}

std::optional<QString> SettingsFileRefusal(const QString& path, uint8_t window) {
    const uint8_t device = SettingsFileDevice(path);
    if (device == 0 || device == window) return std::nullopt;
    return QStringLiteral("This file cant be used on this sensor") +
           SettingsFileDevicesLine(device, window);
}

uint8_t SettingsFileDevice(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return fileDevice(file.read(SetImageFile::ReadLimit));
}

bool ReadSetFile(const QString& fileName, uint8_t& blockType, bool report, bool apply) {
    std::fill_n(SettingsBuffer.begin(), kImageEEPROM, 0);
    const QString path = existingFile(fileName);
    if (path.isEmpty()) {
        StatusText = QStringLiteral("File not found ") + fileName;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (report) StatusText = FileErrors::ofDevice(file, false).text();
        return false;
    }
    const qint64 length = file.size();
    const QByteArray bytes = file.read(SetImageFile::ReadLimit);
    file.close();
    if (ReadSetFileData(fileName, bytes, length, blockType, report, apply)) return true;
    if (StatusText == QStringLiteral("File is damaged ") + fileName &&
        anotherWindowsFile(path, bytes))
        StatusText = fileName + QStringLiteral(" is not a settings file of this window's kind.") +
                     devicesLine(fileDevice(bytes));
    return false;
}

bool ReadSetFileData(const QString& fileName, const QByteArray& bytes, qint64 fileLength,
                     uint8_t& blockType, bool report, bool apply) {
    std::fill_n(SettingsBuffer.begin(), kImageEEPROM, 0);
    const QString damaged = QStringLiteral("File is damaged ") + fileName;
    if (!SetImageFile::headerHolds(bytes, fileLength)) {
        StatusText = damaged;
        return false;
    }
    const int blocks = SetImageFile::blockCount(bytes);
    int offset = SetImageFile::HeaderSize;
    for (int b = 0; b < blocks; ++b) {
        const std::optional<SetImageFile::Block> block = SetImageFile::blockAt(bytes, offset);
        if (!block) {
            StatusText = damaged;
            return false;
        }
        offset = block->end();
        if (blockType == 0 && (block->type == kRAMBlock || block->type == kEEPROMBlock))
            blockType = static_cast<uint8_t>(block->type);
        if (block->type != blockType) continue;

        const auto data = [&](int i) {
            return static_cast<uint8_t>(bytes[block->dataOffset() + i]);
        };
        if (block->type == kRAMBlock) {
            for (int i = 0; i < kLowRAMCells; ++i) SettingsBuffer[i] = data(i);
            for (int i = 0; i < 128; ++i) SettingsBuffer[128 + i] = data(kLowRAMCells + i);
            if (apply) {
                for (int i = 0; i < kImageRAM; ++i) {
                    if (i >= kLowRAMCells && i < 128) continue;
                    RAMImage[i] = SettingsBuffer[i];
                    RAMValid[i] = true;
                }
            }
            return true;
        }
        if (block->length > SettingsBufferSize) {
            if (report) StatusText = VbError::subscriptOutOfRange().text();
            return false;
        }
        for (int i = 0; i < block->length; ++i) SettingsBuffer[i] = data(i);
        if (apply && block->type == kEEPROMBlock) {
            for (int i = 0; i < block->length; ++i) {
                EEImage[i] = SettingsBuffer[i];
                EEValid[i] = true;
            }
            RAMImage[ConfigurationCell] = EEImage[kConfigCopyCell];
            RAMValid[ConfigurationCell] = true;
        }
        if (block->type == kMaskBlock) {
            for (int i = kMaskLead; i < block->length; ++i) BlockMask[i - kMaskLead] = data(i);
        }
        return true;
    }
    if (blocks == 0) return true;
    StatusText = QStringLiteral("Setfile error") + devicesLine(fileDevice(bytes));
    return false;
}

bool SettingsLoad(const QString& fileName, int32_t block) {
    const uint8_t platform = GetPlatform();
    switch (platform) {
        case 0:
            // No device answered, or an unknown one: GetPlatform said why.
            return false;
        case 5:
            return loadPlatform5(fileName, block);
        case 6:
        case 61:
            return loadPlatform6or61(fileName, block, platform);
        default:
            return true;
    }
}

bool SettingsSave(uint8_t& blockType, QString& fileName, uint8_t kind, bool masksFromImage) {
    if (blockType == 0) {
        const uint8_t platform = GetPlatform();
        if (platform == 5) blockType = kRAMBlock;
        if (platform == 6 || platform == 61) blockType = kEEPROMBlock;
    }
    if (!endsWith(fileName, ".set")) fileName += QStringLiteral(".Set");

    std::optional<QByteArray> data;
    try {
        data = blockData(blockType, masksFromImage);
    } catch (const VbError& e) {
        return saveFailed(e.text());
    }
    // A file without a block would be refused by the reader as damaged.
    if (!data) return false;

    const QString path = SettingsSavePath(fileName);
    const QByteArray bytes = withBlock(existingToKeep(path), blockType, *data, kind);
    // The reader would refuse a file whose data it cannot check.
    if (bytes.size() - SetImageFile::HeaderSize > SetImageFile::MaxDataCount)
        return saveFailed(QStringLiteral("The settings file would be too large"));
    // A save is reported only for a file that loads again.
    if (!SetImageFile::headerHolds(bytes, bytes.size()) || !SetImageFile::blocksHold(bytes))
        return saveFailed(QStringLiteral("File is damaged ") + fileName);
    try {
        FileWriter::replace(path, bytes);
    } catch (const VbError& e) {
        return saveFailed(e.text(), path);
    }
    return true;
}

QString SettingsSavePath(const QString& typed) {
    QString fileName = typed;
    if (!endsWith(fileName, ".set")) fileName += QStringLiteral(".Set");
    const QString found = existingFile(fileName);
    return found.isEmpty() ? fileName : found;
}

QString SettingsSaveFailureText(const QString& failure, const QString& path) {
    return failure + QStringLiteral(", \n") + QDir::toNativeSeparators(path);
}

QString LastSetPath() {
    return QDir(AppPaths::dataFolder()).filePath(QStringLiteral("last.set"));
}

}  // namespace ventora
