#pragma once

#include <QString>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// The per-user settings the calibration library reads (section "Paths"), in
// place of the fixed drive folders the product-definition files and the
// heater-calibration logs once lived in.
class TrimkitSettings {
public:
    static QString section();

    // The folder searched for product-definition files after the program
    // folder ("ProductDefinitionFolder", shared with the program's own
    // reader; empty: none).
    static QString definitionFolder();
    // The folder the heater-calibration logs go to ("HeaterLogFolder"; the
    // per-user data folder when not set).
    static QString heaterLogFolder();
};

}  // namespace TRIMKIT_NS
