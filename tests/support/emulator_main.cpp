// Serves one emulated device on a pseudo-terminal until interrupted, so the
// program can be tried against a device without hardware.

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "DeviceIdentity.h"
#include "KeyedCells.h"
#include "PtyPair.h"
#include "common/NetworkId.h"
#include "platform/ComPortTable.h"
#include "ventora/engine/NumberText.h"

namespace {

constexpr const char* kDefaultFamily = "p61v0";
// A unit leaves the factory with network ID 1, the slave address a standard
// Modbus master asks by default; it also answers 254, where the program
// looks for the single unit on its line.
constexpr int kDefaultSlaveAddress = 1;
constexpr int kHighestNetworkId = NetworkIds::Highest;

void usage() {
    std::cerr
        << "usage: ventora-emulator [options]\n"
           "  --family NAME     the device to serve, as it comes from the factory (default "
        << kDefaultFamily
        << ")\n"
           "  --platform N      the first family of platform 5, 6, 61, 7, 8 or 9 (the M7310)\n"
           "  --variant N       with --platform: the family of that variant\n"
           "  --part N          a blank device (erased EEPROM) with this part byte (0 to\n"
           "                    255, decimal or 0x..) instead of a family: one of a\n"
           "                    platform the device link knows, whose variant the program\n"
           "                    may not know\n"
           "  --eeprom-size N   EEPROM size in bytes, 1 to 65536 (default: the family's)\n"
           "  --address N       the device's network ID, which its ID cell then holds too:\n"
           "                    VoBus: bus address 0 to 29 (select 0xE0 + N), or -1\n"
           "                    (default) for a point-to-point line; ModBus: slave address\n"
           "                    1 to 29 (default 1), or -1. Either way the device also\n"
           "                    answers the program's single-device address (select 0xFE,\n"
           "                    slave 254), which the start dialog's \"Single sensor\" uses.\n"
           "                    N is read as the program's ID boxes read it (\"+5\" and\n"
           "                    \"5,0\" are 5)\n"
           "  --com N           COM port number for the hint, 1 to 8, default 1\n"
           "  --link PATH       device name to create (default: in a temporary directory);\n"
           "                    only a link, such as one a killed run left, is replaced\n"
           "  --protocol NAME   VoBus (default), the own protocol, or ModBus, the Modbus\n"
           "                    variant, which only the central units speak (p8v1, p8v2,\n"
           "                    m7310); a device serves one of the two\n"
           "  --modbus          the same as --protocol ModBus\n"
           "  --echo-writes     ModBus: a write of one holding register is answered with\n"
           "                    the echo of the request, as a standard Modbus slave does,\n"
           "                    which a standard master such as mbpoll waits for; without\n"
           "                    it the unit acknowledges with 4 bytes, its address, the\n"
           "                    function and their CRC\n"
           "  --ram A=B         the device holds byte B at RAM address A in place of its\n"
           "                    family's (both decimal or 0x..); may be given again\n"
           "  --unlocked        start with the EEPROM unlocked\n"
           "  --swap-to NAME    at each SIGUSR1 the cable moves: to a factory unit of\n"
           "                    family NAME with serial number 54321, in the same\n"
           "                    protocol, and at the next back to the first unit as it\n"
           "                    was left; the line stays open meanwhile\n"
           "  --swap-gap MS     with --swap-to: the cable is off both units for MS\n"
           "                    milliseconds on its way (0 to 60000, default 300): what\n"
           "                    is sent meanwhile is lost and nothing answers. 0 moves it\n"
           "                    at once, faster than any person can\n"
           "  --pace            send at the line's character time\n"
           "  --ready-after MS  VoBus: the ready byte comes MS milliseconds after each\n"
           "                    select, as a slow unit's does\n"
           "  --quiet           do not print the frames\n"
           "  --check           check the options as a whole, as for serving them, and\n"
           "                    exit without serving: 0 when the tool would serve them\n"
           "the line, as the program sets it:\n"
           "  VoBus   9600 baud, 8 data bits, no parity, 1 stop bit (8N1)\n"
           "  ModBus  Modbus RTU at 9600 baud, 8 data bits, no parity, 2 stop bits (8N2):\n"
           "          input registers 0 to 31 (read), holding registers 0 to 31 (read,\n"
           "          write), beside the device's own functions 0x41 to 0x47\n"
           "families (the window the program opens for each):\n";
    for (const emu::DeviceFamily& family : emu::deviceFamilies())
        std::fprintf(stderr, "  %-8s %-14s %s%s\n", family.name, family.window, family.description,
                     emu::speaksModbus(family) ? ", VoBus or ModBus" : "");
}

int number(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 0);
    // A number past an int would otherwise come out as another number.
    if (!text[0] || *end || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        throw std::invalid_argument(std::string("not a number: ") + text);
    return static_cast<int>(value);
}

// A part byte as --part gives it, named as typed when it is none.
int partByte(const char* text) {
    const int part = number(text);
    if (part < 0 || part > 255)
        throw std::invalid_argument(std::string("no part byte ") + text + " (0 to 255)");
    return part;
}

// A RAM byte as --ram gives it: address=byte.
std::pair<int, std::uint8_t> ramByte(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) throw std::invalid_argument("not address=byte: " + text);
    const int address = number(text.substr(0, equals).c_str());
    const int byte = number(text.substr(equals + 1).c_str());
    if (address < 0 || byte < 0 || byte > 255) throw std::invalid_argument("no RAM byte " + text);
    return {address, static_cast<std::uint8_t>(byte)};
}

