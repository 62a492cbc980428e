#include "ventora/central/m7310/VerifiedWrite.h"

#include "common/VbMath.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"

namespace ventora::VerifiedWrite {

namespace {
constexpr int kAttempts = 5;
}

bool WriteToSensor(memlink::ISensMem& sens, const QString& key, float value, bool force) {
    const int32_t v = vb::CLng(value);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        sens.ArrayLevel()->GetNode(key)->setValue(v, force);
        if (sens.ArrayLevel()->GetNode(key)->Value(force) == v) return true;
    }
    return false;
}

}  // namespace ventora::VerifiedWrite
