#include "ventora/central/m7310/VerifiedWrite.h"

#include "common/VbMath.h"
#include "common/WriteGate.h"
#include "common/clsErrors.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/UnitOnLine.h"
#include "memlink/link/clsAdress.h"
#include "memlink/link/clsAdressLevel.h"

namespace ventora::VerifiedWrite {

namespace {
constexpr int kAttempts = 5;

// Whether every byte of the cells holds, as far as the image knows, what the
// program last wrote there as what the unit holds.
bool heldAsWritten(const memlink::clsAdressLevel& image, int32_t address, int32_t count,
                   memlink::voMemTypes memType) {
    for (int32_t i = 0; i < count; ++i) {
        const memlink::clsAdress* cell = image.Cell(address + i, memType);
        if (!cell || !cell->blnGotValueP || !cell->blnGotValueS ||
            cell->bteValueS != cell->bteValueP)
            return false;
    }
    return true;
}

}  // namespace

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

bool Acknowledged(memlink::ISensMem& sens, const WriteCount& from, const QString& key,
                  float value) {
    if (WritesSoFar(sens).accepted == from.accepted) return false;
    const auto node = sens.ArrayLevel()->GetNode(key);
    // Every byte is in the image: the value comes from it, with no read.
    return heldAsWritten(*sens.AdressLevel(), node->Adr(), node->NrOfBytes(),
                         static_cast<memlink::voMemTypes>(node->MemType())) &&
           node->Value(false) == vb::CLng(value);
}

bool WordAcknowledged(memlink::ISensMem& sens, const WriteCount& from, int32_t address,
                      int32_t value) {
    if (WritesSoFar(sens).accepted == from.accepted) return false;
    const auto image = sens.AdressLevel();
    return heldAsWritten(*image, address, 2, memlink::voEEPROM) &&
           image->Value(address, 2, memlink::voEEPROM, false, 0, memlink::voLSByteAtHighAdress) ==
               value;
}

bool LostOnTheLine(const VbError& failure) {
    for (const int id : {clsErrors::CommunicationNotAcknowledged, clsErrors::CommunicationNotReady,
                         clsErrors::CommunicationChecksum, clsErrors::CommunicationNoReply})
        if (failure.number() == clsErrors::error(id).number()) return true;
    return false;
}

QString FailedChangeText(memlink::ISensMem& sens, const WriteCount& before, const QString& text,
                         bool lostOnTheLine, bool whole) {
    // Another unit answered on the way: that, not the failure, is what the
    // technician needs to know, and nothing more went to it; what went to
    // the unit before is said of the unit, part of a change among it.
    if (const std::optional<QString> refused = WriteGate::refusalInForce()) {
        const WriteReach reach = ReachBetween(before, WritesSoFar(sens));
        QString reached;
        if (whole)
            reached = QStringLiteral("The whole change reached it.");
        else if (reach == WriteReach::Maybe)
            reached = QStringLiteral(
                "Part of the change may have reached it: a Read shows what "
                "it holds.");
        else if (reach != WriteReach::Nothing && reach != WriteReach::NoSetting)
            reached = QStringLiteral("Part of the change reached it: a Read shows what it holds.");
        return RefusedPartWayText(*refused, reached, sens.EEPROMUnlockState(),
                                  memlink::ImageUnit(sens), WriteGate::refusedUnit());
    }
    // Every write acknowledged: what failed after them (a lock, a check
    // read) changes nothing of what the unit holds.
    if (whole)
        return FailedWriteText(text, QStringLiteral("The whole change reached the unit."),
                               sens.EEPROMUnlockState());
    const WriteReach reach =
        lostOnTheLine ? ReachBetween(before, WritesSoFar(sens)) : WriteReach::Nothing;
    return FailedWriteText(text, ValueReachedText(reach), sens.EEPROMUnlockState());
}

bool Change::write(const QString& key, float value, bool last) {
    if (last) m_last = Cell{key, value, WritesSoFar(m_sens)};
    return WriteToSensor(m_sens, key, value, true);
}

bool Change::whole() const {
    return m_last && Acknowledged(m_sens, m_last->from, m_last->key, m_last->value);
}

QString Change::failedText(const QString& text, bool lostOnTheLine) const {
    return FailedChangeText(m_sens, m_before, text, lostOnTheLine, whole());
}

QString ChangeMadeText(memlink::ISensMem& sens, const QString& done) {
    const QString serial = sens.AdressLevel()->KnownUnit().serialText();
    return serial.isEmpty() ? done : done + QStringLiteral(" in the unit SN ") + serial;
}

}  // namespace ventora::VerifiedWrite
