/*
 * Builds device profiles from a part byte or a platform number through the identity tables,
 * throwing std::invalid_argument for values they do not know.
 */
#include "DeviceProfile.h"

#include <stdexcept>
#include <string>

#include "DeviceIdentity.h"

namespace emu {

DeviceProfile DeviceProfile::ofPart(std::uint8_t part) {
    const auto platform = platformOfPart(part);
    const auto commandSet = commandSetOfPart(part);
    if (!platform || !commandSet)
        throw std::invalid_argument("no platform has the part byte " + std::to_string(part));
    DeviceProfile profile;
    profile.part = part;
    profile.platform = *platform;
    profile.commandSet = *commandSet;
    return profile;
}

DeviceProfile DeviceProfile::ofPlatform(int platform) {
    const auto part = typicalPartOf(platform);
    if (!part) throw std::invalid_argument("unknown platform " + std::to_string(platform));
    // Going through ofPart keeps the command set consistent: platform 61 gives part 208, which
    // decodes back to platform 61.
    return ofPart(*part);
}

vobus::AddressLayout DeviceProfile::addressLayout() const {
    return addressLayoutOf(platform);
}

}  // namespace emu
