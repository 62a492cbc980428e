/*
 * Reads a DEF<nnnnn>.PDT product definition into the shared channel arrays and builds the four CO2
 * tables from it. The file is looked up, ignoring case, first in the production folder named by
 * the per-user setting and then in the program folder. parse decodes four records and the shared
 * name and format blocks at fixed offsets. LoadProductDefinition sets DefinitionConfig only after
 * every step has succeeded. ProductionFolder reads and writes that per-user setting.
 */
#include "ventora/engine/ProductDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/PdtFile.h"
#include "common/VbError.h"
#include "platform/AppPaths.h"
#include "platform/UserSettings.h"
#include "ventora/engine/Co2Table.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SingleByteText.h"
#include "ventora/engine/SnsInfo.h"

namespace ventora {

uint8_t DefinitionConfig = 0;
std::array<QString, 5> DefChannelName;
std::array<float, 5> DefChannelOn{};
std::array<float, 5> ChannelFormat{};

namespace {

// Offsets of the file layout.
constexpr int kRecordSize = PdtFile::RecordSize;
// Each coefficient takes 8 bytes, so A..E sit at +0, +8, +16, +24 and +32 within a record.
constexpr int kCoefficients = PdtFile::CoefficientsOffset;  // five mantissa/exponent pairs A..E
constexpr int kTmax = 80;
constexpr int kChannelOn = 88;
// Names and formats are not part of the records: name k starts at 424 + 15k and format k at 624 +
// 4k. The fourth format ends at byte 640, the file's Length.
constexpr int kNames = 424;
constexpr int kNameSize = 15;
constexpr int kFormats = 624;

using PdtFile::coefficient;
using PdtFile::longAt;

// NUL bytes are dropped wherever they fall in the 15 bytes, not only at the end. For example
// "AB\0CD" gives "ABCD".
QString channelName(const QByteArray& bytes, int offset) {
    QByteArray raw;
    for (int i = 0; i < kNameSize; ++i) {
        const char c = bytes[offset + i];
        if (c != '\0') raw.append(c);
    }
    // Blanks only: other white space is part of the name as the file gives it.
    const QString text = SingleByteText(raw);
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first] == QLatin1Char(' ')) ++first;
    while (end > first && text[end - 1] == QLatin1Char(' ')) --end;
    return text.mid(first, end - first);
}

QString programFolder() {
    // AppPath when it is set, else the platform's program folder.
    return AppPath.isEmpty() ? AppPaths::programFolder() : AppPath;
}

// The definition file: the production folder's when it has one, else the
// program folder's (which may not exist; the path names it for the message).
QString definitionPath(const QString& name) {
    const QString production = ProductionFolder::get();
    if (!production.isEmpty()) {
        const QString found = AppPaths::findCaseInsensitive(production, name);
        if (!found.isEmpty()) return found;
    }
    const QString folder = programFolder();
    const QString found = AppPaths::findCaseInsensitive(folder, name);
    // When the file is in neither folder, the program folder's path is still returned so that the
    // caller's message can name it.
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

bool fail(const QString& path) {
    DefinitionConfig = 0;
    // A message already in StatusText is kept.
    if (StatusText.isEmpty())
        StatusText = QStringLiteral("File error '") + path + QStringLiteral(", ");
    return false;
}

}  // namespace

std::optional<ProductDefinitionFile> ProductDefinitionFile::parse(const QByteArray& bytes) {
    // Any file shorter than 640 bytes is refused before a field is read.
    if (bytes.size() < Length) return std::nullopt;
    ProductDefinitionFile file;
    try {
        for (int k = 0; k < 4; ++k) {
            const int base = kRecordSize * k;
            Record& r = file.records[k];
            r.model.A = coefficient(bytes, base + kCoefficients);
            r.model.B = coefficient(bytes, base + kCoefficients + 8);
            r.model.C = coefficient(bytes, base + kCoefficients + 16);
            r.model.D = coefficient(bytes, base + kCoefficients + 24);
            r.model.E = coefficient(bytes, base + kCoefficients + 32);
            // Tmax and channelOn are stored as long integers and held as floats.
            r.Tmax = static_cast<float>(longAt(bytes, base + kTmax));
            r.channelOn = static_cast<float>(longAt(bytes, base + kChannelOn));
            file.channelNames[k] = channelName(bytes, kNames + kNameSize * k);
            file.channelFormats[k] = static_cast<float>(longAt(bytes, kFormats + 4 * k));
        }
    } catch (const VbError&) {
        return std::nullopt;
    }
    return file;
}

QString ProductDefinitionFile::fileName(uint8_t configByte) {
    return PdtFile::fileName(configByte);
}

bool LoadProductDefinition() {
    const uint8_t config = ConfigByte();
    const QString path = definitionPath(ProductDefinitionFile::fileName(config));
    // A missing path, or a directory, is reported as not found and clears DefinitionConfig.
    if (!QFileInfo(path).isFile()) {
        StatusText = QStringLiteral("Can't find file: ") + path + QStringLiteral(", ");
        DefinitionConfig = 0;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(path);
    const std::optional<ProductDefinitionFile> definition =
        ProductDefinitionFile::parse(file.read(ProductDefinitionFile::Length));
    file.close();
    if (!definition) return fail(path);

    // Index 4 of the shared arrays is left as it was.
    for (int k = 0; k < 4; ++k) {
        DefChannelOn[k] = definition->records[k].channelOn;
        ChannelFormat[k] = definition->channelFormats[k];
        DefChannelName[k] = definition->channelNames[k];
    }
    for (int k = 0; k < 4; ++k) {
        const ProductDefinitionFile::Record& r = definition->records[k];
        // The tables are built only after the file has parsed, so a bad file leaves the earlier
        // tables in place.
        BuildCO2Table(static_cast<uint8_t>(k), r.model.A, r.model.B, r.model.C, r.model.D,
                      r.model.E, r.Tmax);
    }
    // This is set last, so every earlier return leaves DefinitionConfig at 0 and the next use
    // loads again.
    DefinitionConfig = config;
    return true;
}

namespace ProductionFolder {

QString get() {
    return UserSettings::GetSetting(QString::fromLatin1(Section), QString::fromLatin1(Key));
}

void set(const QString& folder) {
    UserSettings::SaveSetting(QString::fromLatin1(Section), QString::fromLatin1(Key), folder);
}

}  // namespace ProductionFolder

}  // namespace ventora
