/*
 * Finds a part's definition file, reads the bytes up to the end of its fields and turns them into
 * A to E and Tmax. Fields are 4 bytes each, counted from kFirstField. The coefficients sit at the
 * even indices 0 to 8, and Tmax is field 10, read as a plain integer.
 */
#include "trimkit/ProductDefinition.h"

#include <QFile>

#include "common/PdtFile.h"
#include "common/VbError.h"
#include "platform/AppPaths.h"
#include "trimkit/TrimkitSettings.h"
#include "trimkit/clsErrors.h"

namespace TRIMKIT_NS {

namespace {

// The coefficients come from the second record.
constexpr int kFirstField = PdtFile::RecordSize + PdtFile::CoefficientsOffset;

int32_t field(const QByteArray& bytes, int index) {
    return PdtFile::longAt(bytes, kFirstField + 4 * index);
}

float coefficient(const QByteArray& bytes, int index) {
    return PdtFile::coefficient(bytes, kFirstField + 4 * index);
}

}  // namespace

QString ProductDefinition::fileName(uint8_t part) {
    return PdtFile::fileName(part);
}

QString ProductDefinition::find(uint8_t part) {
    const QString name = fileName(part);
    // The program folder wins; the settings folder is tried only when it is set and the program
    // folder has no match.
    QString path = AppPaths::findCaseInsensitive(AppPaths::programFolder(), name);
    if (path.isEmpty() && !TrimkitSettings::definitionFolder().isEmpty())
        path = AppPaths::findCaseInsensitive(TrimkitSettings::definitionFolder(), name);
    return path;
}

ProductDefinition ProductDefinition::read(uint8_t part) {
    const QString path = find(part);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        clsErrors::Raise(clsErrors::DefinitionFileNotFound);
    // 44 bytes cover the eleven 4-byte fields 0 to 10; nothing past Tmax is read.
    return parse(file.read(kFirstField + 44));
}

ProductDefinition ProductDefinition::parse(const QByteArray& bytes) {
    ProductDefinition d;
    d.A = coefficient(bytes, 0);
    d.B = coefficient(bytes, 2);
    d.C = coefficient(bytes, 4);
    d.D = coefficient(bytes, 6);
    d.E = coefficient(bytes, 8);
    d.Tmax = static_cast<float>(field(bytes, 10));
    return d;
}

}  // namespace TRIMKIT_NS
