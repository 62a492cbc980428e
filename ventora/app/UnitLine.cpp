/*
 * Implements UnitLine for the program's own protocol. OwnProtocolLine returns an OwnLine, and each
 * of its four methods forwards to the matching engine function; the attempt count is narrowed to
 * uint8_t on the way.
 */
#include "ventora/app/UnitLine.h"

#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

class OwnLine : public UnitLine {
public:
    std::optional<UnitIdentity> shown() override { return ImageUnit(); }
    UnitIdentity inImages() override { return KnownUnit(); }
    std::optional<UnitIdentity> onLine(bool partOnly, int attempts) override {
        return UnitOnLine(partOnly, static_cast<uint8_t>(attempts));
    }
    UnlockedUnits::LockAnswer sendLock() override { return SendLock(); }
};

}  // namespace

std::unique_ptr<UnitLine> OwnProtocolLine() {
    return std::make_unique<OwnLine>();
}

}  // namespace ventora
