#include "ventora/central/m7310/VerifiedWrite.h"

#include "common/VbMath.h"
#include "common/WriteGate.h"
#include "common/clsErrors.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/UnitOnLine.h"
#include "memlink/link/clsAdressLevel.h"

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

WriteCount WritesSoFar(memlink::ISensMem& sens) {
    return WritesOf(*sens.AdressLevel());
}

bool LostOnTheLine(const VbError& failure) {
    for (const int id : {clsErrors::CommunicationNotAcknowledged, clsErrors::CommunicationNotReady,
                         clsErrors::CommunicationChecksum, clsErrors::CommunicationNoReply})
        if (failure.number() == clsErrors::error(id).number()) return true;
    return false;
}

QString FailedChangeText(memlink::ISensMem& sens, const WriteCount& before, const QString& text,
                         bool lostOnTheLine) {
    // Another unit answered on the way: that, not the failure, is what the
    // technician needs to know, and nothing more went to it; what went to
    // the unit before is said of the unit, part of a change among it.
    if (const std::optional<QString> refused = WriteGate::refusalInForce()) {
        const WriteReach reach = ReachBetween(before, WritesSoFar(sens));
        QString reached;
        if (reach == WriteReach::Maybe)
            reached = QStringLiteral(
                "Part of the change may have reached it: a Read shows what "
                "it holds.");
        else if (reach != WriteReach::Nothing && reach != WriteReach::NoSetting)
            reached = QStringLiteral("Part of the change reached it: a Read shows what it holds.");
        return RefusedPartWayText(*refused, reached, sens.EEPROMUnlockState(),
                                  memlink::ImageUnit(sens), WriteGate::refusedUnit());
    }
    const WriteReach reach =
        lostOnTheLine ? ReachBetween(before, WritesSoFar(sens)) : WriteReach::Nothing;
    return FailedWriteText(text, ValueReachedText(reach), sens.EEPROMUnlockState());
}

}  // namespace ventora::VerifiedWrite