// The bus address the options ask for: a network ID as the program reads
// one typed into its ID boxes ("+5" and "5,0" are 5, "010" is 10), within the
// protocol's range, or -1 for a point-to-point line.
int busAddressFor(emu::Protocol protocol, const char* asked) {
    const bool modbus = protocol == emu::Protocol::Modbus;
    if (!asked) return modbus ? kDefaultSlaveAddress : -1;
    const QString typed = QString::fromLocal8Bit(asked);
    if (!ventora::TypedNumber(typed))
        throw std::invalid_argument(std::string("not a number: ") + asked);
    const int lowest = NetworkIds::lowest(modbus);
    if (const std::optional<int> id = ventora::TypedNetworkId(typed, lowest, kHighestNetworkId))
        return *id;
    if (ventora::TypedNetworkId(typed, -1, -1)) return -1;
    throw std::invalid_argument("no " + std::string(modbus ? "ModBus slave" : "VoBus bus") +
                                " address " + asked + " (" + std::to_string(lowest) + " to " +
                                std::to_string(kHighestNetworkId) + ", or -1)");
}

emu::Protocol protocolNamed(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "vobus") return emu::Protocol::VoBus;
    if (name == "modbus") return emu::Protocol::Modbus;
    throw std::invalid_argument("no protocol " + name + " (VoBus or ModBus)");
}

// The family of the platform, and of the variant when one is asked for.
const emu::DeviceFamily& familyOfPlatform(int platform, std::optional<int> variant) {
    if (const emu::DeviceFamily* family = emu::familyOfPlatform(platform, variant.value_or(-1)))
        return *family;
    throw std::invalid_argument("no family of platform " + std::to_string(platform) +
                                (variant ? " variant " + std::to_string(*variant) : ""));
}

// A sensor answers only its own protocol on its line: served over Modbus it
// could not be told from a silent one.
void mustSpeak(const emu::DeviceFamily& family, emu::Protocol protocol) {
    if (protocol == emu::Protocol::Modbus && !emu::speaksModbus(family))
        throw std::invalid_argument(std::string("the family ") + family.name +
                                    " speaks the own protocol only (VoBus)");
}

// A number an option takes within its range, named as typed when it is not.
int numberWithin(const char* text, int lowest, int highest, const std::string& what) {
    const int value = number(text);
    if (value < lowest || value > highest)
        throw std::invalid_argument("no " + what + " " + text + " (" + std::to_string(lowest) +
                                    " to " + std::to_string(highest) + ")");
    return value;
}

