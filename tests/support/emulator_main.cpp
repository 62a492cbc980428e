// Serves one emulated device on a pseudo-terminal until interrupted, so the
// program can be tried against a device without hardware.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "DeviceEmulator.h"
#include "DeviceIdentity.h"

namespace {

void usage() {
    std::cerr
        << "usage: ventora-emulator [options]\n"
           "  --part N          part byte (decimal or 0x..), default 160 (platform 8)\n"
           "  --platform N      platform 5, 6, 61, 7 or 8 instead of a part byte\n"
           "  --eeprom-size N   EEPROM size in bytes, 1 to 65536, default 8192\n"
           "  --address N       bus address 0 to 29, or -1 (default) for a point-to-point line\n"
           "  --com N           COM port number for the hint, default 1\n"
           "  --link PATH       device name to create (default: in a temporary directory)\n"
           "  --unlocked        start with the EEPROM unlocked\n"
           "  --pace            send at the line's character time\n"
           "  --quiet           do not print the frames\n";
}

int number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 0);
    if (!text[0] || *end) throw std::invalid_argument(std::string("not a number: ") + text);
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    emu::DeviceProfile profile;
    std::string link;
    int com = 1;
    bool pace = false;
    bool quiet = false;
    bool unlocked = false;
    try {
        int eepromSize = profile.eepromSize;
        int busAddress = -1;
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            const bool hasValue = i + 1 < argc;
            if (option == "--part" && hasValue) {
                profile = emu::DeviceProfile::ofPart(static_cast<std::uint8_t>(number(argv[++i])));
            } else if (option == "--platform" && hasValue) {
                profile = emu::DeviceProfile::ofPlatform(number(argv[++i]));
            } else if (option == "--eeprom-size" && hasValue) {
                eepromSize = number(argv[++i]);
            } else if (option == "--address" && hasValue) {
                busAddress = number(argv[++i]);
            } else if (option == "--com" && hasValue) {
                com = number(argv[++i]);
            } else if (option == "--link" && hasValue) {
                link = argv[++i];
            } else if (option == "--pace") {
                pace = true;
            } else if (option == "--quiet") {
                quiet = true;
            } else if (option == "--unlocked") {
                unlocked = true;
            } else {
                usage();
                return option == "--help" ? 0 : 2;
            }
        }
        profile.eepromSize = eepromSize;
        profile.busAddress = busAddress;
    } catch (const std::exception& e) {
        std::cerr << "ventora-emulator: " << e.what() << "\n";
        usage();
        return 2;
    }

    // Signals are taken by sigwait below; the line thread must not see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        emu::DeviceEmulator device(profile, link);
        device.setPacing(pace);
        device.setEepromLocked(!unlocked);
        if (!quiet)
            device.frameLog().setObserver([](const emu::FrameLogEntry& entry) {
                std::printf("%s\n", emu::FrameLog::format(entry).c_str());
                std::fflush(stdout);
            });
        std::printf("Emulated device: part byte %d, platform %d, command set %d, EEPROM %d bytes, ",
                    profile.part, profile.platform, static_cast<int>(profile.commandSet),
                    profile.eepromSize);
        if (profile.busAddress < 0)
            std::printf("point-to-point (select 0xFE)\n");
        else
            std::printf("bus address %d (select 0x%02X)\n", profile.busAddress,
                        0xE0 + profile.busAddress);
        std::printf("Device: %s  (pseudo-terminal %s)\n", device.devicePath().c_str(),
                    device.slavePath().c_str());
        std::printf("Use it as COM%d:  export VENTORA_COM%d=%s\n", com, com,
                    device.devicePath().c_str());
        std::printf("Stop with Ctrl+C.\n");
        std::fflush(stdout);

        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception& e) {
        std::cerr << "ventora-emulator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
