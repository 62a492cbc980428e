#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// The sensor coefficients of a part's product-definition file DEF<nnnnn>.PDT:
// eleven signed 32-bit little-endian integers at byte offsets 136 to 176,
// each coefficient a mantissa times a power of ten, then Tmax (the
// concentration of count 0).
class ProductDefinition {
public:
    float A = 0, B = 0, C = 0, D = 0, E = 0, Tmax = 0;

    // "DEF00225.PDT" for part 225.
    static QString fileName(uint8_t part);
    // The file of the part: beside the program first, then in the folder of
    // the per-user setting; empty when neither holds it.
    static QString find(uint8_t part);
    // The part's coefficients; 1004 when there is no file.
    static ProductDefinition read(uint8_t part);
    // The coefficients of a file's bytes; integers past the end read as 0, a
    // coefficient beyond the single range is the overflow error.
    static ProductDefinition parse(const QByteArray& bytes);
};

}  // namespace TRIMKIT_NS