// The options, each once: those that take the next word as their value, and
// those that stand alone.
const std::set<std::string> kValued = {
    "--family", "--platform", "--variant", "--part",    "--eeprom-size", "--address",    "--com",
    "--link",   "--protocol", "--ram",     "--swap-to", "--swap-gap",    "--ready-after"};
const std::set<std::string> kAlone = {"--modbus", "--echo-writes", "--unlocked", "--pace",
                                      "--quiet",  "--check",       "--help"};

// What is wrong with a word where an option is due, in the words of the
// refusal; nothing when it is an option, with its value when it takes one.
// next: the word after it, if any. An option there is no value: taken as
// one, "--link --check" would serve on a link named "--check".
std::optional<std::string> misplacedWord(const std::string& word, const char* next) {
    if (word.rfind("--", 0) != 0) return "not an option: " + word;
    const std::size_t equals = word.find('=');
    if (equals != std::string::npos) {
        const std::string name = word.substr(0, equals);
        if (kValued.count(name))
            return name + " takes its value as the next word: " + name + " " +
                   word.substr(equals + 1);
        if (kAlone.count(name)) return name + " takes no value";
        return "no option " + word;
    }
    if (kValued.count(word)) {
        if (!next || !next[0] || std::string(next).rfind("--", 0) == 0)
            return word + " without its value";
        return std::nullopt;
    }
    if (kAlone.count(word)) return std::nullopt;
    return "no option " + word;
}

// The cable on its way from one unit to the next. The hand that holds it
// cannot move it again before it is on the next unit; a stop ends the wait
// at once (false).
bool waitOutTheGap(const sigset_t& awaited, std::chrono::milliseconds gap) {
    const auto plugged = std::chrono::steady_clock::now() + gap;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
            plugged - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                            static_cast<long>(left.count() % 1000000000)};
        const int received = sigtimedwait(&awaited, nullptr, &wait);
        if (received == SIGINT || received == SIGTERM) return false;
        if (received == SIGUSR1) {
            std::printf("The cable is on its way already.\n");
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const emu::DeviceFamily* family = emu::findDeviceFamily(kDefaultFamily);
    std::optional<emu::DeviceFamily> served;
    emu::DeviceProfile profile;
    std::string link;
    int com = 1;
    bool pace = false;
    bool quiet = false;
    bool unlocked = false;
    bool echoWrites = false;
    std::vector<std::pair<int, std::uint8_t>> ramBytes;
    const emu::DeviceFamily* swapTo = nullptr;
    // A person moving the cable from one unit to the next.
    std::chrono::milliseconds swapGap{300};
    try {
        bool check = false;
        std::optional<int> eepromSize;
        const char* busAddress = nullptr;
        std::optional<int> askedSwapGap;
        std::optional<int> platform;
        std::optional<int> variant;
        const char* variantTyped = nullptr;
        std::optional<int> part;
        int readyAfter = 0;
        bool familyNamed = false;
        emu::Protocol protocol = emu::Protocol::VoBus;
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--help") {
                // The words before it are read, and each value is judged with
                // those it depends on that are given (an address by the
                // protocol, a family by the protocol, a variant by its
                // platform), not the line as a whole: the docs check asks so
                // of a line whose other values are placeholders.
                if (busAddress) busAddressFor(protocol, busAddress);
                if (platform && !part)
                    mustSpeak(familyOfPlatform(*platform, variant), protocol);
                else if (familyNamed && !part)
                    mustSpeak(*family, protocol);
                if (swapTo) mustSpeak(*swapTo, protocol);
                usage();
                return 0;
            }
            if (const std::optional<std::string> wrong =
                    misplacedWord(option, i + 1 < argc ? argv[i + 1] : nullptr))
                throw std::invalid_argument(*wrong);
            if (option == "--family") {
                family = emu::findDeviceFamily(argv[++i]);
                if (!family) throw std::invalid_argument(std::string("no family ") + argv[i]);
                familyNamed = true;
            } else if (option == "--part") {
                part = partByte(argv[++i]);
            } else if (option == "--platform") {
                platform = number(argv[++i]);
            } else if (option == "--variant") {
                variantTyped = argv[++i];
                variant = number(variantTyped);
            } else if (option == "--eeprom-size") {
                eepromSize = numberWithin(argv[++i], 1, 65536, "EEPROM size");
            } else if (option == "--address") {
                busAddress = argv[++i];
            } else if (option == "--com") {
                com = numberWithin(argv[++i], 1, ComPortTable::Size, "COM port");
            } else if (option == "--link") {
                link = argv[++i];
            } else if (option == "--protocol") {
                protocol = protocolNamed(argv[++i]);
            } else if (option == "--modbus") {
                protocol = emu::Protocol::Modbus;
            } else if (option == "--echo-writes") {
                echoWrites = true;
            } else if (option == "--pace") {
                pace = true;
            } else if (option == "--ready-after") {
                readyAfter = number(argv[++i]);
                if (readyAfter < 0 || readyAfter > 10000)
                    throw std::invalid_argument(std::string("no ready delay ") + argv[i] +
                                                " (0 to 10000 ms)");
            } else if (option == "--quiet") {
                quiet = true;
            } else if (option == "--ram") {
                ramBytes.push_back(ramByte(argv[++i]));
            } else if (option == "--unlocked") {
                unlocked = true;
            } else if (option == "--swap-to") {
                swapTo = emu::findDeviceFamily(argv[++i]);
                if (!swapTo) throw std::invalid_argument(std::string("no family ") + argv[i]);
            } else if (option == "--swap-gap") {
                askedSwapGap = numberWithin(argv[++i], 0, 60000, "swap gap");
            } else if (option == "--check") {
                check = true;
            }
        }
        if (askedSwapGap && !swapTo)
            throw std::invalid_argument("--swap-gap " + std::to_string(*askedSwapGap) +
                                        " without --swap-to");
        if (askedSwapGap) swapGap = std::chrono::milliseconds(*askedSwapGap);
        if (variant && !platform)
            throw std::invalid_argument(std::string("--variant ") + variantTyped +
                                        " without --platform");
        if (platform) family = &familyOfPlatform(*platform, variant);
        if (part) {
            family = nullptr;
            profile = emu::DeviceProfile::ofPart(static_cast<std::uint8_t>(*part));
        } else {
            profile = emu::profileOf(*family);
        }
        if (family) mustSpeak(*family, protocol);
        if (eepromSize) profile.eepromSize = *eepromSize;
        profile.readyAfter = std::chrono::milliseconds(readyAfter);
        profile.busAddress = busAddressFor(protocol, busAddress);
        profile.protocol = protocol;
        profile.echoesRegisterWrite = echoWrites;
        if (swapTo) mustSpeak(*swapTo, protocol);
        // The path is judged before anything is served: only a link is ever
        // replaced there, and the folder must take it.
        if (const std::optional<std::string> refusal = emu::PtyPair::linkRefusal(link))
            throw std::invalid_argument("--link " + *refusal);
        if (family) {
            served = *family;
            if (profile.busAddress >= 0) served = emu::withNetworkId(*served, profile.busAddress);
        }
        if (check) return 0;
    } catch (const std::exception& e) {
        std::cerr << "ventora-emulator: " << e.what() << "\n";
        usage();
        return 2;
    }

    // Signals are taken by sigwait below; the line thread must not see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // The unit is made before its line is offered: read over that line it
        // would take the unit's ready delay, and hold the port's lock while the
        // program may already try to open it.
        std::optional<emu::DeviceState> factory;
        if (served) factory = emu::KeyedCells::factoryState(*served, profile);
        emu::DeviceEmulator device(profile, link);
        if (factory) device.withState([&](emu::DeviceState& state) { state = *factory; });
        for (const auto& [address, byte] : ramBytes) device.setRam(address, {byte});
        device.frameLog().clear();
        device.setPacing(pace);
        device.setEepromLocked(!unlocked);
        if (!quiet)
            device.frameLog().setObserver([](const emu::FrameLogEntry& entry) {
                std::printf("%s\n", emu::FrameLog::format(entry).c_str());
                std::fflush(stdout);
            });
        if (family)
            std::printf("Emulated device: %s, %s (window %s)\n", family->name, family->description,
                        family->window);
        // The program counts the M7310 as platform 9; its device link, whose
        // memory layout the emulator serves, as platform 8.
        const int platform = family ? family->platform : profile.platform;
        std::printf("Emulated device: part byte %d, platform %d", profile.part, platform);
        if (platform != profile.platform)
            std::printf(" (platform %d in the device link)", profile.platform);
        std::printf(", command set %d, EEPROM %d bytes, ", static_cast<int>(profile.commandSet),
                    profile.eepromSize);
        if (profile.protocol == emu::Protocol::Modbus) {
            if (profile.busAddress < 0)
                std::printf("ModBus, point-to-point (slave address 254)\n");
            else
                std::printf("ModBus, slave address %d (or 254)\n", profile.busAddress);
            std::printf("Line: Modbus RTU, 9600 baud, 8 data bits, no parity, 2 stop bits (8N2)\n");
            if (profile.echoesRegisterWrite)
                std::printf("A write of one holding register is answered with its echo.\n");
            else
                std::printf(
                    "A write of one holding register is answered with the unit's 4-byte "
                    "acknowledgement; a standard master such as mbpoll needs --echo-writes.\n");
        } else {
            if (profile.busAddress < 0)
                std::printf("VoBus, point-to-point (select 0xFE)\n");
            else
                std::printf("VoBus, bus address %d (select 0x%02X)\n", profile.busAddress,
                            0xE0 + profile.busAddress);
            std::printf("Line: 9600 baud, 8 data bits, no parity, 1 stop bit (8N1)\n");
        }
        std::printf("Device: %s  (pseudo-terminal %s)\n", device.devicePath().c_str(),
                    device.slavePath().c_str());
        std::printf("Use it as COM%d:  export VENTORA_COM%d=%s\n", com, com,
                    device.devicePath().c_str());
        // The other unit, and the first one's place while the other is on
        // the line; each set up on a line of its own.
        std::unique_ptr<emu::DeviceEmulator> other;
        std::unique_ptr<emu::DeviceEmulator> parked;
        if (swapTo) {
            emu::DeviceProfile otherProfile = emu::profileOf(*swapTo);
            otherProfile.protocol = profile.protocol;
            otherProfile.busAddress = profile.busAddress;
            other = std::make_unique<emu::DeviceEmulator>(otherProfile);
            emu::KeyedCells::load(*other, emu::withSerialNumber(*swapTo, 54321));
            other->setEepromLocked(true);
            parked = std::make_unique<emu::DeviceEmulator>(profile);
            if (swapGap.count() > 0)
                std::printf(
                    "kill -USR1 %d moves the cable to the %s unit and back, the line dead "
                    "for %d ms on the way.\n",
                    static_cast<int>(getpid()), swapTo->name, static_cast<int>(swapGap.count()));
            else
                std::printf(
                    "kill -USR1 %d moves the cable to the %s unit and back at once, faster "
                    "than any person can.\n",
                    static_cast<int>(getpid()), swapTo->name);
        }
        std::printf("Stop with Ctrl+C.\n");
        std::fflush(stdout);

        bool swapped = false;
        for (;;) {
            int received = 0;
            sigwait(&stopSignals, &received);
            if (received != SIGUSR1) break;
            if (!other) continue;
            if (swapGap.count() > 0) {
                device.pullCable();
                std::printf("Cable off the %s unit: the line is dead for %d ms.\n",
                            swapped ? swapTo->name : "first", static_cast<int>(swapGap.count()));
                std::fflush(stdout);
                if (!waitOutTheGap(stopSignals, swapGap)) break;
            }
            // Each unit keeps what it was left holding while the other is on
            // the line.
            emu::DeviceEmulator& away = swapped ? *other : *parked;
            away.moveCableTo(device);
            device.moveCableTo(swapped ? *parked : *other);
            swapped = !swapped;
            std::printf("Cable moved to the %s unit.\n", swapped ? swapTo->name : "first");
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::cerr << "ventora-emulator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
